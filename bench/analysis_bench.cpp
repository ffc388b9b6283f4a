// The analysis on generated campus drawings, timed as the program runs it:
// the complex check (fast, and the literal reference side by side on the
// small campus), the domain list rebuilt into its model and tree widget, and
// placing one more computer with its link (admission, hints, domain rebuild,
// repaint of the invalidated area of the sheet). The last line is
// "ratio: X", the reference's time over the fast check's on the small campus.

#include "../tests/analysis/ReferenceAnalysis.h"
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
#include "platform/Surface.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTemporaryDir>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

using namespace qvx;

namespace {

double Ms(const std::function<void()>& run, int repeat = 1)
{
    double best = 1e100;
    for (int i = 0; i < repeat; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

int Pixels(const QRegion& region)
{
    int n = 0;
    for (const QRect& r : region)
        n += r.width() * r.height();
    return n;
}

// The campus of the shared generator with the shipped catalogue's models
// and marks: hubs with twisted-pair and coaxial ports, rings and parallel
// cables between the hubs of each switch, coaxial buses through computers.
std::unique_ptr<testdrawings::TCampus> Campus(int computers, int hubs, int switches)
{
    testdrawings::TCampusOptions o;
    o.Computers = computers;
    o.Hubs = hubs;
    o.Switches = switches;
    o.HubDeviceID = 4;  // HUB-12TP-2BNC
    o.SwitchDeviceID = 1;
    o.ShippedMarks = true;
    // Parallel cables would make the literal search exponential; rings
    // already give it several paths.
    o.ParallelLinks = 0;
    o.BusLength = 2;
    // Now and then a model or mark the catalogue no longer holds.
    o.MissingEvery = 23;
    return testdrawings::MakeCampus(o);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    QString error;
    if (!MakeCatalogue(QStringLiteral(QVX_SOURCE_DIR "/data/catalogue"), folder.filePath("BASE"), &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    TdmComponents dm(folder.path());

    // The small campus: 200 computers, 40 hubs, 10 switches.
    double ratio = 0;
    {
        const auto campus = Campus(200, 40, 10);
        TDrawingDesktop& desktop = *campus->Desktop;
        const TDelayCatalogue cat(dm);
        TFullCheckResult fast, slow;
        const double fastMs = Ms([&] { fast = FullCheck(desktop, cat); }, 5);
        // --no-reference: the fast figures alone, for profiling them.
        const bool withReference = !(argc > 1 && QByteArray(argv[1]) == "--no-reference");
        const double slowMs = withReference ? Ms([&] { slow = test::ref::FullCheck(desktop, cat); }) : fastMs;
        if (!withReference)
            slow = fast;
        if (fast.Texts() != slow.Texts()) {
            fprintf(stderr, "the fast check differs from the reference\n");
            return 1;
        }
        ratio = slowMs / fastMs;
        printf("campus 200: complex check fast %.3f ms, reference %.1f ms, %d lines\n", fastMs, slowMs,
               int(fast.Lines.size()));
    }

    // The big campus: 2,000 computers, 400 hubs, 100 switches.
    {
        const auto big = Campus(2000, 400, 100);
        TDrawingDesktop& desktop = *big->Desktop;
        TSurface& sheet = big->Sheet;
        const TDelayCatalogue cat(dm);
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

        desktop.OnAfterCreateFigure = [&](TDrawingItem s) { services.OnAfterCreateFigure(s); };
        desktop.OnChangeFigureProp = [&](TDrawingItem s) { services.OnChangeFigureProp(s); };
        services.RefreshCableList(false);
        QRegion dirty;
        sheet.OnInvalidate = [&](const QRect& r) { dirty += r; };
        QImage image(sheet.Width(), sheet.Height(), QImage::Format_RGB32);
        int placed = 0;
        const int readsBefore = services.CatalogueReads();
        double joinMs = 1e100, admitMs = 1e100, domainMs = 1e100;
        double modelMs = 1e100, changedMs = 1e100, dirtyMs = 1e100;
        QRegion lastDirty;
        for (int round = 0; round < 5; ++round) {
            dirty = QRegion();
            const auto t0 = std::chrono::steady_clock::now();
            // A computer placed below a hub and cabled to it, as a student does.
            THub* hub = big->Hubs[std::size_t(placed * 37 % big->Hubs.size())];
            auto* pc = desktop.CreateFigure<TComputer>();
            pc->SetParent(&sheet);
            pc->SetBounds(hub->Left() + 20, hub->Top() + 40, pc->Width(), pc->Height());
            pc->SetCaption(QStringLiteral("NEW%1").arg(placed++));
            services.UpdateDeviceHint(*pc);
            services.OnAfterCreateFigure(TDrawingItem(pc));
            TFlowline* link = testdrawings::Join(desktop, hub, pc, 0, 30);
            link->SetCableMark(1);
            const auto tJoined = std::chrono::steady_clock::now();
            int errorNo = 0;
            services.OnAfterCreateLink(*link, hub, pc, errorNo);
            const auto tAdmitted = std::chrono::steady_clock::now();
            services.OnAfterCreateFigure(TDrawingItem(link));  // the kept link
            const auto t1 = std::chrono::steady_clock::now();
            // What changed on the sheet: the new computer, its link and the hub.
            const QRect changed = pc->Bounds() | link->PaintBounds() | hub->Bounds();
            {
                QPainter painter(&image);
                sheet.Paint(painter, changed);
            }
            const auto t2 = std::chrono::steady_clock::now();
            {
                QPainter painter(&image);
                // As the sheet's widget repaints: part by part.
                for (const QRect& r : dirty)
                    sheet.Paint(painter, r);
            }
            const auto t3 = std::chrono::steady_clock::now();
            using ms = std::chrono::duration<double, std::milli>;
            modelMs = std::min(modelMs, ms(t1 - t0).count());
            joinMs = std::min(joinMs, ms(tJoined - t0).count());
            admitMs = std::min(admitMs, ms(tAdmitted - tJoined).count());
            domainMs = std::min(domainMs, ms(t1 - tAdmitted).count());
            changedMs = std::min(changedMs, ms(t2 - t1).count());
            dirtyMs = std::min(dirtyMs, ms(t3 - t2).count());
            lastDirty = dirty;
        }
        sheet.OnInvalidate = nullptr;
        printf(
            "campus 2000: placing: computer (with its domain rebuild) and link made %.2f ms, admission and "
            "hints %.2f ms, domain "
            "rebuild %.2f ms; catalogue reads %d\n",
            joinMs, admitMs, domainMs, services.CatalogueReads() - readsBefore);
        printf(
            "campus 2000: placing one more computer: admission, hints and domain rebuild %.2f ms, repaint of "
            "the "
            "changed figures and link %.2f ms (total %.2f ms); repaint of the area the drawing invalidates "
            "(%dx%d) %.2f ms\n",
            modelMs, changedMs, modelMs + changedMs, int(lastDirty.rectCount()), Pixels(lastDirty), dirtyMs);
    }
    printf("ratio: %.1f\n", ratio);
    return 0;
}
