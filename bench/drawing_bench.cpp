// Repaint of a large drawing as the sheet widget paints it: 2,000 figures with
// pictures and captions, first alone, then joined by 2,500 links; and the
// selection broadcast that every click sends to all of them.

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/ImageList.h"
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

struct Drawing {
    TSurface surface;
    TImageList images{32, 32};
    std::unique_ptr<TDrawingDesktop> desktop;
    std::vector<TFlowchart*> figures;

    explicit Drawing(bool withLinks)
    {
        for (int i = 0; i < 6; ++i) {
            QImage pic(32, 32, QImage::Format_ARGB32_Premultiplied);
            pic.fill(Qt::transparent);
            QPainter p(&pic);
            p.setBrush(QColor::fromHsv(i * 60, 200, 200));
            p.drawRoundedRect(2, 2, 28, 24, 4, 4);
            images.Add(pic);
        }
        surface.SetSize(kColumns * kStepX + 40, kRows * kStepY + 40);
        desktop = std::make_unique<TDrawingDesktop>(&surface);
        desktop->SetImageList(&images);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                TFlowchart* f = nullptr;
                switch (c % 10) {
                    case 0:
                        f = desktop->CreateFigure<THub>();
                        break;
                    case 5:
                        f = desktop->CreateFigure<TSwitch>();
                        break;
                    default:
                        f = desktop->CreateFigure<TComputer>();
                        break;
                }
                f->SetParent(&surface);
                f->SetBounds(20 + c * kStepX, 20 + r * kStepY, 52, 50);
                f->SetSelected((r + c) % 13 == 0);
                figures.push_back(f);
            }
        if (!withLinks)
            return;
        int made = 0;
        for (int r = 0; r < kRows && made < kLinks; ++r)
            for (int c = 0; c + 1 < kColumns && made < kLinks; ++c, ++made)
                Join(figures[std::size_t(r * kColumns + c)], 3, figures[std::size_t(r * kColumns + c + 1)], 1,
                     made);
        for (int r = 0; r + 1 < kRows && made < kLinks; ++r)
            for (int c = 0; c < kColumns && made < kLinks; ++c, ++made)
                Join(figures[std::size_t(r * kColumns + c)], 2, figures[std::size_t((r + 1) * kColumns + c)],
                     4, made);
        desktop->Broadcast(notice::Route, 0);
    }

    void Join(TFlowchart* a, std::uint8_t sideA, TFlowchart* b, std::uint8_t sideB, int n)
    {
        auto* link = new TFlowline(*desktop);  // the desktop owns it
        link->GateA = a;
        link->GateB = b;
        link->SideA = sideA;
        link->SideB = sideB;
        link->RelA = link->RelB = 5000;
        link->Length = 10 + n % 90;
        link->SetCableKind(std::uint8_t(n % 6));
    }
};

void Repaint(benchmark::State& state, Drawing& d)
{
    QImage image(d.surface.Width(), d.surface.Height(), QImage::Format_RGB32);
    const QRect all(0, 0, d.surface.Width(), d.surface.Height());
    for (auto _ : state) {
        QPainter painter(&image);
        d.surface.Paint(painter, all);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["figures"] = double(d.desktop->Figures().size());
    state.counters["links"] = double(d.desktop->Links().size());
}

void BM_RepaintFigures(benchmark::State& state)
{
    static Drawing d(false);
    Repaint(state, d);
}
BENCHMARK(BM_RepaintFigures)->Unit(benchmark::kMillisecond);

void BM_RepaintFiguresAndLinks(benchmark::State& state)
{
    static Drawing d(true);
    Repaint(state, d);
}
BENCHMARK(BM_RepaintFiguresAndLinks)->Unit(benchmark::kMillisecond);

// What a plain click on a figure costs: a select notice to every item.
void BM_SelectBroadcast(benchmark::State& state)
{
    static Drawing d(true);
    std::size_t i = 0;
    for (auto _ : state) {
        d.desktop->Broadcast(notice::Select, ParamOf(static_cast<const TFlowchart*>(d.figures[i])));
        i = (i + 1) % d.figures.size();
    }
}
BENCHMARK(BM_SelectBroadcast)->Unit(benchmark::kMicrosecond);

}  // namespace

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
