// Pens, brushes, lines and shapes of the C interface: TV_SetPen ... TV_PieFill.
#include "engine/shapes.h"

#include "engine/tavrin32.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrin {
namespace {

// Turns the C drawing calls into records appended to the current job's page. Setter calls only
// store pen and brush values in the job's DrawState; the records for them are written when
// something is next drawn. A shape call builds a coordinate list and passes through shape() to
// drawShape, which opens the page, converts to device units, writes pen and brush records, then
// the shape, and finally clears the dirty flags. Without a job, a call does nothing, and
// exceptions end in failedCall so that none reaches the C caller.
ColorRef colorRef(std::int32_t c) { return static_cast<ColorRef>(c) & 0xFFFFFFu; }

// Styles 2 to 7 need a hatch colour and an opaque background around the shape. realizeBrush and
// releaseBrush both ask this, so the style must not change between them.
bool isHatch(std::int16_t style) { return style >= 2 && style <= 7; }

// The box a drawing context takes for the corners (L, T) and (R, B): the far edges excluded.
QRect boxOf(int left, int top, int right, int bottom) {
    // QRect takes a width and height, not a second corner: left 10 and right 21 give width 11,
    // covering pixels 10 to 20.
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

// Splits one number into style and width by range. Styles 1 to 5 have two spellings, both of width
// 0: -4 and 16380 each give style 4. From 16384 up the style is 6 and the rest is the width, so
// 16394 means width 10.
bool penFromCode(std::int16_t code, std::int16_t* style, std::int16_t* width) {
    if (code >= 0 && code <= 16378) {
        *style = 0;
        *width = code;
    } else if (code >= 16379 && code <= 16383) {
        *style = std::int16_t(16384 - code);
        *width = 0;
    } else if (code >= 16384) {
        *style = 6;
        *width = std::int16_t(code - 16384);
    } else if (code >= -5) {
        *style = std::int16_t(-code);
        *width = 0;
    } else {
        // Neither output has been written here, so the caller's previous style and width stay in
        // force.
        return false;
    }
    return true;
}

// Leaves penDirty set, so the caller must call clearPenDirty once its drawing records are on the
// page.
void selectCachedPen(PrintJob& j) {
    DrawState& d = j.draw;
    if (!d.penDirty)
        return;
    PenCache& cache = j.penCache;
    const PenCacheEntry wanted{d.penStyle, d.penWidth, d.penColor};
    // Entries not filled yet are empty and are skipped.
    const bool cached = std::any_of(cache.pens.begin(), cache.pens.end(), [&](const auto& e) {
        return e && e->style == wanted.style && e->width == wanted.width && e->color == wanted.color;
    });
    if (!cached) {
        // A new pen overwrites the slot at next, which then moves on and wraps to 0 after the
        // last, so the oldest entry goes first.
        cache.pens[std::size_t(cache.next)] = wanted;
        cache.next = (cache.next + 1) % int(cache.pens.size());
    }
    // Written whether or not the cache held the pen; only penDirty suppresses it. The width is
    // doubled: 3 goes out as 6.
    page(j).append(PenRecord{d.penStyle, 2 * d.penWidth, colorRef(d.penColor)});
}

void realizeBrush(PrintJob& j) {
    DrawState& d = j.draw;
    // TV_SetBrush sets no flag, so a change is found here by comparing with the brush last
    // realized. An outline's temporary style 0 counts as a change too, and the next filled shape
    // then writes its own brush again.
    if (d.brushStyle != d.lastBrushStyle || d.brushColor != d.lastBrushColor || d.brushDirty) {
        d.lastBrushStyle = d.brushStyle;
        d.lastBrushColor = d.brushColor;
        d.brushDirty = 1;
    }
    PageRecord& p = page(j);
    if (d.brushDirty) {
        BrushRecord b;
        b.color = colorRef(d.brushColor);
        if (d.brushStyle == 1) {
            b.style = 1;
        } else if (isHatch(d.brushStyle)) {
            b.style = d.brushStyle;
            b.hatchColor = colorRef(d.penColor);
            p.append(BackgroundColorRecord{colorRef(d.brushColor)});
        } else {
            // Style 0 and any value outside 1 to 7 end up here.
            b.style = 0;
        }
        p.append(b);
    }
    // Outside the dirty test because releaseBrush switches the mode off after each hatched shape;
    // an unchanged hatch brush still needs it on again.
    if (isHatch(d.brushStyle))
        p.append(BackgroundModeRecord{true});
}

void releaseBrush(PrintJob& j) {
    DrawState& d = j.draw;
    d.brushDirty = 0;
    if (isHatch(d.brushStyle))
        page(j).append(BackgroundModeRecord{false});
}

// The list is indexed without a size check: boxes need 4 values, a triangle 6, a quadrangle or pie
// 8.
void drawShape(int slotIndex, Shape type, bool outline, const std::vector<float>& c) {
    PrintJob& j = job(slotIndex);
    openPage(slotIndex);

    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<QPoint> points;
    if (type == Shape::Triangle || type == Shape::Quadrangle) {
        const std::size_t n = type == Shape::Triangle ? 3 : 4;
        for (std::size_t i = 0; i < n; ++i)
            points.emplace_back(toDeviceX(j, c[2 * i]), toDeviceY(j, c[2 * i + 1]));
    } else {
        // Sorting the corners first lets callers give them in either order.
        left = toDeviceX(j, std::min(c[0], c[2]));
        right = toDeviceX(j, std::max(c[0], c[2]));
        top = toDeviceY(j, std::min(c[1], c[3]));
        bottom = toDeviceY(j, std::max(c[1], c[3]));
    }

    const std::int16_t keptBrush = j.draw.brushStyle;
    // Style 0 stands in for the caller's brush during this one shape.
    if (outline)
        j.draw.brushStyle = 0;
    selectCachedPen(j);
    realizeBrush(j);

    PageRecord& p = page(j);
    // The added 1 makes up for the excluded far edge: corners 10 and 20 give width 11, so pixel 20
    // is included.
    const QRect box = boxOf(left, top, right + 1, bottom + 1);
    switch (type) {
    case Shape::Rectangle: p.append(RectangleRecord{box}); break;
    case Shape::Ellipse: p.append(EllipseRecord{box}); break;
    case Shape::Triangle:
    case Shape::Quadrangle: p.append(PolygonRecord{points}); break;
    case Shape::RoundRect: p.append(RoundRectRecord{box, QSize(60, 60)}); break;
    case Shape::Pie: {
        const double cx = (left + right - 1) * 0.5;
        const double cy = (top + bottom - 1) * 0.5;
        // The offsets are added in device units without scaling. dy is subtracted because device y
        // grows downwards while the cosine is positive upwards.
        auto radial = [&](float dx, float dy) {
            return QPoint(wrap16(truncateToInt64(cx + double(dx))), wrap16(truncateToInt64(cy - double(dy))));
        };
        // From the end angle's radial counterclockwise to the start angle's: clockwise from
        // start to end, angles counted from twelve o'clock.
        p.append(ArcRecord{ArcKind::Pie, box, radial(c[4], c[5]), radial(c[6], c[7])});
        break;
    }
    }

    // Must run before the kept style returns. With a kept hatch style, an outline would otherwise
    // switch off a background mode that realizeBrush never switched on.
    releaseBrush(j);
    clearPenDirty(j);
    if (outline)
        j.draw.brushStyle = keptBrush;
    j.lastError = kOk;
}

} // namespace tavrin

using namespace tavrin;

namespace {

void shape(Shape type, bool outline, std::vector<float> c) {
    const int s = findJob();
    if (s >= 0)
        drawShape(s, type, outline, c);
}

// The fourth point lies opposite the second: (0,0), (4,0), (5,3) give (1,3). The order runs around
// the outline, as the polygon needs.
std::vector<float> parallelogram(float x1, float y1, float x2, float y2, float x3, float y3) {
    return {x1, y1, x2, y2, x3, y3, x1 + x3 - x2, y1 + y3 - y2};
}

// The end angle's offsets come before the start's, the order drawShape reads them in. For start 0
// and end 90 the offsets are (1000.5, 0.5) and then (0.5, 1000.5).
std::vector<float> pie(float x1, float y1, float x2, float y2, float start, float end) {
    const double toRadians = std::numbers::pi / 180.0;
    const double e = double(end) * toRadians;
    const double b = double(start) * toRadians;
    return {x1, y1, x2, y2,
            float(1000 * std::sin(e) + 0.5), float(1000 * std::cos(e) + 0.5),
            float(1000 * std::sin(b) + 0.5), float(1000 * std::cos(b) + 0.5)};
}

} // namespace

extern "C" {

TV_API void TV_SetPen(int16_t code) try {
    PrintJob* j = currentJob();
    if (!j)
        return;
    DrawState& d = j->draw;
    // Codes are compared, not pens, so going from -4 to 16380 marks the pen dirty although style
    // and width stay the same.
    if (code != d.penCode) {
        d.penCode = code;
        d.penDirty = 1;
    }
    penFromCode(code, &d.penStyle, &d.penWidth);
    j->lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_SetPenColor(int32_t color) try {
    PrintJob* j = currentJob();
    if (!j)
        return;
    if (color != j->draw.penColor) {
        j->draw.penColor = color;
        j->draw.penDirty = 1;
    }
    j->lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

// Any style is stored as given; realizeBrush sorts it out when a shape is drawn.
TV_API void TV_SetBrush(int16_t style, int32_t color) try {
    PrintJob* j = currentJob();
    if (!j)
        return;
    j->draw.brushStyle = style;
    j->draw.brushColor = color;
    j->lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

// Writes no pen record and leaves penDirty alone, so a pending pen change waits for the next line
// or shape.
TV_API void TV_MoveTo(float x, float y) try {
    const int s = findJob();
    if (s < 0)
        return;
    PrintJob& j = job(s);
    openPage(s);
    page(j).append(MoveToRecord{QPoint(toDeviceX(j, x), toDeviceY(j, y))});
    j.lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

// The record holds only the end point; the start is the position left by the records before it.
TV_API void TV_LineTo(float x, float y) try {
    const int s = findJob();
    if (s < 0)
        return;
    PrintJob& j = job(s);
    openPage(s);
    selectCachedPen(j);
    page(j).append(LineToRecord{QPoint(toDeviceX(j, x), toDeviceY(j, y))});
    clearPenDirty(j);
    j.lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_Line(float x1, float y1, float x2, float y2) try {
    const int s = findJob();
    if (s < 0)
        return;
    PrintJob& j = job(s);
    openPage(s);
    selectCachedPen(j);
    PageRecord& p = page(j);
    p.append(MoveToRecord{QPoint(toDeviceX(j, x1), toDeviceY(j, y1))});
    p.append(LineToRecord{QPoint(toDeviceX(j, x2), toDeviceY(j, y2))});
    clearPenDirty(j);
    j.lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_Box(float x1, float y1, float x2, float y2) try {
    shape(Shape::Rectangle, true, {x1, y1, x2, y2});
} catch (...) {
    tavrin::failedCall();
}
TV_API void TV_BoxFill(float x1, float y1, float x2, float y2) try {
    shape(Shape::Rectangle, false, {x1, y1, x2, y2});
} catch (...) {
    tavrin::failedCall();
}
// The arguments are opposite corners of the enclosing box, not a centre and radius, so unequal
// sides give an ellipse.
TV_API void TV_Circle(float x1, float y1, float x2, float y2) try {
    shape(Shape::Ellipse, true, {x1, y1, x2, y2});
} catch (...) {
    tavrin::failedCall();
}
TV_API void TV_CircleFill(float x1, float y1, float x2, float y2) try {
    shape(Shape::Ellipse, false, {x1, y1, x2, y2});
} catch (...) {
    tavrin::failedCall();
}

TV_API void TV_Triangle(float x1, float y1, float x2, float y2, float x3, float y3) try {
    shape(Shape::Triangle, true, {x1, y1, x2, y2, x3, y3});
} catch (...) {
    tavrin::failedCall();
}
TV_API void TV_TriangleFill(float x1, float y1, float x2, float y2, float x3, float y3) try {
    shape(Shape::Triangle, false, {x1, y1, x2, y2, x3, y3});
} catch (...) {
    tavrin::failedCall();
}
TV_API void TV_Parallel(float x1, float y1, float x2, float y2, float x3, float y3) try {
    shape(Shape::Quadrangle, true, parallelogram(x1, y1, x2, y2, x3, y3));
} catch (...) {
    tavrin::failedCall();
}
TV_API void TV_ParallelFill(float x1, float y1, float x2, float y2, float x3, float y3) try {
    shape(Shape::Quadrangle, false, parallelogram(x1, y1, x2, y2, x3, y3));
} catch (...) {
    tavrin::failedCall();
}
// The points are joined in the order given, without sorting, so a crossed order draws a crossed
// figure.
TV_API void TV_Quadrangle(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) try {
    shape(Shape::Quadrangle, true, {x1, y1, x2, y2, x3, y3, x4, y4});
} catch (...) {
    tavrin::failedCall();
}
TV_API void TV_QuadrangleFill(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) try {
    shape(Shape::Quadrangle, false, {x1, y1, x2, y2, x3, y3, x4, y4});
} catch (...) {
    tavrin::failedCall();
}
// The corner rounding is a fixed 60 by 60 in device units, whatever the size of the box.
TV_API void TV_RoundBox(float x1, float y1, float x2, float y2) try {
    shape(Shape::RoundRect, true, {x1, y1, x2, y2});
} catch (...) {
    tavrin::failedCall();
}
TV_API void TV_RoundBoxFill(float x1, float y1, float x2, float y2) try {
    shape(Shape::RoundRect, false, {x1, y1, x2, y2});
} catch (...) {
    tavrin::failedCall();
}
// Angles are in degrees and may lie outside 0 to 360, since only their sine and cosine are used.
TV_API void TV_Pie(float x1, float y1, float x2, float y2, float start, float end) try {
    shape(Shape::Pie, true, pie(x1, y1, x2, y2, start, end));
} catch (...) {
    tavrin::failedCall();
}
TV_API void TV_PieFill(float x1, float y1, float x2, float y2, float start, float end) try {
    shape(Shape::Pie, false, pie(x1, y1, x2, y2, start, end));
} catch (...) {
    tavrin::failedCall();
}

} // extern "C"
