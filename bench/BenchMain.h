#pragma once
// What the benchmark programs share: an offscreen platform unless the caller
// chose one, the time of a call, the median of samples, and the main() of
// the Google-benchmark programs that need a Qt application.

#include <benchmark/benchmark.h>
#include <QByteArray>
#include <QElapsedTimer>
#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace qvx::bench {

// Before the application is made.
inline void UseOffscreenUnlessChosen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

template <class F>
double Milliseconds(F&& f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The mean of the middle two for an even count; 0 for none.
inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class TApplication>
int RunBenchmarks(int& argc, char** argv)
{
    UseOffscreenUnlessChosen();
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace qvx::bench
