// How long a CSV export holds the database file, as another PC meets it: while the export runs, a
// second connection keeps trying to take the file for writing (BEGIN EXCLUSIVE, given up at once
// and rolled back), and the time from its first refusal to its last is the export's hold. The
// export reads its rows whole, lets the file go, then converts and writes them: the hold is the
// read alone.

#include "bench/support/benchdata.h"
#include "bench/support/figures.h"
#include "core/settingsfile.h"
#include "lists/csv/csvexport.h"
#include "platform/data/connection.h"
#include "platform/data/fileuse.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using bench::DataSet;
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void holdMeasurement(const DataSet& set, lists::CsvExportId id) {
    const QString name =
        u"hold of the file by the CSV export "_s + QString::fromUtf16(lists::csvExport(id).caption);
    bench::measurement(name, set, [&set, id](benchmark::State& state) {
        bench::use(set);
        QTemporaryDir out;
        for (auto _ : state) {
            db::setBusyTimeout(std::chrono::milliseconds(0));
            db::Connection probe = db::Connection::open(set.path, bench::password());
            db::setBusyTimeout(db::kBusyTimeout);
            std::atomic<bool> done{false};
            Clock::time_point firstRefused{}, lastRefused{};
            long long tries = 0;
            const Clock::time_point start = Clock::now();
            std::thread other([&] {
                while (!done.load()) {
                    ++tries;
                    try {
                        probe.executeScript(u"BEGIN EXCLUSIVE"_s);
                        probe.executeScript(u"ROLLBACK"_s);
                    } catch (const db::Error&) {
                        const Clock::time_point now = Clock::now();
                        if (firstRefused == Clock::time_point{})
                            firstRefused = now;
                        lastRefused = now;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
            {
                db::Connection c = core::OpenOwnConnection();
                lists::writeCsvExport(c, id, out.filePath(u"export.CSV"_s));
            }
            const Clock::time_point end = Clock::now();
            done.store(true);
            other.join();
            const double held = firstRefused == Clock::time_point{} ? 0 : seconds(lastRefused - firstRefused);
            state.counters["export_s"] = seconds(end - start);
            state.counters["held_s"] = held;
            state.counters["held_share"] = held / seconds(end - start);
            state.counters["probes"] = static_cast<double>(tries);
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    bench::setUp(argc, argv);
    QCoreApplication application(argc, argv);
    for (const DataSet& set : bench::dataSets()) {
        holdMeasurement(set, lists::CsvExportId::AllPts);
        holdMeasurement(set, lists::CsvExportId::RawData);
    }
    return bench::runFigures(argc, argv, u"Another PC beside a CSV export"_s);
}
