#pragma once
// The main() of every benchmark program that needs Qt: the application of the kind the
// measured code wants (offscreen unless QT_QPA_PLATFORM says otherwise), then the run.

#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>

// prepare, when given, runs once the application exists (fonts, settings); finish runs
// after the last benchmark while the application still exists (widgets kept between
// benchmarks must go before it).
template <class Application>
int RunBenchmarks(int argc, char **argv, void (*prepare)() = nullptr, void (*finish)() = nullptr)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (finish)
        finish();
    benchmark::Shutdown();
    return 0;
}
