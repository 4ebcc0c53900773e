#include "reports/certificatepages.h"

#include "core/conditiongroups.h"
#include "core/schema.h"
#include "platform/print/reportlayout.h"
#include "platform/print/textblock.h"
#include "reports/dbmain.h"
#include "reports/definitions.h"

#include <QPainterPath>
#include <QRawFont>

#include <array>
#include <cmath>

namespace reports {

using namespace print;
using namespace Qt::StringLiterals;

namespace {

const QString kPMincho = u"ＭＳ Ｐ明朝"_s;
const QString kMincho = u"ＭＳ 明朝"_s;
const QString& kGothic = kGothicFace;
const QString& kPGothic = kDefaultFace;

// A label the preview fills; until then it shows its own name.
Control designLabel(const QString& name, int left, int top, int width, int height) {
    return label(name, left, top, width, height).named(name);
}

int columnSize(const QString& table, const QString& column) {
    return schema::findColumn(table, column)->size;
}

// A label the preview fills with the hospital's data: whole, as long as the hospital's column
// holds, on as many lines as it needs.
Control hospitalLabel(const QString& name, const QString& column, int left, int top, int width, int height) {
    return designLabel(name, left, top, width, height).growing().upTo(columnSize(u"病院名"_s, column));
}

// A field printed whole, as long as its column holds (a longer text, which only an imported file
// can hold, ends with "…"), on as many lines as it needs: what follows moves down.
Control text(const QString& column, int size, int left, int top, int width, int height) {
    return field(column, left, top, width, height).growing().upTo(size);
}
Control certificateText(const QString& column, int left, int top, int width, int height) {
    return text(column, columnSize(u"32条診断書"_s, column), left, top, width, height);
}
Control patientText(const QString& column, int left, int top, int width, int height) {
    return text(column, columnSize(u"患者情報"_s, column), left, top, width, height);
}

// A solid rule across the band between two sections.
Control sectionRule(int top) {
    return hline(0, top, 10400).endingSection();
}

// The patient's name as the first row of page 1 gives it: where a page goes on on another sheet,
// that sheet repeats it at its top.
QList<Control> nameRow() {
    return {
        vline(1701, 0, 567),
        label(u"氏　　　　　名"_s, 0, 180, 1695, 225).withFont(kPMincho, 9).centre(),
        patientText(u"氏名"_s, 1695, 180, 4215, 225).fittingWidth().centre(),
        hline(0, 567, 10400),
    };
}

// A page of one row: the detail band fills the sheet inside a black frame 20 twips wide (a black
// box under a white one), which the band's other controls are drawn over. A page that goes on on
// another sheet repeats there `continuation` and the heading of the section that goes on.
ReportDefinition certificateSheet(const QString& name, int headerHeight, int detailHeight,
                                  const QList<Control>& detail, const QList<Control>& continuation,
                                  int continuationHeight) {
    ReportDefinition r = portraitReport(name, command::kCertificate, QString());
    r.pageHeader.height = headerHeight;
    r.detail.height = detailHeight;
    r.detail.controls = {
        box(0, 0, r.width, detailHeight).filled(Qt::black, Qt::black),
        box(20, 20, r.width - 40, detailHeight - 40).filled(Qt::white, Qt::white),
    };
    r.detail.controls.append(detail);
    r.continuation.name = kContinuation;
    r.continuation.height = continuationHeight;
    r.continuation.controls = continuation;
    r.continued = u"（続き）"_s;
    return r;
}

// ---- Page 1 of both certificates ----------------------------------------------------------------

// The ICD codes stand a little right of their label "ICDカテゴリー", whose text fills its box in
// the installed face: at the label's own edge the two would read as one word.
constexpr int kCodeLeft = 9495;

struct FirstPage {
    QString name;
    QString subtitle; // beside the title
    int subtitleWidth;
    int addressWidth;
    int complicationWidth;
    int codeWidth;
    QString codeFormat;
    int historyTitleTop; // ② 発病から現在までの病歴
    int conditionTitleTop;
    int conditionLineTop;
    int groupTop;   // group 1's heading
    int groupPitch; // from one group's heading to the next
};

const FirstPage kFirst32{
    .name = u"rpt32New"_s,
    .subtitle = u"（通院医療費公費負担用）"_s,
    .subtitleWidth = 2055,
    .addressWidth = 7560,
    .complicationWidth = 8415,
    .codeWidth = 795,
    .codeFormat = u"( # )"_s,
    .historyTitleTop = 2670,
    .conditionTitleTop = 6825,
    .conditionLineTop = 7110,
    .groupTop = 7290,
    .groupPitch = 690,
};
const FirstPage kFirstWelfare{
    .name = u"rptWelfare1"_s,
    .subtitle = u"（精神障害者保健福祉手帳用）"_s,
    .subtitleWidth = 2505,
    .addressWidth = 7605,
    .complicationWidth = 8445,
    .codeWidth = 800,
    .codeFormat = u"（#）"_s,
    .historyTitleTop = 2700,
    .conditionTitleTop = 6060,
    .conditionLineTop = 6345,
    .groupTop = 6525,
    .groupPitch = 600,
};

// The estimated onset: wide enough for a date with its era at the page's size.
constexpr int kOnsetWidth = 1650;

// The patient, his diagnoses and the start of his history (up to the dotted line under the
// estimated onset).
QList<Control> patientAndDiagnoses(const FirstPage& p) {
    return {
        vline(1701, 0, 1134),
        vline(5910, 0, 570),
        vline(9315, 0, 570),
        label(u"氏　　　　　名"_s, 0, 180, 1695, 225).withFont(kPMincho, 9).centre(),
        patientText(u"氏名"_s, 1695, 180, 4215, 225).fittingWidth().centre(),
        // Dates, ages and codes stay on their line, smaller where they would need a second one.
        field(u"生年月日"_s, 6090, 180, 2460, 225)
            .withFormat(u"ggg e 年 m 月 d 日 生"_s)
            .fittingWidth()
            .growing(),
        field(u"年齢"_s, 8550, 180, 660, 225).withFormat(u"（00 歳）"_s).fittingWidth().growing(),
        text(u"略称"_s, columnSize(u"性別"_s, u"略称"_s), 9330, 180, 1050, 225).fittingWidth().centre(),
        hline(0, 567, 10400),
        label(u"住          所"_s, 0, 745, 1680, 225).withFont(kPMincho, 9).centre(),
        // In the fixed-pitch gothic: its digits are half an em, as in the designed face, so the
        // code fits before the address (the installed proportional gothic's are wider).
        field(u"郵便番号"_s, 1890, 745, 795, 225)
            .withFormat(u"000-0000"_s)
            .withFont(kGothic, 9)
            .fittingWidth()
            .growing(),
        patientText(u"住所"_s, 2685, 745, p.addressWidth, 225),
        sectionRule(1134),
        label(u"①　病名　（「ICDカテゴリー」欄には、F00～F99及びG40～G47の範囲のものを記入してください。）"_s,
              90, 1230, 7935, 225)
            .withFont(kPMincho, 9)
            .heading(),
        hline(0, 1501, 10400).dotted(),
        label(u"(1) 主たる精神障害"_s, 270, 1590, 1545, 225).withFont(kPMincho, 9),
        text(u"主診断名"_s, columnSize(u"診断名(ICD10)"_s, u"診断名"_s), 1860, 1590, 6300, 225),
        text(u"主コード"_s, columnSize(u"診断名(ICD10)"_s, u"ICDコード"_s), kCodeLeft, 1590, p.codeWidth, 225)
            .withFormat(p.codeFormat)
            .fittingWidth(),
        label(u"ICDカテゴリー"_s, 8265, 1605, 1125, 225).withFont(kPMincho, 9),
        hline(0, 1868, 10400).dotted(),
        text(u"従診断名"_s, columnSize(u"診断名(ICD10)"_s, u"診断名"_s), 1860, 1950, 6300, 225),
        label(u"ICDカテゴリー"_s, 8265, 1950, 1125, 225).withFont(kPMincho, 9),
        text(u"従コード"_s, columnSize(u"診断名(ICD10)"_s, u"ICDコード"_s), kCodeLeft, 1950, p.codeWidth, 225)
            .withFormat(p.codeFormat)
            .fittingWidth(),
        label(u"(2) 従たる精神障害"_s, 270, 1965, 1545, 225).withFont(kPMincho, 9),
        hline(0, 2235, 10400).dotted(),
        label(u"(3) 身体合併症"_s, 270, 2310, 1545, 225).withFont(kPMincho, 9),
        certificateText(u"身体合併症"_s, 1860, 2325, p.complicationWidth, 225),
        sectionRule(2602),
        label(u"②　発病から現在までの病歴"_s, 90, p.historyTitleTop, 5100, 225)
            .withFont(kPMincho, 9)
            .heading(),
        hline(0, 2969, 10400).dotted(),
        label(u"推定発病年月　："_s, 270, 3045, 1350, 225).withFont(kPMincho, 9),
        // A date as a doctor writes it ("2003年(平成15年)4月") stays on its line, smaller where it
        // would need a second one, rather than be broken inside.
        certificateText(u"推定発病時期"_s, 1650, 3045, kOnsetWidth, 225)
            .withFormat(u"# ころ"_s)
            .centre()
            .fittingWidth(),
        label(u"ころ"_s, 1650 + kOnsetWidth + 75, 3045, 435, 225).withFont(kPMincho, 9),
        hline(0, 3336, 10400).dotted(),
    };
}

// ---- Section ③: ten groups, one heading and one item line each ------------------------------------

// Where an other text may run: up to the right edge of the free texts of the page.
constexpr int kOtherTextRight = 10305;
// The bracket an other text is written into.
const QString kBracketOpen = u"("_s;
const QString kBracketClose = u")"_s;
// Where the item lines start.
constexpr int kItemLineLeft = 600;

const FontSpec kItemFont{kPMincho, 9};
const FontSpec kCircleFont{kPGothic, 15.75, true};
constexpr int kCircleBox = 405; // a mark's box at the circle's size

// The inside of the ring that "○" draws in a font, from its origin on the baseline.
QRectF ringInside(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QList<quint32> glyphs = raw.glyphIndexesForString(u"○"_s);
    QRectF inside;
    if (glyphs.isEmpty())
        return inside;
    for (const QPolygonF& contour : raw.pathForGlyph(glyphs.first()).toSubpathPolygons()) {
        const QRectF r = contour.boundingRect();
        if (inside.isEmpty() || r.width() < inside.width())
            inside = r;
    }
    return inside;
}

// The circle that holds a number of `width` inside its ring with a little room: the item lines'
// size, or larger for a wider number ("(10)").
FontSpec circleFor(double width) {
    FontSpec circle = kCircleFont;
    const double inside = ringInside(reportFont(circle)).width();
    if (inside > 0 && inside < width * 1.1)
        circle.points = std::ceil(circle.points * width * 1.1 / inside * 4) / 4;
    return circle;
}

// Where a ○ circles the number of the item it marks, on an item line set in the installed face:
// the numbers (the line's first character and each one after an ideographic space, each followed
// by a blank) run a little apart from where the designed face put them, so the ○ goes to the
// number nearest the design's place, its glyph centred on the number's.
int circleLeft(const QString& line, int designLeft) {
    static const QFont itemFont = reportFont(kItemFont);
    static const QFontMetricsF itemMetrics(itemFont);
    static const double circle = QFontMetricsF(reportFont(kCircleFont)).horizontalAdvance(u"○"_s);
    const double wanted = designLeft - kItemLineLeft + circle / 2;
    double best = wanted;
    double distance = 1e9;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const bool starts = i == 0 || line[i - 1] == QChar(0x3000);
        if (!starts || line[i] == QChar(0x3000) || line[i + 1] != u' ')
            continue;
        const double from = TextBlock::advance(line.left(i), itemFont, itemMetrics);
        const double centre = (from + TextBlock::advance(line.left(i + 1), itemFont, itemMetrics)) / 2;
        if (std::abs(centre - wanted) < distance) {
            distance = std::abs(centre - wanted);
            best = centre;
        }
    }
    return kItemLineLeft + static_cast<int>(std::lround(best - circle / 2));
}

// The ○ of a group, circling the number of the "(n)" that opens its heading (set at `headingLeft`,
// `headingTop` in the item lines' face): large enough to hold the whole number inside its ring
// ("10" as well as "1"), centred on it as the item lines' circles are on theirs.
Control headingCircle(const QString& column, const QString& heading, int headingLeft, int headingTop) {
    static const QFont itemFont = reportFont(kItemFont);
    static const QFontMetricsF itemMetrics(itemFont);
    const double from = TextBlock::advance(heading.left(1), itemFont, itemMetrics);
    const double to = TextBlock::advance(heading.left(heading.indexOf(u')')), itemFont, itemMetrics);
    const FontSpec sized = circleFor(to - from);
    const QFontMetricsF design(reportFont(kCircleFont));
    const QFontMetricsF circle(reportFont(sized));
    // The ring's centre below the box's top, at the design's size and at this one.
    const double designCentre = design.ascent() + design.boundingRect(u'○').center().y();
    const double centre = circle.ascent() + circle.boundingRect(u'○').center().y();
    const int box = static_cast<int>(std::lround(kCircleBox * sized.points / kCircleFont.points));
    const int left =
        headingLeft + static_cast<int>(std::lround((from + to) / 2 - circle.horizontalAdvance(u'○') / 2));
    const int top = headingTop - 75 + static_cast<int>(std::lround(designCentre - centre));
    return mark(column, u"○"_s, left, top, box, box).withFont(sized.face, sized.points, true);
}

// How much of an item line comes before the inside of its その他 item's bracket; -1 without one.
qsizetype bracketOpening(const QString& line) {
    const qsizetype item = line.indexOf(core::kConditionOtherItem);
    return item < 0 ? -1 : item + core::kConditionOtherItem.indexOf(kBracketOpen) + kBracketOpen.size();
}

// Where the inside of an item line's bracket begins, in the installed face.
int bracketInside(const QString& line) {
    static const QFont itemFont = reportFont(kItemFont);
    static const QFontMetricsF itemMetrics(itemFont);
    return kItemLineLeft + static_cast<int>(std::ceil(
                               TextBlock::advance(line.left(bracketOpening(line)), itemFont, itemMetrics)));
}

QList<Control> conditionSection(const FirstPage& p) {
    const auto circle = [](const QString& column, int left, int top) {
        return mark(column, u"○"_s, left, top, kCircleBox, kCircleBox)
            .withFont(kCircleFont.face, kCircleFont.points, true);
    };
    QList<Control> out{
        label(u"③　現在の病状、状態像等　（該当する項目を○で囲んでください。）"_s, 90, p.conditionTitleTop,
              5670, 225)
            .withFont(kPMincho, 9)
            .heading(),
        hline(0, p.conditionLineTop, 10400).dotted(),
    };
    const QList<core::ConditionGroup>& groups = core::conditionGroups();
    for (qsizetype n = 0; n < groups.size(); ++n) {
        const core::ConditionGroup& g = groups[n];
        const int heading = p.groupTop + p.groupPitch * static_cast<int>(n);
        const auto lineTop = [heading](int line) { return heading + 300 * line; };
        out.append(headingCircle(QString::fromUtf16(g.head.column), g.heading, 300, heading));
        out.append(label(g.heading, 300, heading, g.headingWidth, 225).withFont(kPMincho, 9).keptWithNext());
        // The line of the その他 item ends at the bracket's opening: its inside and its end are the
        // other text's, so that the bracket closes after the text.
        QString blank;
        for (qsizetype l = 0; l < g.lines.size(); ++l) {
            QString text = g.lines[l].text;
            if (const qsizetype inside = bracketOpening(text); g.otherText.column != nullptr && inside >= 0) {
                blank = text.mid(inside);
                text.truncate(inside);
            }
            out.append(label(text, kItemLineLeft, lineTop(static_cast<int>(l) + 1), g.lines[l].width, 225)
                           .withFont(kItemFont.face, kItemFont.points));
        }
        for (const core::ConditionBox& m : g.items + g.nextLine + QList<core::ConditionBox>{g.other})
            if (m.column != nullptr)
                out.append(circle(QString::fromUtf16(m.column), circleLeft(g.lines[m.line - 1].text, m.left),
                                  lineTop(m.line) - 75));
        // The other text starts in its bracket, where the installed face ends the line's opening of
        // it, and goes on below, as far as the right edge, the bracket closing after it; its box
        // reaches down to the next group's heading before it grows.
        if (g.otherText.column != nullptr) {
            const QString column = QString::fromUtf16(g.otherText.column);
            const int left = bracketInside(g.lines[g.otherText.line - 1].text);
            out.append(certificateText(column, left, lineTop(g.otherText.line), kOtherTextRight - left,
                                       p.groupPitch - 300)
                           .closedBy(kBracketClose, blank));
        }
    }
    return out;
}

ReportDefinition firstPage(const FirstPage& p, const QList<Control>& history, const QList<Control>& ending) {
    QList<Control> detail = patientAndDiagnoses(p);
    detail.append(history);
    detail.append(conditionSection(p));
    detail.append(ending);
    ReportDefinition r = certificateSheet(p.name, 465, 14565, detail, nameRow(), 567);
    r.pageHeader.controls = {
        label(u"診　 　 断　  　書"_s, 0, 75, 10400, 285).withFont(kPMincho, 14.25, true).centre(),
        label(p.subtitle, 6395, 150, p.subtitleWidth, 240).withFont(kPMincho, 9),
    };
    return r;
}

ReportDefinition rpt32New() {
    return firstPage(
        kFirst32,
        {
            label(u"精神科受診歴等"_s, 270, 3435, 1695, 225).withFont(kPMincho, 9).keptWithNext(),
            certificateText(u"病歴および経過など0"_s, 210, 3700, 10095, 2930).withFont(kGothic, 9),
            sectionRule(6735),
        },
        {});
}

ReportDefinition rptWelfare1() {
    return firstPage(
        kFirstWelfare,
        {
            label(u"〔"_s, 3900, 3360, 240, 330).withFont(kPMincho, 15.75),
            label(u"精神障害を主訴として初めて医療機関を受診した日について、診療録で"_s, 4095, 3360, 5040,
                  165)
                .withFont(kPMincho, 8.25),
            label(u"〕"_s, 9105, 3360, 255, 330).withFont(kPMincho, 15.75),
            label(u"初診年月日　："_s, 270, 3420, 1170, 225).withFont(kPMincho, 9),
            patientText(u"外来初診日"_s, 1470, 3420, 1740, 225).withFormat(u"ggge年m月d日"_s),
            label(u"確認するか、又は本人若しくは家族の申し立てに基づき記入してください。"_s, 4095, 3525, 5115,
                  165)
                .withFont(kPMincho, 8.25),
            hline(0, 3703, 10400).dotted(),
            label(u"精神科受診歴等"_s, 270, 3803, 1695, 225).withFont(kPMincho, 9).keptWithNext(),
            certificateText(u"病歴および経過など0"_s, 210, 4060, 10095, 1850).withFont(kGothic, 9),
            sectionRule(5970),
        },
        {
            sectionRule(12825),
            label(u"④　③の病状、状態像等の具体的程度、症状等"_s, 90, 12900, 4185, 225)
                .withFont(kPMincho, 9)
                .heading(),
            hline(0, 13125, 10400).dotted(),
            certificateText(u"状態の程度0"_s, 210, 13230, 10095, 1305).withFont(kGothic, 9),
        });
}

// ---- Page 2 ---------------------------------------------------------------------------------------

// What a sheet that page 2 goes on on repeats: the title, with the certificate's kind, and the
// patient's name.
constexpr int kSecondPageContinuationHeight = 420 + 567;
QList<Control> secondPageContinuation(const QString& kind) {
    QList<Control> out{
        label(u"診　 　 断　  　書"_s, 0, 60, 10400, 285).withFont(kPMincho, 14.25, true).centre(),
        label(kind, 6395, 135, 2600, 240).withFont(kPMincho, 9),
        hline(0, 420, 10400),
    };
    for (Control c : nameRow()) {
        c.top += 420;
        out.append(c);
    }
    return out;
}

ReportDefinition rpt32New2() {
    return certificateSheet(
        u"rpt32New2"_s, 0, 15045,
        {
            label(u"④　③の病状、状態像等の具体的程度、症状等"_s, 90, 110, 4740, 225)
                .withFont(kPMincho, 9)
                .heading(),
            label(u"（該当する項目の□にレ印を付け、空欄に必要事項を記入してください。）"_s, 270, 325, 7830,
                  225)
                .withFont(kPMincho, 9)
                .keptWithNext(),
            hline(0, 567, 10400).dotted(),
            mark(u"病状の持続"_s, u"／"_s, 240, 645, 315, 285).withFont(kPGothic, 12, true),
            label(
                u"□ その症状、状態像等が精神病、あるいはそれと同等の病態にあり、持続するか、あるいは消長を繰り返す。"_s,
                270, 675, 8580, 225)
                .withFont(kPMincho, 9),
            mark(u"自ら希望"_s, u"／"_s, 240, 870, 315, 285).withFont(kPGothic, 12, true),
            label(u"□ 精神作用物質の乱用又は依存からの脱却のため、通院医療を自ら希望している。"_s, 270, 900,
                  6990, 225)
                .withFont(kPMincho, 9),
            mark(u"病状その他"_s, u"／"_s, 240, 1110, 315, 285).withFont(kPGothic, 12, true),
            label(u"□ 上記のいずれにも該当しない。"_s, 270, 1125, 7335, 225).withFont(kPMincho, 9),
            certificateText(u"状態の程度0"_s, 210, 1440, 10095, 1305).withFont(kGothic, 9),
            sectionRule(2790),
            label(u"⑤　現在の治療内容"_s, 90, 2910, 3390, 240).withFont(kPMincho, 9).heading(),
            hline(0, 3165, 10400).dotted(),
            label(
                u"(1) 投薬内容　（通院医療費公費負担の対象となると考えられるものについて記入してください。）"_s,
                270, 3225, 7485, 225)
                .withFont(kPMincho, 9)
                .keptWithNext(),
            certificateText(u"投薬内容"_s, 210, 3510, 10095, 1305).withFont(kGothic, 9),
            hline(0, 4875, 10400).dotted(),
            label(u"(2) 精神療法等"_s, 270, 4935, 5565, 225).withFont(kPMincho, 9).keptWithNext(),
            certificateText(u"精神療法"_s, 210, 5205, 10095, 1305).withFont(kGothic, 9),
            hline(0, 6555, 10400).dotted(),
            mark(u"訪問看護指示"_s, u"○"_s, 3630, 6645, 1230, 405).withFont(kPGothic, 15.75, true),
            label(u"(3) 訪問看護指示の有無　　　　　　　　　　（　　有　　・　　無　　　）"_s, 270, 6690,
                  5085, 225)
                .withFont(kPMincho, 9),
            sectionRule(7035),
            label(u"⑥　今後の治療方針　（該当する項目の□にレ印を付け、空欄に必要事項を記入してください。）"_s,
                  90, 7110, 7365, 240)
                .withFont(kPMincho, 9)
                .heading(),
            hline(0, 7380, 10400).dotted(),
            mark(u"継続治療が必要"_s, u"／"_s, 240, 7455, 315, 285).withFont(kPGothic, 12, true),
            label(u"□　継続的な通院による精神療法や薬物療法を必要とする。"_s, 270, 7485, 5145, 225)
                .withFont(kPMincho, 9),
            mark(u"治療方針その他"_s, u"／"_s, 240, 7695, 315, 285).withFont(kPGothic, 12, true),
            label(u"□　上記に該当しない。"_s, 270, 7710, 3240, 225).withFont(kPMincho, 9),
            certificateText(u"治療方針"_s, 210, 8010, 10095, 1305).withFont(kGothic, 9),
            sectionRule(9360),
            label(u"⑦　現在の精神保健福祉サービスの利用状況"_s, 90, 9465, 5535, 225)
                .withFont(kPMincho, 9)
                .heading(),
            label(u"（社会復帰施設、小規模作業所、グループホーム、ホームヘルプ、訪問指導等）"_s, 270, 9690,
                  7845, 225)
                .withFont(kPMincho, 9)
                .keptWithNext(),
            hline(0, 9930, 10400).dotted(),
            certificateText(u"福祉サービス"_s, 210, 10035, 10095, 1485).withFont(kGothic, 9),
            sectionRule(11565),
            label(u"⑧　備考"_s, 90, 11670, 3270, 225).withFont(kPMincho, 9).heading(),
            hline(0, 11925, 10400).dotted(),
            certificateText(u"備考0"_s, 195, 12045, 10095, 1485).withFont(kGothic, 9),
            sectionRule(13575),
            designLabel(kLabelToday, 210, 13725, 3405, 225).centre(),
            label(u"医療機関所在地"_s, 210, 14070, 1320, 225).withFont(kMincho, 9),
            hospitalLabel(kLabelHospitalAddress, u"所在地"_s, 1590, 14070, 5220, 225),
            label(u"医 師 氏 名（自署又は記名押印）"_s, 6975, 14070, 3135, 225).withFont(kMincho, 9),
            label(u"名          称"_s, 210, 14370, 1320, 225).withFont(kMincho, 9),
            hospitalLabel(kLabelHospitalName, u"病院名0"_s, 1590, 14370, 5220, 225),
            certificateText(u"医師氏名0"_s, 7200, 14415, 2595, 375).withFont(kPGothic, 15.75).fittingWidth(),
            label(u"印"_s, 9780, 14505, 300, 225),
            label(u"電　話　番　号"_s, 210, 14670, 1320, 225).withFont(kMincho, 9),
            hospitalLabel(kLabelHospitalPhone, u"電話番号"_s, 1590, 14670, 5220, 225),
        },
        secondPageContinuation(u"（通院医療費公費負担用）"_s), kSecondPageContinuationHeight);
}

// Section ⑤ 2: per judged activity a row of four marks, 10 twips below its heading, one on each
// printed choice.
QList<Control> livingAbilityGrid() {
    static const QList<std::array<const char16_t*, 4>> kRows{
        {u"食事できる", u"食事できる援助", u"食事援助", u"食事できない"},
        {u"清潔できる", u"清潔できる援助", u"清潔援助", u"清潔できない"},
        {u"金銭できる", u"金銭おおむね", u"金銭援助", u"金銭できない"},
        {u"通院できる", u"通院おおむね", u"通院援助", u"通院できない"},
        {u"対人できる", u"対人おおむね", u"対人援助", u"対人できない"},
        {u"安全できる", u"安全おおむね", u"安全援助", u"安全できない"},
        {u"社会できる", u"社会おおむね", u"社会援助", u"社会できない"},
        {u"参加できる", u"参加おおむね", u"参加援助", u"参加できない"},
    };
    static constexpr int kLefts[4] = {1020, 3350, 5870, 7530};
    QList<Control> out;
    for (qsizetype row = 0; row < kRows.size(); ++row) {
        const int top = 1570 + 600 * static_cast<int>(row);
        const int size = row == 0 ? 800 : 795;
        for (int i = 0; i < 4; ++i)
            out.append(mark(QString::fromUtf16(kRows[row][i]), u"○"_s, kLefts[i], top, size, size)
                           .withFont(kGothic, 36));
    }
    return out;
}

ReportDefinition rptWelfare2() {
    ReportDefinition r = certificateSheet(
        u"rptWelfare2"_s, 0, 15045,
        {
            label(u"⑤　生活能力の状態"_s, 90, 90, 4740, 225).withFont(kMincho, 9).heading(),
            label(u"（保護的環境ではなく、例えばアパート等で単身生活を行った場合を想定して判定する。）"_s,
                  270, 310, 7830, 225)
                .withFont(kMincho, 9)
                .keptWithNext(),
            hline(0, 555, 10400).dotted(),
            label(u"1 現在の生活環境"_s, 270, 655, 1815, 225).withFont(kMincho, 9).keptWithNext(),
            mark(u"生活環境入院"_s, u"○"_s, 370, 765, 500, 500).withFont(kGothic, 21.75),
            mark(u"生活環境入所"_s, u"○"_s, 900, 765, 500, 500).withFont(kGothic, 21.75),
            mark(u"生活環境在宅"_s, u"○"_s, 4850, 765, 500, 500).withFont(kGothic, 21.75),
            mark(u"生活環境その他"_s, u"○"_s, 5535, 765, 500, 500).withFont(kGothic, 21.75),
            label(
                u"入院・入所（施設名　　　　　　　　　　　　　　）・在宅・その他（　　　　　　　　　　　　　　　  　　　　）"_s,
                405, 885, 9885, 225)
                .withFont(kMincho, 9),
            certificateText(u"生活環境入所名"_s, 2090, 885, 2445, 240).withFont(kGothic, 9),
            certificateText(u"生活環境その他名"_s, 6195, 885, 3435, 240).withFont(kGothic, 9),
            hline(0, 1155, 10400).dotted(),
            label(u"2 日常の生活能力の判定（該当する項目を一つ○で囲む。）"_s, 270, 1260, 5145, 225)
                .withFont(kMincho, 9)
                .keptWithNext(),
            label(u"(1) 適切な食事摂取"_s, 405, 1560, 1905, 225).withFont(kMincho, 9).keptWithNext(),
            label(u"自発的にできる　・　自発的にできるが援助が必要　・　援助があればできる　･　できない"_s,
                  780, 1860, 8070, 225)
                .withFont(kMincho, 9),
            label(u"(2) 身辺の清潔保持"_s, 405, 2160, 1905, 225).withFont(kMincho, 9).keptWithNext(),
            label(u"自発的にできる　・　自発的にできるが援助が必要　・　援助があればできる　･　できない"_s,
                  780, 2460, 8070, 225)
                .withFont(kMincho, 9),
            label(u"(3) 金銭管理と買物"_s, 405, 2760, 1905, 225).withFont(kMincho, 9).keptWithNext(),
            label(u"適切にできる　　・　おおむねできるが援助が必要　・　援助があればできる　･　できない"_s,
                  780, 3060, 8070, 225)
                .withFont(kMincho, 9),
            mark(u"通院要不要"_s, u"○"_s, 1770, 3315, 1230, 405).withFont(kGothic, 15.75, true),
            label(u"(4) 通院と服薬（要・不要）"_s, 405, 3360, 2490, 225).withFont(kMincho, 9).keptWithNext(),
            label(u"適切にできる　　・　おおむねできるが援助が必要　・　援助があればできる　･　できない"_s,
                  780, 3660, 8085, 225)
                .withFont(kMincho, 9),
            label(u"(5) 他人との意思伝達・対人関係"_s, 405, 3960, 2865, 225)
                .withFont(kMincho, 9)
                .keptWithNext(),
            label(u"適切にできる　　・　おおむねできるが援助が必要　・　援助があればできる　･　できない"_s,
                  780, 4260, 8115, 225)
                .withFont(kMincho, 9),
            label(u"(6) 身辺の安全保持・危機対応"_s, 405, 4560, 2865, 225)
                .withFont(kMincho, 9)
                .keptWithNext(),
            label(u"適切にできる　　・　おおむねできるが援助が必要　・　援助があればできる　･　できない"_s,
                  780, 4860, 8100, 225)
                .withFont(kMincho, 9),
            label(u"(7) 社会的手続きや公共施設の利用"_s, 405, 5160, 3390, 225)
                .withFont(kMincho, 9)
                .keptWithNext(),
            label(u"適切にできる　　・　おおむねできるが援助が必要　・　援助があればできる　･　できない"_s,
                  780, 5460, 8070, 225)
                .withFont(kMincho, 9),
            label(u"(8) 趣味・娯楽への関心、文化的社会的活動への参加"_s, 405, 5760, 4530, 225)
                .withFont(kMincho, 9)
                .keptWithNext(),
            label(u"適切にできる　　・　おおむねできるが援助が必要　・　援助があればできる　･　できない"_s,
                  780, 6060, 8040, 225)
                .withFont(kMincho, 9),
            hline(0, 6360, 10400).dotted(),
            label(u"3 日常生活能力の程度（該当する項目を一つ○で囲む。）"_s, 270, 6465, 5535, 225)
                .withFont(kMincho, 9)
                .keptWithNext(),
            mark(u"程度1"_s, u"○"_s, 315, 6645, 495, 495).withFont(kGothic, 21.75),
            label(u"(1) 精神障害を認めるが、日常生活及び社会生活は普通にできる。"_s, 405, 6765, 5745, 225)
                .withFont(kMincho, 9),
            mark(u"程度2"_s, u"○"_s, 315, 6945, 495, 495).withFont(kGothic, 21.75),
            label(u"(2) 精神障害を認め、日常生活又は社会生活に一定の制限を受ける。"_s, 405, 7065, 6585, 225)
                .withFont(kMincho, 9),
            mark(u"程度3"_s, u"○"_s, 315, 7245, 495, 495).withFont(kGothic, 21.75),
            label(u"(3) 精神障害を認め、日常生活に著しい制限を受けており、時に応じて援助を必要とする。"_s,
                  405, 7365, 7725, 225)
                .withFont(kMincho, 9),
            mark(u"程度4"_s, u"○"_s, 315, 7545, 495, 495).withFont(kGothic, 21.75),
            label(u"(4) 精神障害を認め、日常生活に著しい制限を受けており、常時援助を必要とする。"_s, 405,
                  7665, 7005, 225)
                .withFont(kMincho, 9),
            mark(u"程度5"_s, u"○"_s, 315, 7845, 495, 495).withFont(kGothic, 21.75),
            label(u"(5) 精神障害を認め、身の回りのことはほとんどできない。"_s, 405, 7965, 5145, 225)
                .withFont(kMincho, 9),
            sectionRule(8265),
            label(u"⑥　現在の精神保健福祉サービスの利用状況"_s, 90, 8370, 5535, 225)
                .withFont(kMincho, 9)
                .heading(),
            label(u"（社会復帰施設、小規模作業所、グループホーム、ホームヘルプ、訪問指導等）"_s, 270, 8595,
                  7845, 225)
                .withFont(kMincho, 9)
                .keptWithNext(),
            hline(0, 8835, 10400).dotted(),
            certificateText(u"福祉サービス"_s, 210, 8940, 10095, 1725).withFont(kGothic, 9),
            sectionRule(10710),
            label(u"⑦　備考"_s, 90, 10830, 3270, 225).withFont(kMincho, 9).heading(),
            hline(0, 11085, 10400).dotted(),
            certificateText(u"備考0"_s, 195, 11190, 10095, 1725).withFont(kGothic, 9),
            sectionRule(12990),
            designLabel(kLabelToday, 210, 13155, 3405, 225).centre(),
            label(u"医 師 氏 名（自署又は記名押印）"_s, 6345, 13155, 3135, 225).withFont(kMincho, 9),
            certificateText(u"医師氏名0"_s, 6570, 13500, 2580, 375).withFont(kPGothic, 15.75).fittingWidth(),
            label(u"医療機関所在地"_s, 210, 13590, 1320, 225).withFont(kMincho, 9),
            hospitalLabel(kLabelHospitalAddress, u"所在地"_s, 1590, 13590, 4515, 225),
            label(u"印"_s, 9150, 13605, 300, 225),
            label(u"名          称"_s, 210, 13890, 1320, 225).withFont(kMincho, 9),
            hospitalLabel(kLabelHospitalName, u"病院名0"_s, 1590, 13890, 4515, 225),
            mark(u"指定医"_s, u"／"_s, 6315, 13950, 315, 285).withFont(kPGothic, 12, true),
            label(u"□ 精神保健指定医"_s, 6345, 13980, 2115, 240).withFont(kMincho, 9),
            mark(u"従事する医師"_s, u"／"_s, 6315, 14175, 315, 285).withFont(kPGothic, 12, true),
            label(u"電　話　番　号"_s, 210, 14190, 1320, 225).withFont(kMincho, 9),
            hospitalLabel(kLabelHospitalPhone, u"電話番号"_s, 1590, 14190, 4515, 225),
            label(u"□ 精神障害の診断又は治療に従事する医師"_s, 6345, 14205, 3765, 240).withFont(kMincho, 9),
            mark(u"他の医師"_s, u"／"_s, 6315, 14415, 315, 285).withFont(kPGothic, 12, true),
            label(u"□ その他の医師"_s, 6345, 14445, 1920, 240).withFont(kMincho, 9),
            label(u"（※該当する項目の□にレ印をつける。）"_s, 6435, 14685, 3555, 180).withFont(kMincho, 9),
        },
        secondPageContinuation(u"（精神障害者保健福祉手帳用）"_s), kSecondPageContinuationHeight);
    r.detail.controls.append(livingAbilityGrid());
    return r;
}

} // namespace

ReportDefinition certificatePage(CertificatePage page) {
    switch (page) {
    case CertificatePage::Rpt32New:
        return rpt32New();
    case CertificatePage::Rpt32New2:
        return rpt32New2();
    case CertificatePage::RptWelfare1:
        return rptWelfare1();
    case CertificatePage::RptWelfare2:
        break;
    }
    return rptWelfare2();
}

} // namespace reports
