#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

// The main of an editor benchmark: offscreen unless a platform is named, one
// QApplication around Google Benchmark, then `report` prints the summary lines.
inline int runEditorBenchmarks(int argc, char **argv, const std::function<void()> &report)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report();
    return 0;
}
