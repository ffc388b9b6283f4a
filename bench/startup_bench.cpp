// Start-up to the main window's first paint: building the window (with its
// opening screen, menus, toolbars, icons and the desktop), showing it and
// painting it once. The opening screen's own 4 s wait is not part of it.

#include "labwork/ui/frmSplash.h"
#include "workbench/ui/frmMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <chrono>

namespace {

using namespace qvx;

// Notes when the first paint asks for the wait, and never fires.
class TFirstPaintClock final : public IStartupClock {
public:
    bool asked = false;
    void SingleShot(int, QObject*, std::function<void()>) override { asked = true; }
};

// Milliseconds from the start of the window's creation to its first paint.
double StartToFirstPaint()
{
    QElapsedTimer timer;
    timer.start();
    auto clock = std::make_shared<TFirstPaintClock>();
    TMainSetup setup;
    setup.Clock = clock;
    setup.MakeSplash = [] { return std::make_unique<TfrmSplash>(); };
    TfrmMain window(std::move(setup));
    window.show();
    while (!clock->asked)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_StartupToFirstPaint(benchmark::State& state)
{
    static const double cold = StartToFirstPaint();  // the first run pays for fonts and plugins
    for (auto _ : state)
        state.SetIterationTime(StartToFirstPaint() / 1e3);
    state.counters["cold_ms"] = cold;
}
BENCHMARK(BM_StartupToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvex"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
