#pragma once
// Waits for the main menu as a user sees it: `shown` runs once the menu's first paint is over.
// Given `checker`, that runs instead when the database checker's window paints first (the start-up
// handed over to an upgrade step rather than reaching the menu).

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace bench {

class MenuWatch : public QObject {
public:
    explicit MenuWatch(std::function<void()> shown, std::function<void()> checker = {})
        : shown_(std::move(shown)), checker_(std::move(checker)) {
        qApp->installEventFilter(this);
    }
    ~MenuWatch() override { qApp->removeEventFilter(this); }
    bool shown() const { return fired_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || fired_)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (w == nullptr)
            return false;
        if (w->window()->objectName() == u"frmSelector") {
            fired_ = true;
            QTimer::singleShot(0, shown_); // once this paint is over
        } else if (checker_ && w->window()->objectName() == u"frmConvCheck") {
            checker_();
        }
        return false;
    }

private:
    std::function<void()> shown_;
    std::function<void()> checker_;
    bool fired_ = false;
};

} // namespace bench
