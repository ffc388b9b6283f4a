// quorvex-cli at the edges of what it is given: one line on stderr whatever
// goes wrong, captions that would act on a terminal, folders whose names the
// listing of Qt drops, drawings with more findings than a page can hold, and
// catalogue sources with cells no table can store.

#include "CliRunner.h"
#include "ProjectFixtures.h"
#include "TestDrawing.h"
#include "TestFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>

namespace qvx::test {
namespace {

const QString kBase = QStringLiteral(QVX_BIN_DIR "/BASE");

// Compares the whole of stderr, so neither a second line nor the usage text can slip in. The last
// command name holds an escape sequence that would clear a terminal; it must come out as the
// visible characters \x1b.
TEST(CliEdges, shouldSayWhatWentWrongInOneLineAndTheUsageOnlyWhenAsked)
{
    struct Case {
        QStringList args;
        const char* says;
    } const cases[] = {
        {{}, "quorvex-cli: no command given (quorvex-cli --help lists them)\n"},
        {{"frobnicate"}, "quorvex-cli: unknown command frobnicate (quorvex-cli --help lists them)\n"},
        {{"fr\x1b[2Jx"}, "quorvex-cli: unknown command fr\\x1b[2Jx (quorvex-cli --help lists them)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out.toStdString(), "");
        EXPECT_EQ(run.err.toStdString(), c.says);
    }
    const CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("usage: quorvex-cli COMMAND [ARGS]\n"));
    EXPECT_EQ(help.err.toStdString(), "");
}

// A - H - B with captions that hold a line break and a terminal escape, cabled too long.
QByteArray HostileCaptions()
{
    TTestDrawing d(900, 600);
    auto* a = d.Add<TComputer>(QStringLiteral("A\nforged line"), 10);
    auto* h = d.Add<THub>(QStringLiteral("H\x1b[2J"), 100);
    auto* b = d.Add<TComputer>(QStringLiteral("B"), 200);
    // 120 m is over the limit, for the check; 50 m is within it. The delay is 2 x (14 + 46 + 46 +
    // 6) = 224, as 13.56 and 5.65 bt are rounded to the nearest whole number.
    d.Link(a, h, 0, 120, 1);
    d.Link(h, b, 0, 50, 1);
    return d.StreamBytes();
}

// Captions are matched raw and escaped only when printed: the delay case passes a real line break
// as its argument and gets \x0a back in the answer.
TEST(CliEdges, shouldShowCaptionsFromTheFileEscapedOnStdout)
{
    QTemporaryDir dir;
    const QString project = WriteFile(dir, "work.npr", HostileCaptions());
    struct Case {
        QStringList args;
        const char* out;
    } const cases[] = {
        {{"check", project, "--base", kBase},
         "• Расстояние между A\\x0aforged line и H\\x1b[2J превышает 100 метров!\n"},
        {{"domains", project, "--base", kBase}, "Domain 0\n  A\\x0aforged line\n  H\\x1b[2J\n  B\n"},
        {{"delay", project, "B", "A\nforged line", "--base", kBase},
         "Задержка между A\\x0aforged line и B составляет 224 bt.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = RunCli(c.args);
        // check ends with 1 for the long cable and the others with 0; this test is about the text
        // alone.
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), c.out);
    }
    const CliRun paths = RunCli({"paths", project, "--base", kBase});
    // The full text of paths is not compared, so the raw escape character and a line that begins
    // with the forged part are ruled out separately.
    EXPECT_FALSE(paths.out.contains(QChar(0x1b)));
    EXPECT_FALSE(paths.out.contains("\nforged"));
    EXPECT_TRUE(paths.out.contains("A\\x0aforged line")) << paths.out.toStdString();
}

// A hub with `computers` computers on cables of 120 m: one finding per cable.
QByteArray Star(int computers)
{
    // Wide enough for the 130 computers the grading test asks for, which are placed one unit
    // apart.
    TTestDrawing d(4000, 600);
    auto* hub = d.Add<THub>(QStringLiteral("H"), 10);
    for (int i = 0; i < computers; ++i)
        d.Link(d.Add<TComputer>(QStringLiteral("C%1").arg(i), 80 + i), hub, 0, 120, 1);
    return d.StreamBytes();
}

// The folder holds a good project with an undecodable name, one with 130 findings, and a folder
// named like a project. Each must get its row, in name order, and none may stop the run.
TEST(CliEdges, shouldGiveEveryEntryOfAGradedFolderItsRowAndBoundTheFindingsKept)
{
    QTemporaryDir dir;
    const QString works = dir.filePath("works");
    QDir().mkpath(works + "/x.npr");
    WriteFile(works + "/star.npr", Star(130));
    const QByteArray work = ProjectBytes({});
    // A name written on a system with another code page: not UTF-8.
    QFile raw;
    // Opened through the system call because the name contains the lone byte 0xE9, which is not
    // valid UTF-8 and which a name passed through QString might not keep.
    const int fd = ::open((QFile::encodeName(works) + "/caf\xe9.npr").constData(), O_WRONLY | O_CREAT, 0644);
    // The descriptor is tested first; after a successful open, AutoCloseHandle makes the QFile
    // close it.
    ASSERT_TRUE(fd >= 0 && raw.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    ASSERT_EQ(raw.write(work), work.size());
    raw.close();
    const QString csv = dir.filePath("grades.csv");
    const QString html = dir.filePath("grades.html");

    const CliRun run = RunCli({"grade", works, "--base", kBase, "--csv", csv, "--html", html});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // Three entries and the closing total.
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("caf\\xe9.npr: Иванов, ИВТ-21, variant 3;")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("; physical findings (130); ")) << lines[1].toStdString();
    EXPECT_EQ(lines[2].toStdString(), "x.npr: error: is a folder, not a project file");
    // The star counts as neither fully correct nor damaged: it was read, but it has findings.
    EXPECT_EQ(lines[3].toStdString(), "files 3, fully correct 1, damaged 1");
    const QString page = QString::fromUtf8(ReadFile(html));
    // The page lists 100 of the 130 findings and sums up the other 30 in one item, while the CSV
    // row keeps the full count.
    EXPECT_EQ(page.count("превышает 100 метров!</li>"), 100);
    EXPECT_TRUE(page.contains("<li>и ещё 30</li>"));
    EXPECT_TRUE(QString::fromUtf8(ReadFile(csv)).contains("star.npr,,,,130,1,0,130,1,findings,130,"));
}

// The CSV path is usable in both cases and only the page fails, so the old table survives only if
// both outputs are checked before either is written.
TEST(CliEdges, shouldCheckGradeOutputsFirstAndLeaveTheOldOnesWhenOneFails)
{
    QTemporaryDir dir;
    const QString works = dir.filePath("works");
    QDir().mkpath(works);
    // Enough works for grading to have something to report, which would show up as extra lines on
    // stderr if it started before the check.
    for (int i = 0; i < 25; ++i)
        WriteFile(works + QStringLiteral("/w%1.npr").arg(i), ProjectBytes({}));
    const QString csv = WriteFile(dir, "grades.csv", "the teacher's old table");
    QDir().mkpath(dir.filePath("page.html"));  // the page cannot replace a folder
    struct Case {
        QString html;
        const char* says;
    } const cases[] = {
        {dir.filePath("missing/page.html"), "cannot write "},
        {dir.filePath("page.html"), "page.html: is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html.toStdString());
        const CliRun run = RunCli({"grade", works, "--base", kBase, "--csv", csv, "--html", c.html});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out.toStdString(), "");
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();  // no progress before the error
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_EQ(ReadFile(csv), "the teacher's old table");
    }
    // The missing folder was not created for the page, and no visible new file lies beside the old
    // ones.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"grades.csv", "page.html", "works"}));
}

// First checks that the modes of a new catalogue follow the umask, then that a bad cell stops the
// command before the target folder appears.
TEST(CliEdges, shouldMakeACatalogueOthersCanReadAndRefuseCellsNoTableStores)
{
    QTemporaryDir dir;
    const QString shipped = QStringLiteral(QVX_SOURCE_DIR "/data/catalogue");
    for (const char* mask : {"022", "027"}) {
        SCOPED_TRACE(mask);
        const QString base = dir.filePath(QStringLiteral("BASE-%1").arg(mask));
        // The shell sets the mask and exec hands it on to the tool. Arguments after the script
        // become $0, $1 and $2, so the paths need no quoting of their own.
        const CliRun run = RunProgram(
            "/bin/sh", {"-c", QStringLiteral("umask %1; exec \"$0\" make-catalogue \"$1\" \"$2\"").arg(mask),
                        QStringLiteral(QVX_BIN_DIR "/quorvex-cli"), shipped, base});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const bool open = QByteArray(mask) == "022";
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(base).constData(), &st), 0);
        // Folders start from 0777 and files from 0666: mask 022 leaves 0755 and 0644, mask 027
        // leaves 0750 and 0640.
        EXPECT_EQ(st.st_mode & 0777, open ? 0755u : 0750u);
        ASSERT_EQ(::stat(QFile::encodeName(base + "/CableT.DBF").constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, open ? 0644u : 0640u);
    }

    // Works on a copy of the shipped sources, because Hubs.csv is rewritten for each case.
    const QString sources = dir.filePath("src");
    QDir().mkpath(sources);
    for (const QString& name : QDir(shipped).entryList(QDir::Files))
        QFile::copy(shipped + '/' + name, sources + '/' + name);
    const QByteArray hubs = ReadFile(sources + "/Hubs.csv");
    // Offset just past the header line, found by its HID column, so the bad row can go in as the
    // first data row.
    const qsizetype header = hubs.indexOf('\n', hubs.indexOf("HID")) + 1;
    const QString hubCsv = sources + "/Hubs.csv";
    const qsizetype line = hubs.left(header).count('\n') + 1;
    // The NUL is appended as a character, since a plain literal would end there when converted.
    // The second row has 1 << 20 = 1048576 digits, and the message must quote only their beginning
    // and state the length.
    struct Case {
        QByteArray row;
        QString says;
    } const cases[] = {
        {QByteArray("9,HUB") + '\0' + "X,8,46,0,0,0,0",
         QStringLiteral("Hubs.csv:%1: column 2 (MODEL): a NUL character cannot be stored").arg(line)},
        {"9,HUB-X," + QByteArray(1 << 20, '7') + ",46,0,0,0,0",
         QStringLiteral(
             "Hubs.csv:%1: UTPCOUNT: \"777777777777777777777777777777777777777777777777777777777777… "
             "(1048576 characters)\" is not an integer")
             .arg(line)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says.toStdString());
        // Built from the untouched bytes each time, so the bad row of the previous case is gone
        // and the line number stays right.
        WriteFile(hubCsv, hubs.left(header) + c.row + "\n" + hubs.mid(header));
        const CliRun run = RunCli({"make-catalogue", sources, dir.filePath("made")});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.count('\n'), 1);
        EXPECT_TRUE(run.err.endsWith(c.says + "\n")) << run.err.left(300).toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("made")));
    }
}

// The file begins with a valid project, so its size is the one reason to refuse it.
TEST(CliEdges, shouldPrintOnlyProjectsWithinTheProjectBound)
{
    QTemporaryDir dir;
    const QString big = dir.filePath("big.npr");
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Star(1));
    // 65 << 20 is 68157440 bytes, that is 65 MiB; the added part reads as zeros.
    ASSERT_TRUE(f.resize(65LL << 20));  // sparse: past the bound, no disk used
    f.close();
    const CliRun run = RunCli({"print", big, "--pdf", dir.filePath("out.pdf")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("larger than")) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.pdf")));
}

}  // namespace
}  // namespace qvx::test
