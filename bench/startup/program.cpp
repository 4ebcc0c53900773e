// The program's start as the bench measures it: the program's own start (app::start: its context,
// every window's opener, the start-up window, the sweep of work files) over the program folder
// given as the first argument, ending at once when the main menu has been painted. The bench times
// this process from its start to its end.

#include "app/start.h"
#include "core/application.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

// Ends the process once a paint of the main menu is over; the database checker instead of the
// menu ends it with a failure.
class MenuWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !fired_) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w != nullptr && w->window()->objectName() == u"frmSelector") {
                fired_ = true;
                QTimer::singleShot(0, [] { std::_Exit(0); });
            } else if (w != nullptr && w->window()->objectName() == u"frmConvCheck") {
                std::_Exit(3);
            }
        }
        return false;
    }

private:
    bool fired_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    core::Application application(argc, argv);
    MenuWatch watch;
    application.installEventFilter(&watch);
    app::start(folder);
    application.exec();
    return 4;
}
