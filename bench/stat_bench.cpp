// The statistics window's three counts over the generated database of 20,000 patients and 60,000
// episodes, as its buttons run them (its own connection, the statement, the rows, the grid and the
// chart), beside the bare statement stepped on a connection already open, in the same run.

#include "bench/generatedfolder.h"
#include "platform/forms/dtpicker.h"
#include "reports/frmstat.h"
#include "reports/statements.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

namespace {

testing_support::ProgramFolder* folder = nullptr;
db::Connection* open = nullptr;

// The period counted: the first seven months of 2024.
const QVariantList kPeriod{QDate(2024, 1, 1), QDate(2024, 8, 1)};

void count(benchmark::State& state, void (reports::frmStat::*button)()) {
    reports::frmStat w;
    w.DTPicker1->setValue(kPeriod[0]);
    w.DTPicker2->setValue(kPeriod[1]);
    for (auto _ : state)
        (w.*button)();
}

// The statement alone: prepared, bound and stepped to its end, every value read.
void bare(benchmark::State& state, const QString& sql, const QVariantList& params = {}) {
    for (auto _ : state) {
        db::Statement s = open->prepare(sql);
        s.bindAll(params);
        long long total = 0;
        while (s.next())
            total += sqlite3_column_int64(s.handle(), 1) + sqlite3_column_bytes(s.handle(), 0);
        benchmark::DoNotOptimize(total);
    }
}

void BM_CountPeriod(benchmark::State& state) {
    count(state, &reports::frmStat::Command1_Click);
}
void BM_CountPeriodBare(benchmark::State& state) {
    bare(state, reports::sql::statAdmissions(), kPeriod);
}
void BM_CountInWard(benchmark::State& state) {
    count(state, &reports::frmStat::Command2_Click);
}
void BM_CountInWardBare(benchmark::State& state) {
    bare(state, reports::sql::statInWard());
}
void BM_CountOutpatients(benchmark::State& state) {
    count(state, &reports::frmStat::Command3_Click);
}
void BM_CountOutpatientsBare(benchmark::State& state) {
    bare(state, reports::sql::statOutpatients());
}
// What each count pays before its statement: a connection of its own on the encrypted file.
void BM_OpenConnection(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(folder->open().isOpen());
}

BENCHMARK(BM_CountPeriod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountPeriodBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountInWard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountInWardBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountOutpatients)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountOutpatientsBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenConnection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const auto ready = [](testing_support::ProgramFolder& f, db::Connection& c) {
        folder = &f;
        open = &c;
    };
    return bench_support::runOnGeneratedFolder(argc, argv, ready);
}
