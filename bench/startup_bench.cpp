// Start-up to the main menu over the two generated data sets, beside its floor: a window shown
// after the same 200 ms and one keyed read of the version.
// - Cold: the program started as its main() starts it (startup_program: the application, then
//   app::start: the start-up window, its tick, the gate's check, the main menu shown and painted,
//   the sweep of work files) / a minimal Qt program (startup_floor) that waits 200 ms on its event
//   loop, opens the database with its key, reads the version and shows it in a window. Each a new
//   process of its own executable, timed by this process from its start to its end (the window
//   painted).
// - Warm: the gate again in this process, as after an upgrade step (the key is kept) / 200 ms on the
//   event loop, then a connection keyed with the kept key, the version read and a window shown with
//   it, until that window is painted.
// The tick is a wait: what a user waits for is the wall time, and the ratio that holds the goal is
// the wall time's; the CPU times stand beside it.

#include "bench/support/benchdata.h"
#include "bench/support/figures.h"
#include "bench/support/menuwatch.h"
#include "core/application.h"
#include "core/frmsplash.h"
#include "upgrade/frmconvcheck.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

using namespace Qt::StringLiterals;

namespace {

using bench::DataSet;
using bench::MenuWatch;

const char* const kVersion = "SELECT バージョン FROM バージョン LIMIT 1";

// Runs `done` once a paint of `window` is over.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* window, std::function<void()> done) : window_(window), done_(std::move(done)) {
        window_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == window_ && !fired_) {
            fired_ = true;
            QTimer::singleShot(0, done_);
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> done_;
    bool fired_ = false;
};

// ---- the processes of the cold figure

// The program folder of the started programs: its own, apart from this process's (whose gate
// holds the single-instance lock of its folder), its kovlu.ini naming the set.
QString childFolder(const DataSet& set) {
    static std::map<QString, std::unique_ptr<QTemporaryDir>> folders;
    auto& dir = folders[set.label];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        QFile ini(dir->filePath(u"kovlu.ini"_s));
        if (!ini.open(QIODevice::WriteOnly) || ini.write("\"" + set.path.toUtf8() + "\"\r\n") < 0)
            throw std::runtime_error("cannot write kovlu.ini");
    }
    return dir->path();
}

// An executable beside this one, started with `argument` and timed from its start to its end.
bench::Side processSide(const char* executable, std::function<QString()> argument,
                        std::function<void()> before = {}) {
    return [executable, argument = std::move(argument), before = std::move(before)](bench::Timer& t) {
        const std::string path =
            QFile::encodeName(QFileInfo(u"/proc/self/exe"_s).canonicalFilePath()).toStdString();
        std::string program =
            QFile::encodeName(
                QFileInfo(QString::fromStdString(path)).dir().filePath(QString::fromLatin1(executable)))
                .toStdString();
        std::string arg = QFile::encodeName(argument()).toStdString();
        char* argv[] = {program.data(), arg.data(), nullptr};
        if (before)
            before();
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
            throw std::runtime_error("cannot start " + program);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error(program + " failed");
        t.add(wall, static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    };
}

// ---- the figures

void startupFigures(const DataSet& set) {
    const QString cold =
        u"start-up to the main menu, a new process / a minimal Qt program: 200 ms, one keyed read, a window"_s;
    bench::figure(cold, set,
                  processSide(
                      "startup_program", [&set] { return childFolder(set); },
                      // A copy that ended leaves its lock file, as no user's start finds it.
                      [&set] { QFile::remove(QDir(childFolder(set)).filePath(u"kovlu.lock"_s)); }),
                  processSide("startup_floor", [&set] { return set.path; }), {}, bench::Runs::Cold);
    bench::goal(cold, set, 1.2, bench::Clock::Wall);
    const QString warm = u"the start-up gate again to the main menu / 200 ms, one keyed read, a window"_s;
    bench::figure(
        warm, set,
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
            QLabel window;
            PaintWatch watch(&window, [&] {
                t.stop();
                loop.quit();
            });
            t.start();
            QTimer::singleShot(200, &loop, [&] {
                const bench::RawConnection c(set.path);
                bench::readRows(c.handle(), QByteArray(kVersion));
                window.setText(u"5.601"_s);
                window.show();
            });
            loop.exec();
        },
        {}, bench::Runs::Warm);
    bench::goal(warm, set, 1.2, bench::Clock::Wall);
}

} // namespace

int main(int argc, char** argv) {
    bench::setUp(argc, argv);
    bench::useOffscreenPlatform();
    core::Application application(argc, argv);
    upgrade::registerWindows();
    for (const DataSet& set : bench::dataSets())
        startupFigures(set);
    return bench::runFigures(argc, argv, u"Start-up to the main menu"_s);
}
