/*
 * Computes in whole numbers where the page lies and where a click scrolls to. placePage turns zoom
 * and scroll into a place and a pixel origin; clickScroll takes that origin and gives the scroll
 * positions for the next placement.
 */
#include "engine/previewgeometry.h"

#include <algorithm>
#include <array>

namespace tavrin {

namespace {

// 14400 page units = the 24-pixel button bar at one pixel per page unit times 600.
constexpr int kBarUnits = kPreviewButtonBar * 600;

// Must stay ascending, as both zoom functions search it by halves.
constexpr std::array<int, 8> kZoomSteps{25, 50, 75, 100, 150, 200, 250, 300};

} // namespace

PagePlacement placePage(int pageWidth, int pageHeight, int zoom, int scrollX, int scrollY,
                        int clientWidth, int clientHeight) {
    PagePlacement p;
    if (zoom <= 0)
        return p;
    const int visibleW = clientWidth * 600 / zoom;
    const int visibleH = (clientHeight * 600 - kBarUnits) / zoom;
    // The page with its 15-unit shadow and a 15-unit border on each side.
    const int ox = (visibleW - (pageWidth + 30)) / 2;
    const int oy = (visibleH - (pageHeight + 30)) / 2;
    // A page that fits is centred and ignores the scroll. For 4800 units at zoom 100 in 800
    // pixels, ox is -15 and the span 45, so px runs from 45 at -1000 to -45 at 1000.
    const int spanX = ox > 0 ? 0 : 30 - ox;
    const int spanY = oy > 0 ? 0 : 30 - oy;
    p.px = ox + 15 - scrollX * spanX / 1000;
    p.py = oy + 15 - scrollY * spanY / 1000 + kBarUnits / zoom;
    p.originX = (p.px - 15) * zoom / 600;
    p.originY = (p.py - 15) * zoom / 600 - kPreviewButtonBar;
    p.scrollsX = spanX != 0;
    p.scrollsY = spanY != 0;
    return p;
}

QPoint clickScroll(int pageWidth, int pageHeight, int zoom, QPoint origin, QPoint scroll,
                   int clientWidth, int clientHeight, QPoint click) {
    const int areaHeight = clientHeight - kPreviewButtonBar;
    const int my = click.y() - kPreviewButtonBar;
    const int ex = pageWidth * zoom / 600 - clientWidth;
    const int ey = pageHeight * zoom / 600 - areaHeight;
    const int cx = origin.x() + clientWidth / 2;
    const int cy = origin.y() + areaHeight / 2;
    const int tx = 2 * (click.x() - clientWidth / 2) + clientWidth / 2;
    const int ty = 2 * (my - areaHeight / 2) + areaHeight / 2;
    const int dx = tx - cx - ex / 2;
    const int dy = ty - cy - ey / 2;
    QPoint out = scroll;
    // Also guards the division. With 4800 units, zoom 300, 800 pixels and origin -807, a click at
    // 600 gives dx 407 and position 508.
    if (ex / 2 >= 1)
        out.setX(clampScroll(int(static_cast<long long>(dx) * 1000 / (ex / 2))));
    if (ey / 2 >= 1)
        out.setY(clampScroll(int(static_cast<long long>(dy) * 1000 / (ey / 2))));
    return out;
}

int zoomIn(int zoom) {
    if (zoom >= 300)
        return zoom;
    // The first step above the zoom.
    return *std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), zoom);
}

// 120 goes to 100, and 100 to 75. The test for 25 keeps the search from stepping before the table.
int zoomOut(int zoom) {
    if (zoom <= 25)
        return zoom;
    // The last step below the zoom.
    return *(std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), zoom) - 1);
}

int clampScroll(int position) {
    return std::clamp(position, kScrollMin, kScrollMax);
}

// Neighbours share an edge, so rounding leaves no gap: 1000 pixels give 0 to 166, then 166 to 333.
QRect previewButtonRect(int index, int clientWidth) {
    const int left = (index - 1) * clientWidth / 6;
    const int right = index * clientWidth / 6;
    return QRect(left, 0, right - left, kPreviewButtonBar);
}

} // namespace tavrin
