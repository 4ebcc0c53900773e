#include "bench/support/figures.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QSysInfo>
#include <QTextStream>
#include <QThread>

#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace bench {

namespace {

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Row {
    QString figure;
    QString set;
    bool measurement = false;
    std::map<std::string, double> counters; // medians
};

std::vector<Row>& rows() {
    static std::vector<Row> r;
    return r;
}

Row& rowFor(const QString& figure, const QString& set, bool measurement) {
    for (Row& r : rows())
        if (r.figure == figure && r.set == set)
            return r;
    rows().push_back({figure, set, measurement, {}});
    return rows().back();
}

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QString();
}

QString number(double v) {
    if (v >= 100)
        return QString::number(v, 'f', 0);
    if (v >= 10)
        return QString::number(v, 'f', 1);
    return QString::number(v, 'f', 2);
}

QString times(const Row& r, const char* side) {
    const std::string wall = std::string(side) + "_ms";
    const std::string cpu = std::string(side) + "_cpu_ms";
    if (!r.counters.count(wall))
        return QStringLiteral("—");
    return number(r.counters.at(wall)) + QStringLiteral(" / ") + number(r.counters.at(cpu));
}

class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (r.error_occurred ||
                (!single && !(r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")))
                continue;
            const QStringList parts = QString::fromStdString(r.run_name.function_name).split(u'|');
            if (parts.size() != 3)
                continue;
            Row& row = rowFor(parts[0], parts[1], parts[2] == u"measurement");
            for (const auto& [name, counter] : r.counters)
                row.counters[name] = counter.value;
        }
    }
};

// Runs a side once; returns its times in ms.
std::pair<double, double> run(const Side& side) {
    Timer t;
    side(t);
    return {t.wall() * 1000, t.cpu() * 1000};
}

} // namespace

void Timer::start() {
    wallStart_ = seconds(CLOCK_MONOTONIC);
    cpuStart_ = seconds(CLOCK_THREAD_CPUTIME_ID);
}

void Timer::stop() {
    wall_ += seconds(CLOCK_MONOTONIC) - wallStart_;
    cpu_ += seconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart_;
}

void Timer::add(double wallSeconds, double cpuSeconds) {
    wall_ += wallSeconds;
    cpu_ += cpuSeconds;
}

void figure(const QString& name, const DataSet& set, Side program, Side raw, Side shell) {
    const std::string full = (name + u'|' + set.label + QStringLiteral("|figure")).toStdString();
    rowFor(name, set.label, false);
    auto turn = std::make_shared<int>(0);
    benchmark::RegisterBenchmark(full.c_str(),
                                 [program, raw, shell, turn](benchmark::State& state) {
                                     for (auto _ : state) {
                                         // In turns, one side first and then the other.
                                         std::pair<double, double> p;
                                         std::pair<double, double> f;
                                         if ((*turn)++ % 2 == 0) {
                                             p = run(program);
                                             f = run(raw);
                                         } else {
                                             f = run(raw);
                                             p = run(program);
                                         }
                                         state.SetIterationTime(p.first / 1000);
                                         state.counters["program_ms"] = p.first;
                                         state.counters["program_cpu_ms"] = p.second;
                                         state.counters["raw_ms"] = f.first;
                                         state.counters["raw_cpu_ms"] = f.second;
                                         state.counters["ratio_cpu"] = p.second / f.second;
                                         state.counters["ratio_wall"] = p.first / f.first;
                                         if (shell) {
                                             const auto s = run(shell);
                                             state.counters["shell_ms"] = s.first;
                                             state.counters["shell_cpu_ms"] = s.second;
                                         }
                                     }
                                 })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

Side shellSide(const DataSet& set, const QStringList& jetStatements) {
    QStringList statements;
    for (const QString& s : jetStatements)
        statements.append(shellStatement(s));
    return [path = set.path, statements](Timer& t) {
        const ShellRun r = runShell(path, statements);
        t.add(r.wallSeconds, r.cpuSeconds);
    };
}

void measurement(const QString& name, const DataSet& set, std::function<void(benchmark::State&)> body) {
    const std::string full = (name + u'|' + set.label + QStringLiteral("|measurement")).toStdString();
    rowFor(name, set.label, true);
    benchmark::RegisterBenchmark(full.c_str(), [body](benchmark::State& state) { body(state); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

int runFigures(int argc, char** argv, const QString& title) {
    // Defaults of a figures run; options given on the command line come later and win.
    QString tableFile;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && QByteArray(argv[i]).startsWith("--table="))
            tableFile = QString::fromLocal8Bit(argv[i] + 8);
        else
            args.push_back(argv[i]);
    }
    static char repetitions[] = "--benchmark_repetitions=5";
    static char shuffled[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, shuffled, aggregates});
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());

    const QDateTime started = QDateTime::currentDateTime();
    const QString loadBefore = loadAverage();
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    QString table;
    QTextStream out(&table);
    out << "### " << title << "\n\n"
        << "Measured " << started.toString(QStringLiteral("yyyy-MM-dd HH:mm")) << "–"
        << QDateTime::currentDateTime().toString(QStringLiteral("HH:mm")) << ", "
        << QThread::idealThreadCount() << " CPUs (" << QSysInfo::prettyProductName() << "), load average "
        << loadBefore << " at the start, " << loadAverage()
        << " at the end; TZ unset. Each repetition runs the program's side and the floor's back to back; "
           "medians over the repetitions, times in ms as wall / CPU, and the median of the repetitions' "
           "ratios (program over floor), CPU (wall).\n\n";
    bool any = false;
    for (const Row& r : rows())
        any = any || (!r.measurement && r.counters.count("ratio_cpu"));
    if (any) {
        out << "| figure | data | program | raw floor | ratio | sqlcipher shell "
               "|\n|---|---|---|---|---|---|\n";
        for (const Row& r : rows()) {
            if (r.measurement || !r.counters.count("ratio_cpu"))
                continue;
            out << "| " << r.figure << " | " << r.set << " | " << times(r, "program") << " | "
                << times(r, "raw") << " | " << number(r.counters.at("ratio_cpu")) << " ("
                << number(r.counters.at("ratio_wall")) << ") | " << times(r, "shell") << " |\n";
        }
        out << "\n";
    }
    for (const Row& r : rows()) {
        if (!r.measurement || r.counters.empty())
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
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(table.toUtf8() + "\n");
    }
    return 0;
}

} // namespace bench
