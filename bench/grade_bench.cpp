// grade over a class folder of 400 projects (380 students' own networks, 10
// moved-and-renamed copies and 10 near copies), as a teacher runs it: the
// release quorvex-cli as a process, with the CSV and the HTML page, every
// file checked and fingerprinted and every two networks compared. Median of
// five runs.

#include "BenchMain.h"
#include "TestDrawings.h"

#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalModel.h"
#include "platform/Surface.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace qvx;

// Builds a class folder whose copies are known in advance, runs the command-line program over it
// five times and checks its printed findings against the expected counts. The benchmark leaves its
// median here for main, which prints it as a budget line after the library's own report. A
// negative value means the benchmark didn't run, for example because a filter left it out, and
// then no budget line appears.
double g_gradeMs = -1;

// Draws the plan on a desktop of its own and saves it under the given student's number, so a copy
// carries a different name from its source. Originals pass 0 for redraw and copies their own file
// number. A failed write is only reported on stderr, and the caller goes on with the next file.
void WriteProject(const QString& path, const testdrawings::TClassNetwork& plan, int student,
                  std::uint32_t redraw)
{
    TSurface sheet;
    sheet.SetSize(1400, 900);
    TDrawingDesktop desktop(&sheet);
    testdrawings::DrawClassNetwork(desktop, plan, redraw);
    TLabSession session;
    TLogicalModel model;
    session.StartLabWork();
    session.SetStudentNames(QStringLiteral("Студент %1").arg(student), QStringLiteral("ИВТ-21"));
    model.BuildInitialTree(QStringLiteral("Студент %1").arg(student));
    QFile f(path);
    const QByteArray bytes = ProjectFileBytes(desktop, session, model);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void BM_GradeFourHundredProjects(benchmark::State& state)
{
    QTemporaryDir dir;
    std::vector<testdrawings::TClassNetwork> plans;
    for (int i = 0; i < 400; ++i) {
        const QString path = dir.filePath(QStringLiteral("w%1.npr").arg(i, 3, 10, QLatin1Char('0')));
        if (i < 380) {
            plans.push_back(testdrawings::MakeClassNetwork(5000 + std::uint32_t(i)));
            WriteProject(path, plans.back(), i, 0);
        } else if (i < 390) {
            // Files 380 to 389 repeat plans 0, 30, and so on up to 270.
            WriteProject(path, plans[std::size_t(i - 380) * 30], i, std::uint32_t(i));
        } else {
            // Files 390 to 399 start from plans 7, 37, and so on up to 277, none of which has an
            // exact copy, so the two groups never share a source. The plan is copied by value,
            // which leaves the original's cable length alone.
            testdrawings::TClassNetwork near = plans[std::size_t(i - 390) * 30 + 7];
            near.Cables[1].Length += 10;
            WriteProject(path, near, i, std::uint32_t(i));
        }
    }
    // The reports go to a second folder, so the graded one holds nothing but projects.
    QTemporaryDir out;
    const QString cli = QStringLiteral(QVX_BIN_DIR "/quorvex-cli");
    const QStringList args{QStringLiteral("grade"),  dir.path(),
                           QStringLiteral("--base"), QStringLiteral(QVX_BIN_DIR "/BASE"),
                           QStringLiteral("--csv"),  out.filePath(QStringLiteral("m.csv")),
                           QStringLiteral("--html"), out.filePath(QStringLiteral("m.html"))};
    std::vector<double> runs;
    for (auto _ : state) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(cli, args);
        // The limit is two minutes because QProcess would otherwise stop waiting after 30 seconds.
        p.waitForFinished(120000);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        runs.push_back(ms);
        // Manual time is in seconds. It covers starting the process and waiting for its end, but
        // not the check of the output below.
        state.SetIterationTime(ms / 1e3);
        const QString stdout_ = QString::fromUtf8(p.readAllStandardOutput());
        if (p.exitCode() == 2 || stdout_.count(QStringLiteral("\nsame network: ")) != 10 ||
            stdout_.count(QStringLiteral("\nsimilar network (")) != 10)
            state.SkipWithError("grade did not find the ten copies and the ten near copies");
    }
    std::sort(runs.begin(), runs.end());
    // With the five fixed iterations this is runs[2], the true middle.
    g_gradeMs = runs[runs.size() / 2];
}
BENCHMARK(BM_GradeFourHundredProjects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // Writing the class folder lays out the links' length labels, which needs fonts.
    bench::UseOffscreenUnlessChosen();
    QGuiApplication app(argc, argv);
    // Takes the library's own flags out of argv before the benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_gradeMs >= 0)
        std::printf("budget: grade_400 %.1f ms\n", g_gradeMs);
    return 0;
}
