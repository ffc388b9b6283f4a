// The analysis on generated drawings, each figure the median of its runs:
// the complex check, fast and the literal reference side by side on every
// drawing the reference finishes (the small campus, rings of hubs with a
// second cable between neighbours, ladders of hubs), the results compared;
// the fast check alone on the big campus and on the rings and ladders the
// reference would take minutes for; the domain list rebuilt into its model
// and tree widget. What the student's commands cost through the main window
// is workbench_bench's. The last line is "ratio: X", the reference's time
// over the fast check's on the small campus.

#include "BenchMain.h"
#include "ReferenceAnalysis.h"
#include "TestDrawings.h"
#include "analysis/AnalysisServices.h"
#include "analysis/DelayCatalogue.h"
#include "analysis/DomainTree.h"
#include "analysis/ModelCheck.h"
#include "analysis/ui/frmDomainList.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/DmComponents.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace qvx;

namespace {

// The median of `repeat` runs, in milliseconds.
double Ms(const std::function<void()>& run, int repeat = 1)
{
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::unique_ptr<testdrawings::TCampus> Shipped(testdrawings::TCampusOptions o)
{
    o.HubDeviceID = 4;  // HUB-12TP-2BNC
    o.SwitchDeviceID = 1;
    o.ShippedMarks = true;
    return testdrawings::MakeCampus(o);
}

// The campus of the shared generator with the shipped catalogue's models
// and marks: hubs with twisted-pair and coaxial ports, rings between the
// hubs of each switch, coaxial buses through computers.
std::unique_ptr<testdrawings::TCampus> Campus(int computers, int hubs, int switches)
{
    testdrawings::TCampusOptions o;
    o.Computers = computers;
    o.Hubs = hubs;
    o.Switches = switches;
    o.ParallelLinks = 0;
    o.BusLength = 2;
    // Now and then a model or mark the catalogue no longer holds.
    o.MissingEvery = 23;
    return Shipped(o);
}

// A ring of hubs with a second cable between neighbours, and a ladder of
// hubs with single cables, four computers on each hub.
std::unique_ptr<testdrawings::TCampus> Loops(testdrawings::TLoopOptions::TShape shape, int hubs)
{
    testdrawings::TLoopOptions o;
    o.Shape = shape;
    o.Hubs = hubs;
    o.CablesBetween = shape == testdrawings::TLoopOptions::Ring ? 2 : 1;
    o.HubDeviceID = 4;  // HUB-12TP-2BNC
    return testdrawings::MakeHubLoops(o);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    QString error;
    if (!MakeCatalogue(QStringLiteral(QVX_SOURCE_DIR "/data/catalogue"), folder.filePath("BASE"), &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    TdmComponents dm(folder.path());
    // --no-reference: the fast figures alone, for profiling them.
    const bool withReference = !(argc > 1 && QByteArray(argv[1]) == "--no-reference");

    // Fast against the reference wherever the reference finishes.
    double ratio = 0;
    struct TCase {
        QString Name;
        std::unique_ptr<testdrawings::TCampus> Drawing;
        bool Reference;
    };
    std::vector<TCase> cases;
    cases.push_back({QStringLiteral("campus 200"), Campus(200, 40, 10), true});
    for (int hubs : {4, 6, 8})
        cases.push_back({QStringLiteral("ring %1 with twin cables").arg(hubs),
                         Loops(testdrawings::TLoopOptions::Ring, hubs), true});
    for (int hubs : {6, 10, 14})
        cases.push_back(
            {QStringLiteral("ladder %1").arg(hubs), Loops(testdrawings::TLoopOptions::Ladder, hubs), true});
    for (int hubs : {16, 32})
        cases.push_back({QStringLiteral("ring %1 with twin cables").arg(hubs),
                         Loops(testdrawings::TLoopOptions::Ring, hubs), false});
    for (int hubs : {24, 48})
        cases.push_back(
            {QStringLiteral("ladder %1").arg(hubs), Loops(testdrawings::TLoopOptions::Ladder, hubs), false});
    for (const TCase& c : cases) {
        TDrawingDesktop& desktop = *c.Drawing->Desktop;
        const TDelayCatalogue cat(dm);
        TFullCheckResult fast, slow;
        const double fastMs = Ms([&] { fast = FullCheck(desktop, cat); }, 5);
        double slowMs = 0;
        if (c.Reference && withReference) {
            slowMs = Ms([&] { slow = test::ref::FullCheck(desktop, cat); });
            if (fast.Texts() != slow.Texts() || fast.Failed != slow.Failed) {
                fprintf(stderr, "%s: the fast check differs from the reference\n", qPrintable(c.Name));
                return 1;
            }
            if (c.Name == QStringLiteral("campus 200"))
                ratio = slowMs / fastMs;
            printf("%s: complex check fast %.3f ms, reference %.3f ms, %d lines, the same\n",
                   qPrintable(c.Name), fastMs, slowMs, int(fast.Lines.size()));
        } else {
            printf("%s: complex check fast %.3f ms, %d lines\n", qPrintable(c.Name), fastMs,
                   int(fast.Lines.size()));
        }
    }

    // The big campus: 2,000 computers, 400 hubs, 100 switches.
    {
        const auto big = Campus(2000, 400, 100);
        TDrawingDesktop& desktop = *big->Desktop;
        TFullCheckResult result;
        const double checkMs = Ms([&] { result = FullCheck(desktop, TDelayCatalogue(dm)); }, 5);
        printf("campus 2000: complex check %.2f ms (catalogue read included), %d lines\n", checkMs,
               int(result.Lines.size()));

        TAnalysisServices services(desktop, dm);
        TfrmDomainList window(services.DomainTreeModel());
        window.show();
        QApplication::processEvents();
        const double rebuildMs = Ms(
            [&] {
                RebuildDomainList(desktop, services.DomainTreeModel());
                window.tvDomains->viewport()->repaint();
            },
            5);
        const auto toWindow = services.DomainTreeModel().OnChanged;
        services.DomainTreeModel().OnChanged = nullptr;
        const double modelOnlyMs = Ms([&] { RebuildDomainList(desktop, services.DomainTreeModel()); }, 5);
        services.DomainTreeModel().OnChanged = toWindow;
        printf(
            "campus 2000: RebuildDomainList with model and tree widget %.2f ms (model alone %.2f ms), %d "
            "domains\n",
            rebuildMs, modelOnlyMs, int(services.Domains().Domains().size()));
    }
    printf("ratio: %.1f\n", ratio);
    return 0;
}
