// A job drawing into a recording device at 600 dpi, so that page units and device pixels are
// the same and what a page records can be read back.
#pragma once

#include "engine/device.h"
#include "engine/job.h"
#include "engine/pagerecord.h"
#include "engine/tavrin32.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <variant>
#include <vector>

namespace enginetest {

inline constexpr std::int32_t kRecordOnly = 3 << 17;

class DrawJob : public ::testing::Test {
protected:
    void SetUp() override {
        tavrin::DeviceMetrics m;
        m.dpiX = m.dpiY = 600;
        m.physicalPixels = QSize(4960, 7016);
        m.printablePixels = m.physicalPixels;
        auto* dc = new tv_dc_s;
        dc->device = std::make_unique<tavrin::RecordingDevice>(log_, m);
        ASSERT_EQ(TV_StartDC(nullptr, dc, "test", kRecordOnly), 0);
    }
    void TearDown() override { TV_AbortDoc(); }

    const tavrin::PageRecord& page() { return *tavrin::currentJob()->pageDC; }

    template <typename R>
    std::vector<R> recorded() {
        std::vector<R> out;
        for (const tavrin::Record& r : page().records())
            if (const R* x = std::get_if<R>(&r))
                out.push_back(*x);
        return out;
    }

    // The page as printed at 600 dpi onto a white sheet of `size` page units; at another scale
    // (device pixels per page unit) as the preview shows it.
    QImage render(QSize size, double scale = 1.0) {
        QImage image((QSizeF(size) * scale).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        page().replay(painter, scale);
        return image;
    }

    std::shared_ptr<tavrin::DeviceLog> log_ = std::make_shared<tavrin::DeviceLog>();
};

} // namespace enginetest
