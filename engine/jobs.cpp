// Print jobs: the starts, the page cycle, the output of each mode and the end of a job.

#include "engine/catalog.h"
#include "engine/job.h"
#include "engine/preview.h"
#include "engine/tavrin32.h"

#include <QGuiApplication>
#include <QWidget>

namespace tavrin {

namespace {

// "ＭＳ 明朝" in CP932.
constexpr char kDefaultFace[] = "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9";

// Runs when a job starts (initJobDefaults) and when it ends (TV_AbortDoc), so no font, pen or
// picture of one job is drawn in the next. Assigning fresh caches also puts their replacement
// index back to 0.
void clearJobCaches(PrintJob& j) {
    j.fontCache = FontCache{};
    j.penCache = PenCache{};
    j.pictures.clear();
}

// Must run straight after the slot is claimed: showEngineError stays quiet for a slot whose
// messagesOn is not set, and a start that fails halfway leaves exactly this state behind for
// TV_AbortDoc to clean up.
void claimFor(PrintJob& j, void* ownerWindow) {
    j.messagesOn = 1;
    j.ownerWindow = static_cast<QWidget*>(ownerWindow);
    // Until the start succeeds the job has no device and no pages.
    j.pageDC.reset();
    // Cleared without a delete, since the end of the last job already released its context through
    // releaseJobDevice.
    j.deviceDC = nullptr;
    j.deviceIsScreen = false;
    j.printerOpen = false;
    j.pageCount = 0;
    j.pageClosed = 1;
    j.deviceDocOpen = 0;
    j.outputError = kOk;
}

// Needs the ownerWindow that claimFor stores: a null or empty name falls back to that window's
// title, and without a window the name stays empty. The limit counts CP932 bytes, not characters.
void setDocumentName(PrintJob& j, const char* documentName) {
    j.documentName = cut(cText(documentName), 31);
    if (j.documentName.isEmpty() && j.ownerWindow)
        j.documentName = cut(toCp932(j.ownerWindow->windowTitle()), 31);
}

// Device pixels to page units of 1/600 inch, rounded toward zero: 2480 pixels at 300 dpi give 2480
// * 600 / 300 = 4960. The product is taken in 64 bits so that it cannot overflow, and a resolution
// of 0 or less gives 0 instead of a division by zero.
int perInch(int pixels, int dpi) {
    return dpi > 0 ? int(std::int64_t(pixels) * 600 / dpi) : 0;
}

// The last step of every start. outputMode and deviceDC must be set before it, because they decide
// where the page size and resolution come from.
void initJobDefaults(int s) {
    PrintJob& j = job(s);
    if (j.outputMode == kModeMetaFile) {
        // A metafile page has no device pixels, so one dot equals one page unit. pageWidth and
        // pageHeight are left as TV_StartMetaFile computed them before this call.
        j.dotsPerInchX = j.dotsPerInchY = 600;
        j.printOffsetX = j.printOffsetY = 0;
    } else {
        DeviceMetrics m;
        if (j.deviceDC && j.deviceDC->device)
            m = j.deviceDC->device->metrics();
        j.dotsPerInchX = wrap16(m.dpiX);
        j.dotsPerInchY = wrap16(m.dpiY);
        if (m.hasPage) {
            j.pageWidth = wrap16(perInch(m.physicalPixels.width(), m.dpiX));
            j.pageHeight = wrap16(perInch(m.physicalPixels.height(), m.dpiY));
            j.printOffsetX = wrap16(perInch(m.offsetPixels.x(), m.dpiX));
            j.printOffsetY = wrap16(perInch(m.offsetPixels.y(), m.dpiY));
        } else {
            // A context without a sheet (a display): the job takes an A4 sheet from its corner.
            j.pageWidth = 4960;
            // 210 x 297 mm in page units: 210 * 600 / 25.4 = 4960.6 and 297 * 600 / 25.4 = 7015.7,
            // both cut to whole units.
            j.pageHeight = 7015;
            j.printOffsetX = j.printOffsetY = 0;
        }
    }
    j.pageCount = 0;
    j.pageClosed = 1;
    j.deviceDocOpen = 0;
    j.draw = DrawState{};
    j.draw.fontFace = QByteArray(kDefaultFace);
    j.reportCount = 0;
    clearJobCaches(j);
    previewJobChanged(s);
}

// Opens the chosen printer and creates its device with the job's paper settings.
std::int16_t createJobPrinterDC(int s) {
    PrintJob& j = job(s);
    PrinterCatalog& catalog = printerCatalog();
    if (!catalog.canOpen(j.printerName)) {
        showEngineError(s, kDriverNotLoaded);
        return kDriverNotLoaded;
    }
    j.printerOpen = true;
    // The printer's current settings are the base, and the job's choices are laid over them.
    // Orientation, paper size and a single copy are forced; colour, duplex and paper source
    // replace the printer's own values only when they are not 0.
    PrinterSettings settings = catalog.currentSettings(j.printerName).value_or(PrinterSettings{});
    settings.device = j.printerName;
    settings.driver = j.driverName;
    settings.port = j.portName;
    settings.orientation = j.orientation;
    settings.paperSize = j.paperSize;
    settings.copies = 1;
    if (j.colorMode != 0)
        settings.color = j.colorMode;
    if (j.duplexMode != 0)
        settings.duplex = j.duplexMode;
    // 256 is the custom size, which TV_Start makes from paper code 255. Only then do the caller's
    // width and length count.
    if (j.paperSize == 256) {
        settings.paperLength = j.paperLength;
        settings.paperWidth = j.paperWidth;
    }
    if (j.paperBin != 0)
        settings.source = j.paperBin;
    std::unique_ptr<OutputDevice> device = catalog.createDevice(settings);
    if (!device) {
        showEngineError(s, kDeviceContextFailed);
        return kDeviceContextFailed;
    }
    // The context owns the device from here on, and the job owns the context: TV_Start sets
    // ownsDeviceDC after this returns kOk, which makes releaseJobDevice delete it.
    j.deviceDC = new tv_dc_s{std::move(device), QFont()};
    return kOk;
}

// The printer entry that TV_Start's printer argument names; the default printer's when the
// argument is empty or names no listed printer.
QByteArray choosePrinterEntry(const QByteArray& wanted) {
    if (wanted.isEmpty())
        return printerEntry(0);
    // The argument may be either a full entry or the display name that TV_GetPrinterC gives for
    // it; in both cases the full entry is returned. The first empty entry ends the list.
    for (std::int32_t i = 0;; ++i) {
        const QByteArray entry = printerEntry(i);
        if (entry.isEmpty())
            return printerEntry(0);
        if (entry == wanted)
            return wanted;
        char display[128];
        const std::int32_t n = TV_GetPrinterC(i, display, sizeof display);
        if (n <= 0)
            return printerEntry(0);
        if (QByteArray(display, n) == wanted)
            return entry;
    }
}

void startDocument(int s) {
    PrintJob& j = job(s);
    if (j.deviceDC && j.deviceDC->device)
        j.deviceDC->device->startDocument(fromCp932(j.documentName));
}

// Stores the result in outputError, which TV_EndDoc reads before it releases the job. Without a
// device nothing was sent and outputError stays as it was.
DocumentResult endDocument(int s) {
    PrintJob& j = job(s);
    if (!j.deviceDC || !j.deviceDC->device)
        return {};
    const DocumentResult r = j.deviceDC->device->endDocument();
    j.outputError = r.code;
    return r;
}

// A document that did not reach its queue or file is reported as the engine's errors are: at
// once in its box (with the reason), and in lastError.
void reportDocument(int s, const DocumentResult& r) {
    if (r.code == kOk)
        return;
    job(s).lastError = r.code;
    showEngineError(s, r.code, r.reason);
}

void abortDocument(int s) {
    PrintJob& j = job(s);
    if (j.deviceDC && j.deviceDC->device)
        j.deviceDC->device->abortDocument();
}

// Destroys the recording as well as freeing the entry, so a page must be played or written before
// this call.
void freePageEntry(int index) {
    PageEntry& e = pageEntry(index);
    e.page.reset();
    e.pageJob = -1;
}

} // namespace

// Pages open lazily, at the first drawing call. The page's number is pageCount after the
// increment; TV_EndPage files the page under it and TV_AbortPage takes it back.
void openPage(int s) {
    PrintJob& j = job(s);
    if (!j.pageClosed)
        return;
    // Made first: a page that cannot be made leaves no page open.
    std::unique_ptr<PageRecord> recording = std::make_unique<PageRecord>();
    j.pageClosed = 0;
    j.pageCount = wrap16(j.pageCount + 1);
    j.pageDC = std::move(recording);
    previewJobChanged(s);
    // A new recording holds no font, colour, pen or brush yet. Marking them all dirty makes the
    // next drawing call select them again instead of relying on what the previous page had.
    j.draw.fontDirty = 1;
    j.draw.textColorDirty = 1;
    j.draw.penDirty = 1;
    j.draw.brushDirty = 1;
    j.draw.lastBrushStyle = -1;
    j.draw.lastBrushColor = -1;
}

PageRecord& page(PrintJob& j) {
    return *j.pageDC;
}

QPaintDevice* measuringDevice(PrintJob& j) {
    return j.deviceDC && j.deviceDC->device ? j.deviceDC->device->paintDevice() : nullptr;
}

// The screen context of a metafile job is told by deviceIsScreen, since TV_StartMetaFile does not
// set ownsDeviceDC. The pointer is cleared afterwards, so a second call does nothing.
void releaseJobDevice(int s) {
    PrintJob& j = job(s);
    if (j.deviceDC && (j.deviceIsScreen || j.ownsDeviceDC == 1))
        delete j.deviceDC;
    j.deviceDC = nullptr;
    j.deviceIsScreen = false;
}

void playPage(int s, int pageNumber) {
    PrintJob& j = job(s);
    if (!j.deviceDC || !j.deviceDC->device)
        return;
    // Viewport extent = the resolution, window extent = the zoom extent, window origin = the
    // printing offset: page units measured from the sheet's corner. A zero extent (a zoom
    // beyond 60000 percent) would divide by zero; the page is then played at true size.
    const double extentX = j.draw.zoomExtentX != 0 ? j.draw.zoomExtentX : 600;
    const double extentY = j.draw.zoomExtentY != 0 ? j.draw.zoomExtentY : 600;
    QTransform t;
    // QTransform applies the later call first: a point is moved by the offset in page units, then
    // scaled to dots. At 300 dpi with extent 600 and offset 100, x = 700 becomes (700 - 100) * 300
    // / 600 = 300.
    t.scale(j.dotsPerInchX / extentX, j.dotsPerInchY / extentY);
    t.translate(-j.printOffsetX, -j.printOffsetY);
    const int index = findPage(s, pageNumber);
    // A page missing from the table is played as an empty one, so the sheets after it keep their
    // places.
    if (index >= 0)
        j.deviceDC->device->playPage(*pageEntry(index).page, t);
    else
        j.deviceDC->device->playPage(PageRecord{}, t);
}

void printPageRange(int s, int first, int last) {
    PrintJob& j = job(s);
    if (first < 1)
        first = 1;
    if (last > j.pageCount)
        last = j.pageCount;
    if (last < 1)
        return;
    // The override cursor needs a QGuiApplication. Qt keeps these cursors on a stack, so the set
    // and the restore below must stay paired; the catch between them ensures that on failure too.
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    DocumentResult r;
    // Also run from the print-range dialog's button, where nothing may be thrown back into the
    // window system: a document that could not be drawn (no memory left) is cancelled and lost.
    try {
        startDocument(s);
        for (int p = first; p <= last; ++p)
            playPage(s, p);
        r = endDocument(s);
    } catch (...) {
        abortDocument(s);
        r = {kOutOfMemory, QString()};
        // Set by hand, because the exception may have come before endDocument could store a code.
        j.outputError = kOutOfMemory;
    }
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
    // Reported only after the cursor is restored, so that the error box does not open under the
    // wait cursor.
    reportDocument(s, r);
}

} // namespace tavrin

using namespace tavrin;

extern "C" {

int16_t TV_Start(void* ownerWindow, const char* documentName, const char* printer, int32_t flags,
                 int16_t paperWidth, int16_t paperLength) try {
    ensureApplication();
    std::int16_t result = kOk;
    // A job still open is ended and the new one starts all the same. The result 4 (kPrinting) then
    // tells of the ended job, not of a failed start.
    if (findJob() >= 0) {
        TV_AbortDoc();
        result = kPrinting;
    }
    const int s = claimFreeSlot();
    if (s < 0) {
        showEngineError(-1, kNoFreeSlot);
        return kNoFreeSlot;
    }
    PrintJob& j = job(s);
    claimFor(j, ownerWindow);
    setDocumentName(j, documentName);
    previewJobChanged(s);

    j.printerEntry = choosePrinterEntry(cut(cText(printer), 127));
    // From here on a failed start keeps its slot, so TV_LastError can still find the code. The
    // next start meets that job, ends it and returns 4.
    if (!splitPrinterString(j.printerEntry, j.printerName, j.driverName, j.portName)) {
        j.lastError = kPrinterUnusable;
        showEngineError(s, kPrinterUnusable);
        return kPrinterUnusable;
    }

    // Bits of flags: 0-7 paper, 8-11 bin, 12-13 colour, 14-15 duplex, 16 landscape, 17-18 output
    // mode. 0x50109 gives paper 9, bin 1, colour and duplex 0, orientation 2 and mode 2
    // (kModePrintEachPage). Two bits cannot express kModeMetaFile, which only TV_StartMetaFile
    // sets.
    const auto paper = static_cast<std::uint32_t>(flags) & 0xFF;
    j.paperSize = paper == 0 ? 9 : paper == 255 ? 256 : std::int16_t(paper);
    j.paperBin = std::int16_t((flags >> 8) & 0xF);
    j.colorMode = std::int16_t((flags >> 12) & 0x3);
    j.duplexMode = std::int16_t((flags >> 14) & 0x3);
    j.orientation = (flags >> 16) & 0x1 ? 2 : 1;
    j.outputMode = std::uint8_t((flags >> 17) & 0x3);
    j.paperWidth = paperWidth;
    j.paperLength = paperLength;

    if (const std::int16_t code = createJobPrinterDC(s); code != kOk) {
        j.lastError = code;
        return code;
    }
    j.ownsDeviceDC = 1;
    initJobDefaults(s);
    j.lastError = result;
    j.messagesOn = 1;
    return result;
} catch (...) {
    return tavrin::failedCall();
}

// Takes over the caller's context: once the job holds it, the job's end deletes it, so the caller
// must not pass it to TV_DeleteDC as well.
int16_t TV_StartDC(void* ownerWindow, tv_dc dc, const char* documentName, int32_t flags) try {
    ensureApplication();
    std::int16_t result = kOk;
    if (findJob() >= 0) {
        TV_AbortDoc();
        result = kPrinting;
    }
    // Checked before a slot is claimed, so unlike a failed TV_Start this leaves no job behind; a
    // job that was open has already been ended.
    if (!dc) {
        showEngineError(-1, kPrinterUnusable);
        return kPrinterUnusable;
    }
    const int s = claimFreeSlot();
    if (s < 0) {
        delete dc; // the job takes the context over; with no job it goes at once
        showEngineError(-1, kNoFreeSlot);
        return kNoFreeSlot;
    }
    PrintJob& j = job(s);
    claimFor(j, ownerWindow);
    setDocumentName(j, documentName);
    previewJobChanged(s);
    // Only the output mode is read from flags. Paper, bin, colour and duplex are not applied to a
    // context the caller made.
    j.outputMode = std::uint8_t((flags >> 17) & 0x3);
    j.deviceDC = dc;
    j.ownsDeviceDC = 1;
    initJobDefaults(s);
    j.lastError = result;
    j.messagesOn = 1;
    return result;
} catch (...) {
    return tavrin::failedCall();
}

int16_t TV_StartMetaFile(void* ownerWindow, int16_t width, int16_t height) try {
    ensureApplication();
    std::int16_t result = kOk;
    if (findJob() >= 0) {
        TV_AbortDoc();
        result = kPrinting;
    }
    const int s = claimFreeSlot();
    if (s < 0) {
        showEngineError(-1, kNoFreeSlot);
        return kNoFreeSlot;
    }
    PrintJob& j = job(s);
    claimFor(j, ownerWindow);
    // Gives the job something to measure text on; the finished pages go to the metafile writer,
    // not to this device.
    j.deviceDC = new tv_dc_s{makeScreenDevice(), QFont()};
    j.deviceIsScreen = true;
    // Tenths of a millimetre to page units, 254 of them to the inch: 2100 gives 2100 * 600 / 254 =
    // 4960.
    j.pageWidth = wrap16(width * 600 / 254);
    j.pageHeight = wrap16(height * 600 / 254);
    j.outputMode = kModeMetaFile;
    // Each job starts without a name, so TV_SetMetaFileName must be called before the first
    // TV_EndPage, or that page fails with 26.
    j.metaFileName.clear();
    initJobDefaults(s);
    j.lastError = result;
    j.messagesOn = 1;
    return result;
} catch (...) {
    return tavrin::failedCall();
}

// Moves the recording into the page table; the output mode then decides its fate. Preview,
// print-at-end and record-only pages stay there until the job ends, while the other two modes
// output the page now and free its entry.
void TV_EndPage(void) try {
    const int s = findJob();
    if (s < 0)
        return;
    PrintJob& j = job(s);
    if (j.pageClosed) {
        j.lastError = kEmptyPage;
        return;
    }
    j.lastError = kOk;
    j.pageClosed = 1;
    std::unique_ptr<PageRecord> finished = std::move(j.pageDC);
    int index = findFreePage();
    if (index < 0) // a full table grows rather than lose the page
        index = growPageTable();
    PageEntry& e = pageEntry(index);
    e.pageJob = std::int16_t(s);
    e.pageNumber = j.pageCount;
    e.page = std::move(finished);

    if (j.outputMode == kModePrintEachPage) {
        // An aborted page gives its number back, so the first page that is finished has number 1
        // and opens the document. deviceDocOpen then tells TV_EndDoc to end it or TV_AbortDoc to
        // cancel it.
        if (j.pageCount == 1) {
            startDocument(s);
            j.deviceDocOpen = 1;
        }
        playPage(s, j.pageCount);
        freePageEntry(index);
    } else if (j.outputMode == kModeMetaFile) {
        const MetaFileWriter& writer = metaFileWriter();
        const DocumentResult written = !j.metaFileName.isEmpty() && writer ? writer(s, *e.page, j.metaFileName)
                                                                           : DocumentResult{kFileNotCreated, QString()};
        // The job goes on after a lost page. The next TV_EndPage resets lastError, but outputError
        // keeps the code until TV_EndDoc passes it on.
        if (written.code != kOk) {
            j.lastError = written.code;
            j.outputError = written.code;
            showEngineError(s, written.code, written.reason);
        }
        freePageEntry(index);
    }
} catch (...) {
    tavrin::failedCall();
}

void TV_AbortPage(void) try {
    const int s = findJob();
    if (s < 0)
        return;
    PrintJob& j = job(s);
    if (j.pageClosed) {
        j.lastError = kEmptyPage;
        return;
    }
    j.pageClosed = 1;
    j.pageDC.reset();
    // Gives the number back: if page 3 is aborted, the next page opened is 3 again.
    j.pageCount = wrap16(j.pageCount - 1);
    previewJobChanged(s);
    j.lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

void TV_EndDoc(void) try {
    // Finishes a page still being recorded so that it is output too. With no page open it only
    // sets lastError.
    TV_EndPage();
    const int s = findJob();
    if (s < 0) {
        showEngineError(-1, kNoJob);
        return;
    }
    PrintJob& j = job(s);
    if (j.pageCount == 0) {
        TV_AbortDoc();
        return;
    }
    switch (j.outputMode) {
    case kModePreview:
        // The job stays open here, since the open preview still shows its pages.
        if (slot(s).slotPreview) {
            j.lastError = kPreviewOpen;
            showEngineError(s, kPreviewOpen);
            return;
        }
        if (const PreviewHook& preview = previewHook())
            preview(s);
        else // no preview window: the pages go to the printer, as the preview's print would
            printPageRange(s, 1, j.pageCount);
        break;
    case kModePrintAtEnd:
        printPageRange(s, 1, j.pageCount);
        break;
    default:
        if (j.deviceDocOpen) {
            // Cleared before the document is ended, so that TV_AbortDoc below does not cancel a
            // document already sent.
            j.deviceDocOpen = 0;
            reportDocument(s, endDocument(s));
        }
        break;
    }
    // Order matters: TV_AbortDoc finishes with setEndedJobError(kOk), so the code is read before
    // it and set after it.
    const std::int16_t lost = j.outputError;
    TV_AbortDoc();
    setEndedJobError(lost);
} catch (...) {
    tavrin::failedCall();
}

// The one way a job is torn down, also used by TV_EndDoc and by a start that finds a job open. The
// open page and the device document are given up first, while the device still exists.
void TV_AbortDoc(void) try {
    const int s = findJob();
    if (s < 0) {
        showEngineError(-1, kNoJob);
        return;
    }
    PrintJob& j = job(s);
    if (!j.pageClosed)
        TV_AbortPage();
    if (j.outputMode == kModePrintEachPage && j.deviceDocOpen) {
        abortDocument(s);
        j.deviceDocOpen = 0;
    }
    releaseJobDevice(s);
    clearJobCaches(j);
    for (int i = 0; i < pageTableSize(); ++i)
        if (pageEntry(i).page && pageEntry(i).pageJob == s)
            freePageEntry(i);
    j.reportMemory.reset();
    j.reportCount = 0;
    j.printerOpen = false;
    freeSlot(s);
    j.lastError = kOk;
    setEndedJobError(kOk);
} catch (...) {
    tavrin::failedCall();
}

void TV_SetMetaFileName(const char* fileName) try {
    PrintJob* j = currentJob();
    if (!j)
        return;
    // Read at each TV_EndPage, so the name may be changed between pages. A null or empty name
    // makes the next page fail with 26.
    j->metaFileName = cut(cText(fileName), 255);
    j->lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

// For a context never handed to TV_StartDC; null is allowed, as delete ignores it.
void TV_DeleteDC(tv_dc dc) try {
    delete dc;
} catch (...) {
    tavrin::failedCall();
}

} // extern "C"
