// Saving and opening the standard campus of TestDrawings (2,000 figures) as
// a project file during a laboratory work, as the program does it: the file
// written whole through the checked save and renamed into place, then read
// back from disk into a fresh desktop and model, names and logical tree
// included, and everything freed again. Budget: under 100 ms each way.

#include "BenchMain.h"
#include "TestDrawings.h"
#include "drawing/DrawingDesktop.h"
#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalModel.h"

#include <benchmark/benchmark.h>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

using namespace qvx;
using namespace qvx::testdrawings;

namespace {

// A work of 16 domains of 100 computers beside the campus drawing.
struct TWork {
    TLabSession session;
    TLogicalModel model;
    TWork()
    {
        session.StartLabWork();
        session.SetStudentNames(QStringLiteral("Иванов"), QStringLiteral("ИВТ-21"));
        model.BuildInitialTree(session.StudentFamily());
        for (int d = 0; d < 16; ++d) {
            TNetNode* domain = model.AddDomain(model.Root(), 0);
            for (int c = 0; c < 100; ++c)
                model.AddComputer(domain);
        }
    }
};

void BM_SaveProject(benchmark::State& state)
{
    auto campus = MakeCampus();
    TWork work;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("campus.npr"));
    for (auto _ : state) {
        if (!WriteProjectFile(path, *campus->Desktop, work.session, work.model).ok)
            state.SkipWithError("project not written");
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_OpenProject(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("campus.npr"));
    std::size_t figures = 0;
    QSize size;
    {
        auto campus = MakeCampus();
        TWork work;
        WriteProjectFile(path, *campus->Desktop, work.session, work.model);
        figures = campus->Desktop->Figures().size();
        size = QSize(campus->Sheet.Width(), campus->Sheet.Height());
    }
    for (auto _ : state) {
        TSurface sheet;
        sheet.SetSize(size.width(), size.height());
        auto desktop = std::make_unique<TDrawingDesktop>(&sheet);
        auto model = std::make_unique<TLogicalModel>();
        TProjectContents contents;
        const TProjectFileResult r =
            ReadProjectFile(path, *desktop, *model, contents, QStringLiteral("Project1"));
        if (!r.ok || !contents.names || desktop->Figures().size() != figures)
            state.SkipWithError("project did not come back whole");
        model.reset();
        desktop.reset();
    }
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return qvx::bench::RunBenchmarks<QGuiApplication>(argc, argv);
}
