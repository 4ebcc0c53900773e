// Units: user units (millimetres or scale/300 inch) to page units (1/600 inch), the margins,
// the zoom of printed pages, and the millimetre and point conversions to 1/300 inch.
// Computed in extended precision from the float as given, so a float that lies just below a
// whole value truncates below it (25.4 mm lands on 599, not 600).

#include "engine/job.h"
#include "engine/tavrin32.h"

#include <cmath>

namespace tavrin {

namespace {

std::int16_t toDevice(std::int16_t scale, std::int16_t margin, float value) {
    long double v;
    if (scale == 0)
        v = static_cast<long double>(value) * 3000.0L * (1.0L / 127.0L);
    else
        v = static_cast<long double>(scale) * value * 2.0L;
    const std::int16_t t = wrap16(truncateToInt64(v));
    return wrap16(std::int64_t(t) + 2 * std::int64_t(margin));
}

} // namespace

std::int64_t truncateToInt64(long double v) {
    // Out of range (and NaN) would be undefined; they give the value whose low bits are 0.
    if (!(v > -9.2e18L && v < 9.2e18L))
        return 0;
    return static_cast<std::int64_t>(v);
}

std::int16_t toDeviceX(const PrintJob& j, float x) {
    return toDevice(j.draw.scaleX, j.draw.marginX, x);
}

std::int16_t toDeviceY(const PrintJob& j, float y) {
    return toDevice(j.draw.scaleY, j.draw.marginY, y);
}

} // namespace tavrin

using namespace tavrin;

extern "C" {

void TV_SetMargin(int16_t x, int16_t y) try {
    PrintJob* j = currentJob();
    if (!j)
        return;
    j->draw.marginX = x;
    j->draw.marginY = y;
    j->lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

void TV_SetScale(int16_t x, int16_t y) try {
    PrintJob* j = currentJob();
    if (!j)
        return;
    j->draw.scaleX = x;
    j->draw.scaleY = y;
    j->lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

void TV_SetZoom(float zoom) try {
    PrintJob* j = currentJob();
    if (!j)
        return;
    // A zoom of zero or less has no extent (it would divide by zero): ignored.
    if (!(zoom > 0.0f))
        return;
    const std::int16_t extent = wrap16(truncateToInt64(60000.0L / static_cast<long double>(zoom)));
    j->draw.zoomExtentX = extent;
    j->draw.zoomExtentY = extent;
    j->lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

int32_t TV_Milli(float millimetres) try {
    return wrap32(truncateToInt64(static_cast<long double>(millimetres) * 300.0L * (1.0L / 25.4L) + 0.5L));
} catch (...) {
    return 0;
}

int32_t TV_Point(float points) try {
    return wrap32(truncateToInt64(static_cast<long double>(points) * 300.0L * (1.0L / 72.0L) + 0.5L));
} catch (...) {
    return 0;
}

} // extern "C"
