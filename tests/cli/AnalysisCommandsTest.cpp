// quorvex-cli check, domains and delay on project files written by the program's own writer,
// against the shipped catalogue.

#include "CliRunner.h"
#include "TestDrawing.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace qvx::test {
namespace {

// The path is fixed when the test is compiled; the macro expands to a string literal that joins
// with the folder name.
const QString kBase = QStringLiteral(QVX_BIN_DIR "/BASE");

// Shipped catalogue: twisted pair 0.113 bt/m, HUB-8TP (HID 0) 46 bt per port.
// A - 100 m - H1 - 100 m - H2 - 100 m - B: 2 x (11 + 46 + 46 + 11 + 46 + 46 + 11) = 434;
// B to H1: 2 x (11 + 46 + 46 + 11 + 46) = 320. C - 120 m - H2 is too long; X and Y
// hang on a switch.
QByteArray Project()
{
    TTestDrawing d(900, 600);
    auto* a = d.Add<TComputer>(QStringLiteral("A"), 10);
    auto* h1 = d.Add<THub>(QStringLiteral("H1"), 100);
    auto* h2 = d.Add<THub>(QStringLiteral("H2"), 200);
    auto* b = d.Add<TComputer>(QStringLiteral("B"), 300);
    auto* c = d.Add<TComputer>(QStringLiteral("Компьютер C"), 400);
    auto* s = d.Add<TSwitch>(QStringLiteral("S"), 500);
    auto* x = d.Add<TComputer>(QStringLiteral("X"), 600);
    auto* y = d.Add<TComputer>(QStringLiteral("Y"), 700);
    // The fourth argument is the cable length in metres. A cable of 100 m costs 100 x 0.113 = 11.3
    // bt, which enters the sums as 11.
    d.Link(a, h1, 0, 100, 1);
    d.Link(h1, h2, 0, 100, 1);
    d.Link(h2, b, 0, 100, 1);
    // At 120 m this is the only cable over the limit, and it lies off the path from A to B, so it
    // causes a finding without changing the delays.
    d.Link(h2, c, 0, 120, 1);
    // The switch has no link to the hubs, and it separates its ports: X and Y each get a domain of
    // their own, and S is listed in none.
    d.Link(s, x, 0, 10, 1);
    d.Link(s, y, 0, 10, 1);
    return d.StreamBytes();
}

// Exit status 1 means that the command ran but its answer is a finding or a refusal, and that text
// still goes to stdout. The order of the captions in a delay answer does not follow the arguments:
// B A is answered as A and B, and H1 B as B and H1.
TEST(AnalysisCommands, shouldPrintWhatTheProgramShows)
{
    QTemporaryDir dir;
    const QString project = WriteFile(dir, "work.npr", Project());
    struct Case {
        QStringList args;
        int exitCode;
        QString out;
    } cases[] = {
        {{"check", project, "--base", kBase},
         1,
         "• Расстояние между H2 и Компьютер C превышает 100 метров!\n"},
        {{"domains", project, "--base", kBase},
         0,
         "Domain 0\n  A\n  H1\n  H2\n  B\n  Компьютер C\nDomain 1\n  X\nDomain 2\n  Y\n"},
        {{"delay", project, "B", "A", "--base", kBase}, 0, "Задержка между A и B составляет 434 bt.\n"},
        {{"delay", project, "H1", "B", "--base", kBase}, 0, "Задержка между B и H1 составляет 320 bt.\n"},
        {{"delay", project, "X", "Y", "--base", kBase},
         1,
         "Источник и приемник находятся в разных доменах коллизий\n"},
        {{"delay", project, "A", "S", "--base", kBase},
         1,
         "Для вычисления двойного оборота надо выбрать 2 компьютера либо повторитель и компьютер!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), c.out.toStdString());
    }
}

TEST(AnalysisCommands, shouldEndBadInputWithOneErrorLine)
{
    QTemporaryDir dir;
    const QByteArray good = Project();
    const QString project = WriteFile(dir, "work.npr", good);
    // Half of a valid file, so reading starts normally and runs out of data later.
    const QString truncated = WriteFile(dir, "cut.npr", good.left(good.size() / 2));
    QDir().mkpath(dir.filePath("empty"));
    // Covers damaged and missing projects, a catalogue folder that is empty or absent, a caption
    // nobody has, a missing second caption, and a folder given as the project.
    const QStringList cases[] = {
        {"check", truncated, "--base", kBase},
        {"delay", truncated, "A", "B", "--base", kBase},
        {"check", dir.filePath("missing.npr"), "--base", kBase},
        {"check", project, "--base", dir.filePath("empty")},
        {"check", project, "--base", dir.filePath("nowhere")},
        {"delay", project, "A", "nobody", "--base", kBase},
        {"delay", project, "A", "--base", kBase},
        {"domains", dir.path(), "--base", kBase},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
        // Nothing may be printed before the failure is noticed, or a script could take part of an
        // answer for the whole.
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("quorvex-cli: ")) << run.err.toStdString();
        // Together with the prefix check above this allows one message line and no second one.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    // The empty catalogue folder was not filled.
    EXPECT_TRUE(QDir(dir.filePath("empty")).isEmpty());
}

}  // namespace
}  // namespace qvx::test
