// Start-up to the main menu over the two generated data sets, beside its floor: the 200 ms tick of
// the start-up window and one keyed read of the version.
// - Cold: a new process of this bench started as the program starts (the application, the
//   start-up window, its tick, the gate's check, the main menu shown and painted) / a new process
//   that waits 200 ms, then opens a connection with its key and reads the version. Each measured
//   from its start to its end, by this process.
// - Warm: the gate again in this process, as after an upgrade step (the key is kept) / 200 ms on the
//   event loop, then a connection keyed with the kept key and the version read.
// The tick is a wait: what a user waits for is the wall time, and the ratio that holds the goal is
// the wall time's; the CPU times stand beside it.

#include "bench/support/benchdata.h"
#include "bench/support/figures.h"
#include "core/application.h"
#include "core/frmsplash.h"
#include "upgrade/frmconvcheck.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using namespace Qt::StringLiterals;

namespace {

using bench::DataSet;

const char* const kVersion = "SELECT バージョン FROM バージョン LIMIT 1";

// Runs until the main menu has been painted, then `done`.
class MenuWatch : public QObject {
public:
    explicit MenuWatch(std::function<void()> done) : done_(std::move(done)) {
        qApp->installEventFilter(this);
    }
    ~MenuWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !fired_) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w != nullptr && w->window()->objectName() == u"frmSelector") {
                fired_ = true;
                QTimer::singleShot(0, done_); // once this paint is over
            }
        }
        return false;
    }

private:
    std::function<void()> done_;
    bool fired_ = false;
};

const DataSet& setNamed(const QString& label) {
    for (const DataSet& set : bench::dataSets())
        if (set.label == label)
            return set;
    throw std::runtime_error("no data set " + label.toStdString());
}

// ---- the child processes of the cold figure

[[noreturn]] void programChild(int argc, char** argv, const DataSet& set) {
    core::Application application(argc, argv);
    bench::use(set);
    upgrade::registerWindows();
    MenuWatch watch([] { std::_Exit(0); });
    QTimer::singleShot(30000, [] { std::_Exit(3); }); // the checker instead of the menu: a failure
    auto* splash = new core::frmSplash;
    splash->show();
    application.exec();
    std::_Exit(4);
}

[[noreturn]] void floorChild(const DataSet& set) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const bench::RawConnection c(set.path);
    bench::readRows(c.handle(), QByteArray(kVersion));
    std::_Exit(0);
}

// Starts this bench as a child of `kind` over a set and times it from its start to its end.
bench::Side childSide(const DataSet& set, const char* kind) {
    return [&set, kind](bench::Timer& t) {
        std::string self = "/proc/self/exe";
        std::string child = std::string("--startup-child=") + kind;
        std::string data = "--startup-set=" + set.label.toStdString();
        std::vector<std::string> kept = {self, child, data};
        kept.push_back("--data=" + QFileInfo(set.path).absolutePath().toStdString());
        kept.push_back("--sizes=" + set.label.toStdString());
        std::vector<char*> argv;
        for (std::string& a : kept)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start the child");
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error(std::string("the ") + kind + " child failed");
        t.add(wall, static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    };
}

// ---- the figures

void startupFigures(const DataSet& set) {
    bench::figure(u"start-up to the main menu, a new process / 200 ms, then one keyed read"_s, set,
                  childSide(set, "program"), childSide(set, "floor"), {}, bench::Runs::Cold);
    bench::figure(
        u"the start-up gate again to the main menu / 200 ms, then one keyed read"_s, set,
        [&set](bench::Timer& t) {
            bench::use(set);
            QEventLoop loop;
            QWidget* menu = nullptr;
            MenuWatch watch([&] {
                t.stop();
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == u"frmSelector")
                        menu = w;
                loop.quit();
            });
            t.start();
            auto* splash = new core::frmSplash;
            splash->show();
            loop.exec();
            if (menu == nullptr)
                throw std::runtime_error("the main menu was not shown");
            menu->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        [&set](bench::Timer& t) {
            QEventLoop loop;
            t.start();
            QTimer::singleShot(200, &loop, [&] {
                const bench::RawConnection c(set.path);
                bench::readRows(c.handle(), QByteArray(kVersion));
                t.stop();
                loop.quit();
            });
            loop.exec();
        },
        {}, bench::Runs::Warm);
}

QString takeOption(int& argc, char** argv, const char* name) {
    const QByteArray prefix = QByteArray("--") + name + "=";
    QString value;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith(prefix))
            value = QString::fromLocal8Bit(argv[i] + prefix.size());
    return value;
}

} // namespace

int main(int argc, char** argv) {
    const QString child = takeOption(argc, argv, "startup-child");
    const QString setLabel = takeOption(argc, argv, "startup-set");
    bench::setUp(argc, argv);
    bench::useOffscreenPlatform();
    if (child == u"program")
        programChild(argc, argv, setNamed(setLabel));
    if (child == u"floor")
        floorChild(setNamed(setLabel));
    core::Application application(argc, argv);
    upgrade::registerWindows();
    for (const DataSet& set : bench::dataSets())
        startupFigures(set);
    return bench::runFigures(argc, argv, u"Start-up to the main menu"_s);
}
