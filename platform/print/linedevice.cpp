#include "platform/print/linedevice.h"

#include "engine/facenames.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace print {

namespace {

constexpr double kTwipsPerMillimetre = 1440.0 / 25.4;

QSizeF twips(const QPageLayout& layout) {
    return layout.fullRect(QPageLayout::Millimeter).size() * kTwipsPerMillimetre;
}

class PrinterLineDevice : public LineDevice {
public:
    PrinterLineDevice(std::unique_ptr<QPrinter> printer, bool minimalMargins)
        : printer_(std::move(printer)), minimalMargins_(minimalMargins) {}

    void setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation) override {
        printer_->setPageSize(QPageSize(size));
        printer_->setPageOrientation(orientation);
        // The printable area of the printer, as positions are measured from its corner.
        if (minimalMargins_)
            printer_->setPageMargins(printer_->pageLayout().minimumMargins(), printer_->pageLayout().units());
    }
    QSizeF paperSize() const override { return twips(printer_->pageLayout()); }

    bool begin() override {
        if (!painter_.begin(printer_.get()))
            return false;
        const double scale = printer_->resolution() / 1440.0;
        painter_.scale(scale, scale);
        painter_.setPen(Qt::black);
        return true;
    }
    bool newPage() override { return printer_->newPage(); }
    void drawText(const QPointF& at, const LineFont& font, const QString& text) override {
        const QString shown = drawableText(text);
        if (shown.isEmpty())
            return;
        const QFont f = lineQFont(font);
        painter_.setFont(f);
        painter_.drawText(QPointF(at.x(), at.y() + QFontMetricsF(f).ascent()), shown);
    }
    bool end() override { return painter_.end(); }

private:
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    bool minimalMargins_;
};

LineDeviceFactory& factory() {
    static LineDeviceFactory f;
    return f;
}

} // namespace

QFont lineQFont(const LineFont& font) {
    QFont f(tavrin::installedFamily(font.face));
    f.setPixelSize(std::max(1, int(font.points * 20 + 0.5)));
    f.setBold(font.bold);
    f.setUnderline(font.underline);
    // Advances as the face defines them, the same on every device.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

QFontMetricsF lineFontMetrics(const LineFont& font) {
    return QFontMetricsF(lineQFont(font));
}

QString drawableText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            out.append(c);
    return out;
}

std::shared_ptr<LineDevice> printerLineDevice(const QPrinterInfo& printer) {
    if (printer.isNull())
        return nullptr;
    return std::make_shared<PrinterLineDevice>(std::make_unique<QPrinter>(printer, QPrinter::HighResolution),
                                               true);
}

std::shared_ptr<LineDevice> printerLineDevice(std::unique_ptr<QPrinter> printer) {
    return std::make_shared<PrinterLineDevice>(std::move(printer), false);
}

std::shared_ptr<LineDevice> openDefaultLineDevice() {
    if (factory())
        return factory()();
    return printerLineDevice(QPrinterInfo::defaultPrinter());
}

void setLineDeviceFactory(LineDeviceFactory f) {
    factory() = std::move(f);
}

// ---- Recording

void RecordingLineDevice::setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation) {
    layout_ = QPageLayout(QPageSize(size), orientation, QMarginsF());
    pageSet_ = true;
}

QSizeF RecordingLineDevice::paperSize() const {
    return twips(layout_);
}

bool RecordingLineDevice::begin() {
    if (refuseJob)
        return false;
    ++jobs_;
    page_ = 1;
    return true;
}

bool RecordingLineDevice::newPage() {
    ++page_;
    return true;
}

void RecordingLineDevice::drawText(const QPointF& at, const LineFont& font, const QString& text) {
    items_.append({page_, at, font, text});
}

bool RecordingLineDevice::end() {
    ++ended_;
    return true;
}

} // namespace print
