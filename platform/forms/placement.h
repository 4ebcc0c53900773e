#pragma once
// Where a window opens: whole inside the work area of its screen (the screen less the task bar),
// title bar and borders included, and never above its top edge, where its caption could not be
// seen nor the window dragged.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace forms {

// When `window` is first shown it is made no larger than the work area leaves room for with its
// frame (never below its minimum size), and its frame is centred in the work area: first with the
// frame expected, then once more by the frame the window manager gives it. A window that has no
// frame (a splash, a tool tip) is placed by its own size.
void placeInWorkArea(QWidget* window);

// The frame the window manager puts around `window`: its own once it has been framed, else a
// frame as large as window managers commonly draw, or as the largest seen around a window placed
// before.
QMargins expectedFrame(const QWidget* window);

// The placement itself: the client area of a window of `size` (at least `least`) with `frame`
// around it, centred in `area`; a frame larger than the area keeps its top left corner (the title
// bar) inside.
QRect placement(QSize size, QSize least, QMargins frame, QRect area);

} // namespace forms
