#pragma once
// The windows' benchmarks run in a temporary program folder whose database holds the shared
// generated records, 20,000 patients and 60,000 episodes, as the figures in README.md assume.

#include "support/programfolder.h"
#include "tools/generator.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace bench_support {

// Starts an offscreen application, builds the folder and its database, hands both to `ready`, then
// runs the benchmarks the command line names.
inline int
runOnGeneratedFolder(int argc, char** argv,
                     const std::function<void(testing_support::ProgramFolder&, db::Connection&)>& ready) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing_support::ProgramFolder folder;
    folder.createDatabase();
    db::Connection c = folder.open();
    gen::Options options;
    options.patients = 20000;
    options.episodes = 60000;
    gen::generate(c, options);
    ready(folder, c);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_support
