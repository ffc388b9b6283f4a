// The drawing as a user meets it, on the standard campus of TestDrawings
// (2,000 figures: 1,600 computers, 320 hubs, 80 switches, 2,319 links, with
// coaxial buses, hub rings and parallel cables): repaints through the sheet
// widget's own paint handler inside a scroll area, the first paint after
// opening, the whole sheet onto a PDF page, and the drawing queries and
// broadcasts that every click and every analysis pays for.

#include "BenchMain.h"
#include "TestDrawings.h"
#include "drawing/DrawingDesktop.h"
#include "platform/BinaryStream.h"
#include "platform/ui/SurfaceWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

namespace {

using namespace qvx;
using namespace qvx::testdrawings;

// The visible part of the sheet in a maximized main window on a 1920 x 1080
// screen, once the title, menu, tool bars, status bar and scroll bars are off.
constexpr int kViewWidth = 1900;
constexpr int kViewHeight = 920;

TCampus& StandardCampus()
{
    static std::unique_ptr<TCampus> campus = MakeCampus();
    return *campus;
}

// The sheet as the main window shows it: the surface widget in a scroll area
// whose viewport is kViewWidth x kViewHeight, shown (offscreen) so that a
// repaint goes through the widget's backing store like on a screen.
struct TSheetView {
    QScrollArea Area;
    TSurfaceWidget* Widget;

    explicit TSheetView(TSurface& sheet) : Widget(new TSurfaceWidget(sheet))
    {
        Area.setWidget(Widget);
        Area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Area.show();
        const QSize frame = Area.size() - Area.viewport()->size();
        Area.resize(QSize(kViewWidth, kViewHeight) + frame);
        for (int i = 0; i < 1000 && !(Area.windowHandle() && Area.windowHandle()->isExposed()); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
    }
    void ScrollTo(QPoint p)
    {
        Area.horizontalScrollBar()->setValue(p.x());
        Area.verticalScrollBar()->setValue(p.y());
        QApplication::processEvents();
    }
    // Repaints the whole visible area now, as an expose or a scroll by a page
    // does; false when the sheet was not painted.
    bool Repaint()
    {
        const auto before = Widget->Surface().PaintPass();
        Widget->repaint(Widget->visibleRegion());
        return Widget->Surface().PaintPass() != before;
    }
};

// The viewport position (on a 100 px grid) that shows the most figures and
// links of the campus.
QPoint DensestView(const TCampus& c)
{
    QPoint best;
    int bestCount = -1;
    for (int y = 0; y + kViewHeight <= c.Sheet.Height() + 99; y += 100)
        for (int x = 0; x + kViewWidth <= c.Sheet.Width() + 99; x += 100) {
            const QRect view(x, y, kViewWidth, kViewHeight);
            int n = 0;
            for (const TFlowline* l : c.Links)
                n += l->PaintBounds().intersects(view);
            for (const TDrawingItem& i : c.Desktop->Components())
                n += i.Figure && i.Figure->Bounds().intersects(view);
            if (n > bestCount) {
                bestCount = n;
                best = QPoint(x, y);
            }
        }
    return best;
}

// One full repaint of the visible area through TSurfaceWidget::paintEvent in
// the scroll area, scrolled to: 0 the top-left corner, 1 the middle of the
// sheet, 2 the bottom-right corner, 3 the densest view of the campus.
void BM_SheetWidgetRepaint(benchmark::State& state)
{
    TCampus& c = StandardCampus();
    TSheetView view(c.Sheet);
    const QPoint far(c.Sheet.Width() - kViewWidth, c.Sheet.Height() - kViewHeight);
    const QPoint at[] = {QPoint(0, 0), far / 2, far, DensestView(c)};
    view.ScrollTo(at[state.range(0)]);
    if (!view.Repaint()) {  // the scroll itself painted; time the repaints after it
        state.SkipWithError("the sheet widget did not paint");
        return;
    }
    for (auto _ : state)
        view.Repaint();
    state.counters["x"] = view.Area.horizontalScrollBar()->value();
    state.counters["y"] = view.Area.verticalScrollBar()->value();
    state.counters["figures"] = c.FigureCount();
    state.counters["links"] = double(c.Links.size());
}
BENCHMARK(BM_SheetWidgetRepaint)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The first paint after opening a drawing: the campus is read from its stream
// into a fresh desktop shown in the scroll area (untimed), then its top-left
// visible area is painted for the first time (timed), with every cache of the
// painted items still empty.
void BM_FirstPaintAfterOpening(benchmark::State& state)
{
    TBinaryWriter w;
    StandardCampus().Desktop->SaveToStream(w);
    const QByteArray bytes = w.TakeData();
    for (auto _ : state) {
        state.PauseTiming();
        TSurface sheet;
        sheet.SetSize(StandardCampus().Sheet.Width(), StandardCampus().Sheet.Height());
        auto desktop = std::make_unique<TDrawingDesktop>(&sheet);
        desktop->SetImageList(&StandardCampus().Images);
        TBinaryReader r(bytes);
        desktop->LoadFromStream(r);
        auto view = std::make_unique<TSheetView>(sheet);
        state.ResumeTiming();
        const bool painted = view->Repaint();
        state.PauseTiming();
        if (!painted)
            state.SkipWithError("the sheet widget did not paint");
        view.reset();
        desktop.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaintAfterOpening)->Unit(benchmark::kMillisecond);

// The whole sheet painted onto one A4 PDF page through QPdfWriter (scaled to
// fit), which is how the drawing reaches a printer or a file.
void BM_WholeSheetToPdf(benchmark::State& state)
{
    TCampus& c = StandardCampus();
    const QRect all(0, 0, c.Sheet.Width(), c.Sheet.Height());
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setResolution(300);
        QPainter painter(&pdf);
        const double scale = std::min(double(pdf.width()) / all.width(), double(pdf.height()) / all.height());
        painter.scale(scale, scale);
        c.Sheet.Paint(painter, all);
        painter.end();
        bytes = out.size();
    }
    state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(BM_WholeSheetToPdf)->Unit(benchmark::kMillisecond);

// What a plain click on a figure costs: a select notice to every item.
void BM_SelectBroadcast(benchmark::State& state)
{
    TCampus& c = StandardCampus();
    std::size_t i = 0;
    for (auto _ : state) {
        c.Desktop->Broadcast(notice::Select, ParamOf(static_cast<const TFlowchart*>(c.Computers[i])));
        i = (i + 1) % c.Computers.size();
    }
}
BENCHMARK(BM_SelectBroadcast)->Unit(benchmark::kMicrosecond);

// Routing and laying out every link again (what a zoom or a reload does).
void BM_RouteAllLinks(benchmark::State& state)
{
    TCampus& c = StandardCampus();
    for (auto _ : state)
        c.Desktop->Broadcast(notice::Route, 0);
}
BENCHMARK(BM_RouteAllLinks)->Unit(benchmark::kMillisecond);

// LinkCount(figure, none) and FindLinkOf(figure, none) for every figure of
// the campus, once each: the queries every path search and port count makes.
void BM_LinkQueriesOfEveryFigure(benchmark::State& state)
{
    TCampus& c = StandardCampus();
    const std::vector<TFlowchart*> figures = c.Desktop->Figures();
    for (auto _ : state) {
        int total = 0;
        for (const TFlowchart* f : figures) {
            total += c.Desktop->LinkCount(f, nullptr);
            benchmark::DoNotOptimize(c.Desktop->FindLinkOf(f, nullptr));
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["figures"] = double(figures.size());
}
BENCHMARK(BM_LinkQueriesOfEveryFigure)->Unit(benchmark::kMillisecond);

// TDrawingDesktop::Clear on a campus of 100,000 figures and about as many
// links (built untimed), until the desktop is empty.
void BM_ClearHugeDrawing(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto c = MakeCampus(TCampusOptions::OfSize(100000));
        c->Desktop->SetImageList(nullptr);
        state.counters["figures"] = c->FigureCount();
        state.counters["links"] = double(c->Links.size());
        c->Links.clear();
        state.ResumeTiming();
        c->Desktop->Clear();
        state.PauseTiming();
        if (c->Desktop->ComponentCount() != 0)
            state.SkipWithError("components left after Clear");
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClearHugeDrawing)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return qvx::bench::RunBenchmarks<QApplication>(argc, argv);
}
