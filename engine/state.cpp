// The engine's state: one job slot, its job, the page table and the kept printer settings,
// created on first use and released when the application ends (no Qt object outlives it).

#include "engine/catalog.h"
#include "engine/job.h"
#include "engine/preview.h"
#include "engine/tavrin32.h"
#include "engine/wmfwriter.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tavrin {

namespace {

constexpr int kInitialPages = 2000;

struct Engine {
    JobSlot slot;
    PrintJob job;
    std::vector<PageEntry> pages;
    PrinterSetup setup;
    std::unique_ptr<PrinterCatalog> catalog;
    std::int16_t endedJobError = 0; // what the process's last TV_EndDoc lost
    Engine() { pages.resize(kInitialPages); }
};

struct Hooks {
    MessageHook message;
    PreviewHook preview;
    MetaFileWriter metaFileWriter;
};

// Held by pointer and freed when the application ends: a static destructor would run after
// Qt's own globals are gone.
Engine* g_engine = nullptr;
// The engine's own preview window and metafile writer until a test puts its own in. Made on first
// use: a program linking the engine's code may ask for them during its own static initialisation.
Hooks& hooks() {
    static Hooks h{{}, &runPreviewWindow, &writePlaceableMetaFile};
    return h;
}
bool g_cleanupRegistered = false;

// The widest an error box's text is laid out, in pixels (about 30 characters), before it takes a
// further line.
constexpr int kBoxTextWidth = 500;

// The text with each of its lines broken to lines no wider than `width` in `font`: where a line may
// break (after a blank, between Japanese characters), else anywhere (a long path), so that the box
// shows every character. `widest` is the width of the widest line.
QString brokenToWidth(const QString& text, const QFont& font, int width, int& widest) {
    QStringList lines;
    widest = 0;
    for (const QString& paragraph : text.split(u'\n')) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
            widest = std::max(widest, int(std::ceil(line.naturalTextWidth())) + 1);
        }
        layout.endLayout();
    }
    return lines.join(u'\n');
}

// An application the engine made for a plain C caller, ended when the process exits.
QApplication* g_ownApplication = nullptr;

void endOwnApplication() {
    delete g_ownApplication;
    g_ownApplication = nullptr;
}

void releaseAtApplicationEnd() {
    g_cleanupRegistered = false;
    releaseEngine();
}

Engine& engine() {
    if (!g_engine)
        g_engine = new Engine;
    if (!g_cleanupRegistered && QCoreApplication::instance()) {
        qAddPostRoutine(releaseAtApplicationEnd);
        g_cleanupRegistered = true;
    }
    return *g_engine;
}

} // namespace

void ensureApplication() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "tavrin32";
        static char* argv[] = {name, nullptr};
        g_ownApplication = new QApplication(argc, argv);
        std::atexit(endOwnApplication);
    }
    engine();
}

void releaseEngine() {
    if (!g_engine)
        return;
    Engine& e = *g_engine;
    if (e.slot.slotProcess != 0) {
        PrintJob& j = e.job;
        j.pageDC.reset();
        releaseJobDevice(0);
        j.reportMemory.reset();
        j.reportCount = 0;
        j.printerOpen = false;
        e.slot.slotProcess = 0;
    }
    delete g_engine;
    g_engine = nullptr;
}

int findJob() {
    if (!g_engine)
        return -1;
    return g_engine->slot.slotProcess == QCoreApplication::applicationPid() ? 0 : -1;
}

int claimFreeSlot() {
    Engine& e = engine();
    if (e.slot.slotProcess != 0)
        return -1;
    e.slot.slotProcess = QCoreApplication::applicationPid();
    e.endedJobError = kOk;
    return 0;
}

void setEndedJobError(std::int16_t code) {
    engine().endedJobError = code;
}

void freeSlot(int index) {
    if (index == 0)
        engine().slot.slotProcess = 0;
}

PrintJob& job(int) {
    return engine().job;
}

PrintJob* currentJob() {
    const int s = findJob();
    return s < 0 ? nullptr : &job(s);
}

JobSlot& slot(int) {
    return engine().slot;
}

int findPreviewJob(const QWidget* window) {
    if (!g_engine || !window)
        return -1;
    return g_engine->slot.slotPreview == window ? 0 : -1;
}

int findFreePage() {
    const auto& pages = engine().pages;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (!pages[i].page)
            return int(i);
    return -1;
}

int findPage(int slotIndex, int pageNumber) {
    const auto& pages = engine().pages;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].page && pages[i].pageJob == slotIndex && pages[i].pageNumber == pageNumber)
            return int(i);
    return -1;
}

int growPageTable() {
    auto& pages = engine().pages;
    pages.emplace_back();
    return int(pages.size()) - 1;
}

PageEntry& pageEntry(int index) {
    return engine().pages[std::size_t(index)];
}

int pageTableSize() {
    return int(engine().pages.size());
}

PrinterSetup& printerSetup() {
    return engine().setup;
}

PrinterCatalog& printerCatalog() {
    Engine& e = engine();
    if (!e.catalog)
        e.catalog = makeSystemCatalog();
    return *e.catalog;
}

void setPrinterCatalog(std::unique_ptr<PrinterCatalog> catalog) {
    engine().catalog = std::move(catalog);
}

QWidget* windowOver(QWidget* owner) {
    QWidget* modal = qApp != nullptr ? QApplication::activeModalWidget() : nullptr;
    if (modal != nullptr && modal->isVisible()) {
        for (const QWidget* w = owner != nullptr ? owner->window() : nullptr; w != nullptr;
             w = w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr)
            if (w == modal)
                return owner; // the owner lies over it
        return modal;
    }
    if (owner == nullptr && qApp != nullptr)
        return QApplication::activeWindow();
    return owner;
}

void showEngineError(int slotIndex, std::int16_t code) {
    showEngineError(slotIndex, code, QString());
}

void showEngineError(int slotIndex, std::int16_t code, const QString& reason) {
    QWidget* owner = nullptr;
    if (slotIndex >= 0) {
        const PrintJob& j = job(slotIndex);
        if (!j.messagesOn)
            return;
        owner = j.ownerWindow;
    }
    // Over whatever modal window is open above the job's owner (its preview, the print-range
    // dialog): a box beneath it could not be answered, and once closed would leave the owner in
    // front of the preview.
    owner = windowOver(owner);
    const QString caption = QStringLiteral("ERROR%1 - Tavrine Reports").arg(code);
    QString text = fromCp932(QByteArray(errorText(code)));
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    if (hooks().message) {
        hooks().message(owner, caption, text);
        return;
    }
    ensureApplication();
    makeErrorBox(owner, caption, text)->exec();
}

std::unique_ptr<QMessageBox> makeErrorBox(QWidget* owner, const QString& caption, const QString& text) {
    auto box =
        std::make_unique<QMessageBox>(QMessageBox::Critical, caption, QString(), QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText); // a reason from a queue or a file name is no markup
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    // Lines no wider than the box may be on the screen, beside its icon, margins and frame.
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const int room = std::min(kBoxTextWidth, (screen ? screen->availableGeometry().width() : 1024) - 200);
    int widest = 0;
    box->setText(brokenToWidth(text, label ? label->font() : box->font(), room, widest));
    // The box no narrower than its caption in the title bar, beside the frame's icon and buttons
    // (about 130 pixels; the box's own icon column, about 70, stands beside the text), and as wide
    // as its widest line: a minimum the box's own sizing takes in place of the text's width.
    if (label)
        label->setMinimumWidth(std::max(box->fontMetrics().horizontalAdvance(caption) + 130 - 70, widest));
    return box;
}

void setMessageHook(MessageHook hook) {
    hooks().message = std::move(hook);
}

void setPreviewHook(PreviewHook hook) {
    hooks().preview = std::move(hook);
}

const PreviewHook& previewHook() {
    return hooks().preview;
}

void setMetaFileWriter(MetaFileWriter writer) {
    hooks().metaFileWriter = std::move(writer);
}

const MetaFileWriter& metaFileWriter() {
    return hooks().metaFileWriter;
}

char* newString(const QByteArray& bytes) {
    const auto n = static_cast<std::uint32_t>(bytes.size());
    auto* block = static_cast<char*>(std::malloc(std::size_t(n) + 5));
    if (!block)
        return nullptr;
    std::memcpy(block, &n, 4);
    std::memcpy(block + 4, bytes.constData(), n);
    block[4 + n] = '\0';
    return block + 4;
}

std::int16_t failedCall() noexcept {
    try {
        if (PrintJob* j = currentJob())
            j->lastError = kOutOfMemory;
    } catch (...) {
    }
    return kOutOfMemory;
}

std::int32_t failedText(char* buffer, std::int32_t size) noexcept {
    failedCall();
    if (buffer && size > 0)
        buffer[0] = '\0';
    return 0;
}

} // namespace tavrin

using namespace tavrin;

extern "C" {

int16_t TV_LastError(void) try {
    const PrintJob* j = currentJob();
    if (j)
        return j->lastError;
    // A job whose output was lost keeps saying so after its end, until the next start.
    const std::int16_t lost = g_engine ? g_engine->endedJobError : std::int16_t(kOk);
    return lost != kOk ? lost : std::int16_t(kNoJob);
} catch (...) {
    return tavrin::failedCall();
}

const char* TV_GetErrMsgC(int32_t code) try {
    return errorText(code);
} catch (...) {
    tavrin::failedCall();
    return "";
}

tv_string TV_GetErrMsg(int16_t code) try {
    return newString(QByteArray(errorText(code)));
} catch (...) {
    tavrin::failedCall();
    return nullptr;
}

void TV_FreeString(tv_string s) try {
    if (s)
        std::free(s - 4);
} catch (...) {
    tavrin::failedCall();
}

} // extern "C"
