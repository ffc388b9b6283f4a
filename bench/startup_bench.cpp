// Start-up to the main window's first paint, as the program runs it: the
// main window, the data module opening the shipped catalogue, every window
// made and joined in the start-up order, then the main window shown and
// painted once. The opening screen's own 4 s wait is not part of it; the
// first run (fonts, plugins) is reported apart. The median of the runs
// after it is the budget.

#include "BenchMain.h"
#include "JoinedProgram.h"
#include "catalogue/CatalogueBuilder.h"
#include "platform/Surface.h"
#include "platform/ui/SurfaceWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace qvx;

// Milliseconds from the start of the program's windows to the sheet's first paint.
double StartToFirstPaint(const QString& programFolder)
{
    QElapsedTimer timer;
    timer.start();
    bench::TJoinedProgram program(programFolder);
    program.frmMain->show();
    TSurfaceWidget* sheet = program.frmMain->findChild<TSurfaceWidget*>(QStringLiteral("Panel2"));
    while (sheet->Surface().PaintPass() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvex"));
    QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath("settings"));
    QString error;
    if (!MakeCatalogue(QStringLiteral(QVX_SOURCE_DIR "/data/catalogue"), folder.filePath("BASE"), &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double cold = StartToFirstPaint(folder.path());
    std::vector<double> runs;
    for (int i = 0; i < 11; ++i)
        runs.push_back(StartToFirstPaint(folder.path()));
    std::sort(runs.begin(), runs.end());
    const double median = runs[runs.size() / 2];
    printf("start-up to the first paint: first run %.1f ms, then median %.1f ms (best %.1f, worst %.1f)\n",
           cold, median, runs.front(), runs.back());
    printf("budget: startup_e2e %.1f ms\n", median);
    return 0;
}
