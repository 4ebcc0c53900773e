/*
 * Runs an engine job against a recording device instead of a printer, then replays the recorded
 * page into an image. Call startSheetJob() first; without a current page the drawing function
 * still returns a plain white sheet.
 */
#include "tools/pageimage.h"

#include "engine/device.h"
#include "engine/job.h"
#include "engine/tavrin32.h"

#include <QPainter>

#include <memory>

namespace pageimage {

namespace {
constexpr int kDpi = 600;
constexpr QSize kA4(4960, 7016); // at 600 dpi
} // namespace

std::int16_t startSheetJob(const char* documentName) {
    tavrin::DeviceMetrics m;
    m.dpiX = m.dpiY = kDpi;
    m.physicalPixels = kA4;
    m.printablePixels = m.physicalPixels;
    auto* dc = new tv_dc_s;
    dc->device = std::make_unique<tavrin::RecordingDevice>(std::make_shared<tavrin::DeviceLog>(), m);
    return TV_StartDC(nullptr, dc, documentName, 3 << 17);
}

const tavrin::PageRecord* currentPage() {
    const tavrin::PrintJob* job = tavrin::currentJob();
    return job ? job->pageDC.get() : nullptr;
}

QImage drawCurrentPage(int dpi) {
    // Multiplies first, since dpi / kDpi alone would be 0 in integers at 150; the sheet then comes
    // out as 1240 x 1754 pixels.
    QImage image(kA4.width() * dpi / kDpi, kA4.height() * dpi / kDpi, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (const tavrin::PageRecord* page = currentPage()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        page->replay(painter, double(dpi) / kDpi);
    }
    return image;
}

} // namespace pageimage
