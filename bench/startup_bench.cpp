// Start-up to the main window's first paint, as the program runs it: the
// main window, the data module opening the shipped catalogue, every window
// made and joined in the start-up order, then the main window shown and
// painted once. The opening screen's own 4 s wait is not part of it; the
// first run (fonts, plugins) is reported apart. The median of the runs
// after it is the budget.

#include "JoinedProgram.h"
#include "catalogue/CatalogueBuilder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace qvx;

// Notes when the first paint asks for the wait, and never fires.
class TFirstPaintClock final : public IStartupClock {
public:
    bool asked = false;
    void SingleShot(int, QObject*, std::function<void()>) override { asked = true; }
};

// Milliseconds from the start of the program's windows to the first paint.
double StartToFirstPaint(const QString& programFolder)
{
    QElapsedTimer timer;
    timer.start();
    auto clock = std::make_shared<TFirstPaintClock>();
    bench::TJoinedProgram program(programFolder, clock);
    program.frmMain->show();
    while (!clock->asked)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
