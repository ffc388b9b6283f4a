// The analysis on generated campus drawings, timed as the program runs it:
// the complex check (fast, and the literal reference side by side on the
// small campus), the domain list rebuilt into its model and tree widget, and
// placing one more computer with its link (admission, hints, domain rebuild,
// repaint of the invalidated area of the sheet). The last line is
// "ratio: X", the reference's time over the fast check's on the small campus.

#include "../tests/analysis/ReferenceAnalysis.h"
#include "analysis/AnalysisServices.h"
#include "analysis/DelayCatalogue.h"
#include "analysis/DomainTree.h"
#include "analysis/ModelCheck.h"
#include "analysis/frmDomainList.h"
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
#include <QTemporaryDir>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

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

struct TCampus {
    TSurface sheet;
    TDrawingDesktop desktop{&sheet};
    std::vector<THub*> hubs;
};

TFlowline* Join(TDrawingDesktop& d, TFlowchart* a, TFlowchart* b, int kind, double length, int mark)
{
    auto* l = new TFlowline(d);
    l->GateA = a;
    l->SideA = 2;
    l->GateB = b;
    l->SideB = 4;
    l->Length = length;
    l->SetCableKind(std::uint8_t(kind));
    l->SetCableMark(std::uint8_t(mark));
    return l;
}

// A core switch; below it switches, each with a chain of four hubs (every
// third chain closed into a ring) and five computers per hub, one of them
// on a short thin coaxial bus. Computers: 20 per switch.
void BuildCampus(TCampus& c, int switches)
{
    std::mt19937 rng(7);
    c.sheet.SetSize(4000, 4000);
    int n = 0;
    auto place = [&](TFlowchart* f, const QString& caption) {
        f->SetParent(&c.sheet);
        f->SetBounds(20 + (n % 60) * 64, 20 + (n / 60) * 60, 40, 40);
        f->SetCaption(caption);
        ++n;
        return f;
    };
    auto* core = place(c.desktop.CreateFigure<TSwitch>(), "CORE");
    core->SetDeviceID(3);
    for (int s = 0; s < switches; ++s) {
        auto* sw = place(c.desktop.CreateFigure<TSwitch>(), QStringLiteral("S%1").arg(s));
        sw->SetDeviceID(1);
        Join(c.desktop, core, sw, 5, 800, 11);
        std::vector<THub*> chain;
        for (int h = 0; h < 4; ++h) {
            auto* hub = static_cast<THub*>(
                place(c.desktop.CreateFigure<THub>(), QStringLiteral("H%1_%2").arg(s).arg(h)));
            hub->SetDeviceID(h == 0 ? 6 : 1);
            Join(c.desktop, h == 0 ? static_cast<TFlowchart*>(sw) : chain.back(), hub, 0, 50, 1);
            chain.push_back(hub);
            c.hubs.push_back(hub);
            TFlowchart* prev = hub;
            for (int k = 0; k < 5; ++k) {
                auto* pc = place(c.desktop.CreateFigure<TComputer>(),
                                 QStringLiteral("PC%1_%2_%3").arg(s).arg(h).arg(k));
                if (k < 4) {
                    Join(c.desktop, hub, pc, 0, std::uniform_int_distribution<int>(20, 105)(rng), 1);
                } else {
                    Join(c.desktop, prev, pc, 2, 60, 5);  // the bus: hub - PC - ...
                }
            }
        }
        if (s % 3 == 0)
            Join(c.desktop, chain.back(), chain.front(), 0, 80, 1);
    }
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

    // The small campus: 200 computers, 10 switches, 40 hubs (plus the core).
    double ratio = 0;
    {
        TCampus small;
        BuildCampus(small, 10);
        const TDelayCatalogue cat(dm);
        TFullCheckResult fast, slow;
        const double fastMs = Ms([&] { fast = FullCheck(small.desktop, cat); }, 5);
        const double slowMs = Ms([&] { slow = test::ref::FullCheck(small.desktop, cat); });
        if (fast.Texts() != slow.Texts()) {
            fprintf(stderr, "the fast check differs from the reference\n");
            return 1;
        }
        ratio = slowMs / fastMs;
        printf("campus 200: complex check fast %.3f ms, reference %.1f ms, %d lines\n", fastMs, slowMs,
               int(fast.Lines.size()));
    }

    // The big campus: 2,000 computers, 100 switches, 400 hubs (plus the core).
    {
        TCampus big;
        BuildCampus(big, 100);
        const TDelayCatalogue cat(dm);
        TFullCheckResult result;
        const double checkMs = Ms([&] { result = FullCheck(big.desktop, TDelayCatalogue(dm)); }, 5);
        printf("campus 2000: complex check %.2f ms (catalogue read included), %d lines\n", checkMs,
               int(result.Lines.size()));

        TAnalysisServices services(big.desktop, dm);
        TfrmDomainList window(services.DomainTreeModel());
        window.show();
        QApplication::processEvents();
        const double rebuildMs = Ms(
            [&] {
                RebuildDomainList(big.desktop, services.DomainTreeModel());
                window.tvDomains->viewport()->repaint();
            },
            5);
        printf("campus 2000: RebuildDomainList with model and tree widget %.2f ms, %d domains\n", rebuildMs,
               int(services.Domains().Domains().size()));

        big.desktop.OnAfterCreateFigure = [&](TDrawingItem s) { services.OnAfterCreateFigure(s); };
        big.desktop.OnChangeFigureProp = [&](TDrawingItem s) { services.OnChangeFigureProp(s); };
        services.RefreshCableList(false);
        QRect dirty;
        big.sheet.OnInvalidate = [&](const QRect& r) { dirty |= r; };
        QImage image(big.sheet.Width(), big.sheet.Height(), QImage::Format_RGB32);
        int placed = 0;
        double modelMs = 1e100, changedMs = 1e100, dirtyMs = 1e100;
        QRect lastDirty;
        for (int round = 0; round < 5; ++round) {
            dirty = QRect();
            const auto t0 = std::chrono::steady_clock::now();
            THub* hub = big.hubs[std::size_t(placed * 37 % big.hubs.size())];
            auto* pc = big.desktop.CreateFigure<TComputer>();
            pc->SetParent(&big.sheet);
            pc->SetBounds(hub->Left() + 10, hub->Top() + 45, 40, 40);
            pc->SetCaption(QStringLiteral("NEW%1").arg(placed++));
            TFlowline* link = Join(big.desktop, hub, pc, 0, 30, 1);
            int errorNo = 0;
            services.OnAfterCreateLink(*link, hub, pc, errorNo);
            services.OnAfterCreateFigure(TDrawingItem(link));  // the kept link
            const auto t1 = std::chrono::steady_clock::now();
            // What changed on the sheet: the new computer, its link and the hub's mark.
            const QRect changed = pc->Bounds() | link->PaintBounds() | hub->Bounds();
            {
                QPainter painter(&image);
                big.sheet.Paint(painter, changed);
            }
            const auto t2 = std::chrono::steady_clock::now();
            {
                QPainter painter(&image);
                big.sheet.Paint(painter, dirty);
            }
            const auto t3 = std::chrono::steady_clock::now();
            using ms = std::chrono::duration<double, std::milli>;
            modelMs = std::min(modelMs, ms(t1 - t0).count());
            changedMs = std::min(changedMs, ms(t2 - t1).count());
            dirtyMs = std::min(dirtyMs, ms(t3 - t2).count());
            lastDirty = dirty;
        }
        printf(
            "campus 2000: placing one more computer: admission, hints and domain rebuild %.2f ms, repaint of "
            "the "
            "changed figures and link %.2f ms (total %.2f ms); repaint of the area the drawing invalidates "
            "(%dx%d) %.2f ms\n",
            modelMs, changedMs, modelMs + changedMs, lastDirty.width(), lastDirty.height(), dirtyMs);
    }
    printf("ratio: %.1f\n", ratio);
    return 0;
}
