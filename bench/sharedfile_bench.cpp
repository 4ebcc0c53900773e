// How long a CSV export or a backup holds the database file, as another PC meets it.
//
// Hold: while the step runs, a second connection takes the file for writing again and again, as a
// save on another PC would (BEGIN EXCLUSIVE with the program's busy timeout, then rolled back, so
// the file never changes), every 10 ms. Its longest wait is the longest a save would have waited;
// a wait past the busy timeout is a save refused.
//
// Save: on a copy of the data set of its own, one save (a row added, committed, with the program's
// busy timeout) starts half a second into the step, as another PC's would; its wait, and whether it
// was stored (a save committed during a copy in steps also sends the copy back to its start).

#include "bench/support/benchdata.h"
#include "bench/support/figures.h"
#include "core/maintenance.h"
#include "core/settingsfile.h"
#include "lists/csv/csvexport.h"
#include "platform/data/connection.h"
#include "platform/data/fileuse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

using bench::DataSet;
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double threadCpuSeconds() {
    timespec t = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A step measured: an export into `folder`, or a backup there.
using Step = std::function<void(const DataSet& set, const QString& folder)>;

Step exportStep(lists::CsvExportId id) {
    return [id](const DataSet&, const QString& folder) {
        lists::exportCsv(id, QDir(folder).filePath(u"export.CSV"_s));
    };
}

void backupStep(const DataSet& set, const QString& folder) {
    core::backupDatabase(set.path, bench::password(), QDir(folder).filePath(u"kovlu.MDB"_s));
}

// Runs the step on its own thread's clock and returns its wall and CPU seconds.
std::pair<double, double> timed(const Step& step, const DataSet& set, const QString& folder) {
    const Clock::time_point start = Clock::now();
    const double cpu = threadCpuSeconds();
    step(set, folder);
    return {seconds(Clock::now() - start), threadCpuSeconds() - cpu};
}

void holdMeasurement(const DataSet& set, const QString& what, const Step& step) {
    bench::measurement(u"hold of the file by "_s + what, set, [&set, step](benchmark::State& state) {
        bench::use(set);
        QTemporaryDir out;
        for (auto _ : state) {
            db::Connection probe = db::Connection::open(set.path, bench::password());
            std::atomic<bool> done{false};
            double longest = 0;
            long long tries = 0;
            long long refused = 0;
            std::thread other([&] {
                while (!done.load()) {
                    ++tries;
                    const Clock::time_point start = Clock::now();
                    try {
                        probe.executeScript(u"BEGIN EXCLUSIVE"_s);
                        probe.executeScript(u"ROLLBACK"_s);
                    } catch (const db::Error&) {
                        ++refused;
                    }
                    longest = std::max(longest, seconds(Clock::now() - start));
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            });
            const auto [wall, cpu] = timed(step, set, out.path());
            done.store(true);
            other.join();
            state.counters["step_wall_s"] = wall;
            state.counters["step_cpu_s"] = cpu;
            state.counters["longest_wait_s"] = longest;
            state.counters["refused"] = static_cast<double>(refused);
            state.counters["probes"] = static_cast<double>(tries);
        }
    });
}

// A copy of the data set that a save may change, with a program folder naming it.
struct PrivateSet {
    QTemporaryDir dir;
    DataSet set;
    explicit PrivateSet(const DataSet& from) : set(from) {
        set.path = dir.filePath(u"kovlu.mdb"_s);
        set.programFolder = dir.path();
        QFile ini(dir.filePath(u"kovlu.ini"_s));
        if (!QFile::copy(from.path, set.path) || !ini.open(QIODevice::WriteOnly) ||
            ini.write("\"" + set.path.toUtf8() + "\"\r\n") < 0)
            throw std::runtime_error("cannot copy the data set");
    }
};

void saveMeasurement(const DataSet& original, const QString& what, const Step& step) {
    bench::measurement(
        u"a save half a second into "_s + what, original, [&original, step](benchmark::State& state) {
            const auto copy = std::make_shared<PrivateSet>(original);
            const DataSet& set = copy->set;
            bench::use(set);
            QTemporaryDir out;
            for (auto _ : state) {
                db::Connection saver = db::Connection::open(set.path, bench::password());
                double wait = -1;
                bool stored = false;
                const QString name = u"保存の医師"_s;
                std::thread other([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    const Clock::time_point start = Clock::now();
                    try {
                        saver.execute(u"INSERT INTO 主治医 (主治医) VALUES (?)"_s, {name});
                        stored = true;
                    } catch (const db::Error&) {
                    }
                    wait = seconds(Clock::now() - start);
                });
                const auto [wall, cpu] = timed(step, set, out.path());
                other.join();
                stored = stored &&
                         saver.scalar(u"SELECT count(*) FROM 主治医 WHERE 主治医 = ?"_s, {name}).toInt() > 0;
                saver.execute(u"DELETE FROM 主治医 WHERE 主治医 = ?"_s, {name});
                state.counters["step_wall_s"] = wall;
                state.counters["step_cpu_s"] = cpu;
                state.counters["save_wait_s"] = wait;
                state.counters["stored"] = stored ? 1 : 0;
            }
        });
}

} // namespace

int main(int argc, char** argv) {
    bench::setUp(argc, argv);
    QCoreApplication application(argc, argv);
    for (const DataSet& set : bench::dataSets()) {
        for (const lists::CsvExport& e : lists::csvExports())
            holdMeasurement(set, u"the CSV export "_s + QString::fromUtf16(e.caption), exportStep(e.id));
        holdMeasurement(set, u"a backup"_s, backupStep);
        saveMeasurement(set, u"the CSV export すべての生データ"_s, exportStep(lists::CsvExportId::RawData));
        saveMeasurement(set, u"a backup"_s, backupStep);
    }
    return bench::runFigures(argc, argv, u"Another PC beside a CSV export or a backup"_s);
}
