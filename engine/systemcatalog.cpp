// The system's printers: CUPS queues through QPrinterInfo, drawn through QPrinter and handed to
// the spooler by the CUPS client library.

#include "engine/catalog.h"
#include "engine/job.h"
#include "engine/outputtexts.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace tavrin {

namespace {

struct PaperCode {
    std::int16_t code;
    QPageSize::PageSizeId id;
};

constexpr PaperCode kPapers[] = {
    {1, QPageSize::Letter}, {5, QPageSize::Legal}, {8, QPageSize::A3},     {9, QPageSize::A4},
    {11, QPageSize::A5},    {12, QPageSize::JisB4}, {13, QPageSize::JisB5}, {70, QPageSize::A6},
};

struct SourceCode {
    std::int16_t code;
    QPrinter::PaperSource source;
};

constexpr SourceCode kSources[] = {
    {1, QPrinter::Upper},          {2, QPrinter::Lower},          {3, QPrinter::Middle},
    {4, QPrinter::Manual},         {5, QPrinter::Envelope},       {6, QPrinter::EnvelopeManual},
    {7, QPrinter::Auto},           {8, QPrinter::Tractor},        {9, QPrinter::SmallFormat},
    {10, QPrinter::LargeFormat},   {11, QPrinter::LargeCapacity}, {14, QPrinter::Cassette},
    {15, QPrinter::FormSource},
};

std::int16_t paperCodeOf(const QPageSize& size) {
    for (const PaperCode& p : kPapers)
        if (p.id == size.id())
            return p.code;
    return 9;
}

QByteArray entryFor(const QString& queue) {
    const QByteArray name = toCp932(queue);
    return name + ",CUPS," + name + ':';
}

void applySettings(QPrinter& printer, const PrinterSettings& s) {
    if (s.paperSize == 256 && s.paperWidth > 0 && s.paperLength > 0) {
        printer.setPageSize(QPageSize(QSizeF(s.paperWidth / 10.0, s.paperLength / 10.0), QPageSize::Millimeter));
    } else {
        for (const PaperCode& p : kPapers)
            if (p.code == s.paperSize)
                printer.setPageSize(QPageSize(p.id));
    }
    printer.setPageOrientation(s.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(s.copies > 0 ? s.copies : 1);
    if (s.color == 1)
        printer.setColorMode(QPrinter::GrayScale);
    else if (s.color == 2)
        printer.setColorMode(QPrinter::Color);
    if (s.duplex == 1)
        printer.setDuplex(QPrinter::DuplexNone);
    else if (s.duplex == 2)
        printer.setDuplex(QPrinter::DuplexLongSide);
    else if (s.duplex == 3)
        printer.setDuplex(QPrinter::DuplexShortSide);
    for (const SourceCode& c : kSources)
        if (c.code == s.source)
            printer.setPaperSource(c.source);
}

void readSettings(const QPrinter& printer, PrinterSettings& s) {
    const QByteArray name = toCp932(printer.printerName());
    s.device = name;
    s.driver = "CUPS";
    s.port = name + ':';
    s.isDefault = printer.printerName() == QPrinterInfo::defaultPrinterName();
    const QPageLayout layout = printer.pageLayout();
    s.orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    if (layout.pageSize().id() == QPageSize::Custom) {
        const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
        s.paperSize = 256;
        s.paperWidth = wrap16(truncateToInt64(mm.width() * 10 + 0.5));
        s.paperLength = wrap16(truncateToInt64(mm.height() * 10 + 0.5));
    } else {
        s.paperSize = paperCodeOf(layout.pageSize());
    }
    s.copies = std::int16_t(printer.copyCount());
    s.color = printer.colorMode() == QPrinter::GrayScale ? 1 : 2;
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide: s.duplex = 2; break;
    case QPrinter::DuplexShortSide: s.duplex = 3; break;
    default: s.duplex = 1; break;
    }
}

// Whether the queue is stopped, and why, as its print server says: the message it was stopped with,
// else the keywords of its state. A stopped queue takes a document and holds it unprinted until
// someone starts it again; none when it prints or cannot be asked.
std::optional<QString> stoppedBecause(const QString& queue) {
    // The queue itself, not an instance of it ("queue/instance").
    const QByteArray name = queue.section(u'/', 0, 0).toUtf8();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     name.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const kWanted[] = {"printer-state", "printer-state-message", "printer-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"); // takes the request
    if (!response)
        return std::nullopt;
    std::optional<QString> why;
    if (ippGetInteger(ippFindAttribute(response, "printer-state", IPP_TAG_ENUM), 0) == IPP_PSTATE_STOPPED) {
        const QString message = QString::fromUtf8(
            ippGetString(ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT), 0, nullptr));
        QStringList keywords;
        ipp_attribute_t* reasons = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
        for (int i = 0; i < ippGetCount(reasons); ++i)
            keywords << QString::fromUtf8(ippGetString(reasons, i, nullptr));
        why = outputtext::stopReason(message, keywords);
    }
    ippDelete(response);
    return why;
}

// Hands a finished document (a PDF file) to the queue, with the options Qt's own print engine
// gives a queue for the same settings. A queue that refuses it (rejecting jobs, gone) is reported
// with the reason the print server gives. A stopped queue is not given it: the queue would hold it
// unseen and print it whenever it is started again, perhaps long after, when nobody waits for
// it; the document is reported lost, with the queue's state and reason, as a refused one is.
DocumentResult spool(const QPrinter& printer, const QString& file, const QString& title) {
    if (const std::optional<QString> why = stoppedBecause(printer.printerName()))
        return {kPrinterUnusable, outputtext::queueStopped(printer.printerName(), *why)};
    const QPageLayout layout = printer.pageLayout();
    cups_option_t* options = nullptr;
    int count = cupsAddOption("media", layout.pageSize().key().toUtf8().constData(), 0, &options);
    if (printer.copyCount() > 1) {
        count = cupsAddOption("copies", QByteArray::number(printer.copyCount()).constData(), count, &options);
        if (printer.collateCopies())
            count = cupsAddOption("Collate", "True", count, &options);
    }
    const char* sides = "one-sided";
    if (printer.duplex() == QPrinter::DuplexLongSide)
        sides = "two-sided-long-edge";
    else if (printer.duplex() == QPrinter::DuplexShortSide)
        sides = "two-sided-short-edge";
    count = cupsAddOption("sides", sides, count, &options);
    if (layout.orientation() == QPageLayout::Landscape)
        count = cupsAddOption("landscape", "", count, &options);
    const int id = cupsPrintFile(printer.printerName().toUtf8().constData(), QFile::encodeName(file).constData(),
                                 title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (id != 0)
        return {};
    return {kPrinterUnusable,
            printer.printerName() + QStringLiteral(": ") + outputtext::refusal(cupsLastError())};
}

// Whether the PDF file was written to its end: a write that failed on the way (a full disk)
// leaves a file without its closing trailer, which no reader would take.
bool wholePdf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 8)
        return false;
    f.seek(std::max<qint64>(0, f.size() - 64));
    return f.readAll().contains("%%EOF");
}

// Why a file could not be written whole, in the engine's words. Qt's PDF writer does not say why
// its writes failed; a write at the end of the same file is tried (a full disk or quota refuses it
// as it refused the writer's); empty when that write goes through.
QString whyNotWritten(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return outputtext::fileFailure(errno);
    const char block[4096] = {};
    QString why;
    for (int written = 0; why.isEmpty() && written < 16 * int(sizeof block);) {
        const ssize_t n = ::write(fd, block, sizeof block);
        if (n < 0 && errno != EINTR)
            why = outputtext::fileFailure(errno);
        else if (n == 0)
            break;
        else if (n > 0)
            written += int(n);
    }
    if (why.isEmpty() && ::fsync(fd) != 0)
        why = outputtext::fileFailure(errno);
    ::close(fd);
    return why;
}

// A printer. Each document is drawn into a PDF file of its own and only handed on when it ends:
// to the queue, or to the printer's output file (a PDF printer). An aborted document is thrown
// away unseen, so nothing of it prints; a print engine that spools whatever was drawn when its
// painter ends could not promise that. A file printer's document is drawn under a temporary name
// beside its target and takes the target's name only when it is whole: a failure leaves the file
// that was there as it was.
class PrinterDevice : public OutputDevice {
public:
    explicit PrinterDevice(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}
    ~PrinterDevice() override { abortDocument(); }

    DeviceMetrics metrics() const override {
        DeviceMetrics m;
        m.dpiX = printer_->logicalDpiX();
        m.dpiY = printer_->logicalDpiY();
        const QRectF paper = printer_->paperRect(QPrinter::DevicePixel);
        const QRectF page = printer_->pageRect(QPrinter::DevicePixel);
        m.physicalPixels = paper.size().toSize();
        m.offsetPixels = page.topLeft().toPoint();
        m.printablePixels = page.size().toSize();
        return m;
    }
    QPaintDevice* paintDevice() override { return printer_.get(); }

    void startDocument(const QString& documentName) override {
        if (painter_)
            return;
        startFailure_.reset();
        const QString target = fileTarget();
        auto file = std::make_unique<QTemporaryFile>(
            target.isEmpty() ? QDir::temp().filePath(QStringLiteral("tavrin32-XXXXXX.pdf"))
                             : QFileInfo(target).absolutePath() + QStringLiteral("/.") +
                                   QFileInfo(target).fileName() + QStringLiteral(".XXXXXX"));
        if (!file->open()) {
            startFailure_ = failure(outputtext::fileFailure(errno));
            return;
        }
        file->close(); // the name stays ours until the file object goes
        // The same sheet, margins and resolution as the printer: the page maps as it measured.
        document_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        document_->setOutputFormat(QPrinter::PdfFormat);
        document_->setOutputFileName(file->fileName());
        document_->setResolution(printer_->resolution());
        document_->setPageLayout(printer_->pageLayout());
        document_->setColorMode(printer_->colorMode());
        document_->setDocName(documentName);
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(document_.get())) {
            painter_.reset();
            document_.reset();
            startFailure_ = failure(whyNotWritten(file->fileName()));
            return;
        }
        spoolFile_ = std::move(file);
        title_ = documentName;
        firstPage_ = true;
    }
    void playPage(const PageRecord& page, const QTransform& pageToDevice) override {
        if (!painter_)
            return;
        if (!firstPage_)
            document_->newPage();
        firstPage_ = false;
        page.replay(*painter_, pageToDevice);
    }
    DocumentResult endDocument() override {
        if (!painter_) {
            const DocumentResult r = startFailure_.value_or(DocumentResult{});
            startFailure_.reset();
            return r;
        }
        const bool drawn = painter_->end();
        painter_.reset();
        document_.reset();
        const std::unique_ptr<QTemporaryFile> file = std::move(spoolFile_);
        if (!drawn || !wholePdf(file->fileName()))
            return failure(whyNotWritten(file->fileName()));
        if (printer_->outputFormat() == QPrinter::NativeFormat)
            return spool(*printer_, file->fileName(), title_);
        const QString target = fileTarget();
        if (::rename(QFile::encodeName(file->fileName()).constData(), QFile::encodeName(target).constData()) != 0)
            return failure(outputtext::fileFailure(errno));
        file->setAutoRemove(false); // it is the target now
        return {};
    }
    void abortDocument() override {
        startFailure_.reset();
        if (!painter_)
            return;
        painter_->end();
        painter_.reset();
        document_.reset();
        spoolFile_.reset(); // removes what was drawn
    }

private:
    // The file a PDF printer writes; empty for a queue.
    QString fileTarget() const {
        return printer_->outputFormat() == QPrinter::NativeFormat ? QString() : printer_->outputFileName();
    }
    // The document could not be written: the file it was for, and why when that is known.
    DocumentResult failure(const QString& why) const {
        const QString target = fileTarget();
        QString reason = target.isEmpty() ? QDir::tempPath() : target;
        if (!why.isEmpty())
            reason += QStringLiteral(": ") + why;
        return {kFileNotCreated, reason};
    }

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPrinter> document_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<QTemporaryFile> spoolFile_;
    std::optional<DocumentResult> startFailure_;
    QString title_;
    bool firstPage_ = true;
};

class SystemCatalog : public PrinterCatalog {
public:
    QByteArray defaultEntry() override {
        const QString name = QPrinterInfo::defaultPrinterName();
        return name.isEmpty() ? QByteArray() : entryFor(name);
    }
    std::vector<std::pair<QByteArray, QByteArray>> devices() override {
        std::vector<std::pair<QByteArray, QByteArray>> out;
        for (const QString& name : QPrinterInfo::availablePrinterNames()) {
            const QByteArray queue = toCp932(name);
            out.emplace_back(queue, "CUPS," + queue + ':');
        }
        return out;
    }
    bool canOpen(const QByteArray& name) override {
        return !name.isEmpty() && !QPrinterInfo::printerInfo(fromCp932(name)).isNull();
    }
    std::optional<PrinterSettings> currentSettings(const QByteArray& name) override {
        const QPrinterInfo info = QPrinterInfo::printerInfo(fromCp932(name));
        if (info.isNull())
            return std::nullopt;
        QPrinter printer(info, QPrinter::HighResolution);
        PrinterSettings s;
        readSettings(printer, s);
        s.copies = 1;
        return s;
    }
    std::unique_ptr<OutputDevice> createDevice(const PrinterSettings& s) override {
        const QPrinterInfo info = QPrinterInfo::printerInfo(fromCp932(s.device));
        if (info.isNull())
            return nullptr;
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (!printer->isValid())
            return nullptr;
        applySettings(*printer, s);
        return makePrinterDevice(std::move(printer));
    }
    bool setupDialog(QWidget* owner, PrinterSettings& s) override {
        QPrinterInfo info = QPrinterInfo::printerInfo(fromCp932(s.device));
        if (info.isNull())
            info = QPrinterInfo::defaultPrinter();
        QPrinter printer(info, QPrinter::HighResolution);
        applySettings(printer, s);
        QPrintDialog dialog(&printer, owner);
        dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        readSettings(printer, s);
        return true;
    }
};

} // namespace

std::unique_ptr<OutputDevice> makePrinterDevice(std::unique_ptr<QPrinter> printer) {
    return std::make_unique<PrinterDevice>(std::move(printer));
}

std::unique_ptr<PrinterCatalog> makeSystemCatalog() {
    return std::make_unique<SystemCatalog>();
}

} // namespace tavrin
