// The frame of the ward printouts: the text rules, the page geometry and page checks, the long
// texts, the question, and the failures of the printer.

#include "printoutfixture.h"

#include "platform/data/jetfunctions.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/messagebox.h"
#include "printedtexts.h"
#include "printouts/wardprintout.h"

using namespace printout_tests;
using printouts::WardPrintout;
namespace t = printout_tests::printed;

namespace {

// A frame on a plain window and grid, begun (first line printed), with the entry font set.
struct Frame {
    // The constructor makes the calls in the order a printout needs: the window is shown first so
    // the grid has visibility to lose, the job is begun, and the entry is started so that a font
    // is set before a test measures or prints text.
    explicit Frame(PrintoutFixture& f)
        : frame(&window, f.c, &grid, QStringLiteral("Test"), QStringLiteral("テスト")), device(f.device) {
        window.show();
        frame.BeginWardPrintout();
        frame.StartWardEntry();
        // Taken after both calls, so drawn() leaves out whatever they put on the page. The
        // next-to-first test pins this count at 1, the opening square.
        begun = device->items().size();
    }
    // What was drawn after BeginWardPrintout.
    QList<Item> drawn() const { return device->items().mid(begun); }
    // The long text's items from a given y.
    QList<Item> longText(const QVariant& value, double y = 3000) {
        // Moving the position first makes the expected coordinates independent of earlier
        // printing. Only the items added by this one call are returned, so a test can call it
        // repeatedly on the same frame.
        frame.printer().setCurrentY(y);
        const qsizetype before = device->items().size();
        frame.PrintWardLongText(value, t::kGothic);
        return device->items().mid(before);
    }

    // The order of these members matters. The grid is a child of the window and must be destroyed
    // before it, or the window would delete a member. The frame is built with pointers to both, so
    // it comes after them.
    QWidget window;
    QWidget grid{&window};
    WardPrintout frame;
    std::shared_ptr<print::RecordingLineDevice> device;
    qsizetype begun = 0;
};

// Long text is recorded as separate items, so a phrase has to be put together again before it can
// be compared.
QString joined(const QList<Item>& items) {
    QString s;
    for (const Item& i : items)
        s += i.text;
    return s;
}

} // namespace

TEST(WardTextRules, CutWithDotsAndRightAlignedNumbers) {
    // Characters as a column counts them: one outside the basic plane is one, never parted.
    const QString far = QStringLiteral("𠮷");
    // The limit is 18 characters and the dots come on top of it: 19 or more print as 18 plus
    // "...", 21 in all. The last case has 19 characters but 21 UTF-16 units, because the rare
    // character takes two. Cutting at 18 units would leave half of it behind.
    const struct {
        QString value;
        QString printed;
    } cuts[] = {
        {QString(17, u'病'), QString(17, u'病')},
        {QString(18, u'病'), QString(18, u'病') + QStringLiteral("...")},
        {QString(30, u'病'), QString(18, u'病') + QStringLiteral("...")},
        {QString(), QString()},
        {QString(16, u'病') + far, QString(16, u'病') + far},
        {QString(17, u'病') + far + far, QString(17, u'病') + far + QStringLiteral("...")},
    };
    for (const auto& c : cuts)
        EXPECT_EQ(printouts::CutWithDots(c.value, 18), c.printed) << c.value.toStdString();

    // Numbers as the cells format them ("#歳" in 4, "#日" in 6); NULL leaves the field blank.
    PrintoutFixture f;
    db::Recordset r(
        f.c, QStringLiteral("SELECT 100 AS a, 7 AS b, 0 AS c, -5 AS d, -13 AS e, NULL AS n, 123456 AS l"));
    using C = printouts::WardColumn;
    // The widths count the unit character. For age 7, "7歳" is padded with two blanks to 4. Zero
    // days shows no digit, since "#" prints nothing for 0, which leaves five blanks and the unit.
    // 123456 gives seven characters with its unit, so the leading 1 is dropped to fit 6.
    const struct {
        C::Kind kind;
        const char* field;
        QString cell;
    } numbers[] = {
        {C::Age, "a", QStringLiteral("100歳")},    {C::Age, "b", QStringLiteral("  7歳")},
        {C::Days, "c", QStringLiteral("     日")}, {C::Days, "d", QStringLiteral("   -5日")},
        {C::Days, "e", QStringLiteral("  -13日")}, {C::Age, "n", QStringLiteral("    ")},
        {C::Days, "l", QStringLiteral("23456日")}, // a longer text loses its leftmost characters
    };
    for (const auto& n : numbers)
        EXPECT_EQ(printouts::wardCell(r, {1, {}, n.kind, QString::fromLatin1(n.field)}), n.cell) << n.field;
    // Dates and numbers of every kind a record holds read as the Jet formats give them.
    db::Recordset values(
        f.c, QStringLiteral("SELECT '2024-05-01' AS v UNION ALL SELECT '2024-05-01 09:05:07' UNION ALL "
                            "SELECT '2024-5-1' UNION ALL SELECT '令和' UNION ALL SELECT NULL UNION ALL "
                            "SELECT 0 UNION ALL SELECT -3 UNION ALL SELECT 12.5 UNION ALL SELECT '7'"));
    // One column holds dates, loose text, NULL and numbers in turn. The expected text comes from
    // jetFormat on the same value, so every kind of cell is held to that function's result, even
    // for values that do not suit the kind.
    for (; !values.eof(); values.moveNext()) {
        const QVariant v = values.value(QStringLiteral("v"));
        const QString field = QStringLiteral("v");
        SCOPED_TRACE(v.toString().toStdString());
        EXPECT_EQ(printouts::wardCell(values, {1, {}, C::Date, field}),
                  db::jetFormat(v, QStringLiteral("yyyy/mm/dd")));
        EXPECT_EQ(printouts::wardCell(values, {1, {}, C::Age, field}),
                  printouts::RightAlignText(db::jetFormat(v, QStringLiteral("#歳")), 4));
        EXPECT_EQ(printouts::wardCell(values, {1, {}, C::Days, field}),
                  printouts::RightAlignText(db::jetFormat(v, QStringLiteral("#日")), 6));
    }

    // A room cell needs both labels; a field the record lacks prints empty.
    db::Recordset rooms(
        f.c, QStringLiteral("SELECT '10' AS 病室番号, '2' AS ベッド番号 UNION ALL SELECT '3', NULL"));
    EXPECT_EQ(printouts::wardCell(rooms, {1, {}, C::Room}), QStringLiteral("10-2"));
    // The second row has a room but a NULL bed: the whole cell goes blank instead of printing
    // "3-".
    rooms.moveNext();
    EXPECT_EQ(printouts::wardCell(rooms, {1, {}, C::Room}), QString());
    EXPECT_EQ(printouts::wardCell(rooms, {1, {}, C::Text, QStringLiteral("無い列")}), QString());
}

TEST(WardFrame, BeginsWithTheSquareAtTheCornerAndSetsTheA4Limits) {
    PrintoutFixture f;
    Frame fr(f);
    EXPECT_TRUE(f.device->pageSet());
    // Twips: A4 is 11906 by 16838, and 1134 is 20 mm. The limits are therefore 10772 to the right
    // and 15704 to the bottom.
    EXPECT_EQ(fr.frame.rightLimit(), 11906 - 1134);
    EXPECT_EQ(fr.frame.bottomLimit(), 16838 - 1134);
    ASSERT_EQ(fr.begun, 1);
    const Item& first = f.items().first();
    EXPECT_EQ(first.text, QStringLiteral("■"));
    EXPECT_EQ(first.at, QPointF(0, 0));
    EXPECT_EQ(first.page, 1);
    EXPECT_EQ(fr.frame.printer().currentY(), WardPrintout::kTop);
    // Beginning hides the grid and sets the busy state; finishing undoes both and ends the job.
    // The two calls belong together, or the user is left without a grid.
    EXPECT_FALSE(fr.grid.isVisible());
    EXPECT_TRUE(forms::isBusy());
    fr.frame.FinishWardPrintout();
    EXPECT_TRUE(fr.grid.isVisible());
    EXPECT_FALSE(forms::isBusy());
    EXPECT_EQ(f.device->ended(), 1);
}

TEST(WardFrame, PageBreaksOnlyPastTheBottomLimit) {
    PrintoutFixture f;
    Frame fr(f);
    print::LinePrinter& p = fr.frame.printer();
    // The limit itself still counts as on the page. At 15704 the check leaves the position alone;
    // at 15705 it moves to the top left of a new page.
    p.setCurrentY(fr.frame.bottomLimit());
    fr.frame.WardPageCheck();
    EXPECT_EQ(p.currentY(), fr.frame.bottomLimit());
    p.setCurrentY(fr.frame.bottomLimit() + 1);
    fr.frame.WardPageCheck();
    EXPECT_EQ(p.currentY(), WardPrintout::kTop);
    EXPECT_EQ(p.currentX(), 0);
    // The page number is visible only on recorded items, so a line is printed to show which page
    // the check led to.
    p.printLine({{5, QStringLiteral("次の患者")}});
    const Item* next = findItem(f.items(), QStringLiteral("次の患者"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->page, 2);
    EXPECT_EQ(next->at.y(), WardPrintout::kTop);
}

TEST(WardFrame, LongTextBreaksAtLineFeedsAndSkipsCarriageReturns) {
    PrintoutFixture f;
    Frame fr(f);
    const double line = fr.frame.printer().lineHeight();
    const double indent = WardPrintout::kIndent;
    const double a = fr.frame.printer().textWidth(QStringLiteral("a"));
    struct Placed {
        QString text;
        double x;
        double y; // from the first line
    };
    // The first line feed case shows that "\r\n" breaks once, not twice. A single carriage return
    // vanishes, so b follows a directly. Of two in a row only the first is skipped; the second is
    // drawn, with no width, so b keeps the same x. Empty text draws nothing yet still uses up one
    // line.
    const struct {
        QVariant value;
        QList<Placed> placed;
        double endY; // where the next line starts, from the first line
    } cases[] = {
        {QVariant(), {}, line}, // checked below: 記載なし
        {QString(), {}, line},
        {QStringLiteral("a\r\nb"), {{u"a"_qs, indent, 0}, {u"b"_qs, indent, line}}, 2 * line},
        {QStringLiteral("a\nb"), {{u"a"_qs, indent, 0}, {u"b"_qs, indent, line}}, 2 * line},
        {QStringLiteral("a\rb"), {{u"a"_qs, indent, 0}, {u"b"_qs, indent + a, 0}}, line},
        {QStringLiteral("a\r\rb"),
         {{u"a"_qs, indent, 0}, {u"\r"_qs, indent + a, 0}, {u"b"_qs, indent + a, 0}},
         line},
        {QStringLiteral("a\r"), {{u"a"_qs, indent, 0}}, line},
    };
    for (const auto& c : cases) {
        // Each case starts where the one before it ended, so all positions are compared relative
        // to y0.
        const double y0 = fr.frame.printer().currentY();
        const QList<Item> items = fr.longText(c.value, y0);
        EXPECT_EQ(fr.frame.printer().currentY() - y0, c.endY) << c.value.toString().toStdString();
        // Only the empty QVariant comes here. One that holds an empty string is not null, so it
        // goes on to the size check and must draw no items.
        if (c.value.isNull()) {
            EXPECT_EQ(joined(items), u"記載なし"_qs);
            ASSERT_FALSE(items.isEmpty());
            EXPECT_EQ(items.first().at, QPointF(indent, y0));
            EXPECT_EQ(items.first().font.face, t::kGothic);
            continue;
        }
        ASSERT_EQ(items.size(), c.placed.size()) << c.value.toString().toStdString();
        for (qsizetype i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].text, c.placed[i].text);
            EXPECT_EQ(items[i].at, QPointF(c.placed[i].x, y0 + c.placed[i].y)) << i;
        }
    }
}

TEST(WardFrame, LongTextWrapsPastTheRightLimitAndGoesOnTopOfTheNextPage) {
    PrintoutFixture f;
    Frame fr(f);
    const double indent = WardPrintout::kIndent;
    const double line = fr.frame.printer().lineHeight();
    const double width = fr.frame.printer().textWidth(QStringLiteral("あ"));
    // Wider than one line: the line breaks right after the first character that passes the limit.
    const QList<Item> items = fr.longText(QString(200, u'あ'), 3000);
    ASSERT_EQ(items.size(), 200);
    // The index of the first character on the second line; -1 means the text never wrapped, which
    // the assertion below catches before the index is used.
    qsizetype broken = -1;
    for (qsizetype i = 1; i < items.size(); ++i)
        if (items[i].at.y() != items[i - 1].at.y()) {
            broken = i;
            break;
        }
    ASSERT_GT(broken, 0);
    // The check comes after drawing: the last character on the line ends past the limit, while the
    // one before it still ended within it. A line may thus overrun by less than one character.
    EXPECT_GT(items[broken - 1].at.x() + width, fr.frame.rightLimit());
    EXPECT_LE(items[broken - 2].at.x() + width, fr.frame.rightLimit());
    EXPECT_EQ(items[broken].at, QPointF(indent, 3000 + line));

    // No limit of 32767 characters on the position in the text.
    const QList<Item> longest = fr.longText(QString(40000, u'あ') + u'終', 3000);
    // One item for each character, 40000 plus the closing one, so nothing was lost at a line or
    // page break.
    ASSERT_EQ(longest.size(), 40001);
    EXPECT_EQ(longest.last().text, QStringLiteral("終"));

    // Reaching the bottom limit: the next character starts at 10 mm from the top of a new page.
    const QList<Item> paged = fr.longText(QStringLiteral("一\n二\n三"), fr.frame.bottomLimit() - line);
    ASSERT_EQ(paged.size(), 3);
    // The texts above have already run over several pages, so the page is compared with that of
    // the first character, not with a fixed number.
    const int page = paged[0].page;
    EXPECT_EQ(paged[1].page, page); // at the limit itself
    EXPECT_EQ(paged[1].at.y(), fr.frame.bottomLimit());
    EXPECT_EQ(paged[2].text, QStringLiteral("三"));
    EXPECT_EQ(paged[2].page, page + 1);
    EXPECT_EQ(paged[2].at, QPointF(indent, WardPrintout::kTop));
}

TEST(WardFrame, NoPrintsNothingLeavesTheGridAndReplacesTheQueries) {
    PrintoutFixture f;
    f.patient(1, u"田中一郎"_qs);
    f.admission(1, day(-3));
    ListForm* w = f.open(Kind::InPts);
    // The answer is set before the printout runs, because the question is asked inside the call.
    f.answers = {forms::vbNo};
    printouts::AdmDisRecord(*w);
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].text,
              u"入退院記録を「通常使うプリンタ」で今すぐ印刷を開始します。印刷しますか？"_qs);
    EXPECT_EQ(f.boxes[0].style, forms::vbYesNo + forms::vbExclamation);
    EXPECT_EQ(f.device->jobs(), 0);
    EXPECT_TRUE(f.items().isEmpty());
    EXPECT_TRUE(w->DataGrid1->isVisible());
    EXPECT_FALSE(forms::isBusy());

    // The queries ran all the same, into the window's variables; the next run replaces them.
    auto* queries = w->findChild<printouts::WardQueries*>(u"AdmDisRecord"_qs);
    ASSERT_NE(queries, nullptr);
    ASSERT_EQ(queries->recordsets.size(), 3u);
    EXPECT_EQ(queries->recordsets[0]->recordCount(), 1);
    const db::Recordset* first = queries->recordsets[0].get();
    f.answers = {forms::vbNo};
    printouts::AdmDisRecord(*w);
    // Still three, not six: a second run replaces the list instead of adding to it.
    ASSERT_EQ(queries->recordsets.size(), 3u);
    EXPECT_NE(queries->recordsets[0].get(), first);
}

TEST(WardFrame, AJobThatCannotPrintIsSaidOnceTheWindowIsBack) {
    const struct {
        bool printer;
        QString message;
    } cases[] = {
        {false, t::kNoPrinter},
        {true, t::kPrintRefused},
    };
    for (const auto& c : cases) {
        PrintoutFixture f;
        // Refusal is set in both cases, but the first has no device at all, as its factory returns
        // null. That is what tells the two messages apart.
        f.device->refuseJob = true;
        if (!c.printer)
            print::setLineDeviceFactory([] { return nullptr; });
        ListForm* w = f.open(Kind::OutPts);
        // Both start as the opposite of what is expected, so the checks pass only if the answerer
        // really ran and saw the window restored.
        bool gridShown = false;
        bool busy = true;
        app::Context context = app::context();
        // The fixture's own answerer is kept and called from the new one, so the boxes are still
        // recorded and answered as usual.
        const auto answerer = context.messageAnswerer;
        context.messageAnswerer = [&](const QString& text, const QString& title, int style) {
            gridShown = w->DataGrid1->isVisible();
            busy = forms::isBusy();
            return answerer(text, title, style);
        };
        app::setContext(context);
        printouts::AdmDisPlanList(*w);
        // The question comes first and the failure second. The flags are overwritten at each box,
        // so they end up holding the state at the failure message.
        ASSERT_EQ(f.boxes.size(), 2);
        EXPECT_EQ(f.boxes[1].text, c.message);
        EXPECT_EQ(f.boxes[1].style, forms::vbExclamation);
        EXPECT_TRUE(gridShown);
        EXPECT_FALSE(busy);
        EXPECT_TRUE(f.items().isEmpty());
    }
}
