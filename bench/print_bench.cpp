// Print, export and zoom as a user meets them: the 2,000-figure campus
// printed to PDF through the drawing report (shapes and text drawn onto the
// PDF device, written to a file), the 900 × 600 test drawing exported as PNG
// at 4× (rendered, encoded and saved), and the campus fitted into a maximized
// main window ("по размеру рисунка"), repainted through the sheet widget's
// own paint handler. Ends with one budget line (median) per goal.

#include "BenchMain.h"
#include "JoinedCampus.h"
#include "TestDrawings.h"
#include "drawing/DrawingDesktop.h"
#include "icons/FigureImages.h"
#include "labwork/DrawingPicture.h"
#include "labwork/DrawingReport.h"
#include "platform/BinaryStream.h"
#include "platform/ImageList.h"
#include "platform/ui/SurfaceWidget.h"
#include "workbench/ui/frmMain.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace qvx;
using bench::Median;
using bench::Milliseconds;
using namespace qvx::testdrawings;

// The visible part of the sheet in a maximized main window on a 1920 x 1080 screen.
constexpr int kViewWidth = 1900;
constexpr int kViewHeight = 920;

std::map<std::string, std::vector<double>>& Samples()
{
    static std::map<std::string, std::vector<double>> samples;
    return samples;
}

void Record(benchmark::State& state, const char* budget, double ms)
{
    Samples()[budget].push_back(ms);
    state.SetIterationTime(ms / 1e3);
}

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A campus with the program's figure pictures, its work area the whole sheet.
struct TPrintedCampus {
    std::unique_ptr<TCampus> Campus;
    std::unique_ptr<TImageList> Images = LoadFigureImages();
    explicit TPrintedCampus(const TCampusOptions& options, bool wholeSheet) : Campus(MakeCampus(options))
    {
        Campus->Sheet.SetColor(clWhite);
        Campus->Desktop->SetImageList(Images.get());
        if (wholeSheet) {
            Campus->Desktop->SetScrWidth(std::uint16_t(Campus->Sheet.Width()));
            Campus->Desktop->SetScrHeight(std::uint16_t(Campus->Sheet.Height()));
        }
    }
};

void BM_PdfPrint2k(benchmark::State& state)
{
    static TPrintedCampus printed(TCampusOptions{}, true);
    const QString path = Folder().filePath(QStringLiteral("campus.pdf"));
    for (auto _ : state) {
        const double ms = Milliseconds([&] {
            TDrawingReport report;
            report.SetTitle(TDrawingReport::PrintTitle());
            report.PreparePicture(*printed.Campus->Desktop);
            if (!report.WritePdf(path))
                state.SkipWithError("PDF not written");
        });
        Record(state, "pdf_print_2k", ms);
    }
    state.counters["pdf_bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_PdfPrint2k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PngExport4x(benchmark::State& state)
{
    static TPrintedCampus printed(TCampusOptions::WorkArea900x600(), false);
    const QString path = Folder().filePath(QStringLiteral("drawing.png"));
    for (auto _ : state) {
        const double ms = Milliseconds([&] {
            if (!TDrawingPicture(*printed.Campus->Desktop).WritePng(path, 4))
                state.SkipWithError("PNG not written");
        });
        Record(state, "png_export_4x", ms);
    }
    state.counters["png_bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_PngExport4x)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RepaintFit2k(benchmark::State& state)
{
    // The campus opened in the program's main window, every window joined,
    // then fitted into its view.
    bench::TJoinedWorkbench program;
    program.Load(TCampusOptions{});
    TfrmMain& window = *program.frm;
    window.setWindowState(Qt::WindowNoState);
    window.show();
    auto* area = window.findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    auto* sheet = window.findChild<TSurfaceWidget*>(QStringLiteral("Panel2"));
    window.resize(window.size() + QSize(kViewWidth, kViewHeight) - area->viewport()->size());
    for (int i = 0; i < 1000 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    auto* fit = window.findChild<QAction*>(QStringLiteral("mnuZoomFit"));
    if (!fit) {
        state.SkipWithError("no zoom-to-fit command");
        return;
    }
    fit->trigger();  // "по размеру рисунка", as the menu gives it
    QApplication::processEvents();
    sheet->repaint(sheet->visibleRegion());  // the first paint at this zoom makes the figures' pictures
    for (auto _ : state) {
        const auto before = sheet->Surface().PaintPass();
        const double ms = Milliseconds([&] { sheet->repaint(sheet->visibleRegion()); });
        if (sheet->Surface().PaintPass() == before)
            state.SkipWithError("the sheet was not painted");
        Record(state, "repaint_fit_2k", ms);
    }
    state.counters["zoom_percent"] = sheet->Zoom() * 100;
    state.counters["view_w"] = area->viewport()->width();
    state.counters["view_h"] = area->viewport()->height();
}
BENCHMARK(BM_RepaintFit2k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The median of each budget's samples.
void PrintBudgets()
{
    for (auto& [name, samples] : Samples()) {
        if (samples.empty())
            continue;
        std::printf("budget: %s %.2f ms\n", name.c_str(), Median(samples));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvex"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintBudgets();
    return 0;
}
