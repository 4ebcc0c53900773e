/*
 * Runs a callback when a watched window is activated, unless it was already the last watched
 * window activated. Each watched window gets its own event filter, owned by it as a child object,
 * and the filters share one remembered window.
 */
#include "platform/forms/activation.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace forms {

namespace {

// The watched window that was activated last; other windows (boxes, dialogs) leave it as it is.
QPointer<QWidget>& lastActivated() {
    // The QPointer turns null when its window is destroyed, so a new window at the same address is
    // not taken for the old one.
    static QPointer<QWidget> last;
    return last;
}

class ActivationFilter : public QObject {
public:
    ActivationFilter(QWidget* window, std::function<void()> onActivate)
        : QObject(window), window_(window), onActivate_(std::move(onActivate)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::WindowActivate) {
            const bool again = lastActivated() == window_;
            // Stored before the callback runs, so activations the callback causes are compared
            // with this window.
            lastActivated() = window_;
            if (!again)
                onActivate_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
    std::function<void()> onActivate_;
};

} // namespace

void watchActivation(QWidget* window, std::function<void()> onActivate) {
    window->installEventFilter(new ActivationFilter(window, std::move(onActivate)));
}

} // namespace forms
