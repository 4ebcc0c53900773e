// The list windows over the generated database of 20,000 patients and 60,000 episodes: opening
// each window, each change of mode, a kana search and a sort, each beside the same statement read
// through the raw C API (every row stepped, every column read) in the same run: the floor.

#include "bench/generatedfolder.h"
#include "lists/listform.h"
#include "lists/statements.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using lists::Kind;
using lists::ListForm;

testing_support::ProgramFolder* folder = nullptr;
db::Connection* raw = nullptr;

// Reads every row and column of a statement with the C API only.
long long rawRows(const QByteArray& text) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw->handle(), text.constData(), static_cast<int>(text.size()), &s, nullptr);
    const int columns = sqlite3_column_count(s);
    long long rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            else
                benchmark::DoNotOptimize(sqlite3_column_int64(s, c));
        }
        ++rows;
    }
    sqlite3_finalize(s);
    return rows;
}

// The statements a window runs for a mode: the list, and in frmInPts its averages.
void rawRead(const lists::Mode& mode, benchmark::State& state) {
    const QByteArray list = mode.statement().toUtf8();
    const QByteArray averages = mode.averages ? mode.averages().toUtf8() : QByteArray();
    for (auto _ : state) {
        benchmark::DoNotOptimize(rawRows(list));
        if (!averages.isEmpty())
            benchmark::DoNotOptimize(rawRows(averages));
    }
}

void closeWindow(ListForm* w) {
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenWindow(benchmark::State& state) {
    const Kind kind = static_cast<Kind>(state.range(0));
    for (auto _ : state) {
        auto* w = new ListForm(kind);
        benchmark::DoNotOptimize(w->list().recordCount());
        state.PauseTiming();
        closeWindow(w);
        state.ResumeTiming();
    }
}
void BM_OpenWindowRaw(benchmark::State& state) {
    rawRead(lists::windowTable(static_cast<Kind>(state.range(0))).modes.first(), state);
}

// What every window's load pays before its statements: its own connection on the encrypted file.
void BM_OpenConnection(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(folder->open().isOpen());
}

// Every mode of the two windows that have several: the window's index, the mode's index.
void modeArgs(benchmark::internal::Benchmark* b) {
    for (int m = 0; m < 3; ++m)
        b->Args({0, m});
    for (int m = 0; m < 7; ++m)
        b->Args({1, m});
}

void BM_ApplyMode(benchmark::State& state) {
    auto* w = new ListForm(static_cast<Kind>(state.range(0)));
    for (auto _ : state)
        w->applyListMode(static_cast<int>(state.range(1)));
    closeWindow(w);
}
void BM_ApplyModeRaw(benchmark::State& state) {
    const auto& t = lists::windowTable(static_cast<Kind>(state.range(0)));
    rawRead(t.modes.at(static_cast<int>(state.range(1))), state);
}

// A kana search and a sort over すべての患者 (every episode).
void BM_KanaSearch(benchmark::State& state) {
    auto* w = new ListForm(Kind::AllPts);
    w->Option2->setChecked(true);
    w->Text1->setText(QStringLiteral("た"));
    for (auto _ : state)
        w->search();
    closeWindow(w);
}
void BM_SortByReading(benchmark::State& state) {
    auto* w = new ListForm(Kind::AllPts);
    QPushButton* name = w->findChild<QPushButton*>(QStringLiteral("Command3"));
    for (auto _ : state)
        name->click(); // ascending, then descending, ...
    closeWindow(w);
}
void BM_AllPtsRaw(benchmark::State& state) {
    rawRead(lists::windowTable(Kind::AllPts).modes.first(), state);
}

// The re-read of すべての患者 when the window is active again after an editor: the list requeried
// and the grid redrawn from it; beside BM_AllPtsRaw, the floor.
void BM_RequeryOnReturn(benchmark::State& state) {
    auto* w = new ListForm(Kind::AllPts);
    w->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        w->requeryList();
        QCoreApplication::processEvents(); // the grid repaints its rows
    }
    closeWindow(w);
}

BENCHMARK(BM_OpenWindow)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindowRaw)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenConnection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyMode)->Apply(modeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyModeRaw)->Apply(modeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KanaSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByReading)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllPtsRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequeryOnReturn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const auto ready = [](testing_support::ProgramFolder& f, db::Connection& c) {
        folder = &f;
        raw = &c;
        lists::registerListWindows();
    };
    return bench_support::runOnGeneratedFolder(argc, argv, ready);
}
