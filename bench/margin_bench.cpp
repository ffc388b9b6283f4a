// The designer's margin on the 2,000-computer campus: a computer placed with
// the computer tool by the mouse's press and release on the sheet widget of
// the main window, the analysis and its windows joined; then the one margin
// computation that follows the action (when control returns to the event
// loop), up to the status bar's new text. Medians of 50 placings.

#include "BenchMain.h"
#include "TestDrawings.h"

#include "analysis/AnalysisServices.h"
#include "analysis/ui/frmDomainList.h"
#include "analysis/ui/frmLogError.h"
#include "analysis/ui/frmUsedCable.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/DmComponents.h"
#include "drawing/DrawingDesktop.h"
#include "platform/BinaryStream.h"
#include "platform/ui/SurfaceWidget.h"
#include "workbench/MarginWatch.h"
#include "workbench/ui/WorkbenchJoin.h"
#include "workbench/ui/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace qvx;

struct TJoinedWorkbench {
    QTemporaryDir dir;
    std::unique_ptr<TdmComponents> dm;
    std::unique_ptr<TfrmMain> frm;
    std::unique_ptr<TAnalysisServices> analysis;
    std::unique_ptr<TfrmLogError> logError;
    std::unique_ptr<TfrmUsedCable> usedCable;
    std::unique_ptr<TfrmDomainList> domainList;
    std::unique_ptr<TWorkbenchJoin> join;

    TJoinedWorkbench()
    {
        QString error;
        if (!MakeCatalogue(QStringLiteral(QVX_SOURCE_DIR "/data/catalogue"), dir.filePath("BASE"), &error))
            std::fprintf(stderr, "catalogue: %s\n", qPrintable(error));
        frm = std::make_unique<TfrmMain>();
        dm = std::make_unique<TdmComponents>(dir.path());
        analysis = std::make_unique<TAnalysisServices>(frm->DrawingDesktop1(), *dm);
        logError = std::make_unique<TfrmLogError>(frm.get());
        usedCable = std::make_unique<TfrmUsedCable>(analysis->CableList(), frm.get());
        domainList = std::make_unique<TfrmDomainList>(analysis->DomainTreeModel(), frm.get());
        TMainWindows windows;
        windows.dmComponents = dm.get();
        windows.Analysis = analysis.get();
        windows.frmLogError = logError.get();
        windows.frmUsedCable = usedCable.get();
        windows.frmDomainList = domainList.get();
        join = std::make_unique<TWorkbenchJoin>(*frm, std::move(windows));
        frm->show();
    }
    ~TJoinedWorkbench()
    {
        join.reset();
        domainList.reset();
        usedCable.reset();
        logError.reset();
        analysis.reset();
        frm.reset();
    }
    // The campus, read into the window's desktop as a project is read.
    void Load(const testdrawings::TCampusOptions& options)
    {
        auto campus = testdrawings::MakeCampus(options);
        TBinaryWriter w;
        campus->Desktop->SaveToStream(w);
        const QByteArray bytes = w.TakeData();
        {
            auto action = analysis->BeginUserAction();
            TBinaryReader r(bytes);
            frm->DrawingDesktop1().LoadFromStream(r);
        }
        analysis->ProjectLoaded();
        QCoreApplication::processEvents();
    }
};

void Send(QWidget* w, QEvent::Type type, QPoint at)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double g_marginMs = -1;

void BM_MarginAfterPlacingOnCampus(benchmark::State& state)
{
    TJoinedWorkbench bench;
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
