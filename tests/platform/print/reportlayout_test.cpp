// The layout engine of the banded reports, recorded through a canvas: pages, bands, growth, the
// formats and page codes, and what a page drawn on a painter shows.

#include "platform/print/recording.h"

#include "platform/data/error.h"
#include "platform/data/recordset.h"
#include "platform/print/reportformat.h"
#include "platform/print/reportlayout.h"
#include "platform/print/reportpaint.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace print_tests {
namespace {

using namespace print;
using namespace Qt::StringLiterals;

// A4 in whole twips. The date is fixed so that the date codes print the same text on whatever day
// the tests run.
const QSize kA4(11906, 16838);
const QDate kToday(2024, 7, 31);
const QString kHeader = u"Section2"_s;
const QString kDetail = u"Section1"_s;
const QString kFooter = u"Section3"_s;

// The frame of the deadline lists: header 735, detail 330, footer 285 on A4 with margins 700.
ReportDefinition listReport() {
    ReportDefinition r;
    r.name = u"rptTest"_s;
    r.width = 10400;
    // The first two margins are horizontal and the last two vertical: band contents start 720 from
    // the left edge, and the page header starts 700 from the top.
    r.margins = {720, 720, 700, 700};
    r.defaultFont = {u"ＭＳ Ｐゴシック"_s, 9};
    r.pageHeader = {
        kHeader, 735, {label(u"一覧"_s, 0, 0, 10400, 300), label(u"%D 現在"_s, 8955, 0, 1440, 300).right()}};
    // The row's field begins 30 below the top of its band, an offset that comes back in the
    // expected positions.
    r.detail = {kDetail, 330, {field(u"氏名"_s, 0, 30, 1701, 300), hline(0, 285, 10400)}};
    r.pageFooter = {kFooter, 285, {label(u"%p / %P"_s, 7770, 45, 2625, 240).right()}};
    return r;
}

// Rows are numbered from 1, so a row's text tells its place in the result. With n = 0 the column
// still exists but there are no rows.
TableRows names(int n) {
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({u"患者%1"_s.arg(i)});
    return TableRows({u"氏名"_s}, rows);
}

TEST(ReportLayout, PagesCarryHeaderRowsAndFooter) {
    const TableRows rows = names(100);
    // The body is 15853 - 1435 = 14418 twips high, and 14418 / 330 is 43.7. A row is not split, so
    // pages take 43, 43 and 14 rows.
    const LaidOutReport laid = layoutReport(listReport(), rows, {kA4, kToday});
    // The body between header (700 + 735) and footer (16838 - 700 - 285) holds 43 rows of 330.
    ASSERT_EQ(laid.pages.size(), 3);
    const RecordingCanvas canvas = record(laid);
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(canvas.texts(kHeader, page), (QStringList{u"一覧"_s, u"2024年7月31日 現在"_s}));
        EXPECT_EQ(canvas.texts(kFooter, page), QStringList{u"%1 / 3"_s.arg(page)});
        const QList<Drawn> footer = canvas.items(kFooter, page, ControlKind::Label);
        ASSERT_EQ(footer.size(), 1);
        // A control's rectangle is relative to its band. The footer band stands directly above the
        // bottom margin, not below the last row, so it has the same place on the short third page.
        EXPECT_EQ(footer[0].item.rect, QRect(720 + 7770, 16838 - 700 - 285 + 45, 2625, 240));
    }
    EXPECT_EQ(canvas.texts(kDetail, 1).size(), 43);
    EXPECT_EQ(canvas.texts(kDetail, 2).first(), u"患者44"_s);
    EXPECT_EQ(canvas.texts(kDetail, 3).size(), 14);
    const QList<Drawn> fields = canvas.items(kDetail, 1, ControlKind::Field);
    // Row i begins i * 330 below the header: the last one on page 1, i = 42, has its field at 1435
    // + 13860 + 30 = 15325.
    for (int i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i].item.rect.topLeft(), QPoint(720, 700 + 735 + i * 330 + 30)) << i;
}

TEST(ReportLayout, AnEmptyResultPrintsHeaderAndFooterOnly) {
    const TableRows rows = names(0);
    // A result without rows still yields one page, and the page count is 1, not 0.
    const RecordingCanvas canvas = record(layoutReport(listReport(), rows, {kA4, kToday}));
    EXPECT_EQ(canvas.pages, 1);
    EXPECT_EQ(canvas.texts(kHeader).size(), 2);
    EXPECT_EQ(canvas.texts(kFooter), QStringList{u"1 / 1"_s});
    EXPECT_TRUE(canvas.texts(kDetail).isEmpty());
}

TEST(ReportLayout, AFieldOfAMissingColumnIsAnError) {
    // The table has no rows, so the error has to come from looking up the column and not from
    // reading a value.
    const TableRows rows({u"かな氏名"_s}, {});
    try {
        layoutReport(listReport(), rows, {kA4, kToday});
        FAIL() << "laid out without its column";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::kItemNotFound);
        EXPECT_TRUE(e.message().contains(u"氏名"_s));
    }
}

// One caution block: a line, the name, and a growing note with a line under it.
ReportDefinition blockReport() {
    // The note ends at 540 + 240 = 780, just above the closing line at 800, so extra height in the
    // note has to push that line down.
    ReportDefinition r = listReport();
    r.detail = {kDetail,
                825,
                {
                    hline(0, 45, 10395),
                    field(u"氏名"_s, 645, 225, 1530, 240),
                    field(u"注意"_s, 915, 540, 9405, 240).growing(),
                    hline(0, 800, 10395),
                }};
    return r;
}

TEST(ReportLayout, AGrowingFieldGrowsItsBandAndMovesWhatIsBelow) {
    const QString note = (u"暴言あり。"_s).repeated(60);
    const TableRows rows({u"氏名"_s, u"注意"_s}, {{u"山田"_s, note}, {u"田中"_s, u"特になし"_s}});
    const ReportDefinition report = blockReport();
    // The expected height is measured with the same font and width as the field has, so the test
    // holds for whatever metrics the installed font has.
    const int needed = textHeight(note, reportFont(report.defaultFont), 9405);
    ASSERT_GT(needed, 3 * 240) << "the note needs several lines";
    // The field already has 240 of its own; what exceeds that is added to the band and to what
    // stands below the note.
    const int growth = needed - 240;

    const RecordingCanvas canvas = record(layoutReport(report, rows, {kA4, kToday}));
    const int top = 700 + 735;
    const QList<Drawn> lines = canvas.items(kDetail, 1, ControlKind::Line);
    // Two lines per block: 0 and 1 belong to the first block, 2 and 3 to the second. The fields
    // follow the same pattern, name then note.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].item.rect.top(), top + 45) << "above the note: stays";
    EXPECT_EQ(lines[1].item.rect.top(), top + 800 + growth) << "below the note: moved down";
    EXPECT_EQ(lines[2].item.rect.top(), top + 825 + growth + 45)
        << "the next block starts below the grown one";
    const QList<Drawn> fields = canvas.items(kDetail, 1, ControlKind::Field);
    EXPECT_EQ(fields[1].item.rect, QRect(720 + 915, top + 540, 9405, needed));
    EXPECT_EQ(fields[2].item.rect.top(), top + 825 + growth + 225);
}

// A growing text is as tall as the text needs, whichever way the layout finds that out: texts just
// narrower and just wider than their field, in a fixed and in a proportional face, mixed scripts.
TEST(ReportLayout, AGrowingTextAtTheEdgeOfItsWidthIsAsTallAsItsLinesNeed) {
    const int width = 2085;
    QList<QVariantList> data;
    QStringList texts;
    // At 9 points a full-width character of the fixed face is 180 twips wide, so about 11.5 fit in
    // 2085. Running from 8 to 14 characters therefore crosses the edge; the narrow letters are
    // doubled to come near it as well.
    for (int n = 8; n <= 14; ++n) {
        texts.append(QString(n, u'あ'));
        texts.append(u"2024/05/01 から"_s + QString(n - 8, u'W'));
        texts.append(QString(n * 2, u'i'));
    }
    for (const QString& t : texts)
        data.append({t});
    const TableRows rows({u"注意"_s}, data);
    for (const char16_t* face : {u"ＭＳ ゴシック", u"ＭＳ Ｐゴシック"}) {
        ReportDefinition report = listReport();
        report.detail = {
            kDetail,
            330,
            {field(u"注意"_s, 0, 30, width, 300).growing().withFont(QString::fromUtf16(face), 9)}};
        const QFont font = reportFont({QString::fromUtf16(face), 9});
        const LaidOutReport laid = layoutReport(report, rows, {kA4, kToday});
        int checked = 0;
        for (const LaidOutPage& page : laid.pages)
            for (const PlacedItem& item : page.items)
                if (item.band == kDetail) {
                    // Growth works one way: a text that needs less than the designed 300 keeps a
                    // field of 300.
                    EXPECT_EQ(item.rect.height(), std::max(300, textHeight(item.text, font, width)))
                        << item.text.toStdString();
                    ++checked;
                }
        // Counting the items guards against a loop that found nothing to check, and against texts
        // lost at a page break.
        EXPECT_EQ(checked, texts.size());
    }
}

// A shrinking field keeps its size while its text fits, takes the largest quarter point down to
// 7 pt that holds it whole, and past that prints at 7 pt (or its own size, when smaller) what fits,
// ended with "…". A text in a box of two lines' height may take the second line.
TEST(ReportLayout, AShrinkingFieldTakesASmallerSizeAndMarksWhatItCuts) {
    const struct {
        const char* what;
        QString text;
        double points; // the field's size
        int width;
        int height;
        double shownPoints; // 0: at 7 pt, cut with "…"
    } cases[] = {
        {"fits", u"山田　花子"_s, 12, 1701, 300, 12},
        {"a name of ten", u"長谷川部　美智恵理子"_s, 12, 1701, 300, 8.75},
        {"ten and a blank, with more room", u"勅使河原田　美智恵理子"_s, 12, 2268, 300, 10.5},
        {"more lines in a box for them", u"勅使河原田　美智恵理子"_s, 12, 1000, 700, 10.75},
        {"longer than 7 pt holds", QString(30, u'長'), 9, 1530, 240, 0},
        {"a surrogate pair at the cut", QString(12, u'長') + u"𠮷𠮷𠮷𠮷𠮷"_s, 9, 1530, 240, 0},
        {"already below 7 pt", u"はせがわべ　みちえりこ"_s.repeated(2), 5.25, 1500, 135, 0},
        {"empty", QString(), 9, 1530, 240, 9},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ReportDefinition report = listReport();
        // The band is 900 high so that the tallest box here, 700, lies inside it.
        report.detail = {
            kDetail,
            900,
            {field(u"氏名"_s, 0, 0, k.width, k.height).withFont(u"ＭＳ Ｐゴシック"_s, k.points).shrinking()}};
        const TableRows rows({u"氏名"_s}, {{k.text}});
        const LaidOutReport laid = layoutReport(report, rows, {kA4, kToday});
        const QList<Drawn> drawn = record(laid).items(kDetail, 1, ControlKind::Field);
        ASSERT_EQ(drawn.size(), 1);
        const PlacedItem& item = drawn[0].item;
        EXPECT_EQ(item.rect, QRect(720, 700 + 735, k.width, k.height)) << "the box stays as it is";
        // The item holds an index, which picks the chosen size from fontSpecs and the matching
        // ready-made font from fonts.
        const double points = laid.fontSpecs[item.font].points;
        EXPECT_EQ(textHeight(drawn[0].text, laid.fonts[item.font], k.width) <= k.height, true)
            << "what is drawn fits: \"" << drawn[0].text.toStdString() << "\"";
        if (k.shownPoints > 0) {
            EXPECT_EQ(drawn[0].text, k.text);
            EXPECT_EQ(points, k.shownPoints);
            // A text shown at its designed size has no larger candidate to rule out. For the
            // others one more quarter point must overflow: the name shown at 8.75 must no longer
            // fit at 9.
            if (k.shownPoints < k.points) {
                FontSpec larger = laid.fontSpecs[item.font];
                larger.points += 0.25;
                EXPECT_GT(textHeight(k.text, reportFont(larger), k.width), k.height)
                    << "the largest size that fits";
            }
            continue;
        }
        // The floor is 7 points, but shrinking must not enlarge: a field designed at 9 ends at 7,
        // and one designed at 5.25 stays at 5.25.
        EXPECT_EQ(points, std::min(k.points, 7.0));
        ASSERT_TRUE(drawn[0].text.endsWith(u'…'));
        // Without its "…" the drawn text must be a beginning of the original, and adding the next
        // code unit must overflow. Together these show that the cut is neither too early nor in
        // altered text.
        const QString kept = drawn[0].text.chopped(1);
        EXPECT_TRUE(k.text.startsWith(kept));
        // A character outside the basic plane takes two code units; ending on the first of them
        // would leave half a character.
        EXPECT_FALSE(kept.back().isHighSurrogate());
        EXPECT_GT(textHeight(k.text.left(kept.size() + 1) + u'…', laid.fonts[item.font], k.width), k.height)
            << "as much as fits";
    }
}

TEST(ReportLayout, ABlockThatDoesNotFitStartsANewPageWhole) {
    const QString note = (u"夜間の来院が多い。"_s).repeated(40);
    QList<QVariantList> data;
    // Every third block has the long note, so tall and short blocks meet the page end in varying
    // order.
    for (int i = 0; i < 40; ++i)
        data.append({u"患者%1"_s.arg(i), i % 3 == 0 ? note : u"なし"_s});
    const TableRows rows({u"氏名"_s, u"注意"_s}, data);
    const LaidOutReport laid = layoutReport(blockReport(), rows, {kA4, kToday});
    ASSERT_GT(laid.pages.size(), 1);
    const int bodyTop = 700 + 735;
    const int bodyBottom = 16838 - 700 - 285;
    QStringList names;
    for (const LaidOutPage& page : laid.pages)
        for (const PlacedItem& item : page.items) {
            if (item.band != kDetail)
                continue;
            EXPECT_GE(item.rect.top(), bodyTop);
            EXPECT_LE(item.rect.bottom(), bodyBottom) << "a block reaches into the footer";
            if (item.kind != ControlKind::Field)
                continue;
            // The clip is the part of the page an item may draw in. A field wholly inside it shows
            // that its block was moved to the next page instead of being cut.
            EXPECT_TRUE(item.clip.contains(item.rect)) << "a block is cut";
            if (item.text.startsWith(u"患者"_s))
                names.append(item.text);
        }
    // The count shows that moving a block to a new page neither loses it nor leaves a second copy
    // behind.
    EXPECT_EQ(names.size(), 40) << "every block once";
}

TEST(ReportLayout, ABandTallerThanAPageIsPlacedOnceAndCut) {
    ReportDefinition report = listReport();
    // The band of 20000 exceeds the body of 14418, so a fresh page would not help. This report
    // sets no continuation band, so each row takes one page and the rest of its band is not shown.
    report.detail = {kDetail, 20000, {field(u"氏名"_s, 0, 0, 2000, 300), hline(0, 19000, 10400)}};
    const TableRows rows = names(2);
    const LaidOutReport laid = layoutReport(report, rows, {kA4, kToday});
    ASSERT_EQ(laid.pages.size(), 2);
    const RecordingCanvas canvas = record(laid);
    for (int page = 1; page <= 2; ++page) {
        const QList<Drawn> line = canvas.items(kDetail, page, ControlKind::Line);
        ASSERT_EQ(line.size(), 1);
        EXPECT_EQ(line[0].item.clip.top(), 700 + 735);
        // QRect::bottom is the last row inside the rectangle, hence the 1 added before comparing
        // with the footer's top.
        EXPECT_EQ(line[0].item.clip.bottom() + 1, 16838 - 700 - 285) << "cut at the footer";
        // The line at 19000 is still among the page's items, at 1435 + 19000 = 20435, and it is
        // the clip that keeps it from showing.
        EXPECT_FALSE(line[0].item.clip.contains(line[0].item.rect.topLeft()));
    }
    EXPECT_EQ(canvas.texts(kDetail, 2), QStringList{u"患者2"_s});
}

// A row's band taller than a page goes on on the next: there the report's continuation band of
// the row comes first, then the heading of the section that goes on, marked as continued. The
// band is not parted below a heading with nothing of its section; a section that begins on the
// next page brings its own heading, unmarked, and one closed by its rule is not repeated.
TEST(ReportLayout, ABandTallerThanAPageGoesOnUnderItsContinuationAndTheSectionThatGoesOn) {
    struct Case {
        const char* what;
        int secondTop; // section ②: its rule, then its heading 100 below (if any), lines 600 apart
        bool headed;
        QString lastOnPage1;
        QString firstOnPage2; // after the continuation band
    };
    // The body holds 16838 - 1400 = 15438 twips; section ①'s lines stand 600 apart from 400 on.
    const Case cases[] = {
        {"① goes on", 20000, true, u"行24"_s, u"① 経過（続き）"_s},
        {"②'s heading would stand alone at the foot", 14500, true, u"行24"_s, u"② 方針"_s},
        {"a rule closes ①, ② has no heading", 14000, false, u"項1"_s, u"項2"_s},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        ReportDefinition report = listReport();
        // Empty page bands give the body all the height between the margins, which keeps the
        // positions in the cases easy to follow.
        report.pageHeader = {kHeader, 0, {}};
        report.pageFooter = {kFooter, 0, {}};
        QList<Control> controls{box(0, 0, 10400, 22000), label(u"① 経過"_s, 90, 100, 3000, 225).heading()};
        for (int i = 1; 600 * i - 200 < t.secondTop; ++i)
            controls.append(label(u"行%1"_s.arg(i), 200, 600 * i - 200, 2000, 225));
        // The rule closes the first section. A break after it must not repeat that section's
        // heading, which is what the case without a second heading shows.
        controls.append(hline(0, t.secondTop, 10400).endingSection());
        if (t.headed)
            controls.append(label(u"② 方針"_s, 90, t.secondTop + 100, 3000, 225).heading());
        // Lines of the second section start 400 below the rule when it has a heading and 300 below
        // when it has none, and stop before the frame's end at 22000.
        for (int i = 1; t.secondTop + 400 + 600 * (i - 1) < 21000; ++i)
            controls.append(label(u"項%1"_s.arg(i), 200,
                                  t.secondTop + 300 + 600 * (i - 1) + (t.headed ? 100 : 0), 2000, 225));
        report.detail = {kDetail, 22000, controls};
        // This band's field is bound to the row being continued, so page 2 repeats the patient's
        // name.
        report.continuation = {u"Continuation"_s,
                               400,
                               {label(u"氏名："_s, 90, 60, 900, 225), field(u"氏名"_s, 990, 60, 3000, 225)}};
        report.continued = u"（続き）"_s;
        const TableRows rows = names(1);
        const LaidOutReport laid = layoutReport(report, rows, {kA4, kToday});
        ASSERT_GE(laid.pages.size(), 2);
        const RecordingCanvas canvas = record(laid);
        QList<Drawn> pages[2];
        // The frame carries no text and is checked separately. Pages after the second do not
        // matter to these cases.
        for (const Drawn& d : canvas.drawn)
            if (!d.text.isEmpty() && d.page <= 2)
                pages[d.page - 1].append(d);
        for (QList<Drawn>& page : pages)
            std::stable_sort(page.begin(), page.end(), [](const Drawn& a, const Drawn& b) {
                return a.item.rect.top() < b.item.rect.top();
            });
        ASSERT_GE(pages[1].size(), 3);
        EXPECT_EQ(pages[0].last().text, t.lastOnPage1);
        EXPECT_EQ(pages[1][0].text, u"氏名："_s);
        EXPECT_EQ(pages[1][1].text, u"患者1"_s);
        EXPECT_EQ(pages[1][2].text, t.firstOnPage2);
        // The frame closes on each page, below what it holds.
        for (int page = 1; page <= 2; ++page) {
            const QList<Drawn> frame = canvas.items(kDetail, page, ControlKind::Box);
            ASSERT_EQ(frame.size(), 1);
            // On page 1 the frame must reach below the last text; on page 2 it is enough that it
            // ends within the page.
            const int lowest = page == 1 ? pages[0].last().item.rect.bottom() : 0;
            EXPECT_GT(frame[0].item.rect.bottom(), lowest);
            EXPECT_LE(frame[0].item.rect.bottom(), 16838 - 700);
        }
    }
}

// Each case is a field of a one-row report, so the text comes through the layout as it prints.
TEST(ReportLayout, FieldsPrintThroughTheirFormats) {
    struct Case {
        QVariant value;
        QString format;
        QString expected;
        bool isMark = false;
    };
    // Some edges among these: 1 May 2019 falls in 令和 and the day before in 平成, "ee" pads the year
    // to 01 while "e" does not, a date without a format gets slashes, and text that is no date
    // passes through a date format unchanged.
    const QList<Case> cases{
        {u"F20"_s, u"( # )"_s, u"F20"_s},
        {u"F32.1"_s, u"（#）"_s, u"F32.1"_s},
        {5, u"（00 歳）"_s, u"（05 歳）"_s},
        {54, u"# 歳"_s, u"54 歳"_s},
        {1234, u"#"_s, u"1234"_s},
        {u"1234567"_s, u"000-0000"_s, u"123-4567"_s},
        {u"2019-05-01"_s, u"gggee年mm月dd日"_s, u"令和01年05月01日"_s},
        {u"2019-04-30"_s, u"ggge年m月d日"_s, u"平成31年4月30日"_s},
        {u"1970-05-15"_s, u"ggg e 年 m 月 d 日 生"_s, u"昭和 45 年 5 月 15 日 生"_s},
        {u"2024-02-29"_s, u"yyyy/mm/dd から"_s, u"2024/02/29 から"_s},
        {u"2024-05-31"_s, u" yyyy/mm/dd まで"_s, u" 2024/05/31 まで"_s},
        {u"2025-05-31"_s, u"yyyy/mm/dd を末日とする1ヶ月間"_s, u"2025/05/31 を末日とする1ヶ月間"_s},
        {u"2024-07-01"_s, u"yyyy年m月d日"_s, u"2024年7月1日"_s},
        {u"2024-07-01"_s, u"yy/MM/dd"_s, u"24/07/01"_s},
        {u"2024-07-01"_s, QString(), u"2024/07/01"_s},
        {u"統合失調症"_s, u"yyyy/MM/dd"_s, u"統合失調症"_s},
        {30.0, QString(), u"30"_s},
        {QVariant(), u"#"_s, QString()},
        {-1, u"○"_s, u"○"_s, true},
        {0, u"○"_s, QString(), true},
        {QVariant(), u"／"_s, QString(), true},
    };
    ReportDefinition report = listReport();
    // 9000 twips hold the cases, one every 300, within the body of a single page, so no page break
    // interferes.
    report.detail.height = 30 * 300;
    report.detail.controls.clear();
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QString column = u"c%1"_s.arg(i);
        columns.append(column);
        values.append(c.value);
        // A mark uses its format as the sign to print: -1 shows it, while 0 and null print
        // nothing.
        report.detail.controls.append(c.isMark ? mark(column, c.format, 0, i * 300, 4000, 300)
                                               : field(column, 0, i * 300, 4000, 300).withFormat(c.format));
    }
    const TableRows rows(columns, {values});
    const RecordingCanvas canvas = record(layoutReport(report, rows, {kA4, kToday}));
    QStringList printed;
    // The drawn items are read directly because texts() leaves out empty ones; without them the
    // results would no longer line up with their cases by index.
    for (const Drawn& d : canvas.drawn)
        if (d.item.band == kDetail)
            printed.append(d.text);
    ASSERT_EQ(printed.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(printed[i], cases[i].expected) << cases[i].format.toStdString();
}

// A text bounded by its column's size counts characters as the column does: one outside the
// basic plane is one, and is never parted.
TEST(ReportLayout, ATextUpToItsColumnsSizeCountsCharacters) {
    // The third character of the first text takes two code units, so the string's size is 5
    // although it has 4 characters and must stay whole. When something is cut, the "…" comes on
    // top of the allowed number.
    const struct {
        QString text;
        int size;
        QString expected;
    } cases[] = {
        {u"山田𠮷子"_s, 4, u"山田𠮷子"_s},
        {u"山田𠮷子太"_s, 4, u"山田𠮷子…"_s},
        {u"𠮷𠮷𠮷"_s, 2, u"𠮷𠮷…"_s},
        {u"あいう"_s, 3, u"あいう"_s},
        {u"あいう"_s, 2, u"あい…"_s},
    };
    for (const auto& k : cases) {
        ReportDefinition report = listReport();
        report.detail.controls = {field(u"氏名"_s, 0, 30, 4000, 300).upTo(k.size)};
        const TableRows rows({u"氏名"_s}, {{k.text}});
        EXPECT_EQ(record(layoutReport(report, rows, {kA4, kToday})).texts(kDetail), QStringList{k.expected})
            << k.text.toStdString();
    }
}

TEST(ReportLayout, PageCodesAreReplacedInTheSecondPass) {
    EXPECT_EQ(withPageCodes(u"%p / %P"_s, kToday, 2, 3), u"2 / 3"_s);
    // A count of -1 leaves the code for the total in the text, so it can still be filled in once
    // the number of pages is known.
    EXPECT_EQ(withPageCodes(u"%p / %P"_s, kToday, 2, -1), u"2 / %P"_s)
        << "the count is unknown while laying out";
    EXPECT_EQ(withPageCodes(u"%d 現在"_s, kToday, 1, 1), u"2024/07/31 現在"_s);
    // A percent sign that starts no known code is ordinary text and stays.
    EXPECT_EQ(withPageCodes(u"100% %x"_s, kToday, 1, 1), u"100% %x"_s);
    const TableRows rows = names(100);
    const RecordingCanvas canvas = record(layoutReport(listReport(), rows, {kA4, kToday}));
    EXPECT_EQ(canvas.texts(kFooter, 2), QStringList{u"2 / 3"_s});
}

// A certificate page: one detail band filling the page, framed by a black box with a white box
// inset over it, some two hundred controls, and labels given their captions at run time.
TEST(ReportLayout, AOneRowPageKeepsItsControlsInDrawingOrder) {
    ReportDefinition report = listReport();
    report.pageHeader = {kHeader, 465, {label(u"診　 　 断　  　書"_s, 0, 75, 10400, 285).centre()}};
    report.pageFooter = {kFooter, 0, {}};
    report.detail = {kDetail,
                     14565,
                     {box(0, 0, 10400, 14565).filled(Qt::black, Qt::black),
                      box(20, 20, 10360, 14525).filled(Qt::white, Qt::white)}};
    // Labels and marks alternate, so a layout that grouped controls by kind would change the order
    // and fail below.
    for (int i = 0; i < 230; ++i)
        report.detail.controls.append(i % 2 == 0 ? label(u"項目%1"_s.arg(i), 300, 60 + i * 60, 2000, 225)
                                                 : mark(u"印"_s, u"○"_s, 240, 60 + i * 60, 405, 405));
    report.detail.controls.append(label(QString(), 210, 13725, 3405, 225).named(u"Label18"_s));
    // The caption is set in the definition, so this must come before the layout. The control is
    // found by band and name, and an unknown name is reported by false.
    ASSERT_TRUE(setCaption(report, kDetail, u"Label18"_s, u"令和 6 年 7 月 31 日"_s));
    EXPECT_FALSE(setCaption(report, kDetail, u"Label99"_s, u"-"_s));

    const TableRows rows({u"印"_s}, {{-1}});
    const LaidOutReport laid = layoutReport(report, rows, {kA4, kToday});
    ASSERT_EQ(laid.pages.size(), 1);
    QList<PlacedItem> detail;
    for (const PlacedItem& item : laid.pages[0].items)
        if (item.band == kDetail)
            detail.append(item);
    // Two boxes, 230 alternating controls and the named label make 233.
    ASSERT_EQ(detail.size(), 233);
    // The order matters for the picture: the white box drawn second leaves a black edge of 20
    // twips, whereas the black one drawn second would cover everything before it.
    EXPECT_EQ(detail[0].fill, QColor(Qt::black));
    EXPECT_EQ(detail[1].fill, QColor(Qt::white));
    EXPECT_EQ(detail[1].rect, QRect(720 + 20, 700 + 465 + 20, 10360, 14525));
    // Index 3 is the control made for i = 1, a mark, and the value -1 makes it print.
    EXPECT_EQ(detail[3].text, u"○"_s);
    EXPECT_FALSE(detail[2].fill.isValid()) << "labels are transparent";
    EXPECT_EQ(detail.last().text, u"令和 6 年 7 月 31 日"_s);
}

// A page drawn on a painter at a tenth of a twip per pixel.
QImage paint(const ReportDefinition& report, const Rows& rows) {
    const LaidOutReport laid = layoutReport(report, rows, {kA4, kToday});
    // Ten twips become one pixel, so the image is 1191 by 1684 and the margins of 720 and 700
    // become 72 and 70 pixels in the checks.
    QImage image(kA4 / 10, QImage::Format_RGB32);
    // A new QImage has undefined contents, so it needs a background before pixels are tested for
    // ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterCanvas canvas(painter, laid, 0.1, {});
    paintReport(laid, canvas);
    return image;
}

// Ink means darker than the middle grey. The strip's light grey of 224 does not count, so text can
// be looked for on top of it. The area must lie inside the image.
bool anyInk(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

TEST(ReportLayout, APaintedPageFillsItsBoxesAndCutsTextAtItsHeight) {
    ReportDefinition report = listReport();
    const QString title = (u"入院精神療法のチェックシート"_s).repeated(8);
    report.pageHeader = {
        kHeader,
        735,
        {greyBox(0, 300, 10400, 300), label(title, 0, 0, 3000, 300), hline(0, 690, 10395).dotted()}};
    const TableRows rows = names(1);
    const QImage image = paint(report, rows);
    // The strip: light grey inside.
    EXPECT_EQ(image.pixel(72 + 500, 70 + 45), qRgb(224, 224, 224));
    // The title wraps in its 3000 twips and shows only the line that fits in 300.
    EXPECT_TRUE(anyInk(image, QRect(72, 70, 300, 20)));
    // These rows lie in the grey strip, which begins 30 pixels below the header's top. A second
    // line of the title would put dark pixels there.
    EXPECT_FALSE(anyInk(image, QRect(72, 70 + 31, 300, 25))) << "a second line is cut off";
    // The dotted line has gaps.
    int ink = 0;
    // Over 1000 pixels a solid line would count 1000 and a missing one 0; the wide limits leave
    // the exact dot pattern open.
    for (int x = 72; x < 72 + 1000; ++x)
        ink += qGray(image.pixel(x, 70 + 69)) < 160 ? 1 : 0;
    EXPECT_GT(ink, 200);
    EXPECT_LT(ink, 800);
}

TEST(ReportLayout, DatesAndPageCodesAreNotSplitAcrossLines) {
    const QFont font = reportFont({u"ＭＳ Ｐゴシック"_s, 12});
    // One digit gives the height of a single line, the measure for whether the texts below were
    // broken.
    const int line = textHeight(u"1"_s, font, 1140);
    EXPECT_EQ(textHeight(u"24/07/01"_s, font, 600), line) << "runs over its box rather than breaking";
    EXPECT_GT(textHeight(u"入院精神療法チェックシート"_s, font, 600), line) << "Japanese text breaks";

    // "%D 現在" in a box narrower than the date: one line, ending at the right edge, running left.
    ReportDefinition report = listReport();
    report.pageHeader = {kHeader, 735, {label(u"%D 現在"_s, 5000, 0, 1000, 300).right()}};
    // The page header is drawn for a result without rows too, so no data is needed here.
    const TableRows rows = names(0);
    const QImage image = paint(report, rows);
    // The box covers pixels 572 to 672. The first area lies wholly left of it and the second at
    // its right end, so ink in both shows that the text is anchored on the right and overflows to
    // the left.
    const int left = (720 + 5000) / 10;
    EXPECT_TRUE(anyInk(image, QRect(left - 60, 72, 50, 16))) << "runs left of its box";
    EXPECT_TRUE(anyInk(image, QRect(left + 80, 72, 18, 16)));
}

} // namespace
} // namespace print_tests
