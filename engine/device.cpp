/*
 * Provides three output devices that need no printer: one only measures text, one paints pages
 * into an image, and one notes what it is told. Each hands out a QImage as its paint device, so
 * text is measured at the resolution stored in that image. Pages arrive as records and are either
 * replayed through a painter or dumped as text. The recording device writes to a shared log, which
 * a holder can still read once the device is gone.
 */
#include "engine/device.h"

#include <QPainter>

namespace tavrin {

namespace {

QImage surface(QSize size, int dpi) {
    // A QImage with a zero side is null and cannot be painted on, so each side is at least 1.
    // Resolution is kept as whole dots per metre: 600 dpi becomes 23622.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const int dotsPerMeter = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

// The screen of a metafile job: it measures text and knows no sheet.
class ScreenDevice : public OutputDevice {
public:
    explicit ScreenDevice(int dpi) : dpi_(dpi), image_(surface({1, 1}, dpi)) {}
    DeviceMetrics metrics() const override {
        DeviceMetrics m;
        m.dpiX = m.dpiY = dpi_;
        m.hasPage = false;
        return m;
    }
    QPaintDevice* paintDevice() override { return &image_; }
    void startDocument(const QString&) override {}
    void playPage(const PageRecord&, const QTransform&) override {}
    DocumentResult endDocument() override { return {}; }
    void abortDocument() override {}

private:
    int dpi_;
    QImage image_;
};

} // namespace

std::unique_ptr<OutputDevice> makeScreenDevice(int dpi) {
    return std::make_unique<ScreenDevice>(dpi);
}

ImageDevice::ImageDevice(QSize physical, int dpi, QPoint offset)
    : image_(surface(physical, dpi)), offset_(offset) {}

DeviceMetrics ImageDevice::metrics() const {
    DeviceMetrics m;
    // Rounding recovers the dpi: 23622 dots per metre is 599.9988, which truncation alone would
    // make 599.
    m.dpiX = int(image_.dotsPerMeterX() * 0.0254 + 0.5);
    m.dpiY = int(image_.dotsPerMeterY() * 0.0254 + 0.5);
    m.physicalPixels = image_.size();
    m.offsetPixels = offset_;
    // The right and bottom margins are taken to equal the left and top ones.
    m.printablePixels = image_.size() - QSize(2 * offset_.x(), 2 * offset_.y());
    return m;
}

QPaintDevice* ImageDevice::paintDevice() {
    return &image_;
}

void ImageDevice::playPage(const PageRecord& page, const QTransform& pageToDevice) {
    image_.fill(Qt::white);
    QPainter painter(&image_);
    // The device's origin is the printable corner, as a printer's is.
    painter.translate(offset_);
    page.replay(painter, pageToDevice);
}

void ImageDevice::drawDirect(const PageRecord& r) {
    // Unlike playPage(), this keeps what is already on the image.
    QPainter painter(&image_);
    painter.translate(offset_);
    r.replay(painter, QTransform());
}

RecordingDevice::RecordingDevice(std::shared_ptr<DeviceLog> log, DeviceMetrics m)
    : log_(std::move(log)), metrics_(m), surface_(surface({1, 1}, m.dpiX)) {}

RecordingDevice::~RecordingDevice() {
    ++log_->deleted;
}

QPaintDevice* RecordingDevice::paintDevice() {
    return &surface_;
}

void RecordingDevice::startDocument(const QString& documentName) {
    log_->documents.push_back({documentName, {}, {}, false, false});
}

void RecordingDevice::playPage(const PageRecord& page, const QTransform& pageToDevice) {
    if (log_->documents.empty() || log_->documents.back().ended || log_->documents.back().aborted)
        return; // a page outside a document goes nowhere
    // Dumps and mappings grow together, so one index serves both.
    log_->documents.back().pages.push_back(page.dump());
    log_->documents.back().mappings.push_back(pageToDevice);
}

DocumentResult RecordingDevice::endDocument() {
    if (!log_->documents.empty())
        log_->documents.back().ended = true;
    return log_->refusal;
}

void RecordingDevice::abortDocument() {
    if (!log_->documents.empty())
        log_->documents.back().aborted = true;
}

void RecordingDevice::drawDirect(const PageRecord& r) {
    log_->direct.push_back(r.dump());
}

} // namespace tavrin
