// Writing and reading the drawing stream of the standard campus of
// TestDrawings (2,000 figures, budget under 100 ms each way), reading at
// 2,000 to 32,000 figures, and the figure construction that reading runs.

#include "BenchMain.h"
#include "TestDrawings.h"
#include "drawing/DrawingDesktop.h"
#include "platform/BinaryStream.h"

#include <benchmark/benchmark.h>
#include <QGuiApplication>

#include <memory>

using namespace qvx;
using namespace qvx::testdrawings;

namespace {

QByteArray Save(TDrawingDesktop& desktop)
{
    TBinaryWriter w;
    desktop.SaveToStream(w);
    return w.TakeData();
}

// Saving the campus into a stream in memory.
void BM_WriteDrawing(benchmark::State& state)
{
    auto c = MakeCampus();
    for (auto _ : state) {
        QByteArray bytes = Save(*c->Desktop);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(Save(*c->Desktop).size());
}
BENCHMARK(BM_WriteDrawing)->Unit(benchmark::kMillisecond);

// Opening a drawing as the program does it, from a stream in memory: a fresh
// sheet and desktop, reading every figure and link, and freeing it all again
// (closing it or opening the next one), with nothing paused. The argument is
// the number of figures of the campus.
void BM_ReadDrawing(benchmark::State& state)
{
    auto source = MakeCampus(TCampusOptions::OfSize(int(state.range(0))));
    const QByteArray bytes = Save(*source->Desktop);
    const int figures = source->FigureCount();
    const int links = int(source->Links.size());
    const QSize size(source->Sheet.Width(), source->Sheet.Height());
    source.reset();
    for (auto _ : state) {
        TSurface sheet;
        sheet.SetSize(size.width(), size.height());
        auto desktop = std::make_unique<TDrawingDesktop>(&sheet);
        TBinaryReader r(bytes);
        desktop->LoadFromStream(r);
        if (int(desktop->Figures().size()) != figures || int(desktop->Links().size()) != links)
            state.SkipWithError("drawing did not come back whole");
        desktop.reset();
    }
    state.counters["figures"] = figures;
    state.counters["links"] = links;
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ReadDrawing)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond);

// The share of reading that is figure construction (kind defaults, unique
// captions, the created notice), which the reader must run in full: 2,000
// figures made and freed again.
void BM_ConstructFigures(benchmark::State& state)
{
    for (auto _ : state) {
        TSurface sheet;
        sheet.SetSize(8000, 8000);
        auto desktop = std::make_unique<TDrawingDesktop>(&sheet);
        for (int i = 0; i < 2000; ++i) {
            TFlowchart* f = (i % 10 == 0) ? static_cast<TFlowchart*>(desktop->CreateFigure<THub>())
                                          : static_cast<TFlowchart*>(desktop->CreateFigure<TComputer>());
            f->SetParent(&sheet);
            f->SetCaption(QStringLiteral("Comp%1").arg(i));
        }
        desktop.reset();
    }
}
BENCHMARK(BM_ConstructFigures)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return qvx::bench::RunBenchmarks<QGuiApplication>(argc, argv);
}
