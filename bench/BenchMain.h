#pragma once
// The main() of the Google-benchmark programs that need a Qt application:
// offscreen unless the caller chose a platform, then every benchmark asked for.

#include <benchmark/benchmark.h>
#include <QByteArray>
#include <QtGlobal>

namespace qvx::bench {

template <class TApplication>
int RunBenchmarks(int& argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace qvx::bench
