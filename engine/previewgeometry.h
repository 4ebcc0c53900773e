#pragma once
// Where the preview puts the page and how its controls move it: plain arithmetic on the job's
// page size, zoom and scroll positions and the window's client size, with every division
// truncated toward zero as the window computes it. Page units are 1/600 inch; the zoom is
// the number of screen pixels that show one inch; scroll positions run from -1000 to 1000.

#include <QPoint>
#include <QRect>

namespace tavrin {

inline constexpr int kPreviewButtonBar = 24; // pixels
inline constexpr int kScrollMin = -1000;
inline constexpr int kScrollMax = 1000;

struct PagePlacement {
    int px = 0; // the page's corner, page units from the client area's corner
    int py = 0;
    int originX = 0; // pixel position of the page frame (previewOriginX, previewOriginY)
    int originY = 0;
    bool scrollsX = false; // the page is wider than the window
    bool scrollsY = false;
};

// The page's place for a client area of clientWidth by clientHeight pixels (button bar
// included).
PagePlacement placePage(int pageWidth, int pageHeight, int zoom, int scrollX, int scrollY,
                        int clientWidth, int clientHeight);

// New scroll positions after a left click at `click` (client pixels): the view moves towards
// the clicked side; an axis on which the page fits keeps its position.
QPoint clickScroll(int pageWidth, int pageHeight, int zoom, QPoint origin, QPoint scroll,
                   int clientWidth, int clientHeight, QPoint click);

// The next zoom step in and out (25, 50, 75, 100, 150, 200, 250, 300); the ends stay.
int zoomIn(int zoom);
int zoomOut(int zoom);

int clampScroll(int position);

// Button 101 + index - 1 of the bar (index 1 to 6) for a client width.
QRect previewButtonRect(int index, int clientWidth);

} // namespace tavrin
