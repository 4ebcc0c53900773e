#pragma once
// Figures: the same work done by the program and by its floor, measured as a pair. Each
// repetition of a figure runs both sides back to back (in turns, which goes first), so that the
// two see the same load on a shared machine, and keeps their ratio; the repetitions of all figures
// are shuffled together. At the end the medians are printed as a Markdown table with the date and
// the conditions, ready for bench/README.md.

#include "bench/support/benchdata.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace bench {

// What a side measures: its wall time and the CPU time of this thread (or of a child process,
// added by the side itself).
class Timer {
public:
    void start();
    void stop();
    void add(double wallSeconds, double cpuSeconds);
    double wall() const { return wall_; }
    double cpu() const { return cpu_; }

private:
    double wall_ = 0;
    double cpu_ = 0;
    double wallStart_ = 0;
    double cpuStart_ = 0;
};

// One side of a figure: prepares what it needs, times its work with start() and stop(), and
// cleans up after it.
using Side = std::function<void(Timer&)>;

// How a figure is run.
enum class Runs {
    // Twice: cold, each side once in a fresh process of this program (the first of its kind
    // there, after what the side does before its timing), and warm, in this process after the
    // runs before it.
    ColdAndWarm,
    Warm, // in this process only
    Cold, // the sides start processes of their own: reported as cold
    // Cold only: each side once in a fresh process of this program, as in ColdAndWarm, without
    // the warm run (its warm run is another figure's).
    FreshOnly,
};

// What a figure needs worked out before either side runs (see prepared()): run in this process
// before the figure's first run, cold or warm.
using Prepare = std::function<void()>;

// Registers a figure over a data set: the program's side, the raw floor's, and optionally the
// sqlcipher shell's (measured alongside, not part of the ratio).
void figure(const QString& name, const DataSet& set, Side program, Side raw, Side shell = {},
            Runs runs = Runs::ColdAndWarm, Prepare prepare = {});
// The goal a registered figure is held to: its median ratio, program over floor, at most `ratio`,
// on CPU time or (for a figure whose program waits, as start-up's tick) on wall time. The table
// shows it beside the ratio, and whether it holds.
enum class Clock { Cpu, Wall };
void goal(const QString& name, const DataSet& set, double ratio, Clock clock = Clock::Cpu);

// A figure without a floor (work on rows already in memory, a window's own cost): its times only,
// cold and warm (ColdAndWarm) or cold only (FreshOnly).
void timing(const QString& name, const DataSet& set, Side program, Prepare prepare = {},
            Runs runs = Runs::ColdAndWarm);
// A shell side running `statements`.
Side shellSide(const DataSet& set, const QStringList& jetStatements);

// A figure that is a measurement of its own (memory): its counters are printed in a list.
void measurement(const QString& name, const DataSet& set, std::function<void(benchmark::State&)> body);

// Data a side needs that is not part of what it measures (the items of a page a floor draws, the
// kinds of a CSV floor's columns), worked out by another process than the fresh one of a cold run:
// `make` runs once, in this program's own process, and the cold run's process reads what it made
// from a file, so that it has done none of that work before its timing. The figure's Prepare asks
// for it first; a cold run that finds no such data fails.
QByteArray prepared(const QString& key, const std::function<QByteArray()>& make);

// True in the fresh process of a cold run: a side does there what comes before its timing as a
// user's session would have done it (the list window shown before a report, say).
bool inColdRun();

// The arguments this program was started with, for a cold run of a side in a fresh process
// (setUp keeps them before it takes its own options out).
void keepArguments(int argc, char** argv);

// Runs the registered figures (default: 5 repetitions, shuffled) and prints the table; `title`
// heads it. Started for a cold run (--cold-run), it runs that one side once and ends. The usual Google
// Benchmark options apply (--benchmark_filter, --benchmark_repetitions);
// --table=FILE appends the table to FILE; --prepared=FOLDER keeps the prepared data there (a cold
// run's side can then be started again by itself: --cold-run=NAME|SET --cold-side=program|raw
// --cold-out=FILE --cold-prepared=FOLDER).
int runFigures(int argc, char** argv, const QString& title);

} // namespace bench
