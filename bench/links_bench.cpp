// Repaint and re-routing of a large drawing: 2,000 figures joined by 2,500
// links, painted the way the sheet widget paints it.

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/Surface.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

using namespace qvx;

constexpr int kColumns = 50;
constexpr int kRows = 40;  // 2,000 figures
constexpr int kLinks = 2500;
constexpr int kStepX = 90;
constexpr int kStepY = 80;

// The surface is declared before the desktop that points to it, so members are destroyed in
// reverse and the desktop goes first, while its surface still exists.
struct Campus {
    TSurface surface;
    std::unique_ptr<TDrawingDesktop> desktop;

    Campus()
    {
        // Comes to 4540 by 3240. The last figure starts at x = 20 + 49 * 90 = 4430 and ends at
        // 4482, so the grid fits with a margin.
        surface.SetSize(kColumns * kStepX + 40, kRows * kStepY + 40);
        desktop = std::make_unique<TDrawingDesktop>(&surface);
        std::vector<TFlowchart*> figures;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                // Both branches are cast to the base pointer because the conditional operator
                // needs one common type. Every tenth column holds hubs: 5 per row, 200 in all,
                // beside 1,800 computers.
                TFlowchart* f = (c % 10 == 0) ? static_cast<TFlowchart*>(desktop->CreateFigure<THub>())
                                              : static_cast<TFlowchart*>(desktop->CreateFigure<TComputer>());
                f->SetParent(&surface);
                f->SetBounds(20 + c * kStepX, 20 + r * kStepY, 52, 50);
                figures.push_back(f);
            }
        // Right neighbours first, then the figures below, until 2,500 links.
        int made = 0;
        // The last column has no right neighbour, so a row gives 49 links and the 40 rows give
        // 1,960.
        for (int r = 0; r < kRows && made < kLinks; ++r)
            for (int c = 0; c + 1 < kColumns && made < kLinks; ++c, ++made)
                Join(figures[std::size_t(r * kColumns + c)], 3, figures[std::size_t(r * kColumns + c + 1)], 1,
                     made);
        // Supplies the remaining 540 links: rows 0 to 9 in full, then columns 0 to 39 of row 10,
        // where the limit stops both loops.
        for (int r = 0; r + 1 < kRows && made < kLinks; ++r)
            for (int c = 0; c < kColumns && made < kLinks; ++c, ++made)
                Join(figures[std::size_t(r * kColumns + c)], 2, figures[std::size_t((r + 1) * kColumns + c)],
                     4, made);
        // Sent once, after every link has both its ends set, since Join fills them in only after
        // construction.
        desktop->Broadcast(notice::Route, 0);
    }

    void Join(TFlowchart* a, std::uint8_t sideA, TFlowchart* b, std::uint8_t sideB, int n)
    {
        auto* link = new TFlowline(*desktop);
        link->GateA = a;
        link->GateB = b;
        link->SideA = sideA;
        link->SideB = sideB;
        link->RelA = link->RelB = 5000;
        // The link number varies the properties without randomness, so every run gets the same
        // drawing: lengths run from 10 to 99, and cable kinds cycle through 0 to 5.
        link->Length = 10 + n % 90;
        link->SetArrowB(n % 7 == 0);
        link->SetCableKind(std::uint8_t(n % 6));
    }
};

Campus& TheCampus()
{
    // Built on the first call, which comes from a benchmark before its timed loop, so the
    // QGuiApplication in main already exists and construction is not measured. All benchmarks
    // share this one drawing.
    static Campus campus;
    return campus;
}

void BM_FullRepaint(benchmark::State& state)
{
    Campus& campus = TheCampus();
    QImage image(campus.surface.Width(), campus.surface.Height(), QImage::Format_ARGB32_Premultiplied);
    const QRect all(0, 0, campus.surface.Width(), campus.surface.Height());
    for (auto _ : state) {
        QPainter painter(&image);
        campus.surface.Paint(painter, all);
        // Ends painting inside the timed loop, so finishing the painter counts towards the result.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["links"] = double(campus.desktop->Links().size());
    state.counters["figures"] = double(campus.desktop->Figures().size());
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

// The links alone, every one painted (no clip to skip any).
void BM_PaintAllLinks(benchmark::State& state)
{
    Campus& campus = TheCampus();
    QImage image(campus.surface.Width(), campus.surface.Height(), QImage::Format_ARGB32_Premultiplied);
    const auto links = campus.desktop->Links();
    for (auto _ : state) {
        QPainter painter(&image);
        for (const TFlowline* link : links)
            link->Paint(painter);
        painter.end();
    }
}
BENCHMARK(BM_PaintAllLinks)->Unit(benchmark::kMillisecond);

// What a scrolled sheet repaints: one window-sized area.
void BM_ViewportRepaint(benchmark::State& state)
{
    Campus& campus = TheCampus();
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    // Lies wholly inside the sheet and touches columns 16 to 29 and rows 15 to 24, so 140 of the
    // 2,000 figures.
    const QRect area(1500, 1200, 1200, 800);
    for (auto _ : state) {
        QPainter painter(&image);
        // Moves sheet point (1500, 1200) to image pixel (0, 0), so the area fills the smaller
        // image exactly.
        painter.translate(-area.topLeft());
        campus.surface.Paint(painter, area);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ViewportRepaint)->Unit(benchmark::kMillisecond);

void BM_RouteAllLinks(benchmark::State& state)
{
    Campus& campus = TheCampus();
    for (auto _ : state)
        campus.desktop->Broadcast(notice::Route, 0);
}
BENCHMARK(BM_RouteAllLinks)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must precede the QGuiApplication constructor, which chooses the platform plugin. A value
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
