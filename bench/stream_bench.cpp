// Writing and reading the drawing stream of a large drawing: 2,000 figures and
// 2,500 links (budget: under 100 ms each way).

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/BinaryStream.h"
#include "platform/Surface.h"

#include <benchmark/benchmark.h>
#include <QGuiApplication>

#include <memory>
#include <vector>

using namespace qvx;

namespace {

constexpr int kFigures = 2000;
constexpr int kLinks = 2500;

struct TDrawing {
    TSurface sheet;
    TDrawingDesktop desktop{&sheet};
};

// A campus: rows of computers, every tenth figure a hub or switch; each
// computer is cabled to the nearest device, and devices to their neighbours.
std::unique_ptr<TDrawing> MakeCampus()
{
    auto d = std::make_unique<TDrawing>();
    d->sheet.SetSize(8000, 8000);
    std::vector<TFlowchart*> figures;
    for (int i = 0; i < kFigures; ++i) {
        TFlowchart* f = nullptr;
        if (i % 10 == 0)
            f = (i % 20 == 0) ? static_cast<TFlowchart*>(d->desktop.CreateFigure<THub>())
                              : static_cast<TFlowchart*>(d->desktop.CreateFigure<TSwitch>());
        else
            f = d->desktop.CreateFigure<TComputer>();
        f->SetParent(&d->sheet);
        f->SetBounds(10 + (i % 50) * 120, 10 + (i / 50) * 100, 52, 50);
        figures.push_back(f);
    }
    int made = 0;
    for (int i = 0; made < kLinks; i = (i + 1) % kFigures) {
        TFlowchart* a = figures[std::size_t(i)];
        TFlowchart* b =
            figures[std::size_t((i / 10) * 10 + (made >= kFigures - kFigures / 10 ? 10 : 0)) % kFigures];
        if (a == b)
            b = figures[std::size_t((i + 7) % kFigures)];
        auto* link = new TFlowline(d->desktop);
        link->GateA = a;
        link->SideA = 3;
        link->GateB = b;
        link->SideB = 1;
        link->SetLineAX(a->Left() + a->Width() - 1);
        link->SetLineAY(a->Top() + 25);
        link->SetLineBX(b->Left());
        link->SetLineBY(b->Top() + 25);
        link->SetLineCenter((link->LineAX() + link->LineBX()) / 2);
        link->Length = 10.5 + made;
        link->LinkName = QStringLiteral("link%1").arg(made);
        link->ComputeRelative();
        ++made;
    }
    return d;
}

QByteArray Save(TDrawingDesktop& desktop)
{
    TBinaryWriter w;
    desktop.SaveToStream(w);
    return w.TakeData();
}

void BM_WriteDrawing(benchmark::State& state)
{
    auto d = MakeCampus();
    for (auto _ : state) {
        QByteArray bytes = Save(d->desktop);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(Save(d->desktop).size());
}

void BM_ReadDrawing(benchmark::State& state)
{
    const QByteArray bytes = Save(MakeCampus()->desktop);
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<TDrawing>();
        d->sheet.SetSize(8000, 8000);
        state.ResumeTiming();
        TBinaryReader r(bytes);
        d->desktop.LoadFromStream(r);
        state.PauseTiming();
        if (int(d->desktop.Figures().size()) != kFigures || int(d->desktop.Links().size()) != kLinks)
            state.SkipWithError("drawing did not come back whole");
        d.reset();
        state.ResumeTiming();
    }
}

// The share of reading that is figure construction (kind defaults, unique
// captions, the created notice), which the reader must run in full.
void BM_ConstructFigures(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<TDrawing>();
        d->sheet.SetSize(8000, 8000);
        state.ResumeTiming();
        for (int i = 0; i < kFigures; ++i) {
            TFlowchart* f = (i % 10 == 0) ? static_cast<TFlowchart*>(d->desktop.CreateFigure<THub>())
                                          : static_cast<TFlowchart*>(d->desktop.CreateFigure<TComputer>());
            f->SetParent(&d->sheet);
            f->SetCaption(QStringLiteral("Comp%1").arg(i));
        }
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_ConstructFigures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDrawing)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
