#include "platform/forms/owner.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace forms {

namespace {

// The window of the program that had the keys last: a box asked for while another program has
// them belongs there.
QPointer<QWidget>& lastWithKeys() {
    static QPointer<QWidget> window;
    return window;
}

bool transient(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type == Qt::Popup || type == Qt::ToolTip;
}

const QWidget* ownerOf(const QWidget* window) {
    const QWidget* parent = window->parentWidget();
    return parent != nullptr ? parent->window() : nullptr;
}

QWidget* widgetOf(const QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

// The window manager gave the keys to `window`. A window that a modal window blocks cannot use
// them: the topmost modal window is brought forward and given them (Qt does so itself only for
// some modal windows, and a window manager may raise the blocked one over it).
void keysMovedTo(QWindow* window) {
    QWidget* w = window != nullptr ? widgetOf(window) : nullptr;
    if (w == nullptr || transient(w))
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible() && !liesOver(w, modal)) {
        modal->raise();
        modal->activateWindow();
        return;
    }
    lastWithKeys() = w;
}

// A window that had the keys was closed: they go to the topmost modal window, else to the window
// it belonged to. A window manager gives them to the closed window's owner, which may be closing
// too (a box over a dialog that ends with it) or lie beneath a modal window, and then to no
// window at all.
class KeysKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && !transient(w) && w == lastWithKeys()) {
                const QPointer<QWidget> owner =
                    w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr;
                QTimer::singleShot(0, this, [owner] { handOver(owner); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void handOver(QWidget* owner) {
        QWidget* target = QApplication::activeModalWidget();
        if (target == nullptr || !target->isVisible())
            target = owner;
        if (target == nullptr || !target->isVisible() || QApplication::activeWindow() == target)
            return;
        lastWithKeys() = target;
        target->activateWindow();
    }
};

} // namespace

bool liesOver(const QWidget* window, const QWidget* base) {
    for (const QWidget* w = window != nullptr ? window->window() : nullptr; w != nullptr; w = ownerOf(w))
        if (w == base)
            return true;
    return false;
}

QWidget* ownerFor(QWidget* opener) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible() && (opener == nullptr || !liesOver(opener, modal)))
        return modal;
    if (opener != nullptr)
        return opener->window();
    if (QWidget* active = QApplication::activeWindow(); active != nullptr && !transient(active))
        return active;
    QWidget* last = lastWithKeys();
    return last != nullptr && last->isVisible() ? last : nullptr;
}

void setOwner(QWidget* window, QWidget* owner) {
    QWidget* const target = owner != nullptr ? owner->window() : nullptr;
    if (target == window)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    // The window manager is told whose window it is only for dialog windows.
    if ((flags & Qt::WindowType_Mask) == Qt::Window)
        flags = (flags & ~Qt::WindowFlags(Qt::WindowType_Mask)) | Qt::Dialog;
    if (window->parentWidget() == target && window->windowFlags() == flags)
        return;
    window->setParent(target, flags);
}

int execOver(QDialog* dialog, QWidget* opener) {
    keepModalWindowsInFront();
    const QPointer<QDialog> alive(dialog);
    QWidget* const before = dialog->parentWidget();
    const Qt::WindowFlags flags = dialog->windowFlags();
    setOwner(dialog, ownerFor(opener));
    const int result = dialog->exec();
    if (alive != nullptr && alive->parentWidget() != before)
        alive->setParent(before, flags);
    return result;
}

void keepModalWindowsInFront() {
    const QString name = QStringLiteral("forms::KeysKeeper");
    if (qGuiApp == nullptr || qGuiApp->findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto* keeper = new KeysKeeper(qGuiApp);
    keeper->setObjectName(name);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, keeper, &keysMovedTo);
    qGuiApp->installEventFilter(keeper);
}

} // namespace forms
