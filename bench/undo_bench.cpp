// Undo and recovery on the 2,000-computer campus, in the program as it runs:
// RunProgram builds every window and joins them as the program does; once the
// main window shows, the campus is opened with the open flow, one figure is
// moved with the mouse on the sheet, and then
//   undo_step_2k: "Отменить" and "Повторить" of that move from the edit menu,
//     each until the drawing is read back and the domain and cable lists are
//     rebuilt (the sheet's repaint that follows is the sheet's own budget);
//   recovery_write_2k: one write of the recovery file (project bytes, facts,
//     lock) into a temporary state folder.
// Medians of the runs are printed as budget lines.

#include "BenchMain.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalModel.h"
#include "platform/FileIo.h"
#include "platform/UiServices.h"
#include "platform/ui/SurfaceWidget.h"
#include "workbench/LabWorkFlow.h"
#include "workbench/Recovery.h"
#include "workbench/ui/Program.h"
#include "workbench/ui/WorkbenchJoin.h"
#include "workbench/ui/frmMain.h"

#include "TestDrawings.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace qvx;
using bench::Median;
using bench::Milliseconds;

constexpr int kRuns = 31;

struct TResults {
    double UndoStep = 0;
    double RecoveryWrite = 0;
    int Figures = 0;
    bool Ok = false;
};

void Measure(TfrmMain& frm, TResults& results)
{
    // No dialog stops the run: every question takes its default answer.
    const auto previous = SetUiServices(std::make_shared<TSilentUiServices>());
    QTemporaryDir dir;
    TLabWorkFlow* flow = frm.Joined() ? frm.Joined()->LabWorkFlow() : nullptr;
    if (!flow || !dir.isValid())
        return;
    {
        const auto campus = testdrawings::MakeCampus(testdrawings::TCampusOptions::OfSize(2000));
        TLabSession session;
        TLogicalModel model;
        if (!SaveWholeFile(dir.filePath(QStringLiteral("campus.npr")),
                           ProjectFileBytes(*campus->Desktop, session, model)))
            return;
    }
    flow->OpenGivenFile(dir.filePath(QStringLiteral("campus.npr")));
    TDrawingDesktop& desktop = frm.DrawingDesktop1();
    results.Figures = int(desktop.Figures().size());
    QCoreApplication::processEvents();

    // A move with the mouse on the sheet: press on a figure, drag, release.
    TSurface& sheet = frm.findChild<TSurfaceWidget*>(QStringLiteral("Panel2"))->Surface();
    const QPoint from = desktop.Figures()[100]->Bounds().center();
    sheet.MouseDown(Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
    sheet.MouseMove(Qt::NoModifier, from.x() + 20, from.y() + 15);
    sheet.MouseMove(Qt::NoModifier, from.x() + 40, from.y() + 30);
    sheet.MouseUp(Qt::LeftButton, Qt::NoModifier, from.x() + 40, from.y() + 30);
    QAction* undo = frm.findChild<QAction*>(QStringLiteral("mnuUndo"));
    QAction* redo = frm.findChild<QAction*>(QStringLiteral("mnuRedo"));
    if (!undo || !undo->isEnabled())
        return;

    std::vector<double> steps;
    for (int i = 0; i < kRuns; ++i)
        for (QAction* a : {undo, redo})
            steps.push_back(Milliseconds([&] { a->trigger(); }));
    results.UndoStep = Median(steps);
    TRecoveryWriter writer(
        dir.filePath(QStringLiteral("state")),
        [&] { return ProjectFileBytes(desktop, frm.Controller().Session(), flow->Model()); },
        [&] {
            TRecoveryFacts facts;
            facts.ProjectFileName = frm.Controller().Session().ProjectFileName();
            return facts;
        },
        [] { return true; });
    std::vector<double> writes;
    bool written = true;
    for (int i = 0; i < kRuns; ++i)
        writes.push_back(Milliseconds([&] { written = writer.Update() && written; }));
    results.RecoveryWrite = Median(writes);

    // Back at the opened state: nothing to ask when the window closes.
    undo->trigger();
    results.Ok = written && !frm.Controller().ProjectModified();
    SetUiServices(previous);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenUnlessChosen();
    // The catalogue built beside the program.
    if (qEnvironmentVariableIsEmpty("QUORVEX_BASE"))
        qputenv("QUORVEX_BASE", QVX_BIN_DIR "/BASE");
    QApplication app(argc, argv);
    TResults results;
    const int code = RunProgram(app, [&](TfrmMain& frm) {
        Measure(frm, results);
        frm.close();
    });
    if (code != 0 || !results.Ok) {
        std::fprintf(stderr, "undo_bench: the run failed\n");
        return 1;
    }
    std::printf("undo and redo of a move, %d figures: %.2f ms a step (median of %d)\n", results.Figures,
                results.UndoStep, 2 * kRuns);
    std::printf("recovery write, %d figures: %.2f ms (median of %d)\n", results.Figures,
                results.RecoveryWrite, kRuns);
    std::printf("budget: undo_step_2k %.2f ms\n", results.UndoStep);
    std::printf("budget: recovery_write_2k %.2f ms\n", results.RecoveryWrite);
    return 0;
}
