// Print jobs: the starts, the page cycle, the output of each mode and the end of a job.

#include "enginefixture.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <new>
#include <stdexcept>

using namespace enginetest;
using tavrin::currentJob;

namespace {

// The exports take CP932 bytes, so Japanese text is encoded before it is passed or compared. The
// result is often a temporary whose constData() goes straight into a call; it lives until the end
// of that full expression, which covers the call but not a stored pointer.
QByteArray sjis(const QString& s) {
    return tavrin::toCp932(s);
}

const QString kErrorText4 = QStringLiteral("現在は印刷中です.");

class Jobs : public EngineTest {};

// Follows one plain start through to the job's fields. Paper 9 is A4, and with the orientation bit
// clear and no mode bits the job is portrait (1) in mode 0.
TEST_F(Jobs, StartOnTheDefaultPrinterGivesAnA4PortraitPreviewJob) {
    QWidget owner;
    ASSERT_EQ(TV_Start(&owner, sjis(QStringLiteral("ソルメア")).constData(), "", 9, 0, 0), 0);
    const tavrin::PrintJob& j = job();
    EXPECT_EQ(j.printerName, "X");
    EXPECT_EQ(j.driverName, "WINSPOOL");
    EXPECT_EQ(j.portName, "LPT1:");
    EXPECT_EQ(j.paperSize, 9);
    EXPECT_EQ(j.orientation, 1);
    EXPECT_EQ(j.outputMode, 0);
    EXPECT_EQ(tavrin::fromCp932(j.documentName), QStringLiteral("ソルメア"));
    EXPECT_EQ(j.ownerWindow, &owner);
    // The device was made for the job's paper, not the driver's.
    ASSERT_EQ(catalog().created.size(), 1u);
    EXPECT_EQ(catalog().created[0].paperSize, 9);
    EXPECT_EQ(catalog().created[0].copies, 1);
    // Page size and printing offset come from the device at its resolution.
    EXPECT_EQ(j.dotsPerInchX, 600);
    // A4 is 210 by 297 mm, so at 600 dots to the inch 210 / 25.4 * 600 gives about 4960 and 297 /
    // 25.4 * 600 about 7016.
    EXPECT_EQ(j.pageWidth, 4960);
    EXPECT_EQ(j.pageHeight, 7016);
    EXPECT_EQ(j.printOffsetX, 100);
    EXPECT_EQ(TV_LastError(), 0);
    EXPECT_TRUE(boxes_.empty());
}

// The one flags word packs all the settings, and each row checks them twice: in the job's fields
// and in the settings the device was created with, so the two cannot drift apart.
TEST_F(Jobs, FlagsWordSetsPaperSourceColourDuplexOrientationAndMode) {
    struct Case {
        std::int32_t flags;
        std::int16_t width, length;
        std::int16_t paper, bin, color, duplex, orientation;
        std::uint8_t mode;
    };
    // The low byte is the paper: 0 falls back to 9, 255 becomes 256 and takes the width and length
    // arguments, and other values pass through. The bin starts at bit 8, colour at bit 12, duplex
    // at bit 14, and bit 16 turns orientation 1 into 2. In the fourth row 8 + 1792 + 4096 + 32768
    // must come apart as paper 8, bin 7, colour 1, duplex 2. The last row shows that bit 19
    // changes none of the checked fields.
    const Case cases[] = {
        {0, 0, 0, 9, 0, 0, 0, 1, 0},
        {255, 2100, 2970, 256, 0, 0, 0, 1, 0},
        {9 | (1 << 16), 0, 0, 9, 0, 0, 0, 2, 0},
        {8 | (7 << 8) | (1 << 12) | (2 << 14), 0, 0, 8, 7, 1, 2, 1, 0},
        {kPrintAtEnd, 0, 0, 9, 0, 0, 0, 1, 1},
        {kRecord | (1 << 19), 0, 0, 9, 0, 0, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Cleared so that created[0] below is this row's device and the size check counts just one
        // creation per start.
        catalog().created.clear();
        // No row ends its job, so from the second row on the start cancels the previous one and
        // returns 4. Masking that bit accepts 0 or 4 and still fails on any other code.
        ASSERT_EQ(TV_Start(nullptr, "", "", c.flags, c.width, c.length) & ~4, 0);
        const tavrin::PrintJob& j = job();
        EXPECT_EQ(j.paperSize, c.paper);
        EXPECT_EQ(j.paperBin, c.bin);
        EXPECT_EQ(j.colorMode, c.color);
        EXPECT_EQ(j.duplexMode, c.duplex);
        EXPECT_EQ(j.orientation, c.orientation);
        EXPECT_EQ(j.outputMode, c.mode);
        ASSERT_EQ(catalog().created.size(), 1u);
        const tavrin::PrinterSettings& s = catalog().created[0];
        EXPECT_EQ(s.paperSize, c.paper);
        EXPECT_EQ(s.orientation, c.orientation);
        EXPECT_EQ(s.source, c.bin);
        EXPECT_EQ(s.color, c.color);
        EXPECT_EQ(s.duplex, c.duplex);
        // Width and length are checked only for custom paper. They are tenths of a millimetre:
        // 2100 by 2970 is the A4 sheet again.
        if (c.paper == 256) {
            EXPECT_EQ(s.paperWidth, 2100);
            EXPECT_EQ(s.paperLength, 2970);
        }
    }
}

// An empty name argument takes the owner's window title, here 19 bytes in CP932 and so kept whole.
// A given name wins over the title and is cut to 31 bytes: 40 go in, 31 stay. The second start
// returns 4 because the first job is still open.
TEST_F(Jobs, DocumentNameIsCutAndFallsBackToTheOwnersCaption) {
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("入院患者 - ソルメア"));
    ASSERT_EQ(TV_Start(&owner, "", "", 0, 0, 0), 0);
    EXPECT_EQ(job().documentName, sjis(QStringLiteral("入院患者 - ソルメア")));
    ASSERT_EQ(TV_Start(&owner, QByteArray(40, 'd').constData(), "", 0, 0, 0), 4);
    EXPECT_EQ(job().documentName, QByteArray(31, 'd'));
}

TEST_F(Jobs, PrinterArgumentChoosesAListedEntryOrDisplayNameElseTheDefault) {
    // Only the list is replaced; the default printer X on LPT1: stays and is what the last two
    // rows fall back to. Printer A has two ports, so the name alone does not settle the port.
    catalog().printers = {{"A", "drv,LPT1:,FILE:"}, {"B", "drv,LPT2:"}};
    struct Case {
        const char* argument;
        const char* name;
        const char* port;
    };
    // Both accepted forms are here: the full "name,driver,port" entry and the "name - port"
    // display name. An unknown name is not an error: it quietly gives the default printer, just as
    // an empty argument does, and no box is shown.
    const Case cases[] = {
        {"A,drv,FILE:", "A", "FILE:"},
        {"B - LPT2:", "B", "LPT2:"},
        {"A - LPT1:", "A", "LPT1:"},
        {"Nowhere", "X", "LPT1:"},
        {"", "X", "LPT1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(TV_Start(nullptr, "doc", c.argument, 0, 0, 0) & ~4, 0);
        EXPECT_EQ(job().printerName, c.name);
        EXPECT_EQ(job().portName, c.port);
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Jobs, StartErrorsAreShownStoredAndLeaveTheJobClaimed) {
    struct Case {
        const char* name;
        std::function<void(FakeCatalog&)> arrange;
        std::int16_t code;
    };
    // A default entry lacking its third field, the port, counts as no default printer at all,
    // hence 12 for both of the first two rows. The later codes separate a printer that does not
    // open (13) from one that opens but gives no device (15).
    const Case cases[] = {
        {"no default printer", [](FakeCatalog& c) { c.defaultPrinter.clear(); }, 12},
        {"entry without a port", [](FakeCatalog& c) { c.defaultPrinter = "X,WINSPOOL"; }, 12},
        {"printer does not open", [](FakeCatalog& c) { c.unopenable.insert("X"); }, 13},
        {"no device context", [](FakeCatalog& c) { c.noDevice.insert("X"); }, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is set up and torn down by hand for each row, because arrange changes the
        // catalog and the counts below expect exactly one box per row. arrange has to come after
        // SetUp, or its change would be made to the old state.
        SetUp();
        c.arrange(catalog());
        QWidget owner;
        EXPECT_EQ(TV_Start(&owner, "doc", "", 0, 0, 0), c.code);
        EXPECT_EQ(TV_LastError(), c.code);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].caption, QStringLiteral("ERROR%1 - Tavrine Reports").arg(c.code));
        EXPECT_EQ(boxes_[0].text, tavrin::fromCp932(TV_GetErrMsgC(c.code)));
        EXPECT_EQ(boxes_[0].owner, &owner);
        // The failed start still holds the job, only without a device. That is why TV_LastError
        // above can return the start's code instead of 1, the answer when there is no job.
        EXPECT_EQ(job().deviceDC, nullptr);
        // Drawing on the claimed job records pages that go nowhere; it ends without a box.
        draw();
        TV_EndDoc();
        EXPECT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(TV_LastError(), 1);
        EXPECT_TRUE(printed().documents.empty());
        TearDown();
    }
}

// Two pages of the first job, one finished and one open, must both vanish. The drawing argument
// shows up in the page dump, so draw(3) identifies the surviving page and any leftover would
// appear as "lineto 1,1" or "lineto 2,2".
TEST_F(Jobs, SecondStartCancelsTheFirstJobAndItsPages) {
    ASSERT_EQ(TV_Start(nullptr, "first", "", kPrintAtEnd, 0, 0), 0);
    draw(1);
    TV_EndPage();
    draw(2);
    ASSERT_EQ(TV_Start(nullptr, "second", "", kPrintAtEnd, 0, 0), 4);
    EXPECT_EQ(TV_LastError(), 4);
    EXPECT_EQ(tavrin::findPage(0, 1), -1);
    EXPECT_EQ(printed().deleted, 1); // the first job's device went with it
    draw(3);
    TV_EndDoc();
    ASSERT_EQ(printed().documents.size(), 1u);
    EXPECT_EQ(printed().documents[0].name, QStringLiteral("second"));
    ASSERT_EQ(printed().documents[0].pages.size(), 1u);
    EXPECT_EQ(printed().documents[0].pages[0], QStringLiteral("lineto 3,3\n"));
}

// Record mode keeps finished pages in the table, so findPage can check their numbers afterwards. A
// page comes into being with the first drawing and not with TV_EndPage, so ending or aborting with
// nothing drawn gives 2 and leaves the count alone.
TEST_F(Jobs, PageCycleNumbersPagesAndReportsEmptyPages) {
    ASSERT_EQ(TV_Start(nullptr, "doc", "", kRecord, 0, 0), 0);
    TV_EndPage();
    EXPECT_EQ(TV_LastError(), 2); // nothing recorded yet
    draw();
    EXPECT_EQ(job().pageCount, 1);
    TV_EndPage();
    EXPECT_EQ(TV_LastError(), 0);
    TV_EndPage();
    EXPECT_EQ(TV_LastError(), 2);
    draw();
    EXPECT_EQ(job().pageCount, 2);
    TV_EndPage();
    draw();
    TV_EndPage();
    draw(); // page 4 ...
    TV_AbortPage();
    EXPECT_EQ(TV_LastError(), 0);
    TV_AbortPage();
    EXPECT_EQ(TV_LastError(), 2);
    draw(); // ... is recorded again as page 4
    EXPECT_EQ(job().pageCount, 4);
    TV_EndPage();
    EXPECT_GE(tavrin::findPage(0, 4), 0);
    EXPECT_EQ(tavrin::findPage(0, 5), -1);
}

// The aborted page draws to 30,30 and its replacement to 3,3, so the third printed page shows
// whether the number was reused and whether the old drawing is really gone.
TEST_F(Jobs, AbortOfPageThreeMakesTheNextPageThree) {
    ASSERT_EQ(TV_Start(nullptr, "doc", "", kPrintAtEnd, 0, 0), 0);
    for (int p = 1; p <= 2; ++p) {
        draw(p);
        TV_EndPage();
    }
    draw(30);
    TV_AbortPage();
    draw(3);
    TV_EndPage();
    TV_EndDoc();
    ASSERT_EQ(printed().documents.size(), 1u);
    const auto& pages = printed().documents[0].pages;
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[2], QStringLiteral("lineto 3,3\n"));
}

// Covers all four modes in turn. Each start must return 0, not 4, which also proves that ending an
// empty job releases it.
TEST_F(Jobs, EndDocWithoutDrawingShowsAndPrintsNothing) {
    for (std::int32_t mode : {kPreview, kPrintAtEnd, kPrintEachPage, kRecord}) {
        int previews = 0;
        tavrin::setPreviewHook([&](int) { ++previews; });
        ASSERT_EQ(TV_Start(nullptr, "doc", "", mode, 0, 0), 0);
        TV_EndDoc();
        EXPECT_EQ(previews, 0);
        EXPECT_EQ(TV_LastError(), 1);
    }
    EXPECT_TRUE(printed().documents.empty());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Jobs, PrintAtEndPlaysEveryPageAtTheDevicesResolutionFromTheSheetsCorner) {
    // The two resolutions differ so that swapped axes would show. Offsets are kept in 600ths of an
    // inch: 30 * 600 / 300 = 60 across and 15 * 600 / 150 = 60 down.
    catalog().metrics.dpiX = 300;
    catalog().metrics.dpiY = 150;
    catalog().metrics.offsetPixels = QPoint(30, 15);
    ASSERT_EQ(TV_Start(nullptr, "doc", "", kPrintAtEnd, 0, 0), 0);
    EXPECT_EQ(job().printOffsetX, 60);
    EXPECT_EQ(job().printOffsetY, 60);
    TV_SetZoom(50);
    draw(1);
    TV_EndPage();
    draw(2);
    TV_EndDoc(); // finishes the open page first
    ASSERT_EQ(printed().documents.size(), 1u);
    const auto& doc = printed().documents[0];
    EXPECT_TRUE(doc.ended);
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(doc.pages[0], QStringLiteral("lineto 1,1\n"));
    EXPECT_EQ(doc.pages[1], QStringLiteral("lineto 2,2\n"));
    // Zoom 50: 1200 page units to the inch; page (60, 60) is the printable corner.
    const QTransform& t = doc.mappings[0];
    EXPECT_EQ(t.map(QPointF(60, 60)), QPointF(0, 0));
    // From the corner, 1200 units in each direction are one inch at this zoom, which is 300 dots
    // across but 150 down.
    EXPECT_EQ(t.map(QPointF(1260, 1260)), QPointF(300, 150));
    EXPECT_EQ(printed().deleted, 1);
}

// The document is opened on the device by the first TV_EndPage, not by the start or the drawing,
// and each finished page leaves the page table as soon as it is printed.
TEST_F(Jobs, PrintEachPageSpoolsFromTheFirstFinishedPageAndAbortCancels) {
    ASSERT_EQ(TV_Start(nullptr, "doc", "", kPrintEachPage, 0, 0), 0);
    draw(1);
    EXPECT_TRUE(printed().documents.empty());
    TV_EndPage();
    ASSERT_EQ(printed().documents.size(), 1u);
    EXPECT_EQ(printed().documents[0].pages.size(), 1u);
    EXPECT_EQ(tavrin::findPage(0, 1), -1); // printed and dropped
    draw(2);
    TV_EndPage();
    EXPECT_EQ(printed().documents[0].pages.size(), 2u);
    TV_AbortDoc();
    EXPECT_TRUE(printed().documents[0].aborted);
    EXPECT_FALSE(printed().documents[0].ended);

    // Returning 0 shows that TV_AbortDoc released the job. Its document stays in the log, so the
    // new one is at index 1.
    ASSERT_EQ(TV_Start(nullptr, "doc", "", kPrintEachPage, 0, 0), 0);
    draw(1);
    TV_EndDoc();
    ASSERT_EQ(printed().documents.size(), 2u);
    EXPECT_TRUE(printed().documents[1].ended);
    EXPECT_EQ(printed().documents[1].pages.size(), 1u);
}

TEST_F(Jobs, RecordOnlyKeepsPagesUntilTheEndAndOutputsNothing) {
    ASSERT_EQ(TV_Start(nullptr, "doc", "", kRecord, 0, 0), 0);
    draw(1);
    TV_EndPage();
    EXPECT_GE(tavrin::findPage(0, 1), 0);
    TV_EndDoc();
    EXPECT_EQ(tavrin::findPage(0, 1), -1);
    EXPECT_TRUE(printed().documents.empty());
}

// The preview hook runs inside TV_EndDoc, so the engine is re-entered: while the first job is
// being shown, a second one is started, drawn and ended from within the hook.
TEST_F(Jobs, PreviewRunsInsideEndDocAndASecondPreviewIsRefused) {
    QWidget preview;
    int shown = 0;
    tavrin::setPreviewHook([&](int slot) {
        ++shown;
        EXPECT_EQ(slot, 0);
        EXPECT_GE(tavrin::findPage(slot, 2), 0); // the pages are there to show
        // A set slotPreview is what marks the slot's preview as open. It is cleared before the
        // hook returns, as the widget is a local of this test.
        tavrin::slot(slot).slotPreview = &preview;
        // While it is open another window's job cannot open a preview of its own.
        ASSERT_EQ(TV_Start(nullptr, "other", "", kPreview, 0, 0), 4);
        draw(9);
        TV_EndDoc();
        EXPECT_EQ(TV_LastError(), 17);
        tavrin::slot(slot).slotPreview = nullptr;
    });
    QWidget owner;
    ASSERT_EQ(TV_Start(&owner, "doc", "", kPreview, 0, 0), 0);
    draw(1);
    TV_EndPage();
    draw(2);
    TV_EndDoc();
    // The refused preview must not call the hook again, or the count would be 2.
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, QStringLiteral("ERROR17 - Tavrine Reports"));
    // Closing the preview ends whatever job the process then has.
    EXPECT_EQ(TV_LastError(), 1);
    EXPECT_TRUE(printed().documents.empty());
}

// This test sets no preview hook. The recorded pages then go to the printer when the job ends, so
// the user still gets them.
TEST_F(Jobs, PreviewModeWithoutAPreviewWindowPrintsThePages) {
    ASSERT_EQ(TV_Start(nullptr, "doc", "", kPreview, 0, 0), 0);
    draw(1);
    TV_EndDoc();
    ASSERT_EQ(printed().documents.size(), 1u);
    EXPECT_EQ(printed().documents[0].pages.size(), 1u);
}

TEST_F(Jobs, FullPageTableGrowsInsteadOfDroppingPages) {
    ASSERT_EQ(TV_Start(nullptr, "doc", "", kRecord, 0, 0), 0);
    // Read before the loop because the table grows during it; the loop records one page more than
    // the table held at the start.
    const int table = tavrin::pageTableSize();
    for (int p = 1; p <= table + 1; ++p) {
        draw();
        TV_EndPage();
    }
    EXPECT_EQ(TV_LastError(), 0);
    EXPECT_EQ(job().pageCount, table + 1);
    EXPECT_GE(tavrin::findPage(0, table + 1), 0);
    TV_AbortDoc();
    // Index 0 being free again shows that the abort emptied the table from its first entry.
    EXPECT_EQ(tavrin::findFreePage(), 0);
}

TEST_F(Jobs, StartDCTakesTheContextOverAndDeletesItAtTheEnd) {
    auto log = std::make_shared<tavrin::DeviceLog>();
    tavrin::DeviceMetrics m = FakeCatalog::a4At600();
    // The engine owns the context and its device from the start on, so the test never deletes dc.
    // The log is shared and can be read after the device is gone.
    auto* dc = new tv_dc_s{std::make_unique<tavrin::RecordingDevice>(log, m), QFont()};
    // The low byte and bit 16 would choose paper and orientation in TV_Start. Here they are set to
    // show that they do not disturb the mode, since the context already fixes its sheet.
    ASSERT_EQ(TV_StartDC(nullptr, dc, "dc job", kPrintAtEnd | 0xFF | (1 << 16)), 0);
    EXPECT_EQ(job().outputMode, 1);
    EXPECT_EQ(job().deviceDC, dc);
    draw(5);
    TV_EndDoc();
    ASSERT_EQ(log->documents.size(), 1u);
    EXPECT_EQ(log->documents[0].name, QStringLiteral("dc job"));
    EXPECT_EQ(log->deleted, 1);
}

TEST_F(Jobs, PagesLandOnTheSheetAtTheDevicesResolution) {
    // The raw pointer is kept to read the image later, while ownership goes to the context. At 100
    // dots to the inch the offset of 10 by 20 pixels becomes 60 by 120 page units.
    auto* device = new tavrin::ImageDevice(QSize(850, 1100), 100, QPoint(10, 20));
    auto* dc = new tv_dc_s{std::unique_ptr<tavrin::OutputDevice>(device), QFont()};
    ASSERT_EQ(TV_StartDC(nullptr, dc, "doc", kPrintEachPage), 0);
    EXPECT_EQ(job().printOffsetX, 60);
    EXPECT_EQ(job().printOffsetY, 120);
    tavrin::openPage(0);
    tavrin::PageRecord& p = tavrin::page(job());
    p.append(tavrin::PenRecord{5, 0, 0});
    p.append(tavrin::BrushRecord{1, 0x000000, 0});
    // 600 and 1200 units are 100 and 200 pixels from the sheet's edge. Pixel (101, 201) is
    // therefore just inside, and (95, 250) and (150, 195) just outside. Were the printing offset
    // not taken off, the rectangle would begin at (110, 220) and the first of these would stay
    // white.
    p.append(tavrin::RectangleRecord{QRect(600, 1200, 600, 600)}); // 1 by 2 inches from the corner
    TV_EndPage();
    // Printing each page paints the sheet in TV_EndPage, so it can be read now. It has to be read
    // before TV_EndDoc, which deletes the device that owns the image.
    const QImage& sheet = device->image();
    EXPECT_EQ(sheet.pixel(150, 250), qRgb(0, 0, 0));
    EXPECT_EQ(sheet.pixel(101, 201), qRgb(0, 0, 0));
    EXPECT_EQ(sheet.pixel(95, 250), qRgb(255, 255, 255));
    EXPECT_EQ(sheet.pixel(150, 195), qRgb(255, 255, 255));
    TV_EndDoc();
}

TEST_F(Jobs, APrinterPrintsTheRecordedPagesAsOneRun) {
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("out.pdf"));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    printer->setPageSize(QPageSize(QPageSize::A4));
    auto* dc = new tv_dc_s{tavrin::makePrinterDevice(std::move(printer)), QFont()};
    ASSERT_EQ(TV_StartDC(nullptr, dc, "doc", kPrintAtEnd), 0);
    // The job reports the printer's own 1200 dots to the inch, while the page size stays in 600ths
    // of an inch. Halving can round, hence the tolerance of 2.
    EXPECT_EQ(job().dotsPerInchX, 1200);
    EXPECT_NEAR(job().pageWidth, 4960, 2); // A4 in page units
    for (int p = 1; p <= 3; ++p) {
        draw(p * 100);
        TV_EndPage();
    }
    EXPECT_FALSE(QFile::exists(pdf)); // nothing printed before the end
    TV_EndDoc();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromLatin1(file.readAll());
    // Each page object has the type /Page, and the tree that holds them has /Pages; the [^s]
    // leaves the tree out of the count. Reading as Latin-1 maps every byte to one character, so
    // binary streams do no harm.
    EXPECT_EQ(content.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 3);
}

// A PDF printer's file is written beside it under another name and takes its place only when
// whole: a failure keeps the file that was there, leaves nothing behind, and is reported in the
// box (with the file and the reason) and by TV_LastError, also after TV_EndDoc.
TEST_F(Jobs, APdfPrinterReplacesItsFileOnlyWithAWholeDocument) {
    struct Case {
        const char* what;
        const char* target;   // in the test's folder
        bool existing;        // the target exists as a file holding "old"
        bool folderTarget;    // the target is a folder
        bool diskFull;        // writes stop after a few hundred bytes
        bool replaced;
    };
    const Case cases[] = {
        {"a new file", "out.pdf", false, false, false, true},
        {"an old file replaced", "out.pdf", true, false, false, true},
        {"a folder that does not exist", "missing/out.pdf", false, false, false, false},
        {"a full disk", "out.pdf", true, false, true, false},
        {"a folder in the file's place", "out.pdf", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture resets its state once per test, not per row, so the boxes of the row before
        // are dropped here.
        boxes_.clear();
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString target = dir.filePath(QString::fromLatin1(c.target));
        if (c.existing) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        if (c.folderTarget) {
            ASSERT_TRUE(QDir().mkpath(target));
        }
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(target);
        printer->setPageSize(QPageSize(QPageSize::A4));
        auto* dc = new tv_dc_s{tavrin::makePrinterDevice(std::move(printer)), QFont()};
        ASSERT_EQ(TV_StartDC(nullptr, dc, "doc", kPrintAtEnd), 0);
        draw(100);
        TV_EndPage();
        rlimit was{};
        if (c.diskFull) {
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
            // Only the soft limit is lowered. The hard limit stays as it was, which lets the
            // process raise the soft one again afterwards.
            rlimit full = was;
            full.rlim_cur = 300;
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending us
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
        }
        TV_EndDoc();
        if (c.diskFull) {
            // The limit holds for the whole process, so it is lifted right after TV_EndDoc, before
            // anything else needs to write a file.
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &was), 0);
        }

        // Hidden entries are listed too, so a partly written file left behind under a dot name
        // would be found.
        const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (c.replaced) {
            EXPECT_TRUE(boxes_.empty());
            EXPECT_EQ(TV_LastError(), 1);
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().startsWith("%PDF"));
            EXPECT_EQ(left, QStringList{QStringLiteral("out.pdf")});
            continue;
        }
        EXPECT_EQ(TV_LastError(), 26);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].caption, QStringLiteral("ERROR26 - Tavrine Reports"));
        // Only the start of the text is compared: the reason after the file name depends on the
        // system.
        EXPECT_TRUE(boxes_[0].text.startsWith(QStringLiteral("ファイルの作成に失敗しました.\n") + target))
            << boxes_[0].text.toStdString();
        if (c.existing) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "old");
        }
        EXPECT_EQ(QFileInfo(target).isDir(), c.folderTarget);
        // In the folder case the single entry is the folder itself, which the isDir check above
        // confirms. For the missing folder the list must be empty: the engine does not create it.
        const QStringList expected = c.existing || c.folderTarget ? QStringList{QStringLiteral("out.pdf")} : QStringList{};
        EXPECT_EQ(left, expected);
    }
}

// Unlike a failed TV_Start, this leaves no job behind, so TV_LastError gives 1 and not 12. The box
// has no owner although one was passed.
TEST_F(Jobs, StartDCWithoutAContextShowsTwelveAndClaimsNoSlot) {
    QWidget owner;
    EXPECT_EQ(TV_StartDC(&owner, nullptr, "doc", 0), 12);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].owner, nullptr);
    EXPECT_EQ(TV_LastError(), 1);
}

TEST_F(Jobs, MetaFileJobWritesEachPageToTheNamedFile) {
    std::vector<QByteArray> written;
    bool writes = true;
    // Stands in for the real writer: it notes the name and content of each page, and once writes
    // is false it returns error 26 with a reason.
    tavrin::setMetaFileWriter([&](int, const tavrin::PageRecord& page, const QByteArray& name) {
        written.push_back(name + ':' + page.dump().toUtf8());
        return writes ? tavrin::DocumentResult{} : tavrin::DocumentResult{26, QStringLiteral("page3.wmf: why")};
    });
    ASSERT_EQ(TV_StartMetaFile(nullptr, 2100, 2970), 0);
    EXPECT_EQ(job().pageWidth, 4960);
    // 2970 tenths of a millimetre are 7015.7 units, cut to 7015 here, where the A4 printer device
    // gives 7016.
    EXPECT_EQ(job().pageHeight, 7015);
    EXPECT_EQ(job().dotsPerInchX, 600);
    EXPECT_EQ(job().printOffsetX, 0);
    EXPECT_EQ(job().outputMode, 9);

    draw(1);
    TV_EndPage(); // no name yet
    EXPECT_EQ(TV_LastError(), 26);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, QStringLiteral("ERROR26 - Tavrine Reports"));
    EXPECT_TRUE(written.empty());

    TV_SetMetaFileName("page2.wmf");
    draw(2);
    TV_EndPage();
    // A page that succeeds clears the error of the page before it, though page 1 is lost. The job
    // remembers the loss separately and reports it when it ends.
    EXPECT_EQ(TV_LastError(), 0);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], "page2.wmf:lineto 2,2\n");
    EXPECT_EQ(tavrin::findPage(0, 2), -1);

    writes = false;
    // No new name is set, yet the writer is called: the name given for page 2 stays in force. The
    // "page3.wmf" in the box comes from the writer's own reason.
    draw(3);
    TV_EndPage();
    EXPECT_EQ(TV_LastError(), 26);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].text, QStringLiteral("ファイルの作成に失敗しました.\npage3.wmf: why"))
        << "the writer's reason";
    TV_SetMetaFileName(QByteArray(300, 'n').constData());
    EXPECT_EQ(job().metaFileName, QByteArray(255, 'n'));
    TV_EndDoc();
    EXPECT_EQ(TV_LastError(), 26); // pages were lost: the ended job still says so ...
    ASSERT_EQ(TV_StartMetaFile(nullptr, 2100, 2970), 0);
    TV_AbortDoc();
    EXPECT_EQ(TV_LastError(), 1); // ... until the next job
}

// Runs through the three kinds of start so that each later one finds a job of another kind open
// and returns 4. Each log must count one deletion: the context by TV_Start, and the printer's
// device by the last TV_StartMetaFile.
TEST_F(Jobs, StartsCancelEachOthersJobsWhateverTheirKind) {
    ASSERT_EQ(TV_StartMetaFile(nullptr, 2100, 2970), 0);
    auto log = std::make_shared<tavrin::DeviceLog>();
    auto* dc = new tv_dc_s{std::make_unique<tavrin::RecordingDevice>(log, FakeCatalog::a4At600()), QFont()};
    EXPECT_EQ(TV_StartDC(nullptr, dc, "doc", 0), 4);
    EXPECT_EQ(TV_Start(nullptr, "doc", "", 0, 0, 0), 4);
    EXPECT_EQ(log->deleted, 1);
    EXPECT_EQ(TV_StartMetaFile(nullptr, 1000, 1000), 4);
    EXPECT_EQ(printed().deleted, 1);
}

TEST_F(Jobs, PaperQueriesGiveTheDevicesSheetInInterfaceUnits) {
    // -7 is no possible size or margin, so finding it afterwards proves that the queries wrote
    // nothing.
    std::int16_t w = -7, h = -7, l = -7, t = -7, r = -7, b = -7;
    TV_GetPaperSize(&w, &h);
    TV_GetPaperMargin(&l, &t, &r, &b);
    EXPECT_EQ(w, -7); // no job: untouched
    EXPECT_EQ(l, -7);

    ASSERT_EQ(TV_Start(nullptr, "doc", "", 0, 0, 0), 0);
    TV_GetPaperSize(&w, &h);
    TV_GetPaperMargin(&l, &t, &r, &b);
    // The interface counts 300 units to the inch, half of the 600 used inside: 4960 / 2 = 2480,
    // 7016 / 2 = 3508, and the offset of 100 gives margins of 50. For the metafile below, 7015 / 2
    // is cut to 3507.
    EXPECT_EQ(w, 2480);
    EXPECT_EQ(h, 3508);
    EXPECT_EQ(l, 50);
    EXPECT_EQ(t, 50);
    EXPECT_EQ(r, 50);
    EXPECT_EQ(b, 50);

    ASSERT_EQ(TV_StartMetaFile(nullptr, 2100, 2970), 4);
    TV_GetPaperSize(&w, &h);
    TV_GetPaperMargin(&l, &t, &r, &b);
    EXPECT_EQ(w, 2480);
    EXPECT_EQ(h, 3507);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(TV_LastError(), 0);
}

// The job is left in mid-course, with page 1 already spooled and page 2 still open.
TEST_F(Jobs, UnloadWithAnOpenJobReleasesItsDeviceAndPages) {
    ASSERT_EQ(TV_Start(nullptr, "doc", "", kPrintEachPage, 0, 0), 0);
    draw();
    TV_EndPage();
    draw();
    // A shared pointer of the test's own, so the log can be read after the release without going
    // through the catalog.
    const std::shared_ptr<tavrin::DeviceLog> log = catalog().log;
    tavrin::releaseEngine();
    EXPECT_EQ(log->deleted, 1);
    EXPECT_EQ(TV_LastError(), 1);
}

} // namespace

namespace {

// A catalog whose printers fail as a machine out of memory fails: what it is asked throws.
class ThrowingCatalog : public FakeCatalog {
public:
    std::unique_ptr<tavrin::OutputDevice> createDevice(const tavrin::PrinterSettings&) override {
        throw std::bad_alloc();
    }
    std::vector<std::pair<QByteArray, QByteArray>> devices() override { throw std::bad_alloc(); }
};

TEST_F(Jobs, NoExceptionCrossesTheCInterfaceItBecomesErrorTwenty) {
    auto throwing = std::make_unique<ThrowingCatalog>();
    // A complete entry is needed so that the start gets past the check for a default printer (12)
    // and reaches createDevice, which throws.
    throwing->defaultPrinter = "X,WINSPOOL,LPT1:";
    tavrin::setPrinterCatalog(std::move(throwing));
    struct Case {
        const char* what;
        std::function<int()> call; // the export's result, or -1 where it gives none
        int result;
    };
    char buffer[16] = "unchanged";
    // The rows run in this order on one engine. The first two need the throwing catalog, the
    // metafile job needs no printer, and the last row installs a working catalog because its start
    // must succeed for the preview to be reached.
    const Case cases[] = {
        {"a start whose printer cannot be made", [] { return TV_Start(nullptr, "doc", "", kPrintAtEnd, 0, 0); }, 20},
        {"a printer list that cannot be read", [&] { return TV_GetPrinterDatC(1, buffer, sizeof buffer); }, 0},
        {"a metafile page whose writer fails",
         [] {
             tavrin::setMetaFileWriter([](int, const tavrin::PageRecord&, const QByteArray&) -> tavrin::DocumentResult {
                 throw std::bad_alloc();
             });
             TV_StartMetaFile(nullptr, 2100, 2970);
             TV_SetMetaFileName("page.wmf");
             // Something must be on the page: an empty one ends with error 2 before the writer is
             // called. The preview row draws for the same reason, since an empty job never calls
             // its hook.
             TV_Output(10, 10, "A");
             TV_EndPage();
             return -1;
         },
         -1},
        {"a preview that fails",
         [] {
             // A different exception type from the other rows, to show that 20 is not reserved for
             // running out of memory.
             tavrin::setPreviewHook([](int) { throw std::runtime_error("no window"); });
             auto fake = std::make_unique<FakeCatalog>();
             fake->defaultPrinter = "X,WINSPOOL,LPT1:";
             tavrin::setPrinterCatalog(std::move(fake));
             TV_Start(nullptr, "doc", "", kPreview, 0, 0);
             TV_Output(10, 10, "A");
             TV_EndDoc();
             return -1;
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // -2 is no row's expected result, so a call that threw before assigning fails the
        // comparison as well.
        int result = -2;
        EXPECT_NO_THROW(result = c.call());
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(TV_LastError(), 20);
    }
    // The failed list query still writes to the caller's buffer, leaving an empty string in place
    // of the old text.
    EXPECT_STREQ(buffer, "");
}

} // namespace
