// Every command of quorvex-cli against its contract, in one table: a good
// input, a damaged one and a missing catalogue; the exit status, what stands
// on stdout and stderr, and that a command that ends with exit 2 leaves no
// file behind.

#include "CliRunner.h"
#include "ProjectFixtures.h"
#include "cli/CliMain.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QSet>

namespace qvx::test {
namespace {

const QString kBase = QStringLiteral(QVX_BIN_DIR "/BASE");
const QString kSources = QStringLiteral(QVX_SOURCE_DIR "/data/catalogue");

// Builds a logical model from the default plan and serializes it in memory, giving the bytes of a
// valid model file that the cases use whole or cut.
QByteArray ModelFile()
{
    TLogicalModel m;
    FillLogicalModel(m, {});
    TBinaryWriter w;
    SaveModelToStream(m, w);
    return w.TakeData();
}

// Every file and folder below a folder, so a stray output is seen wherever it went.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    // Hidden and System make the listing include dot files and entries such as broken links, so a
    // temporary file left behind under such a name is noticed too.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The iterator promises no order, and the lists taken before and after a run are compared
    // element by element.
    files.sort();
    return files;
}

// The commands the tool offers, by name, with the usage line of each.
QList<QPair<QString, QString>> CommandTable()
{
    QList<QPair<QString, QString>> table;
    // The cli:: qualifier matters: without it the name would mean this function, which would then
    // call itself. Reading the tool's own table lets the coverage check below notice a newly added
    // command.
    for (const cli::Command& command : cli::CommandTable())
        table.append({QString::fromUtf8(command.name), QString::fromUtf8(command.usage)});
    return table;
}

// One row of the contract table. For exit status 2 outStart is not looked at, because stdout has
// to be empty then.
struct TContractCase {
    QStringList args;
    // 0 is success, 1 an answer with findings or a formula error on stdout, 2 input or arguments
    // the command could not work with.
    int exitCode;
    QString outStart;  // stdout begins with this; empty: stdout is empty
};

// Prepares good, cut and misplaced inputs in one temporary folder, runs each row as a separate
// process, and compares status, streams and the folder's file list. The rows run in order and
// share the output folder, so the files of earlier successes stay there for the checks at the end.
TEST(CliContract, shouldKeepTheContractForEveryCommand)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(in);
    QDir().mkpath(out);
    const QString good = WriteFile(in + QStringLiteral("/good.npr"), ProjectBytes({}));
    // Two faults at once give a project that reads without error but fails the check, which
    // separates status 1 from status 2.
    TProjectPlan bad;
    bad.tooLong = true;
    bad.overloaded = true;
    const QString findings = WriteFile(in + QStringLiteral("/bad.npr"), ProjectBytes(bad));
    const QString cut = WriteFile(in + QStringLiteral("/cut.npr"), ProjectBytes({}).left(50));
    const QString model = WriteFile(in + QStringLiteral("/good.NNC"), ModelFile());
    const QString cutModel = WriteFile(in + QStringLiteral("/cut.NNM"), ModelFile().left(30));
    const QString table = WriteFile(in + QStringLiteral("/CableT.dbf"), ReadFile(kBase + "/CableT.DBF"));
    // Twenty bytes are less than the 32-byte header of a DBF file, so not even the header is
    // complete.
    const QString cutTable =
        WriteFile(in + QStringLiteral("/cut.dbf"), ReadFile(kBase + "/CableT.DBF").left(20));
    QDir().mkpath(in + QStringLiteral("/graded"));
    WriteFile(in + QStringLiteral("/graded/a.npr"), ProjectBytes({}));
    const QString graded = in + QStringLiteral("/graded");
    // This folder is not created while emptyBase is, so that both a missing catalogue and one
    // without tables are covered.
    const QString noBase = dir.filePath(QStringLiteral("nobase"));
    const QString emptyBase = dir.filePath(QStringLiteral("emptybase"));
    QDir().mkpath(emptyBase);
    // A common stem: each successful row adds its own ending, so no result overwrites another
    // before the final checks read them.
    const QString o = out + QStringLiteral("/result");
    const QString work =
        WriteLabWorkProject(dir.filePath(QStringLiteral("program")), in + QStringLiteral("/work.npr"), true);
    // The same kind of project written with the last flag off; report must refuse it although the
    // file itself is whole.
    const QString noWork = WriteLabWorkProject(dir.filePath(QStringLiteral("program")),
                                               in + QStringLiteral("/nowork.npr"), false);
    // Only the last three bytes are missing, so the damage shows at the very end of reading,
    // unlike in the cut project above.
    const QString cutWork = WriteFile(in + QStringLiteral("/cutwork.npr"), ReadFile(work).chopped(3));
    const QString calcLog = WriteFile(in + QStringLiteral("/calc.txt"), "[A-B] = 2*(6+46+6) = 116.00\n");
    // Where a failed report or print would have gone.
    const QString failed = out + QStringLiteral("/failed.pdf");
    // The folder named missing does not exist, so writing must fail with good input. The path
    // above it lies in an existing folder, so there the input or the arguments are at fault.
    const QString nowhere = out + QStringLiteral("/missing/failed.pdf");

    // Expected text is only the beginning of stdout, so long answers such as a dump need just
    // their first line. eval prints two decimals: 2*(10+46) gives 112.00. Asking for the delay to
    // S ends with 2 here because the good project has no figure of that name. The second
    // make-catalogue row aims at the folder the first one filled and must add nothing to it.
    const TContractCase cases[] = {
        {{"--help"}, 0, "usage: quorvex-cli COMMAND"},
        {{"--version"}, 0, "quorvex-cli "},
        {{}, 2, ""},
        {{"no-such-command"}, 2, ""},
        // eval
        {{"eval", "2*(10+46)"}, 0, "112.00\n"},
        {{"eval", "2*("}, 1, "Ошибка в формуле. Позиция"},
        {{"eval"}, 2, ""},
        // dbf
        {{"dbf", table}, 0, "kind="},
        {{"dbf", cutTable}, 2, ""},
        {{"dbf", in + "/none.dbf"}, 2, ""},
        // dump
        {{"dump", good, "--base", kBase}, 0, "{\n  \"figures\": ["},
        {{"dump", model, "--base", kBase}, 0, "{\n  \"logical\": {"},
        {{"dump", cut, "--base", kBase}, 2, ""},
        {{"dump", cutModel, "--base", kBase}, 2, ""},
        {{"dump", good, "--base", noBase}, 2, ""},
        {{"dump", good, "--base", emptyBase}, 2, ""},
        // check
        {{"check", good, "--base", kBase}, 0, "Модель корректна.\n"},
        {{"check", findings, "--base", kBase}, 1, "• Расстояние между H и C превышает 100 метров!\n"},
        {{"check", cut, "--base", kBase}, 2, ""},
        {{"check", good, "--base", emptyBase}, 2, ""},
        // domains
        {{"domains", good, "--base", kBase}, 0, "Domain 0\n  A\n  H\n  B\n  C\n"},
        {{"domains", cut, "--base", kBase}, 2, ""},
        {{"domains", good, "--base", noBase}, 2, ""},
        // delay
        {{"delay", good, "B", "A", "--base", kBase}, 0, "Задержка между A и B составляет 206 bt.\n"},
        {{"delay", good, "A", "S", "--base", kBase}, 2, ""},
        {{"delay", cut, "A", "B", "--base", kBase}, 2, ""},
        {{"delay", good, "A", "B", "--base", emptyBase}, 2, ""},
        // logical-check
        {{"logical-check", model, "--base", kBase}, 0, "• Логическое проектирование выполнено правильно.\n"},
        {{"logical-check", cutModel, "--base", kBase}, 2, ""},
        {{"logical-check", model, "--base", emptyBase}, 2, ""},
        // paths
        {{"paths", good, "--base", kBase}, 0, "Domain 0: A - B, 206 bt\n  cable A - H, "},
        {{"paths", cut, "--base", kBase}, 2, ""},
        {{"paths", good, "--base", noBase}, 2, ""},
        // grade
        {{"grade", graded, "--base", kBase, "--csv", o + ".csv", "--html", o + ".html"}, 0, "a.npr: Иванов"},
        {{"grade", good, "--base", kBase, "--csv", o + ".csv"}, 2, ""},
        {{"grade", graded, "--base", emptyBase, "--csv", o + ".csv", "--html", o + ".html"}, 2, ""},
        // resave
        {{"resave", good, o + ".npr", "--base", kBase}, 0, ""},
        {{"resave", model, o + ".nnc", "--base", kBase}, 0, ""},
        {{"resave", cut, o + ".npr", "--base", kBase}, 2, ""},
        {{"resave", good, o + ".npr", "--base", emptyBase}, 2, ""},
        // report
        {{"report", work, "--pdf", o + ".report.pdf", "--base", kBase, "--calc-log", calcLog}, 0, ""},
        {{"report", cutWork, "--pdf", failed, "--base", kBase}, 2, ""},
        {{"report", noWork, "--pdf", failed, "--base", kBase}, 2, ""},
        {{"report", work, "--pdf", failed, "--base", noBase}, 2, ""},
        {{"report", work, "--pdf", failed, "--base", emptyBase}, 2, ""},
        {{"report", work, "--pdf", nowhere, "--base", kBase}, 2, ""},
        {{"report", work, "--pdf", failed, "--base", kBase, "--calc-log", in}, 2, ""},
        {{"report", work, "--pdf", failed, "--base", kBase, "--calc-log", in + "/none.txt"}, 2, ""},
        {{"report", work, "--base", kBase}, 2, ""},
        {{"report", work, "--pdf"}, 2, ""},
        {{"report", "--pdf", failed, "--base", kBase}, 2, ""},
        // print
        {{"print", good, "--pdf", o + ".print.pdf"}, 0, ""},
        {{"print", cut, "--pdf", failed}, 2, ""},
        {{"print", in + "/none.npr", "--pdf", failed}, 2, ""},
        {{"print", good, "--pdf", nowhere}, 2, ""},
        {{"print", good}, 2, ""},
        {{"print", "--pdf", failed}, 2, ""},
        // make-catalogue
        {{"make-catalogue", kSources, out + "/catalogue"}, 0, ""},
        {{"make-catalogue", in, out + "/catalogue"}, 2, ""},
        {{"make-catalogue", kSources}, 2, ""},
    };
    // Gathers the first argument of each row, to be compared with the tool's command table after
    // the loop.
    QSet<QString> covered;
    for (const TContractCase& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // The row without arguments has no first element to take.
        if (!c.args.isEmpty())
            covered.insert(c.args.first());
        // Taken anew for each row, because successful rows before it have added files.
        const QStringList before = FilesBelow(dir.path());
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.exitCode == 2) {
            EXPECT_EQ(run.out.toStdString(), "");
            // One line that says what went wrong; usage follows for an unknown command or none.
            EXPECT_TRUE(run.err.startsWith(QStringLiteral("quorvex-cli: ")) || run.err.startsWith("usage:"))
                << run.err.toStdString();
            if (!c.args.isEmpty() && c.args.first() != QLatin1String("no-such-command")) {
                EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
            }
            // Compares names over the whole temporary folder, inputs included, so a partial output
            // counts as a failure wherever it lands.
            EXPECT_EQ(FilesBelow(dir.path()), before);
        } else {
            // An empty start: the command prints nothing.
            if (c.outStart.isEmpty())
                EXPECT_EQ(run.out.toStdString(), "");
            else
                EXPECT_TRUE(run.out.startsWith(c.outStart)) << run.out.toStdString();
            // Findings are answers and belong on stdout; for status 0 and 1 stderr stays empty.
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
            // No trailing spaces on any line.
            EXPECT_FALSE(run.out.contains(QStringLiteral(" \n"))) << run.out.toStdString();
        }
        EXPECT_FALSE(run.err.contains(QStringLiteral(" \n"))) << run.err.toStdString();
    }
    // Every command the tool offers has its rows here.
    const auto commands = CommandTable();
    // With an empty table the loop below would check nothing and pass.
    ASSERT_FALSE(commands.isEmpty());
    for (const auto& command : commands)
        EXPECT_TRUE(covered.contains(command.first)) << command.first.toStdString();
    // The PDFs the successful cases wrote.
    EXPECT_TRUE(ReadFile(o + ".report.pdf").startsWith("%PDF-"));
    EXPECT_TRUE(ReadFile(o + ".print.pdf").startsWith("%PDF-"));
    // What the successful cases wrote.
    EXPECT_TRUE(ReadFile(o + ".csv")
                    .startsWith("\xEF\xBB\xBF"
                                "file,family"));
    // The expected start of the CSV is split after the byte order mark because a hex escape takes
    // every hex digit that follows: in one literal \xBF would swallow the f of file.
    EXPECT_TRUE(ReadFile(o + ".html").startsWith("<!DOCTYPE html>"));
    // Saving a project that was just read must give back the same bytes, so nothing is lost or
    // reordered on the way.
    EXPECT_EQ(ReadFile(o + ".npr"), ReadFile(good));
    EXPECT_EQ(ReadFile(o + ".nnc"), ReadFile(model));
    // Counted after the failed run into the same folder as well, so that run neither removed nor
    // added a table.
    EXPECT_EQ(QDir(out + "/catalogue").entryList(QDir::Files).size(), 6);
}

// Ties the help text to the command table, and the table to a list of names written out by hand.
TEST(CliContract, shouldListEveryCommandInItsHelp)
{
    const CliRun help = RunCli({QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0);
    const auto table = CommandTable();
    // The loop over the table cannot notice a command that was dropped from it; the names are
    // collected for the fixed list further down, which can.
    QStringList names;
    for (const auto& [name, usage] : table) {
        names << name;
        // The line break and indent before and the line break after make this match a whole usage
        // line, not a part of a longer one.
        EXPECT_TRUE(help.out.contains(QStringLiteral("\n  ") + usage + u'\n')) << usage.toStdString();
    }
    // The commands of the tool's published contract.
    for (const char* name : {"check", "domains", "delay", "logical-check", "dump", "resave", "eval", "dbf",
                             "report", "print", "make-catalogue", "paths", "grade"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    for (const char* option : {"\n  --help\n", "\n  --version\n"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
}

}  // namespace
}  // namespace qvx::test
