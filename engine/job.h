#pragma once
// The engine's state: one job slot, its PrintJob, the page table and the process-wide printer
// settings, with what the drawing, text, picture and layout code needs of them.
// All of it is used from the caller's one thread.

#include "engine/device.h"
#include "engine/pagerecord.h"
#include "engine/picturecache.h"
#include "engine/tavrin32.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMessageBox;
class QWidget;

namespace tavrin {

// Error codes (texts in errors.cpp, errorText()).
enum : std::int16_t {
    kOk = 0,
    kNoJob = 1,
    kEmptyPage = 2,
    kEmptyProject = 3,
    kPrinting = 4,
    kNoFreeSlot = 11,
    kPrinterUnusable = 12,
    kDriverNotLoaded = 13,
    kDriverUnsupported = 14,
    kDeviceContextFailed = 15,
    kPreviewOpen = 17,
    kReportNotOpened = 18,
    kReportReadFailed = 19,
    kOutOfMemory = 20,
    kReportNotLoaded = 21,
    kNoSuchObject = 22,
    kWrongObjectKind = 23,
    kPictureNotOpened = 24,
    kPictureReadFailed = 25,
    kFileNotCreated = 26,
};

// The text of an error code, CP932, NUL-terminated and owned by the engine ("" outside 0-29).
const char* errorText(std::int32_t code);

// OutputMode of a job.
enum : std::uint8_t {
    kModePreview = 0,
    kModePrintAtEnd = 1,
    kModePrintEachPage = 2,
    kModeRecordOnly = 3,
    kModeMetaFile = 9,
};

// Cached logical fonts of a job (32 slots, replaced in turn).
struct FontCache {
    int next = 0;
    std::array<std::optional<FontRecord>, 32> fonts;
};

// Cached pens of a job (32 slots, replaced in turn); width in 1/300 inch.
struct PenCacheEntry {
    std::int16_t style = 0;
    std::int16_t width = 0;
    std::int32_t color = 0;
};
struct PenCache {
    int next = 0;
    std::array<std::optional<PenCacheEntry>, 32> pens;
};

// The drawing state of a job: margins, scale, zoom, font, pen, brush. Layout playback copies
// it aside and back.
struct DrawState {
    std::int16_t marginX = 0; // 1/300 inch
    std::int16_t marginY = 0;
    std::int16_t scaleX = 0; // 0 = millimetres, n = n/300 inch
    std::int16_t scaleY = 0;
    std::int16_t zoomExtentX = 600;
    std::int16_t zoomExtentY = 600;
    QByteArray fontFace; // CP932, at most 31 bytes; starts as "ＭＳ 明朝"
    std::int16_t fontHeight = 30; // 1/300 inch
    std::int16_t fontWidth = 0;
    std::int16_t fontWeight = 400;
    std::uint8_t fontItalic = 0;
    std::uint8_t fontUnderline = 0;
    std::uint8_t fontStrikeOut = 0;
    std::int32_t textColor = 0;
    std::int32_t fontDirty = 1;
    std::int32_t textColorDirty = 1;
    std::int16_t fontStyle = 0;
    std::int16_t penStyle = 0;
    std::int16_t penWidth = 0;
    std::int32_t penColor = 0;
    std::int16_t brushStyle = 0;
    std::int32_t brushColor = 0xFFFFFF;
    std::int32_t penDirty = 1;
    std::int16_t penCode = 0;
    std::int16_t lastBrushStyle = -1;
    std::int32_t lastBrushColor = -1;
    std::int32_t brushDirty = 1;
};

struct PrintJob {
    QWidget* ownerWindow = nullptr;
    QByteArray documentName; // at most 31 bytes
    QByteArray printerEntry; // at most 127 bytes
    QByteArray printerName;  // at most 63 bytes
    QByteArray driverName;   // at most 15 bytes
    QByteArray portName;     // at most 63 bytes
    std::unique_ptr<PageRecord> pageDC; // the page being recorded; null when none
    tv_dc deviceDC = nullptr;
    bool deviceIsScreen = false; // metafile job: deviceDC is the screen's, released not deleted
    std::int32_t ownsDeviceDC = 0;
    std::int16_t lastError = 0;
    std::int16_t messagesOn = 0;
    bool printerOpen = false; // the printer handle of TV_Start
    QByteArray metaFileName;  // at most 255 bytes
    std::int16_t paperSize = 9;
    std::int16_t orientation = 1;
    std::uint8_t outputMode = kModePreview;
    std::int16_t paperBin = 0;
    std::int16_t colorMode = 0;
    std::int16_t duplexMode = 0;
    std::int16_t paperWidth = 0;  // 0.1 mm
    std::int16_t paperLength = 0; // 0.1 mm
    std::int16_t pageWidth = 0;   // page units
    std::int16_t pageHeight = 0;
    std::int16_t dotsPerInchX = 0;
    std::int16_t dotsPerInchY = 0;
    std::int16_t printOffsetX = 0; // page units
    std::int16_t printOffsetY = 0;
    std::int16_t pageCount = 0;
    std::uint8_t pageClosed = 1;
    std::int16_t previewPage = 1;
    std::int16_t previewZoom = 100;
    std::int16_t previewScrollX = -1000;
    std::int16_t previewScrollY = -1000;
    std::int16_t previewOriginX = 0;
    std::int16_t previewOriginY = 0;
    DrawState draw;
    std::int32_t deviceDocOpen = 0;
    // The code of the last output lost (a document the queue refused or its file could not be
    // written, a metafile page not written); 0 while everything went where it was to go.
    std::int16_t outputError = 0;
    // The loaded layout: its body, object count and origin (1/300 inch).
    std::int16_t reportCount = 0;
    std::int16_t reportOffsetX = 0;
    std::int16_t reportOffsetY = 0;
    std::optional<QByteArray> reportMemory; // none = no block held
    std::int16_t metaSourceOriginX = 0, metaSourceOriginY = 0;
    std::int16_t metaSourceExtentX = 0, metaSourceExtentY = 0;
    std::int16_t metaTargetOriginX = 0, metaTargetOriginY = 0;
    std::int16_t metaTargetExtentX = 0, metaTargetExtentY = 0;
    FontCache fontCache;
    PenCache penCache;
    // The pictures the job's pages draw, each decoded once (emptied when the job starts and ends).
    PictureCache pictures;
};

// One entry of the page table. Free when `page` is null.
struct PageEntry {
    std::int16_t pageJob = -1;
    std::int16_t pageNumber = 0;
    std::unique_ptr<PageRecord> page;
};

struct JobSlot {
    std::int64_t slotProcess = 0; // 0 = free
    QWidget* slotPreview = nullptr;
};

// --- Finding the job -------------------------------------------------------------------

// The slot of the calling process's job, or -1. The engine lives in one process and is
// called from one thread, so this is slot 0 while a job is open.
int findJob();
// The job of a slot (0); valid while the slot is claimed.
PrintJob& job(int slot);
// The calling process's job, or null.
PrintJob* currentJob();
JobSlot& slot(int index);
int findPreviewJob(const QWidget* window);

// --- Pages -----------------------------------------------------------------------------

// Opens a new page when none is being recorded. Every drawing call starts with it.
void openPage(int slot);
// The page being recorded (openPage first).
PageRecord& page(PrintJob& j);
// The first free page-table entry, or -1; the entry of (slot, page number), or -1.
int findFreePage();
int findPage(int slot, int pageNumber);
PageEntry& pageEntry(int index);
// Number of entries in the page table (it grows past 2000 rather than drop pages).
int pageTableSize();
// Prints pages first..last of the slot's job as one document on its device.
void printPageRange(int slot, int first, int last);
void playPage(int slot, int pageNumber);

// --- Units -----------------------------------------------------------------------------

// User coordinate to page coordinate (1/600 inch), margin included, 16-bit as recorded.
std::int16_t toDeviceX(const PrintJob& j, float x);
std::int16_t toDeviceY(const PrintJob& j, float y);
// Truncation toward zero to 64 bits without undefined behaviour (out of range and NaN give 0,
// whose low bits are what the 16- and 32-bit wraps keep), and those wraps.
std::int64_t truncateToInt64(long double v);
inline std::int16_t wrap16(std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }
inline std::int32_t wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// --- Devices ---------------------------------------------------------------------------

// The paint device that text is measured on: the job's deviceDC (null when a failed start
// left the job without one).
QPaintDevice* measuringDevice(PrintJob& j);

// --- Errors ----------------------------------------------------------------------------

// The window a box or window of the engine opened over `owner` belongs to: the topmost modal
// window of the process when one is open that `owner` does not lie over; else `owner`, or the
// active window when there is none.
QWidget* windowOver(QWidget* owner);

// Shows error `code` at once in the box "ERROR<code> - Tavrine Reports" with the code's text:
// with slot -1 without owner; with a slot only when its messagesOn is set, owned by its
// ownerWindow; either over the topmost modal window when one is open above (windowOver). Does
// not store the code.
void showEngineError(int slot, std::int16_t code);
// The same with a second line: the reason of an output that was lost (the queue's refusal, the
// file that could not be written).
void showEngineError(int slot, std::int16_t code, const QString& reason);

// The box showEngineError shows when no hook is set: a critical message box with the text broken
// into lines that fit on the screen and no narrower than its caption (a test lays it out unshown).
std::unique_ptr<QMessageBox> makeErrorBox(QWidget* owner, const QString& caption, const QString& text);

// The box shown by showEngineError. Default: a modal critical message box. Tests replace it
// (and must, as a modal box in an offscreen test never returns).
using MessageHook = std::function<void(QWidget* owner, const QString& caption, const QString& text)>;
void setMessageHook(MessageHook hook); // empty = the default box

// What an export does when its work threw (no memory left, above all): the caller's job, if it
// has one, keeps error 20, which the exports that give a code return. No exception of C++ leaves
// the engine's C interface.
std::int16_t failedCall() noexcept;
// The same for an export that copies a text into the caller's buffer: an empty text, length 0.
std::int32_t failedText(char* buffer, std::int32_t size) noexcept;

// --- Hooks set by other parts of the engine --------------------------------------------

// The preview window: runs modally for the slot and returns when the user closes it. Without
// one, a preview job prints all its pages at TV_EndDoc.
using PreviewHook = std::function<void(int slot)>;
void setPreviewHook(PreviewHook hook);
// The writer of a metafile job's page files: code 0 when the file was written whole, else the
// error code of the lost page and why (the reason shown below the error's text; "" when there is
// none). Without one, every finished page of a metafile job fails with 26.
using MetaFileWriter = std::function<DocumentResult(int slot, const PageRecord& page, const QByteArray& fileName)>;
void setMetaFileWriter(MetaFileWriter writer);

// --- Text ------------------------------------------------------------------------------

// CP932 (Windows-31J) to and from UTF-16. Unmappable characters become "〓" on the way out.
QString fromCp932(const QByteArray& bytes);
QByteArray toCp932(const QString& text);
// The NUL-terminated C text as bytes (a null pointer gives "").
QByteArray cText(const char* text);
// The first `limit` bytes of `bytes`.
QByteArray cut(const QByteArray& bytes, int limit);

// Makes sure a QApplication exists (a plain C caller gets one on its thread).
void ensureApplication();

// --- Inside the engine -----------------------------------------------------------------

// Releases every job, page and kept setting, as unloading the library does.
void releaseEngine();
// Claims the free slot for the calling process: its index, or -1 when none is free. A claim
// forgets what the last ended job lost.
int claimFreeSlot();
// What TV_LastError gives after TV_EndDoc has released a job whose output was lost (0: nothing
// was, and it gives 1 as for no job).
void setEndedJobError(std::int16_t code);
void freeSlot(int index);
// Adds an entry to the full page table and gives its index.
int growPageTable();
// Releases the job's device context as the end of a job does.
void releaseJobDevice(int slot);
const PreviewHook& previewHook();
const MetaFileWriter& metaFileWriter();
// A string block for the C interface (see tavrin32.h), freed by TV_FreeString.
char* newString(const QByteArray& bytes);

} // namespace tavrin
