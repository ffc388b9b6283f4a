// quorvex-cli grade over a folder of generated projects: the rows, the
// summary, the CSV and HTML files, the time it takes, and that nothing is
// written when the command fails.

#include "CliRunner.h"
#include "ProjectFixtures.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>

namespace qvx::test {
namespace {

// Builds folders of small generated projects, runs the grade command on them and compares exit
// status, stdout, stderr and written files with expectations worked out beforehand. Fill serves
// both the full run and the failing runs: it writes forty projects and, in the same loop, notes
// the row the command should print for each, so a change to a generated project or to the row
// format has to be followed in both places. The remaining tests build small folders of their own.
// Across the tests, exit status 0 stands for work without findings, 1 for a folder with findings
// and damaged files, and 2 for a run that failed.
const QString kBase = QStringLiteral(QVX_BIN_DIR "/BASE");

// The order matters: Fill casts i % 5 to this type, so i = 0, 5, 10 give Correct and i = 3, 8, 13
// give Damaged. A sixth value would upset the eight-of-each split on which the counts in the tests
// rest.
enum class TCase { Correct, Physical, Logical, Damaged, NoTail };

// QTemporaryDir deletes the folder when this object goes out of scope, so it must live until the
// command has finished. It cannot be copied, which is why Fill takes a reference.
struct TFolder {
    QTemporaryDir dir;
    QStringList expected;  // stdout lines in name order
};

// 40 projects, eight of each case, in names whose order differs from the
// order of writing, some with the extension in capitals.
void Fill(TFolder& folder)
{
    const QString ok = QStringLiteral("physical correct (0); logical correct (0)");
    for (int i = 0; i < 40; ++i) {
        const TCase kind = TCase(i % 5);
        // Numbers run down while files are written: i = 0 makes work40.NPR and i = 39 makes
        // work01.NPR. A listing in order of creation would therefore be the reverse of the
        // expected one.
        const int number = 40 - i;
        // The leading zero keeps text order equal to number order; without it work10 would sort
        // before work2. An i divisible by 3 gets the capital extension, so a filter that only knew
        // small letters would miss 14 files.
        const QString name =
            QStringLiteral("work%1.%2").arg(number, 2, 10, QLatin1Char('0')).arg(i % 3 ? "npr" : "NPR");
        TProjectPlan plan;
        plan.family = QStringLiteral("Студент %1").arg(number);
        // The special names go to i = 0, 5 and 10, which are Correct projects, so they stay
        // readable and the names reach the row, the CSV cell and the page. This one holds a comma
        // and quotes, both of which need quoting in CSV.
        if (i == 0)
            plan.family = QStringLiteral("Петров, \"мл.\"");
        if (i == 5)
            plan.family = QStringLiteral("<script>x</script>");
        // A formula for a spreadsheet and a terminal escape.
        if (i == 10)
            plan.family = QStringLiteral("=1+2\x1b[2J");
        // Cycles through 1 to 4: i = 10 gives 1 + 2 = 3, the variant in the CSV row of work30.
        plan.variant = 1 + i % 4;
        // Each of the three flags departs from the usual value for one case only, so no file mixes
        // two kinds of trouble. A Damaged file starts as a correct project and is cut further
        // down.
        plan.tooLong = kind == TCase::Physical;
        plan.overloaded = kind == TCase::Logical;
        plan.withTail = kind != TCase::NoTail;
        QByteArray bytes = ProjectBytes(plan);
        // On stdout the escape character must appear as the four visible characters \x1b, so that
        // a name in a file cannot steer the terminal. The CSV file keeps the raw character.
        const QString shown = i == 10 ? QStringLiteral("=1+2\\x1b[2J") : plan.family;
        // Shared by the three cases that have a student and can be read. NoTail has no name, group
        // or variant, and Damaged has no counts either, so those two build their lines without it.
        const QString head = name + QStringLiteral(": ") + shown + QStringLiteral(", ИВТ-21, variant ") +
                             QString::number(plan.variant) +
                             QStringLiteral("; 3 computers, 1 hubs, 0 switches, 3 links, 1 domains; ");
        QString line;
        switch (kind) {
            case TCase::Correct:
                line = head + ok + QStringLiteral("; Domain 0: A - B 206 bt");
                break;
            case TCase::Physical:
                // The longer cable to C moves the largest round trip from A - B at 206 bt to A - C
                // at 224 bt.
                line = head +
                       QStringLiteral("physical findings (1); logical correct (0); Domain 0: A - C 224 bt");
                break;
            case TCase::Logical:
                line = head +
                       QStringLiteral("physical correct (0); logical findings (1); Domain 0: A - B 206 bt");
                break;
            case TCase::Damaged:
                // Alternately cut inside the drawing and inside the logical block.
                if (i % 2) {
                    // Taken for i = 3, 13, 23 and 33. With 40 bytes kept, only bytes 37, 38 and 39
                    // remain from position 37 on, too few for a string of 6.
                    bytes.truncate(40);
                    line = name + QStringLiteral(": error: string of 6 bytes runs past the end at byte 37");
                } else {
                    // Into the last computer record's FragmentLength, 14 bytes before the end.
                    line =
                        name + QStringLiteral(": error: Stream read error at byte %1").arg(bytes.size() - 14);
                    // Must follow the message above, which needs the uncut size. The cut leaves 14
                    // - 5 = 9 bytes from the reported position, so the field there cannot be read
                    // whole.
                    bytes.chop(5);
                }
                break;
            case TCase::NoTail:
                line = name + QStringLiteral(
                                  ": no student; 3 computers, 1 hubs, 0 switches, 3 links, 1 domains; "
                                  "physical correct (0); logical no logical model; Domain 0: A - B 206 bt");
                break;
        }
        // ASSERT_TRUE needs a function that returns void, so Fill hands its results back through
        // folder.
        ASSERT_TRUE(WriteFile(folder.dir.filePath(name), bytes));
        folder.expected << line;
    }
    // Whole lines are sorted, yet the result is name order: each line starts with its file name,
    // and the two digits differ before any later text is compared.
    std::sort(folder.expected.begin(), folder.expected.end());
    // Not a project file.
    WriteFile(folder.dir.filePath(QStringLiteral("notes.txt")), "C");
}

TEST(GradeCommand, shouldGradeFortyProjectsIntoRowsSummaryAndFiles)
{
    TFolder folder;
    Fill(folder);
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("grades.csv"));
    const QString html = out.filePath(QStringLiteral("grades.html"));
    QElapsedTimer timer;
    // The measured time covers starting the program as well as grading and writing both files.
    timer.start();
    const CliRun run = RunCli({QStringLiteral("grade"), folder.dir.path(), QStringLiteral("--base"), kBase,
                               QStringLiteral("--csv"), csv, QStringLiteral("--html"), html});
    const qint64 elapsed = timer.elapsed();
    std::printf("grade of 40 projects with CSV and HTML: %lld ms\n", static_cast<long long>(elapsed));
    EXPECT_LT(elapsed, 2000);
    // Findings and damaged files give 1, not 2: the grading itself worked and both files are
    // written.
    EXPECT_EQ(run.exitCode, 1);
    QStringList lines = run.out.split(QLatin1Char('\n'));
    // The output ends with a newline, so the split leaves an empty last element. Without it there
    // are 40 rows, two network lines and the summary, 43 in all, which leaves no room for a line
    // about similar networks. The later takeLast calls peel these off from the end, so their order
    // counts, and only the rows remain for the loop.
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_EQ(lines.size(), 43) << run.out.toStdString();
    EXPECT_EQ(lines.takeLast(), QStringLiteral("files 40, fully correct 8, damaged 8"));
    // Every readable file holds one of two networks: C cabled with 30 m or with 120 m.
    const QString tooLong = lines.takeLast();
    const QString fine = lines.takeLast();
    EXPECT_TRUE(fine.startsWith(QStringLiteral("same network: work01.NPR, work03.npr, ")))
        << qPrintable(fine);
    // Correct, Logical and NoTail files make 8 + 8 + 8 = 24: they share one drawing, and an
    // overloaded or absent logical model does not set them apart. Damaged files are left out,
    // which is why work02 (i = 38) is missing between work01 and work03. count() minds case, hence
    // two counts.
    EXPECT_EQ(fine.count(QStringLiteral(".npr")) + fine.count(QStringLiteral(".NPR")), 24);
    EXPECT_TRUE(tooLong.startsWith(QStringLiteral("same network: work04.NPR, work09.npr, ")))
        << qPrintable(tooLong);
    EXPECT_EQ(tooLong.count(QStringLiteral(".npr")) + tooLong.count(QStringLiteral(".NPR")), 8);
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].toStdString(), folder.expected[i].toStdString());
    // Progress for a folder of this size.
    EXPECT_EQ(run.err.toStdString(),
              "grade: 10/40 files\ngrade: 20/40 files\ngrade: 30/40 files\ngrade: 40/40 files\n");

    const QByteArray csvBytes = ReadFile(csv);
    ASSERT_TRUE(csvBytes.startsWith("\xEF\xBB\xBF"));
    const QStringList csvLines = QString::fromUtf8(csvBytes.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(csvLines.size(), 42);  // header, 40 rows, the empty rest after the last CRLF
    EXPECT_EQ(csvLines[0],
              QStringLiteral("file,family,group,variant,computers,hubs,switches,links,domains,physical check,"
                             "physical findings,logical check,logical findings,largest round trips,error,"
                             "missing catalogue records,same network as,similar to"));
    // The rows without the three cells about the networks.
    QStringList rows;
    // Index -1 is the last piece, so ending at -4 keeps 15 of the 18 columns. The split also cuts
    // at the comma inside the quoted name of work40, but that lies to the left and does not shift
    // a cut counted from the right.
    for (const QString& line : csvLines)
        rows << line.section(QLatin1Char(','), 0, -4);
    EXPECT_TRUE(rows.contains(
        QStringLiteral("work40.NPR,\"Петров, \"\"мл.\"\"\",ИВТ-21,1,3,1,0,3,1,correct,0,correct,0,Domain 0: "
                       "A - B 206 bt,")));
    // For a damaged file both checks read error and the reason stands in its own cell; the counts
    // stay empty instead of showing 0.
    EXPECT_TRUE(rows.contains(
        QStringLiteral("work37.NPR,,,,,,,,,error,,error,,,string of 6 bytes runs past the end at byte 37")));
    // A text that a spreadsheet would run as a formula is kept as text.
    EXPECT_TRUE(rows.contains(QStringLiteral(
        "work30.npr,'=1+2\x1b[2J,ИВТ-21,3,3,1,0,3,1,correct,0,correct,0,Domain 0: A - B 206 bt,")));
    // Without a tail the student cells are empty, and so is the logical findings cell, since a 0
    // there would look like a check that found nothing.
    EXPECT_TRUE(rows.contains(
        QStringLiteral("work36.npr,,,,3,1,0,3,1,correct,0,no logical model,,Domain 0: A - B 206 bt,")));

    const QString page = QString::fromUtf8(ReadFile(html));
    ASSERT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
    // Damaged files get a section too, so this is 40, while the drawings below number 40 - 8 = 32.
    EXPECT_EQ(page.count(QStringLiteral("<section>")), 40);
    // The summary comes before the first student.
    const qsizetype summary =
        page.indexOf(QStringLiteral("Файлов: <b>40</b>; полностью правильных: <b>8</b>"));
    // indexOf gives -1 for absent text, and -1 would pass the comparison below, so presence has to
    // be established first.
    ASSERT_GE(summary, 0);
    EXPECT_LT(summary, page.indexOf(QStringLiteral("<section>")));
    // Every finding under its student; text from the files is escaped; nothing from outside.
    EXPECT_EQ(page.count(QStringLiteral("<li>Расстояние между H и C превышает 100 метров!</li>")), 8);
    EXPECT_EQ(page.count(QStringLiteral("перегружен. Требуется реструктуризация сети.</li>")), 8);
    EXPECT_EQ(page.count(QStringLiteral("<li>Домен &quot;")), 8);
    // The four files cut in the drawing carry one wording and the four cut in the logical block
    // the other.
    EXPECT_EQ(
        page.count(QStringLiteral("error at byte")) + page.count(QStringLiteral("past the end at byte")), 8);
    EXPECT_TRUE(page.contains(QStringLiteral("<h2>&lt;script&gt;x&lt;/script&gt;</h2>")));
    // Looks for the raw bracket, because the word itself stays on the page inside the escaped
    // name.
    EXPECT_FALSE(page.contains(QStringLiteral("<script")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h2>=1+2\\x1b[2J</h2>")));
    // This also rules out the namespace declaration that a standalone SVG file carries; SVG placed
    // inline in HTML does not need it.
    EXPECT_FALSE(page.contains(QStringLiteral("http")));
    EXPECT_FALSE(page.contains(QStringLiteral("src=")));
    // Each drawing that could be read stands inline in its section, page wide,
    // its captions as text.
    EXPECT_EQ(page.count(QStringLiteral("<figure class=\"drawing\">\n<svg width=\"100%\"")), 32);
    EXPECT_EQ(page.count(QStringLiteral(">H</text>")), 32);
    EXPECT_FALSE(page.contains(QStringLiteral("<?xml")));
}

// The cases share one output folder that must be empty after each run, so a file left behind by
// one case also fails the cases after it.
TEST(GradeCommand, shouldWriteNothingWhenItFails)
{
    TFolder folder;
    Fill(folder);
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("grades.csv"));
    const QString html = out.filePath(QStringLiteral("grades.html"));
    // Where one output path is good and the other lies in a missing folder, the good file must not
    // appear alone: both are written or neither. Giving one path for both is an error as well,
    // since one result would replace the other. The second case has a base folder that exists but
    // holds no catalogue.
    const QStringList cases[] = {
        {"grade", folder.dir.path(), "--base", out.filePath("nobase"), "--csv", csv, "--html", html},
        {"grade", folder.dir.path(), "--base", folder.dir.path(), "--csv", csv, "--html", html},
        {"grade", folder.dir.filePath("work01.npr"), "--base", kBase, "--csv", csv, "--html", html},
        {"grade", folder.dir.path(), "--base", kBase, "--csv", csv, "--html",
         out.filePath("no/such/dir.html")},
        {"grade", folder.dir.path(), "--base", kBase, "--csv", out.filePath("no/such/dir.csv"), "--html",
         html},
        {"grade", folder.dir.path(), "--base", kBase, "--csv", csv, "--html", csv},
        {"grade", "--base", kBase},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        // The text ends with a newline, so piece -1 is empty and -2 is the last full line. Only
        // that line is checked, because progress lines may come before it when the failure
        // concerns an output file.
        const QString last = run.err.section(QLatin1Char('\n'), -2, -2);
        EXPECT_TRUE(last.startsWith(QStringLiteral("quorvex-cli: "))) << run.err.toStdString();
        EXPECT_TRUE(QDir(out.path()).isEmpty());
    }
}

// A CSV cell that starts like a formula (=, +, -, @, TAB or CR) is kept as
// text by a leading apostrophe; here the file names are such texts.
TEST(GradeCommand, shouldNeutraliseCellsASpreadsheetWouldRun)
{
    QTemporaryDir dir;
    // Pairs of file name and expected cell. The name with CR is also quoted, as CSV requires for a
    // line break character, and the apostrophe goes inside the quotes. The plain name shows that
    // ordinary text stays unchanged.
    const struct {
        const char* name;
        const char* cell;
    } cases[] = {
        {"\ttab.npr", "'\ttab.npr"}, {"\rcr.npr", "\"'\rcr.npr\""}, {"=eq.npr", "'=eq.npr"},
        {"@at.npr", "'@at.npr"},     {"plain.npr", "plain.npr"},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(WriteFile(dir.filePath(QString::fromUtf8(c.name)), ProjectBytes({})));
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("grades.csv"));
    const CliRun run = RunCli(
        {QStringLiteral("grade"), dir.path(), QStringLiteral("--base"), kBase, QStringLiteral("--csv"), csv});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Splitting at the pair CR LF leaves the lone CR inside a cell alone, so that row stays whole.
    const QStringList rows = QString::fromUtf8(ReadFile(csv).mid(3)).split(QStringLiteral("\r\n"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The comma closes the cell, so the comparison covers the whole cell and not just its
        // beginning.
        const QString cell = QString::fromUtf8(c.cell) + QLatin1Char(',');
        EXPECT_EQ(
            std::count_if(rows.begin(), rows.end(), [&](const QString& r) { return r.startsWith(cell); }), 1);
    }
}

TEST(GradeCommand, shouldPassAFolderOfCorrectWork)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("a.npr")), ProjectBytes({}));
    const CliRun run = RunCli({QStringLiteral("grade"), dir.path(), QStringLiteral("--base"), kBase});
    EXPECT_EQ(run.exitCode, 0);
    // The newline in front shows that the summary has a line of its own after the row. A single
    // file is too few for a progress line, so stderr stays empty.
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("\nfiles 1, fully correct 1, damaged 0\n")))
        << run.out.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
}

}  // namespace
}  // namespace qvx::test
