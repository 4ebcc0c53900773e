/*
 * Registers paired and single timings with Google Benchmark, runs them, and turns the medians into
 * a Markdown table. Registering a figure creates its row and files its sides under "name|set"; the
 * reporter later finds the row again by splitting the benchmark's name at the bars. A cold side
 * runs in a child started from this same executable with the same arguments, which looks the side
 * up in its own registry, writes two numbers to a file and exits. Registration therefore has to
 * come before runFigures, in the parent and in the child alike. Rows, registry, prepared data and
 * kept arguments live in function-local statics.
 */
#include "bench/support/figures.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextStream>
#include <QThread>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <vector>

// POSIX leaves this declaration to the program. It stands outside the namespace so that it names
// the C library's variable.
extern char** environ;

namespace bench {

namespace {

// Reads a clock as seconds with a fraction. Only the difference of two readings of the same clock
// means anything here, since the monotonic clock has an arbitrary start.
double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Decides which part of the report a row goes to: a Figure has a floor and a ratio, a Timing only
// the program's times, a Measurement whatever counters its body sets.
enum class Kind { Figure, Timing, Measurement };

// One line of the report, identified by figure, set and run together. Rows are made at
// registration, so the report keeps that order although the repetitions are shuffled; a row whose
// benchmark did not run keeps empty counters and is left out.
struct Row {
    QString figure;
    QString set;
    QString run; // "cold", "warm"; empty for a measurement
    Kind kind = Kind::Figure;
    std::map<std::string, double> counters; // medians
    double goal = 0;                        // the ratio the figure is held to; 0: none
    Clock goalClock = Clock::Cpu;
};

// The goal's cell: the bound and whether the figure's median ratio is within it.
QString goalCell(const Row& r) {
    // Zero is the default of a row for which goal() was not called, and shows as a dash.
    if (r.goal <= 0)
        return QStringLiteral("—");
    // at() throws if the ratio is missing, so this is called only for rows already known to have
    // "ratio_cpu"; setPair sets both ratios together.
    const double ratio = r.counters.at(r.goalClock == Clock::Wall ? "ratio_wall" : "ratio_cpu");
    // The comparison uses the unrounded ratio: with a goal of 1.5, a ratio of 1.504 is shown as
    // 1.50 in the table and still gives "≤ 1.5: no".
    return QStringLiteral("≤ %1%2: %3")
        .arg(QString::number(r.goal), r.goalClock == Clock::Wall ? QStringLiteral(" wall") : QString(),
             ratio <= r.goal ? QStringLiteral("yes") : QStringLiteral("no"));
}

std::vector<Row>& rows() {
    static std::vector<Row> r;
    return r;
}

// Finds the row or appends it; `kind` counts only when the row is new. The reference is good until
// the next append, which may move the vector's elements, so callers use it at once and do not keep
// it.
Row& rowFor(const QString& figure, const QString& set, const QString& run, Kind kind) {
    for (Row& r : rows())
        if (r.figure == figure && r.set == set && r.run == run)
            return r;
    rows().push_back({figure, set, run, kind, {}});
    return rows().back();
}

// The sides of every figure, by "name|set", for the cold runs.
struct Registered {
    Side program;
    Side raw;
};
// Filled by figure() and timing() in every process, the child of a cold run included, which finds
// the side it was asked for here. Registering the same name and set again replaces the sides.
std::map<QString, Registered>& registry() {
    static std::map<QString, Registered> r;
    return r;
}

// Set by coldChild before its side runs, and never cleared: it changes what prepared() does and
// what inColdRun() answers.
bool& coldRun() {
    static bool cold = false;
    return cold;
}

// The prepared data: made here and kept in a folder of files, one per key, which a cold run's
// process is given (--cold-prepared=FOLDER).
QString& preparedFolder() {
    static QString folder;
    return folder;
}
// Where this process writes the prepared data: a temporary folder, or the one --prepared=FOLDER
// names (kept, so that a cold run's side can be started again by itself, under a profiler).
QString& keptPreparedFolder() {
    static QString folder;
    return folder;
}
// The temporary folder is made at the first call that needs it and, being static, lasts until this
// process ends normally, so each cold child started meanwhile can read from it.
QString preparedFiles() {
    if (!keptPreparedFolder().isEmpty())
        return keptPreparedFolder();
    static QTemporaryDir dir;
    return dir.path();
}
std::map<QString, QByteArray>& preparedHere() {
    static std::map<QString, QByteArray> made;
    return made;
}
// A key may hold characters a file name cannot, such as a slash. The hash gives 40 hexadecimal
// digits instead, and the same name in the parent that writes and the child that reads.
QString preparedFile(const QString& folder, const QString& key) {
    return QDir(folder).filePath(
        QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex()));
}

std::vector<std::string>& keptArguments() {
    static std::vector<std::string> a;
    return a;
}

// Keeps the first three fields, the averages over 1, 5 and 15 minutes: "0.52 0.40 0.31 1/300 4242"
// gives "0.52 0.40 0.31". The text is empty where the file cannot be opened.
QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QString();
}

// Gives about three significant digits: 123.4 becomes "123", 12.34 "12.3" and 1.234 "1.23".
QString number(double v) {
    if (v >= 100)
        return QString::number(v, 'f', 0);
    if (v >= 10)
        return QString::number(v, 'f', 1);
    return QString::number(v, 'f', 2);
}

// Gives "wall / CPU" for a side, named by the prefix of its counters ("program", "raw", "shell").
// A side that was not run, as an omitted shell, gives a dash; the wall counter alone is tested
// because the two are set together.
QString times(const Row& r, const char* side) {
    const std::string wall = std::string(side) + "_ms";
    const std::string cpu = std::string(side) + "_cpu_ms";
    if (!r.counters.count(wall))
        return QStringLiteral("—");
    return number(r.counters.at(wall)) + QStringLiteral(" / ") + number(r.counters.at(cpu));
}

// Prints to the console as usual and also copies the results into the rows, from which runFigures
// builds the table.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // With one repetition the library reports no median, so the single run itself is
            // taken. With more, only the aggregate named "median" is, and the mean and deviation
            // are passed over.
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (r.error_occurred ||
                (!single && !(r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")))
                continue;
            // function_name is the registered name without the suffixes the library adds for
            // iterations and manual time. A measurement's name ends in a bar, which still gives a
            // fourth, empty part. A figure's name or a set's label must not contain a bar, or its
            // results are dropped here.
            const QStringList parts = QString::fromStdString(r.run_name.function_name).split(u'|');
            if (parts.size() != 4)
                continue;
            const Kind kind = parts[2] == u"measurement" ? Kind::Measurement
                              : parts[2] == u"timing"    ? Kind::Timing
                                                         : Kind::Figure;
            Row& row = rowFor(parts[0], parts[1], parts[3], kind);
            // The library takes the median of each counter by itself, so the ratio is the median
            // of the ratios, not the ratio of the medians. Program times 10, 20, 90 over floors
            // 10, 5, 30 give ratios 1, 4, 3 and a median of 3, while the medians' ratio would be
            // 20 / 10 = 2.
            for (const auto& [name, counter] : r.counters)
                row.counters[name] = counter.value;
        }
    }
};

// Runs a side once; returns its times in ms.
std::pair<double, double> run(const Side& side) {
    // A new timer for each run, so nothing carries over. What the side does outside start() and
    // stop() is not counted.
    Timer t;
    side(t);
    return {t.wall() * 1000, t.cpu() * 1000};
}

// The environment of a cold run: this process's, with TMPDIR set to `scratch`.
std::vector<std::string> coldEnvironment(const QString& scratch) {
    // The inherited TMPDIR is left out before the new one is added: with two entries of the same
    // name, which one a reader sees is not defined.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string_view(*e).substr(0, 7) != "TMPDIR=")
            env.emplace_back(*e);
    env.push_back("TMPDIR=" + QFile::encodeName(scratch).toStdString());
    return env;
}

// Runs a side once in a fresh process of this program; returns its times in ms. The process ends
// without tearing down, so what it makes in its temporary folder (data copies, exports, program
// folders) stays behind: its temporary folder is one of this process's, removed after it.
std::pair<double, double> runCold(const QString& key, const char* side) {
    // Opened here to get a unique name, which the child is given to write to. The parent reads the
    // result through its own handle, still at the start of the file, and the file is removed when
    // this function ends.
    QTemporaryFile out;
    if (!out.open())
        throw std::runtime_error("cannot write the cold run's result");
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        throw std::runtime_error("cannot make the cold run's temporary folder");
    std::vector<std::string> env = coldEnvironment(scratch.path());
    // The pointers lead into the strings of `env`, as those of `argv` do into `args`, so neither
    // vector may change once its pointers are taken. Both arrays must end with a null pointer.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // The original arguments come first, so that the child sets up the same data sets and
    // registers the same figures; otherwise the key would not be found there. The options added
    // after them make runFigures run one side.
    std::vector<std::string> args = keptArguments();
    args.push_back("--cold-run=" + key.toStdString());
    args.push_back(std::string("--cold-side=") + side);
    args.push_back("--cold-prepared=" + QFile::encodeName(preparedFiles()).toStdString());
    args.push_back("--cold-out=" + QFile::encodeName(out.fileName()).toStdString());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // /proc/self/exe is this very executable on Linux, whatever the working directory or argv[0].
    // posix_spawn returns an error number directly rather than -1.
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start a cold run");
    int status = 0;
    // The wait keeps the two sides from running at the same time, and the result file is complete
    // once the child has ended.
    waitpid(pid, &status, 0);
    const QList<QByteArray> result = out.readAll().trimmed().split(' ');
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first. The
    // result is two numbers, wall then CPU, as in "12.500000 9.250000"; an empty file does not
    // split into two parts and fails too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || result.size() != 2)
        throw std::runtime_error("the cold run of " + key.toStdString() + " (" + side + ") failed");
    return {result[0].toDouble(), result[1].toDouble()};
}

// A cold run's child: runs the side asked for once, writes its times and ends.
[[noreturn]] void coldChild(const QString& key, const QString& side, const QString& out) {
    const auto found = registry().find(key);
    if (found == registry().end()) {
        QTextStream(stderr) << "no figure " << key << Qt::endl;
        std::_Exit(2);
    }
    // Has to precede the side, which may ask for prepared data: with the flag set it is read from
    // the parent's file instead of being made here, which would warm up this process.
    coldRun() = true;
    try {
        // Anything but "raw" means the program's side. A timing has an empty raw side, and calling
        // that would throw and end with status 1.
        const auto [wall, cpu] = run(side == u"raw" ? found->second.raw : found->second.program);
        QFile f(out);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(QByteArray::number(wall, 'f', 6) + ' ' + QByteArray::number(cpu, 'f', 6)) < 0)
            std::_Exit(3);
        f.close();
    } catch (const std::exception& e) {
        QTextStream(stderr) << key << " (" << side << "): " << e.what() << Qt::endl;
        std::_Exit(1);
    }
    // What is left of the process is not measured: it ends here, without tearing down.
    std::_Exit(0);
}

// Builds the name that FigureReporter takes apart, such as "list|20k|figure|cold". Order and
// number of the parts must match there.
std::string benchmarkName(const QString& name, const DataSet& set, const char* kind, const char* runLabel) {
    return (name + u'|' + set.label + u'|' + QLatin1String(kind) + u'|' + QLatin1String(runLabel))
        .toStdString();
}

// `p` is the program's pair and `f` the floor's, each wall then CPU in ms. The library wants its
// manual time in seconds, hence the division. 30 ms of CPU over a floor of 20 ms gives a ratio_cpu
// of 1.5.
void setPair(benchmark::State& state, std::pair<double, double> p, std::pair<double, double> f) {
    state.SetIterationTime(p.first / 1000);
    state.counters["program_ms"] = p.first;
    state.counters["program_cpu_ms"] = p.second;
    state.counters["raw_ms"] = f.first;
    state.counters["raw_cpu_ms"] = f.second;
    state.counters["ratio_cpu"] = p.second / f.second;
    state.counters["ratio_wall"] = p.first / f.first;
}

// One repetition of a figure: both sides in turns (one first, then the other), then the shell.
void timePair(benchmark::State& state, int& turn, const Side& shell,
              const std::function<std::pair<double, double>(const char* which)>& side) {
    std::pair<double, double> p;
    std::pair<double, double> f;
    // `turn` outlives the repetition, so the order alternates from one to the next: of five
    // repetitions, three start with the program and two with the floor. Neither side then always
    // profits from what the other left in the caches.
    if (turn++ % 2 == 0) {
        p = side("program");
        f = side("raw");
    } else {
        f = side("raw");
        p = side("program");
    }
    setPair(state, p, f);
    // The shell runs after the pair, so that it does not come between the two sides that are
    // compared. It is started from this process for cold and warm figures alike.
    if (shell) {
        const auto s = run(shell);
        state.counters["shell_ms"] = s.first;
        state.counters["shell_cpu_ms"] = s.second;
    }
}

} // namespace

// The CPU clock is that of the calling thread, so work in other threads or in child processes
// shows in the wall time only, unless it is given to add(). The totals are not reset here.
void Timer::start() {
    wallStart_ = seconds(CLOCK_MONOTONIC);
    cpuStart_ = seconds(CLOCK_THREAD_CPUTIME_ID);
}

// Adds to the totals, so a side may time several stretches with pauses between them. It needs a
// start() before it, on the same thread, for the CPU clock to be comparable.
void Timer::stop() {
    wall_ += seconds(CLOCK_MONOTONIC) - wallStart_;
    cpu_ += seconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart_;
}

void Timer::add(double wallSeconds, double cpuSeconds) {
    wall_ += wallSeconds;
    cpu_ += cpuSeconds;
}

bool inColdRun() {
    return coldRun();
}

// In a cold run `make` is never called and the parent's file must exist. Elsewhere the first
// request for a key makes the data, keeps it in memory and writes it for the children; later
// requests return the kept bytes, whatever `make` they pass.
QByteArray prepared(const QString& key, const std::function<QByteArray()>& make) {
    if (coldRun()) {
        QFile f(preparedFile(preparedFolder(), key));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("no prepared data for " + key.toStdString());
        return f.readAll();
    }
    auto& made = preparedHere();
    if (const auto found = made.find(key); found != made.end())
        return found->second;
    const QByteArray data = make();
    // The file comes before the entry in the map: if it cannot be written, the key stays unmade
    // and is not taken as ready later. Leaving the function closes the file, so a child started
    // afterwards reads all of it.
    QFile f(preparedFile(preparedFiles(), key));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        throw std::runtime_error("cannot write the prepared data for " + key.toStdString());
    return made.emplace(key, data).first->second;
}

// Copies the texts, so that taking options out of argv later does not change what a cold run is
// started with. A second call replaces the first one's list.
void keepArguments(int argc, char** argv) {
    keptArguments().clear();
    for (int i = 0; i < argc; ++i)
        keptArguments().emplace_back(argv[i]);
}

void figure(const QString& name, const DataSet& set, Side program, Side raw, Side shell, Runs runs,
            Prepare prepare) {
    const QString key = name + u'|' + set.label;
    // Done for every kind of run, since a child started with this key has only the registry to go
    // by.
    registry()[key] = {program, raw};
    // Once, in this process, before the figure's first run, cold or warm.
    auto once = std::make_shared<Prepare>(std::move(prepare));
    // The cold and the warm benchmark each hold a copy of this lambda, but all copies share one
    // Prepare through the pointer. Shuffling makes it uncertain which runs first; the first to do
    // so clears it for the other. It is cleared only after it has returned.
    const auto ready = [once] {
        if (*once) {
            (*once)();
            *once = nullptr;
        }
    };
    if (runs != Runs::Warm) {
        const char* label = "cold";
        // The row is made now, empty, to fix its place in the table before the shuffled results
        // arrive.
        rowFor(name, set.label, QString::fromLatin1(label), Kind::Figure);
        auto turn = std::make_shared<int>(0);
        // Sides run as Runs::Cold start their own processes, so they are called directly here;
        // starting them in a child as well would add nothing to their coldness.
        const bool spawnSides = runs != Runs::Cold;
        benchmark::RegisterBenchmark(
            benchmarkName(name, set, "figure", label).c_str(),
            [key, program, raw, shell, turn, spawnSides, ready](benchmark::State& state) {
                // Before the loop and so before any child is started, because the child reads the
                // files this writes.
                ready();
                for (auto _ : state)
                    timePair(state, *turn, shell, [&](const char* which) {
                        if (!spawnSides)
                            return run(std::string(which) == "raw" ? raw : program);
                        return runCold(key, which);
                    });
            })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    if (runs == Runs::Cold || runs == Runs::FreshOnly)
        return;
    rowFor(name, set.label, QStringLiteral("warm"), Kind::Figure);
    // A counter of its own, so that the warm runs alternate independently of the cold ones they
    // are shuffled with.
    auto turn = std::make_shared<int>(0);
    benchmark::RegisterBenchmark(benchmarkName(name, set, "figure", "warm").c_str(),
                                 [program, raw, shell, turn, ready](benchmark::State& state) {
                                     ready();
                                     for (auto _ : state)
                                         timePair(state, *turn, shell, [&](const char* which) {
                                             return run(std::string(which) == "raw" ? raw : program);
                                         });
                                 })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void timing(const QString& name, const DataSet& set, Side program, Prepare prepare, Runs runs) {
    const QString key = name + u'|' + set.label;
    // The empty second side marks that there is no floor; the cold run below asks only for
    // "program".
    registry()[key] = {program, {}};
    auto once = std::make_shared<Prepare>(std::move(prepare));
    const auto ready = [once] {
        if (*once) {
            (*once)();
            *once = nullptr;
        }
    };
    for (const char* label : {"cold", "warm"}) {
        const bool cold = QByteArray(label) == "cold";
        // FreshOnly leaves out the warm run; with the other values both are registered.
        if (!cold && runs == Runs::FreshOnly)
            continue;
        rowFor(name, set.label, QString::fromLatin1(label), Kind::Timing);
        benchmark::RegisterBenchmark(benchmarkName(name, set, "timing", label).c_str(),
                                     [key, program, cold, ready](benchmark::State& state) {
                                         ready();
                                         for (auto _ : state) {
                                             // A cold timing goes through a child just as a
                                             // figure's side does, so its times exclude the start
                                             // of that process and cover only what the side times
                                             // itself.
                                             const auto p = cold ? runCold(key, "program") : run(program);
                                             state.SetIterationTime(p.first / 1000);
                                             state.counters["program_ms"] = p.first;
                                             state.counters["program_cpu_ms"] = p.second;
                                         }
                                     })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

// Changes rows that exist already, so it has to follow the figure's registration; with no matching
// row it does nothing. The cold and the warm row get the same bound.
void goal(const QString& name, const DataSet& set, double ratio, Clock clock) {
    for (const char* run : {"cold", "warm"})
        for (Row& r : rows())
            if (r.figure == name && r.set == set.label && r.run == QLatin1String(run)) {
                r.goal = ratio;
                r.goalClock = clock;
            }
}

// The statements are translated once, at registration, and the path is copied, so the side does
// not depend on `set` living on. The times go in through add() because the shell is another
// process, whose CPU time this thread's clock does not see.
Side shellSide(const DataSet& set, const QStringList& jetStatements) {
    QStringList statements;
    for (const QString& s : jetStatements)
        statements.append(shellStatement(s));
    return [path = set.path, statements](Timer& t) {
        const ShellRun r = runShell(path, statements);
        t.add(r.wallSeconds, r.cpuSeconds);
    };
}

// Gets a row with an empty run and no registry entry, since it is never run cold. The body drives
// the benchmark's loop and sets its own counters; each one is printed by name.
void measurement(const QString& name, const DataSet& set, std::function<void(benchmark::State&)> body) {
    rowFor(name, set.label, QString(), Kind::Measurement);
    benchmark::RegisterBenchmark(benchmarkName(name, set, "measurement", "").c_str(),
                                 [body](benchmark::State& state) { body(state); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

// Sorts out its own options first, then either becomes a cold child and does not return, or runs
// all figures and reports them.
int runFigures(int argc, char** argv, const QString& title) {
    QString coldKey;
    QString coldSide;
    QString coldOut;
    QString tableFile;
    std::vector<char*> args;
    // The options handled here are kept out of `args`, which goes to the benchmark library. Index
    // 0 is the program's name and is passed on untested.
    for (int i = 0; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (i > 0 && a.startsWith("--table="))
            tableFile = QString::fromLocal8Bit(argv[i] + 8);
        else if (i > 0 && a.startsWith("--cold-run="))
            coldKey = QString::fromUtf8(a.mid(11));
        else if (i > 0 && a.startsWith("--cold-side="))
            coldSide = QString::fromUtf8(a.mid(12));
        else if (i > 0 && a.startsWith("--cold-out="))
            coldOut = QString::fromLocal8Bit(a.mid(11));
        else if (i > 0 && a.startsWith("--cold-prepared="))
            preparedFolder() = QString::fromLocal8Bit(a.mid(16));
        else if (i > 0 && a.startsWith("--prepared=")) {
            keptPreparedFolder() = QString::fromLocal8Bit(a.mid(11));
            QDir().mkpath(keptPreparedFolder());
        } else
            args.push_back(argv[i]);
    }
    // Comes before the library is initialised, so a child does no benchmark set-up before its
    // side.
    if (!coldKey.isEmpty())
        coldChild(coldKey, coldSide, coldOut);
    // Only when nothing was kept earlier: a list kept before other options were taken out of argv
    // is the fuller one, and a child needs those too.
    if (keptArguments().empty())
        keepArguments(argc, argv);

    // Defaults of a figures run; options given on the command line come later and win.
    static char repetitions[] = "--benchmark_repetitions=5";
    static char shuffled[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    // Inserted after the program's name, which must stay first. The arrays are writable because
    // the library takes char pointers.
    args.insert(args.begin() + 1, {repetitions, shuffled, aggregates});
    // Counted before the closing null pointer is added, which argc does not include.
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());

    const QDateTime started = QDateTime::currentDateTime();
    // Read before the benchmarks, so that it shows the load from elsewhere; the reading at the end
    // includes their own.
    const QString loadBefore = loadAverage();
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Built as text first, because it goes both to stdout and, on request, to a file.
    QString table;
    QTextStream out(&table);
    out << "### " << title << "\n\n"
        << "Measured " << started.toString(QStringLiteral("yyyy-MM-dd HH:mm")) << "–"
        << QDateTime::currentDateTime().toString(QStringLiteral("HH:mm")) << ", "
        << QThread::idealThreadCount() << " CPUs (" << QSysInfo::prettyProductName() << "), load average "
        << loadBefore << " at the start, " << loadAverage()
        << " at the end; TZ unset. Cold: each side once in a fresh process of the bench; warm: in the "
           "bench's process after the runs before it. Each repetition runs the program's side and the "
           "floor's back to back; medians over the repetitions, times in ms as wall / CPU, and the median "
           "of the repetitions' ratios (program over floor), CPU (wall).\n\n";
    bool anyFigure = false;
    bool anyTiming = false;
    // Finds out which tables have rows at all, so that a run narrowed by --benchmark_filter prints
    // no heading over an empty table.
    for (const Row& r : rows()) {
        anyFigure = anyFigure || (r.kind == Kind::Figure && r.counters.count("ratio_cpu"));
        anyTiming = anyTiming || (r.kind == Kind::Timing && r.counters.count("program_ms"));
    }
    if (anyFigure) {
        out << "| figure | data | run | program | raw floor | ratio | goal | sqlcipher shell |\n"
               "|---|---|---|---|---|---|---|---|\n";
        for (const Row& r : rows()) {
            // Skips figures that were filtered out or failed; this test is also what allows the
            // at() calls below and in goalCell.
            if (r.kind != Kind::Figure || !r.counters.count("ratio_cpu"))
                continue;
            out << "| " << r.figure << " | " << r.set << " | " << r.run << " | " << times(r, "program")
                << " | " << times(r, "raw") << " | " << number(r.counters.at("ratio_cpu")) << " ("
                << number(r.counters.at("ratio_wall")) << ") | " << goalCell(r) << " | " << times(r, "shell")
                << " |\n";
        }
        out << "\n";
    }
    if (anyTiming) {
        out << "| in memory, without a floor | data | run | program |\n|---|---|---|---|\n";
        for (const Row& r : rows()) {
            if (r.kind != Kind::Timing || !r.counters.count("program_ms"))
                continue;
            out << "| " << r.figure << " | " << r.set << " | " << r.run << " | " << times(r, "program")
                << " |\n";
        }
        out << "\n";
    }
    // Measurements follow as a list, since their counters differ from one to another and would not
    // fit common columns. They print in the order of their names, as the map keeps them.
    for (const Row& r : rows()) {
        if (r.kind != Kind::Measurement || r.counters.empty())
            continue;
        out << "- " << r.figure << ", " << r.set << ":";
        for (const auto& [name, value] : r.counters)
            out << " " << QString::fromStdString(name) << " " << number(value) << ";";
        out << "\n";
    }
    out.flush();
    QTextStream(stdout) << "\n" << table;
    if (!tableFile.isEmpty()) {
        QFile f(tableFile);
        // Appends, so that several bench programs can gather their tables in one file. If it
        // cannot be opened, the table has still been printed above.
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(table.toUtf8() + "\n");
    }
    return 0;
}

} // namespace bench
