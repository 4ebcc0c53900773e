// The raw CSV export of every episode of a generated database (20,000 patients, 60,000 episodes)
// beside the same statement's rows written by a plain loop of UTF-8 texts, in the same run.

#include "core/schema.h"
#include "lists/csv/csvexport.h"
#include "lists/csvstatements.h"
#include "platform/context/appcontext.h"
#include "tools/generator.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPatients = 20000;
constexpr int kEpisodes = 60000;
const QString kPassword = u"bench-password"_s;

// Member order matters: path needs dir, and c, declared last, is destroyed first, so the database
// closes before its folder is removed.
struct Data {
    QTemporaryDir dir;
    QString path;
    db::Connection c;
    Data() : path(dir.filePath(u"bench.mdb"_s)) {
        c = schema::createFile(path, kPassword, schema::currentVersion());
        gen::Options o;
        o.patients = kPatients;
        o.episodes = kEpisodes;
        o.today = QDate::currentDate();
        gen::generate(c, o);
    }
    QString out(const QString& name) const { return dir.filePath(name); }
};

Data& data() {
    // Built on the first call and shared by both benchmarks. Each calls it before its loop, so
    // generating the data is not timed.
    static Data d;
    return d;
}

void BM_RawExport(benchmark::State& state) {
    Data& d = data();
    long long rows = 0;
    for (auto _ : state)
        rows = lists::writeCsvExport(d.c, lists::CsvExportId::RawData, d.out(u"raw.CSV"_s));
    // rows holds the last pass's count; a short or long export is reported as an error instead of
    // a good time.
    if (rows != kEpisodes)
        state.SkipWithError("not every episode was written");
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_RawExport)->Unit(benchmark::kMillisecond);

// The floor: the same rows, each value's UTF-8 text as SQLite gives it, comma-separated.
void BM_RawExportPlainLoop(benchmark::State& state) {
    Data& d = data();
    const QByteArray sql = lists::sql::exportRawDataCsv().toUtf8();
    long long rows = 0;
    for (auto _ : state) {
        QFile f(d.out(u"plain.csv"_s));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state.SkipWithError("cannot write");
            return;
        }
        // If preparing fails, s stays null: there are no columns, the step returns no row, and the
        // count check after the loop reports it.
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(d.c.handle(), sql.constData(), int(sql.size()), &s, nullptr);
        const int n = sqlite3_column_count(s);
        std::string line;
        rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            line.clear();
            for (int i = 0; i < n; ++i) {
                if (i)
                    line += ',';
                // Ask for the text before the byte count, so that the count is that of the UTF-8
                // form. NULL gives a null pointer and leaves the field empty, its comma already
                // written. Values are not quoted, so 1, NULL, 3 becomes 1,,3.
                if (const auto* t = sqlite3_column_text(s, i))
                    line.append(reinterpret_cast<const char*>(t), std::size_t(sqlite3_column_bytes(s, i)));
            }
            line += "\r\n";
            f.write(line.data(), qint64(line.size()));
            ++rows;
        }
        // Finalizing belongs to the timed pass, as does closing f, whose destructor writes out
        // what is still buffered.
        sqlite3_finalize(s);
    }
    if (rows != kEpisodes)
        state.SkipWithError("not every episode was written");
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_RawExportPlainLoop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
