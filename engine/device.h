#pragma once
// What a job draws on (its device context): a printer, a caller's context, the screen of a
// metafile job, or a recording device in tests. The engine's tv_dc handle wraps one.

#include "engine/pagerecord.h"

#include <QFont>
#include <QImage>
#include <QTransform>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QPaintDevice;
class QPrinter;

namespace tavrin {

struct DeviceMetrics {
    int dpiX = 600; // logical pixels per inch
    int dpiY = 600;
    bool hasPage = true;   // false: the device knows no sheet (screen); sizes below are 0
    QSize physicalPixels;  // whole sheet, device pixels
    QPoint offsetPixels;   // non-printable left and top edge, device pixels
    QSize printablePixels; // printable area, device pixels
};

// What became of a document: code 0 when it went where it was to go (the queue took it, the
// file holds it whole); else the engine's error code for the loss and the reason in the words of
// whatever refused it (the file system, the print queue).
struct DocumentResult {
    std::int16_t code = 0;
    QString reason;
};

class OutputDevice {
public:
    virtual ~OutputDevice() = default;
    virtual DeviceMetrics metrics() const = 0;
    // The paint device that text is measured on (its resolution is metrics()'s).
    virtual QPaintDevice* paintDevice() = 0;
    // A document on the device, as a spooler takes it. A start that fails is reported by the
    // document's end.
    virtual void startDocument(const QString& documentName) = 0;
    // One page of the open document: the page is played through `pageToDevice`.
    virtual void playPage(const PageRecord& page, const QTransform& pageToDevice) = 0;
    // Hands the document on; what became of it.
    virtual DocumentResult endDocument() = 0;
    virtual void abortDocument() = 0;
    // Draws records in device units straight onto the device (drawing on a context outside
    // a job). Devices without a current surface ignore it.
    virtual void drawDirect(const PageRecord&) {}
};

// A printer: each document is a print run of the QPrinter (a CUPS queue, or a PDF file).
std::unique_ptr<OutputDevice> makePrinterDevice(std::unique_ptr<QPrinter> printer);

// A device that only measures: an image surface at `dpi`, with no sheet.
std::unique_ptr<OutputDevice> makeScreenDevice(int dpi = 96);

// A sheet of `physical` pixels at `dpi`; each page played is drawn on a white image, which
// stays readable (the last page) and on which drawDirect() draws.
class ImageDevice : public OutputDevice {
public:
    ImageDevice(QSize physical, int dpi, QPoint offset = {});
    DeviceMetrics metrics() const override;
    QPaintDevice* paintDevice() override;
    void startDocument(const QString&) override {}
    void playPage(const PageRecord& page, const QTransform& pageToDevice) override;
    DocumentResult endDocument() override { return {}; }
    void abortDocument() override {}
    void drawDirect(const PageRecord& r) override;
    const QImage& image() const { return image_; }

private:
    QImage image_;
    QPoint offset_;
};

// What a recording device saw: documents with their pages' dumps, for tests.
struct DeviceLog {
    struct Document {
        QString name;
        std::vector<QString> pages;       // dump of each page played
        std::vector<QTransform> mappings; // the page-to-device mapping of each page
        bool ended = false;
        bool aborted = false;
    };
    std::vector<Document> documents;
    std::vector<QString> direct; // dumps of drawDirect() calls
    int deleted = 0;             // devices of this log destroyed
    DocumentResult refusal;      // what every document's end answers (a test's refusing printer)
};

class RecordingDevice : public OutputDevice {
public:
    RecordingDevice(std::shared_ptr<DeviceLog> log, DeviceMetrics m);
    ~RecordingDevice() override;
    DeviceMetrics metrics() const override { return metrics_; }
    QPaintDevice* paintDevice() override;
    void startDocument(const QString& documentName) override;
    void playPage(const PageRecord& page, const QTransform& pageToDevice) override;
    DocumentResult endDocument() override;
    void abortDocument() override;
    void drawDirect(const PageRecord& r) override;

private:
    std::shared_ptr<DeviceLog> log_;
    DeviceMetrics metrics_;
    QImage surface_; // measuring surface at the device's resolution
};

} // namespace tavrin

// The handle behind tv_dc: a device and the font selected into it.
struct tv_dc_s {
    std::unique_ptr<tavrin::OutputDevice> device;
    QFont font;
};
