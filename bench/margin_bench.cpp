// The designer's margin on the 2,000-computer campus: a computer placed with
// the computer tool by the mouse's press and release on the sheet widget of
// the main window, every window joined as the program joins them; then the one margin
// computation that follows the action (when control returns to the event
// loop), up to the status bar's new text. Medians of 50 placings.

#include "BenchMain.h"
#include "JoinedCampus.h"
#include "TestDrawings.h"

#include "catalogue/CatalogueBuilder.h"
#include "drawing/DrawingDesktop.h"
#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalModel.h"
#include "platform/UiServices.h"
#include "platform/ui/SurfaceWidget.h"
#include "workbench/MarginWatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace qvx;
using bench::Median;
using bench::Milliseconds;

void Send(QWidget* w, QEvent::Type type, QPoint at)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

double g_marginMs = -1;

void BM_MarginAfterPlacingOnCampus(benchmark::State& state)
{
    bench::TJoinedWorkbench bench;
    bench.Load(testdrawings::TCampusOptions::OfSize(2500));
    TMarginWatch& watch = *bench.frm->MarginWatch();
    auto* panel = bench.frm->findChild<TSurfaceWidget*>(QStringLiteral("Panel2"));
    auto* label = bench.frm->findChild<QLabel*>(QStringLiteral("lblMargin"));
    bench.frm->findChild<QToolButton*>(QStringLiteral("tbtnNewComputer"))->click();
    std::vector<double> place, margin;
    int i = 0;
    for (auto _ : state) {
        const QPoint at(60 + (i % 40) * 90, 60 + (i / 40) * 80);
        ++i;
        QElapsedTimer t;
        t.start();
        Send(panel, QEvent::MouseButtonPress, at);
        Send(panel, QEvent::MouseButtonRelease, at);
        place.push_back(double(t.nsecsElapsed()) / 1e6);
        const int before = watch.Computations();
        t.restart();
        QCoreApplication::processEvents();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        margin.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        if (watch.Computations() != before + 1)
            state.SkipWithError("not one margin computation per placing");
        benchmark::DoNotOptimize(label->text());
    }
    state.counters["place_ms"] = Median(place);
    state.counters["margin_ms"] = Median(margin);
    g_marginMs = Median(margin);
}
BENCHMARK(BM_MarginAfterPlacingOnCampus)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv)
{
    const int result = qvx::bench::RunBenchmarks<QApplication>(argc, argv);
    if (g_marginMs >= 0)
        std::printf("budget: margin_update_2k %.3f ms\n", g_marginMs);
    return result;
}
