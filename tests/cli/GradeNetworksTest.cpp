// grade and the networks themselves: copies moved, renamed and redrawn in
// another order, near copies, one student with two networks, and drawings
// whose parts the catalogue does not know.

#include "CliRunner.h"
#include "ProjectFixtures.h"
#include "TestDrawings.h"

#include <gtest/gtest.h>
#include <QDir>
#include <cstdint>

namespace qvx::test {
namespace {

// Checks how grade compares the networks of different files. ProjectOf turns a network plan and a
// student's name into the bytes of a project, and the same plan with another redraw number gives a
// copy that looks different. The tests write such files, run the command and take the comparison
// lines out of its output with NetworkLines. The last test draws by hand instead, because it needs
// parts that the catalogue does not hold.
const QString kBase = QStringLiteral(QVX_BIN_DIR "/BASE");

using testdrawings::TClassNetwork;

// The project of a student working on the network drawn as DrawClassNetwork draws it.
QByteArray ProjectOf(const TClassNetwork& plan, const QString& family, std::uint32_t redraw = 0)
{
    TTestDrawing d(1400, 900);
    // The tests leave redraw at 0 for originals and pass other numbers for copies. The plan is the
    // same either way, so a match has to come from the network and not from positions, names or
    // the order of drawing.
    testdrawings::DrawClassNetwork(*d.desktop, plan, redraw);
    TLabSession session;
    TLogicalModel model;
    session.StartLabWork();
    session.SetStudentNames(family, QStringLiteral("ИВТ-21"));
    TProjectPlan names;
    names.family = family;
    // Apart from the name the plan keeps its defaults, which give a logical model without
    // findings. Exit status 0 for forty such projects rests on that.
    FillLogicalModel(model, names);
    return ProjectFileBytes(*d.desktop, session, model);
}

// Keeps the lines in printed order, so tests can compare by index. A file's row starts with its
// file name, so test files must not have names beginning with "same " or "similar ".
QStringList NetworkLines(const QString& out)
{
    QStringList lines;
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("same ")) || line.startsWith(QStringLiteral("similar ")))
            lines << line;
    return lines;
}

// Files w00 to w34 are originals and w35 to w39 are derived from five of them. The exact number of
// lines is checked, so a false match between two originals fails the test as well as a missed
// copy.
TEST(GradeNetworks, shouldFindTheCopiesAndTheNearCopiesAmongFortyProjectsAndNothingElse)
{
    QTemporaryDir dir;
    auto write = [&dir](int number, const QByteArray& bytes) {
        WriteFile(dir, QStringLiteral("w%1.npr").arg(number, 2, 10, QLatin1Char('0')), bytes);
    };
    // Plans are kept because the later files are drawn anew from them, not copied from bytes
    // already written.
    std::vector<TClassNetwork> plans;
    for (int i = 0; i < 35; ++i) {
        plans.push_back(testdrawings::MakeClassNetwork(900 + std::uint32_t(i)));
        write(i, ProjectOf(plans.back(), QStringLiteral("Студент %1").arg(i)));
    }
    // Three copies, moved, renamed and redrawn in another order, under other names.
    write(35, ProjectOf(plans[3], QStringLiteral("Копия 1"), 1));
    write(36, ProjectOf(plans[11], QStringLiteral("Копия 2"), 2));
    write(37, ProjectOf(plans[20], QStringLiteral("Копия 3"), 3));
    // Two near copies: one more cable between two hubs; one length changed.
    TClassNetwork added = plans[7];
    // Changes a copy of the plan, so plans[7] and the file w07 stay as they were.
    added.Cables.push_back({0, 1, 12.5});
    write(38, ProjectOf(added, QStringLiteral("Почти 1"), 4));
    TClassNetwork lengthened = plans[30];
    // Only this one length differs: the parts and the way they are joined stay the same, so the
    // pair must come out as similar and not as the same.
    lengthened.Cables[5].Length += 10;
    write(39, ProjectOf(lengthened, QStringLiteral("Почти 2"), 5));

    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("grades.csv"));
    const QString html = out.filePath(QStringLiteral("grades.html"));
    const CliRun run = RunCli({QStringLiteral("grade"), dir.path(), QStringLiteral("--base"), kBase,
                               QStringLiteral("--csv"), csv, QStringLiteral("--html"), html});
    // Copies are reported but do not count as findings, so the status stays 0.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = NetworkLines(run.out);
    ASSERT_EQ(lines.size(), 5) << run.out.toStdString();
    // Groups with the same network come before the similar pairs, and within each kind the lines
    // follow the file names.
    EXPECT_EQ(lines[0], QStringLiteral("same network: w03.npr, w35.npr"));
    EXPECT_EQ(lines[1], QStringLiteral("same network: w11.npr, w36.npr"));
    EXPECT_EQ(lines[2], QStringLiteral("same network: w20.npr, w37.npr"));
    // The text in brackets is left open, so the test fixes which files are paired but not the
    // figure given for them.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("similar network ("))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("): w07.npr ~ w38.npr"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("): w30.npr ~ w39.npr"))) << lines[4].toStdString();
    // The summary stays the last line.
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("\nfiles 40, fully correct 40, damaged 0\n")));

    const QString table = QString::fromUtf8(ReadFile(csv));
    EXPECT_TRUE(table.contains(QStringLiteral(
        "largest round trips,error,missing catalogue records,same network as,similar to\r\n")));
    // The end of the row of w03: the error and missing-record cells are empty, then comes its
    // partner, then an empty similar cell.
    EXPECT_TRUE(table.contains(QStringLiteral(",,,w35.npr,\r\n")));
    // The row of w38 has one more empty cell, since no file has exactly its network.
    EXPECT_TRUE(table.contains(QStringLiteral(",,,,w07.npr (")));
    const QString page = QString::fromUtf8(ReadFile(html));
    EXPECT_TRUE(page.contains(
        QStringLiteral("<li><span class=\"bad\">Одна и та же сеть:</span> w11.npr, w36.npr</li>")));
    EXPECT_EQ(page.count(QStringLiteral("Почти одна и та же сеть (")), 2);
}

// File b takes part in both relations: it shares its student with a and its network with c. Files
// a and c have nothing in common and must not be paired.
TEST(GradeNetworks, shouldTellOneStudentWithTwoNetworksAndTwoStudentsWithOne)
{
    QTemporaryDir dir;
    const TClassNetwork first = testdrawings::MakeClassNetwork(1);
    const TClassNetwork second = testdrawings::MakeClassNetwork(2);
    WriteFile(dir, QStringLiteral("a.npr"), ProjectOf(first, QStringLiteral("Иванов")));
    // Spaces around the name and a small first letter must not make another student. The expected
    // line shows the spelling from a.npr.
    WriteFile(dir, QStringLiteral("b.npr"), ProjectOf(second, QStringLiteral(" иванов ")));
    WriteFile(dir, QStringLiteral("c.npr"), ProjectOf(second, QStringLiteral("Петров"), 9));
    const CliRun run = RunCli({QStringLiteral("grade"), dir.path(), QStringLiteral("--base"), kBase});
    EXPECT_EQ(
        NetworkLines(run.out),
        (QStringList{QStringLiteral("same network: b.npr, c.npr"),
                     QStringLiteral("same student, different networks: a.npr, b.npr (Иванов, ИВТ-21)")}))
        << run.out.toStdString();
}

TEST(GradeNetworks, shouldGiveAFileWithPartsTheCatalogueLacksItsVerdictAndList)
{
    TTestDrawing d(900, 600);
    auto* a = d.Add<TComputer>(QStringLiteral("A"), 10);
    auto* h = d.Add<THub>(QStringLiteral("H"), 100);
    auto* b = d.Add<TComputer>(QStringLiteral("B"), 200);
    // Neither this model number nor the cable mark below is in the catalogue. The second link
    // keeps the mark it was made with and is not listed, so only the two changed parts are
    // reported.
    h->SetDeviceID(9999);
    d.Link(a, h, 0, 50, 1)->SetCableMark(99);
    d.Link(h, b, 0, 40, 1);
    // The session is never started and the model stays empty, so the row reads "no student" and
    // "no logical model".
    TLabSession session;
    TLogicalModel model;
    QTemporaryDir dir;
    WriteFile(dir, QStringLiteral("m.npr"), ProjectFileBytes(*d.desktop, session, model));
    QTemporaryDir out;
    const QString html = out.filePath(QStringLiteral("m.html"));
    const CliRun run = RunCli({QStringLiteral("grade"), dir.path(), QStringLiteral("--base"), kBase,
                               QStringLiteral("--html"), html});
    // The physical check has 0 findings but cannot be called correct while catalogue data is
    // lacking, so the status is 1 and not 0.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.out.startsWith(QStringLiteral("m.npr: no student; 2 computers, 1 hubs, 0 switches, 2 links, 1 "
                                          "domains; physical catalogue incomplete (0); "
                                          "logical no logical model; Domain 0: A - B 10 bt; not in the "
                                          "catalogue: link A - H: cable kind 0 mark 99 "
                                          "not in the catalogue, hub H: model 9999 not in the catalogue\n")))
        << run.out.toStdString();
    const QString page = QString::fromUtf8(ReadFile(html));
    // The page gives the verdict in Russian, while the missing parts keep the wording of the
    // stdout row, one list item each.
    EXPECT_TRUE(page.contains(QStringLiteral("нет данных в базе компонентов")));
    EXPECT_TRUE(page.contains(QStringLiteral("<li>hub H: model 9999 not in the catalogue</li>")));
}

}  // namespace
}  // namespace qvx::test
