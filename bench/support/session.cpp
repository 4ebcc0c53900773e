#include "bench/support/session.h"

#include "core/frmsplash.h"
#include "upgrade/frmconvcheck.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <stdexcept>

namespace bench {

namespace {

// Ends `loop` once a paint of the main menu is over.
class MenuWatch : public QObject {
public:
    explicit MenuWatch(QEventLoop& loop) : loop_(loop) { qApp->installEventFilter(this); }
    ~MenuWatch() override { qApp->removeEventFilter(this); }
    bool shown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !shown_) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w != nullptr && w->window()->objectName() == u"frmSelector") {
                shown_ = true;
                QTimer::singleShot(0, &loop_, &QEventLoop::quit); // once this paint is over
            }
        }
        return false;
    }

private:
    QEventLoop& loop_;
    bool shown_ = false;
};

} // namespace

void startSession(const DataSet& set) {
    use(set);
    upgrade::registerWindows();
    QEventLoop loop;
    const MenuWatch watch(loop);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // the checker instead: a failure
    auto* splash = new core::frmSplash;
    splash->show();
    loop.exec();
    if (!watch.shown())
        throw std::runtime_error("the start-up did not reach the main menu");
}

} // namespace bench
