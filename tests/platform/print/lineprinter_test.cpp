/*
 * Checks the line-by-line printer: where text lands, when a print job starts and ends, and what
 * happens when there is no job to draw into. Most tests drive a LinePrinter over a
 * RecordingLineDevice and read back the items with their page, position and font; the last one
 * prints a real PDF through QPrinter. Positions are in twips, and the expected ones are computed
 * from the printer's own column width and line height, so they do not depend on font metrics. Font
 * and position may be set before any output, since the job begins with the first item drawn.
 */
#include "platform/print/lineprinter.h"

#include "support/printers.h"

#include <QFile>
#include <QFontInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using print::LineFont;
using print::LinePrinter;
using print::RecordingLineDevice;

namespace {

// The printer shares the device, so a test can read the recording while the printer is in use. The
// device must be declared first, because members are initialised in declaration order and the
// printer's initialiser uses it.
struct Printed {
    std::shared_ptr<RecordingLineDevice> device = std::make_shared<RecordingLineDevice>();
    LinePrinter printer{device};
};

} // namespace

TEST(LinePrinter, ItemsStandAtTabColumnsOfTheCurrentFontAndAWideItemPushesTheNextToTheNextLine) {
    Printed p;
    // Both measures are taken before the font size changes, as the expected positions below belong
    // to the starting font.
    const double column = p.printer.columnWidth();
    const double line = p.printer.lineHeight();
    ASSERT_GT(column, 0);
    p.printer.printLine({{5, QStringLiteral("氏名")}, {10, QStringLiteral("年齢")}});
    // A name wider than the space up to column 8 pushes the next item to column 8 of the next line.
    p.printer.printLine({{5, QStringLiteral("長い長い名前")}, {8, QStringLiteral("x")}});
    const QList<RecordingLineDevice::Item>& items = p.device->items();
    ASSERT_EQ(items.size(), 4);
    // Columns count from 1, so column 5 begins 4 column widths from the left edge.
    EXPECT_EQ(items[0].at, QPointF(4 * column, 0));
    EXPECT_EQ(items[1].at, QPointF(9 * column, 0));
    EXPECT_EQ(items[2].at, QPointF(4 * column, line));
    EXPECT_EQ(items[3].at, QPointF(7 * column, 2 * line));
    // Two calls filled three lines: one for the first call, two for the second because its item at
    // column 8 moved down.
    EXPECT_EQ(p.printer.currentY(), 3 * line);
    EXPECT_EQ(p.printer.currentX(), 0);

    // Columns follow the font: at 12 points they are wider.
    p.printer.setFontSize(12);
    EXPECT_GT(p.printer.columnWidth(), column);
}

TEST(LinePrinter, ALineFeedEndsTheLineAndItemsWithoutAnEndAdvanceX) {
    Printed p;
    p.printer.setCurrentX(500);
    // The line feed returns X to 0 rather than to the 500 where printing began. Nothing ends the
    // second line, so X stays behind "cd".
    p.printer.print(QStringLiteral("ab\ncd"));
    const double line = p.printer.lineHeight();
    const QList<RecordingLineDevice::Item>& items = p.device->items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].text, QStringLiteral("ab"));
    EXPECT_EQ(items[0].at, QPointF(500, 0));
    EXPECT_EQ(items[1].text, QStringLiteral("cd"));
    EXPECT_EQ(items[1].at, QPointF(0, line));
    EXPECT_DOUBLE_EQ(p.printer.currentX(), p.printer.textWidth(QStringLiteral("cd")));
    // A carriage return is handed on but neither drawn nor measured.
    EXPECT_EQ(p.printer.textWidth(QStringLiteral("\r")), 0);
}

TEST(LinePrinter, FontStaysAcrossPagesAndTheJobStartsAtItsFirstOutput) {
    Printed p;
    EXPECT_EQ(p.device->jobs(), 0);
    p.printer.setFontName(QStringLiteral("ＭＳ 明朝"));
    p.printer.setFontSize(12);
    p.printer.setUnderline(true);
    p.printer.setCurrentY(900);
    // Setting the font and the position leaves the job unstarted; the first printed line starts
    // it.
    EXPECT_EQ(p.device->jobs(), 0);
    p.printer.printLine({{1, QStringLiteral("一")}});
    EXPECT_EQ(p.device->jobs(), 1);
    p.printer.newPage();
    EXPECT_EQ(p.printer.currentY(), 0);
    p.printer.printLine({{3, QStringLiteral("二")}});
    p.printer.endDoc();
    EXPECT_EQ(p.device->ended(), 1);
    const QList<RecordingLineDevice::Item>& items = p.device->items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].page, 1);
    EXPECT_EQ(items[0].at.y(), 900);
    EXPECT_EQ(items[1].page, 2);
    EXPECT_EQ(items[1].at.y(), 0);
    // The last two values are bold and underline. The font was set once, before page 1, and is
    // checked on page 2.
    const LineFont expected{QStringLiteral("ＭＳ 明朝"), 12, false, true};
    EXPECT_EQ(items[1].font, expected);
    EXPECT_EQ(p.printer.failure(), LinePrinter::Failure::None);
}

TEST(LinePrinter, WithoutAPrinterOrWithARefusedJobNothingIsDrawnAndTheReasonIsKept) {
    // A null device is accepted: output calls do nothing, and the failure tells why.
    LinePrinter none(nullptr);
    none.printLine({{5, QStringLiteral("x")}});
    none.newPage();
    none.endDoc();
    EXPECT_EQ(none.failure(), LinePrinter::Failure::NoPrinter);
    EXPECT_EQ(none.pageSize(), QSizeF());

    Printed refused;
    // The refusal has to be set before the first output, since that is when the job is requested.
    // A job that never began is not ended either, so ended stays 0.
    refused.device->refuseJob = true;
    refused.printer.printLine({{5, QStringLiteral("x")}});
    refused.printer.endDoc();
    EXPECT_EQ(refused.printer.failure(), LinePrinter::Failure::Refused);
    EXPECT_TRUE(refused.device->items().isEmpty());
    EXPECT_EQ(refused.device->ended(), 0);

    EXPECT_EQ(print::printerLineDevice(QPrinterInfo()), nullptr);
}

TEST(LinePrinter, FacesMapToTheIpaFamiliesSizedInTwips) {
    const struct {
        const char16_t* face;
        const char* family;
    } cases[] = {
        {u"ＭＳ ゴシック", "IPAGothic"},
        {u"ＭＳ 明朝", "IPAMincho"},
        {u"ＭＳＰ ゴシック", "IPAPGothic"},
    };
    for (const auto& c : cases) {
        const QFont f = print::lineQFont({QString::fromUtf16(c.face), 9, true, false});
        EXPECT_EQ(f.family(), QString::fromLatin1(c.family));
        // QFontInfo reports the font really used, so a substitute for a missing family would show
        // here, while QFont just repeats the name asked for.
        EXPECT_EQ(QFontInfo(f).family(), QString::fromLatin1(c.family)) << "installed";
        // A point is 20 twips, so 9 points give a pixel size of 180 when one unit is one twip.
        EXPECT_EQ(f.pixelSize(), 180);
        EXPECT_TRUE(f.bold());
    }
}

TEST(LinePrinter, APdfPrinterGetsA4PortraitInTwipsAndItsPages) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lines.pdf"));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    LinePrinter p(print::printerLineDevice(std::move(printer)));
    p.setPage(QPageSize::A4, QPageLayout::Portrait);
    // A4 is 210 by 297 mm; at 1440 twips to the inch of 25.4 mm that is 11905.5 by 16837.8.
    EXPECT_NEAR(p.pageSize().width(), 11905.5, 0.5);
    EXPECT_NEAR(p.pageSize().height(), 16837.8, 0.5);
    p.printLine({{5, QStringLiteral("一頁目")}});
    p.newPage();
    p.printLine({{5, QStringLiteral("二頁目")}});
    p.endDoc();
    EXPECT_EQ(p.failure(), LinePrinter::Failure::None);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The line break in the pattern keeps the page tree's "/Type /Pages" out of the count.
    EXPECT_EQ(file.readAll().count("/Type /Page\n") + 0, 2);
}
