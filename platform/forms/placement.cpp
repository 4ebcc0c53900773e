#include "platform/forms/placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace forms {

namespace {

bool framed(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return !w->windowFlags().testFlag(Qt::FramelessWindowHint) && type != Qt::Popup && type != Qt::ToolTip &&
           type != Qt::SplashScreen;
}

// The frame of a shown window once the window manager has framed it (none before).
QMargins frameOf(const QWidget* w) {
    const QWindow* handle = w->windowHandle();
    return handle != nullptr && w->isVisible() ? handle->frameMargins() : QMargins();
}

QMargins largest(const QMargins& a, const QMargins& b) {
    return {std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
            std::max(a.bottom(), b.bottom())};
}

// A title bar and borders as large as window managers commonly draw them. The frames differ
// between windows of one window manager (a window that cannot be resized may lack the bottom
// handle), so a frame seen around another window only raises it.
constexpr QMargins kCommonFrame(8, 32, 8, 8);
QMargins& largestFrameSeen() {
    static QMargins frame = kCommonFrame;
    return frame;
}

class PlacementFilter : public QObject {
public:
    explicit PlacementFilter(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous() && !placed_) {
            placed_ = true;
            assumed_ = expectedFrame(window_);
            size_ = place(assumed_, window_->size());
            // The window comes on the screen framed: its window's exposes.
            if (QWindow* handle = window_->windowHandle())
                handle->installEventFilter(this);
        } else if (watched != window_ && event->type() == QEvent::Expose &&
                   static_cast<QWindow*>(watched)->isExposed()) {
            // On the screen, framed. What Qt reads of the frame before then (while the window
            // manager takes the window in) may be nonsense.
            const QMargins frame = frameOf(window_);
            if (frame.isNull())
                return false;
            largestFrameSeen() = largest(largestFrameSeen(), frame);
            // Placed before the window manager framed it, with a frame assumed: once it has its
            // frame, placed again by that frame (a window manager's frame may be larger than
            // assumed, and the window would reach under the task bar). Only then: afterwards the
            // clerk may move it. At the size it was given: what Qt holds of it may lag behind
            // while the window is being framed.
            if (placed_ && !framed_) {
                framed_ = true;
                if (frame != assumed_)
                    place(frame, size_);
            }
        }
        return false;
    }

private:
    // Places the window of `size` by `frame`; returns the size it was given.
    QSize place(const QMargins& frame, QSize size) {
        const QScreen* screen = window_->screen();
        if (screen == nullptr)
            return size;
        const QSize least =
            window_->minimumSize().expandedTo(window_->minimumSizeHint()).boundedTo(window_->maximumSize());
        // The client area: Qt places that, and the frame goes around it.
        const QRect at = placement(size, least, frame, screen->availableGeometry());
        window_->setGeometry(at);
        return at.size();
    }

    QWidget* window_;
    bool placed_ = false;
    bool framed_ = false;
    QMargins assumed_;
    QSize size_;
};

} // namespace

QMargins expectedFrame(const QWidget* window) {
    if (!framed(window))
        return {};
    const QMargins own = window->windowHandle() != nullptr && window->windowHandle()->isExposed()
                             ? frameOf(window)
                             : QMargins();
    return own.isNull() ? largestFrameSeen() : own;
}

QRect placement(QSize size, QSize least, QMargins frame, QRect area) {
    const QSize fitted = size.boundedTo(area.size().shrunkBy(frame)).expandedTo(least);
    const QSize outer = fitted.grownBy(frame);
    const int x = std::max(area.left(), area.left() + (area.width() - outer.width()) / 2);
    const int y = std::max(area.top(), area.top() + (area.height() - outer.height()) / 2);
    return {QPoint(x + frame.left(), y + frame.top()), fitted};
}

void placeInWorkArea(QWidget* window) {
    window->installEventFilter(new PlacementFilter(window));
}

} // namespace forms
