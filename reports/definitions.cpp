#include "reports/definitions.h"

#include "reports/dbmain.h"
#include "reports/texts.h"

namespace reports {

using namespace print;
using namespace Qt::StringLiterals;

ReportDefinition portraitReport(const QString& name, const QString& command, const QString& caption) {
    ReportDefinition r;
    r.name = name;
    r.dataMember = command;
    r.orientation = Orientation::Portrait;
    r.width = 10400;
    r.margins = {720, 720, 700, 700};
    r.defaultFont = {kDefaultFace, 9};
    r.caption = caption;
    r.pageHeader.name = kPageHeader;
    r.detail.name = kDetail;
    r.pageFooter.name = kPageFooter;
    return r;
}

namespace {

// ---- The deadline lists share one frame --------------------------------------------------------

struct Column {
    QString heading; // empty: the field shares the heading before it
    int headingLeft = 0;
    int headingWidth = 0;
    Control field;
};

ReportDefinition deadlineList(const QString& name, const QString& command, const QString& caption,
                              const QString& title, int stripWidth, int rowLineWidth,
                              const QList<Column>& columns) {
    ReportDefinition r = portraitReport(name, command, caption);
    r.pageHeader.height = 735;
    r.pageHeader.controls = {
        greyBox(0, 300, stripWidth, 300),
        label(title, 0, 0, 10400, 300),
        label(u"%D 現在"_s, 8955, 0, 1440, 300).right(),
    };
    r.detail.height = 330;
    for (const Column& c : columns) {
        if (!c.heading.isEmpty())
            r.pageHeader.controls.append(label(c.heading, c.headingLeft, 360, c.headingWidth, 300));
        r.detail.controls.append(c.field);
    }
    r.pageHeader.controls.append(hline(0, 690, 10395));
    r.detail.controls.append(hline(0, 285, rowLineWidth));
    r.pageFooter.height = 285;
    r.pageFooter.controls = {label(u"%p / %P"_s, 7770, 45, 2625, 240).right()};
    return r;
}

Control rowField(const QString& column, int left, int width) {
    return field(column, left, 30, width, 300);
}

// A name column that ends where the next column begins is kept this far from it: a name that
// fills its column stays apart from the text beside it (2 mm).
constexpr int kColumnGap = 113;

// A name longer than its column prints smaller rather than cut (down to 7 pt; past that with "…").
Control nameField(int left, int width) {
    return rowField(u"氏名"_s, left, width).shrinking();
}

ReportDefinition rpt32Alert() {
    return deadlineList(
        u"rpt32Alert"_s, command::kFundingAlert, texts::kCaption32Alert, texts::kTitle32Alert, 10400, 10400,
        {
            {u"氏名"_s, 0, 1125, nameField(0, 1695 - kColumnGap)},
            {u"カルテID"_s, 1695, 1140, rowField(u"カルテID"_s, 1695, 1500).withFormat(u"#"_s)},
            {u"申請日"_s, 3165, 840,
             rowField(u"通院公費申請日"_s, 3165, 1260).withFormat(u"yyyy/MM/dd"_s).growing()},
            {u"更新期間"_s, 5325, 1260,
             rowField(u"更新可能日"_s, 4530, 2085).withFormat(u"yyyy/mm/dd から"_s).right().growing()},
            {{}, 0, 0, rowField(u"期限が切れる日"_s, 6615, 2085).withFormat(u" yyyy/mm/dd まで"_s).growing()},
            {u"更新？"_s, 9675, 720, rowField(u"更新間近"_s, 8705, 1695).right()},
        });
}

ReportDefinition rptWelfareAlert() {
    return deadlineList(
        u"rptWelfareAlert"_s, command::kHandbookAlert, texts::kCaptionWelfareAlert, texts::kTitleWelfareAlert,
        10395, 10400,
        {
            {u"氏名"_s, 0, 1125, nameField(0, 1695 - kColumnGap)},
            {u"カルテID"_s, 1695, 1140, rowField(u"カルテID"_s, 1695, 1485).withFormat(u"#"_s)},
            {u"申請日"_s, 3165, 840, rowField(u"手帳申請日"_s, 3165, 1260)},
            {u"更新期間"_s, 5325, 1275,
             rowField(u"更新可能日"_s, 4530, 2085).withFormat(u"yyyy/mm/dd から"_s).right().growing()},
            {{}, 0, 0, rowField(u"期限が切れる日"_s, 6615, 2085).withFormat(u" yyyy/mm/dd まで"_s).growing()},
            {u"更新？"_s, 9675, 720, rowField(u"更新間近"_s, 8705, 1695).right()},
        });
}

ReportDefinition rptGenkyoAlert() {
    return deadlineList(
        u"rptGenkyoAlert"_s, command::kStatusReportAlert, texts::kCaptionGenkyoAlert,
        texts::kTitleGenkyoAlert, 10395, 10395,
        {
            {u"氏名"_s, 0, 1125, nameField(0, 1695 - kColumnGap)},
            {u"カルテID"_s, 1695, 1140, rowField(u"カルテID"_s, 1695, 1725).withFormat(u"#"_s)},
            {u"生年月日"_s, 3420, 1980, rowField(u"生年月日"_s, 3420, 2265).withFormat(u"gggee年mm月dd日"_s)},
            {u"年齢"_s, 5685, 840, rowField(u"年齢"_s, 5685, 1065).withFormat(u"# 歳"_s)},
            {u"次の届日期限"_s, 7860, 2535,
             rowField(u"現況届日"_s, 7335, 3060)
                 .withFormat(u"yyyy/mm/dd を末日とする1ヶ月間"_s)
                 .right()
                 .growing()},
        });
}

// ---- The caution list: one block per marked episode ----------------------------------------------

ReportDefinition rptPtCaution() {
    ReportDefinition r = portraitReport(u"rptPtCaution"_s, command::kCaution, texts::kCaptionPtCaution);
    const auto bold = [](Control c) { return c.withFont(kDefaultFace, 9, true); };
    r.pageHeader.height = 300;
    r.pageHeader.controls = {
        label(texts::kTitlePtCaution, 0, 0, 10395, 300),
        label(u"%D 現在"_s, 8715, 0, 1665, 300).right(),
    };
    r.detail.height = 825;
    r.detail.controls = {
        hline(0, 45, 10395),
        // Names and the master's text of the frequency print smaller rather than cut; the reading,
        // already below the smallest size, ends with "…" where it is cut.
        field(u"かな氏名"_s, 675, 90, 1500, 135).withFont(kDefaultFace, 5.25).shrinking(),
        label(u"氏名"_s, 105, 225, 540, 240),
        bold(field(u"氏名"_s, 645, 225, 1530, 240)).shrinking(),
        label(u"注意開始日"_s, 2370, 225, 1005, 240),
        bold(field(u"注意開始日"_s, 3375, 225, 1665, 240).withFormat(u"yyyy年m月d日"_s)),
        label(u"来院頻度"_s, 5505, 225, 855, 240),
        bold(field(u"頻度"_s, 6375, 225, 1530, 240)).shrinking(),
        bold(field(u"カルテID"_s, 8640, 225, 1680, 240).withFormat(u"( # )"_s).right()),
        // Beside the first line of the note, however many it has: it ends where that line ends, so
        // that it does not move down with the note's growth.
        label(u"注意事項"_s, 105, 570, 810, 210),
        field(u"個別注意事項"_s, 915, 540, 9405, 240).growing(),
    };
    r.pageFooter.height = 330;
    r.pageFooter.controls = {
        hline(0, 45, 10395),
        label(u"%p / %P"_s, 7605, 90, 2775, 240).right(),
    };
    return r;
}

// ---- The treatment sheet ---------------------------------------------------------------------------

ReportDefinition rptTreatment() {
    // The launcher sets the title (Label1) and the caption. A hospital's name and department at
    // their longest take a second line, and what is below moves down.
    ReportDefinition r = portraitReport(u"rptTreatment"_s, command::kInpatients, QString());
    const auto tick = [](int left, int width) {
        return label(u"□"_s, left, 15, width, 280).withFont(kDefaultFace, 12).centre();
    };
    // The room column holds a room named as a ward names it ("東３病棟１２０５号室") at the sheet's
    // size; the columns after it move right by as much, taken from the column written by hand.
    constexpr int kRoomWidth = 1850;
    constexpr int kShift = kRoomWidth + kColumnGap - 567;
    r.pageHeader.height = 905;
    r.pageHeader.controls = {
        label(QString(), 0, 0, 6690, 300).named(u"Label1"_s).growing(),
        label(u"%D 現在"_s, 8130, 0, 2265, 300).right(),
        label(u"入院精神療法"_s, 3240 + kShift, 360, 1710, 150).withFont(kDefaultFace, 8.25),
        greyBox(0, 465, 10395, 300),
        label(u"部屋"_s, 0, 525, kRoomWidth, 300),
        label(u"名前"_s, 570 + kShift, 525, 1125, 300),
        label(u"ID"_s, 2085 + kShift, 525, 825, 300),
        label(u"Ⅰ"_s, 3390 + kShift, 525, 345, 300).centre(),
        label(u"Ⅱ"_s, 3690 + kShift, 525, 360, 300).centre(),
        label(u"処置の内容"_s, 4380 + kShift, 525, 5565 - kShift, 300),
        hline(0, 870, 10395),
    };
    r.detail.height = 330;
    r.detail.controls = {
        field(u"病室番号"_s, 0, 30, kRoomWidth, 300).shrinking(),
        // Ending a millimetre before the ID (not 33 twips): a name of ten characters and a blank
        // still holds at 7 pt.
        nameField(567 + kShift, 1376),
        field(u"カルテID"_s, 2000 + kShift, 30, 1410, 300).withFont(kGothicFace, 9).withFormat(u"#"_s),
        tick(3402 + kShift, 345),
        tick(3700 + kShift, 360),
        hline(0, 285, 10400),
    };
    r.pageFooter.height = 285;
    r.pageFooter.controls = {label(u"%p / %P"_s, 7575, 45, 2820, 240).right()};
    return r;
}

// ---- The check sheets of inpatient psychotherapy -----------------------------------------------------

struct Cell {
    int left;
    int width;
};
struct Group {
    QString caption; // the kind of doctor, then on a line of its own the fee in parentheses
    int left;
    int width;
    int height;
    QList<Cell> treatments; // the labels "１回目", "２回目", ... at top 1134
    QList<Cell> boxes;      // in the detail band; overlapping so that their outlines form the cells
};

ReportDefinition checkSheet(const QString& name, const QString& command, const QString& caption,
                            const QString& title, int titleWidth, int dateWidth, int dateLabelWidth,
                            int nameWidth, const QList<Group>& groups) {
    ReportDefinition r;
    r.name = name;
    r.dataMember = command;
    r.orientation = Orientation::Landscape;
    r.width = 13890;
    r.margins = {1440, 1440, 1440, 1440};
    r.defaultFont = {kDefaultFace, 12}; // every control of the check sheets
    r.caption = caption;
    r.pageHeader.name = kPageHeader;
    r.detail.name = kDetail;
    r.pageFooter.name = kPageFooter; // height 0: no page numbers
    static const QStringList kOrdinals{u"１回目"_s, u"２回目"_s, u"３回目"_s};

    r.pageHeader.height = 1485;
    r.pageHeader.controls = {
        label(title, 0, 0, titleWidth, 570).withFont(kDefaultFace, 12, true),
        label(u"%d 現在"_s, 10205, 0, dateWidth, 570).right(),
    };
    for (const Group& g : groups) {
        r.pageHeader.controls.append(label(g.caption, g.left, 567, g.width, g.height));
        for (qsizetype i = 0; i < g.treatments.size(); ++i)
            r.pageHeader.controls.append(
                label(kOrdinals[i], g.treatments[i].left, 1134, g.treatments[i].width, 300));
    }
    // The name column starts at the band's left edge, taking the centimetre the design leaves
    // empty before it, so that a name of ten characters and a blank prints whole at nearly the
    // sheet's size; a longer one prints smaller rather than cut.
    constexpr int kEmptyLeft = 567;
    r.pageHeader.controls.append(label(u"氏名"_s, 0, 1134, kEmptyLeft + 1695, 300));
    r.pageHeader.controls.append(label(u"入院日"_s, 2268, 1134, dateLabelWidth, 300));

    r.detail.height = 300;
    r.detail.controls = {
        field(u"氏名"_s, 0, 0, kEmptyLeft + nameWidth - kColumnGap, 300).shrinking(),
        // At 11 points the date ends clear of the first box beside it.
        field(u"入院日"_s, 2268, 0, 1080, 300).withFormat(u"yy/MM/dd"_s).withFont(kDefaultFace, 11),
    };
    for (const Group& g : groups)
        for (const Cell& b : g.boxes)
            r.detail.controls.append(box(b.left, 0, b.width, 300));
    return r;
}

const QString kDesignated30 = u"指定医が３０分以上\n（入院精神療法Ⅰ）"_s;
const QList<Cell> kThreeTreatments{{3402, 1125}, {4535, 1140}, {5669, 1125}};
const QList<Cell> kThreeCells{{3402, 3390}, {4535, 1140}};
const QList<Cell> kTwoTreatments{{7937, 1125}, {9071, 1140}};
const QList<Cell> kTwoCells{{7937, 1140}, {9071, 1140}};

ReportDefinition rptAdmPsy1() {
    return checkSheet(u"rptAdmPsy1"_s, command::kUnderFourWeeks, texts::kCaptionAdmPsy1, texts::kTitleAdmPsy1,
                      6236, 3411, 1134, 1701,
                      {
                          {kDesignated30, 3402, 2265, 570, kThreeTreatments, kThreeCells},
                          {u"指定医が３０分未満または非指定医\n（入院精神療法Ⅱ）"_s, 7937, 3969, 567,
                           kTwoTreatments, kTwoCells},
                      });
}

ReportDefinition rptAdmPsy2() {
    return checkSheet(
        u"rptAdmPsy2"_s, command::kFourWeeksToThreeMonths, texts::kCaptionAdmPsy2, texts::kTitleAdmPsy2, 5670,
        3399, 1140, 1695,
        {
            {kDesignated30, 3402, 2265, 570, kThreeTreatments, kThreeCells},
            {u"指定医が３０分未満\n（入院精神療法Ⅱ）"_s, 7937, 2070, 570, kTwoTreatments, kTwoCells},
            {u"非指定医\n（入院精神療法Ⅱ）"_s, 11339, 2295, 555, {{11339, 1125}}, {{11339, 1140}}},
        });
}

ReportDefinition rptAdmPsy3() {
    return checkSheet(
        u"rptAdmPsy3"_s, command::kThreeMonths, texts::kCaptionAdmPsy3, texts::kTitleAdmPsy3, 5670, 3405,
        1140, 1701,
        {
            {u"指定医\n（入院精神療法Ⅱ）"_s,
             3402,
             2265,
             555,
             {{3402, 1125}, {4535, 1140}},
             {{3402, 2267}, {4535, 1140}}},
            {u"非指定医\n（入院精神療法Ⅱ）"_s, 7937, 2070, 570, {{7937, 1125}}, {{7937, 1140}}},
        });
}

} // namespace

ReportDefinition reportDefinition(ReportId id) {
    switch (id) {
    case ReportId::Rpt32Alert:
        return rpt32Alert();
    case ReportId::RptWelfareAlert:
        return rptWelfareAlert();
    case ReportId::RptGenkyoAlert:
        return rptGenkyoAlert();
    case ReportId::RptPtCaution:
        return rptPtCaution();
    case ReportId::RptTreatment:
        return rptTreatment();
    case ReportId::RptAdmPsy1:
        return rptAdmPsy1();
    case ReportId::RptAdmPsy2:
        return rptAdmPsy2();
    case ReportId::RptAdmPsy3:
        break;
    }
    return rptAdmPsy3();
}

} // namespace reports
