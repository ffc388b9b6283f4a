// quorvex-cli report: the final report of a laboratory-work project, written
// by the program's own writers, as a PDF (read back with pdftotext).

#include "CliRunner.h"
#include "ProjectFixtures.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QFile>

namespace qvx::test {
namespace {

// Runs the report command on projects made by WriteLabWorkProject and reads the PDF back as text
// with pdftotext. InOrder then checks that the sections and their values follow each other as
// expected, with and without a calculator log. The second test gives the command bad arguments or
// files and expects one error line, exit code 2 and no PDF. The fixture supplies a fresh folder
// and the path of the PDF that both tests look at.
const QString kBase = QStringLiteral(QVX_BIN_DIR "/BASE");

// Whether every part occurs in text, each after the one before.
::testing::AssertionResult InOrder(const QString& text, const QStringList& parts)
{
    // The search goes on behind the previous match, so a part listed twice must also occur twice:
    // {"a", "a"} is not found in the text "a".
    qsizetype at = 0;
    for (const QString& part : parts) {
        const qsizetype found = text.indexOf(part, at);
        if (found < 0)
            return ::testing::AssertionFailure() << "missing in order: " << part.toStdString() << "\nin:\n"
                                                 << text.toStdString();
        at = found + part.size();
    }
    return ::testing::AssertionSuccess();
}

// dir comes first because the path of the PDF is built from it.
class ReportCommandTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("report.pdf"));

    // Every project of a test shares one program folder. A second call leaves the catalogue there
    // as it is, since QFile::copy does not overwrite an existing file. The check is an EXPECT
    // because the method returns a value.
    QString WriteProject(const QString& name, bool work)
    {
        const QString path =
            WriteLabWorkProject(dir.filePath(QStringLiteral("program")), dir.filePath(name), work);
        EXPECT_FALSE(path.isEmpty());
        return path;
    }
    QString WriteText(const QString& name, const QByteArray& bytes) { return WriteFile(dir, name, bytes); }
};

TEST_F(ReportCommandTest, shouldWriteTheReportOfALaboratoryWork)
{
    const QString project = WriteProject(QStringLiteral("work.npr"), true);
    // One line ends in CR LF and the other in LF alone; both have to reach the report. The text is
    // fixed here and is not computed from the drawing.
    const QString log =
        WriteText(QStringLiteral("calc.txt"), "[A-B] = 2*(6+46+6) = 116.00\r\n[B-A] = 1 = 1.00\n");
    // The date is taken before and after the run, and either is accepted below, so a run across
    // midnight does not fail.
    const QDate before = QDate::currentDate();
    const CliRun run = RunCli({QStringLiteral("report"), project, QStringLiteral("--pdf"), pdf,
                               QStringLiteral("--base"), kBase, QStringLiteral("--calc-log"), log});
    const QDate after = QDate::currentDate();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "");
    EXPECT_EQ(run.err.toStdString(), "");

    const QString text =
        ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The names were stored with spaces around them, so these lines also show the trimmed form.
    // The two computers and the hub H1 come from the drawing, the variant and the group from the
    // laboratory work.
    EXPECT_TRUE(InOrder(text, {"Quorvex",
                               "Вариант № 4",
                               "Студент Петров",
                               "Группа ИВТ-31",
                               "Лист 1",
                               "Количество сегментов ( M ) :",
                               "3",
                               "Количество узлов ( N ) :",
                               "6",
                               "Логическое проектирование:",
                               "Group 0:",
                               "узлов: 18; пропускная способность: 10 МБит/с",
                               "Расчет двойного оборота:",
                               "[A-B] = 2*(6+46+6) = 116.00",
                               "[B-A] = 1 = 1.00",
                               "Перечень оборудования:",
                               "Хаб [H1]: марка: HUB-8TP",
                               "Количество компьютеров: 2",
                               "Перечень кабелей:",
                               "Витая пара, марка"}));
    // The names as the program keeps them, trimmed; printed today.
    EXPECT_FALSE(text.contains(QStringLiteral("Студент  Петров")));
    EXPECT_TRUE(text.contains(before.toString(QStringLiteral("dd.MM.yyyy"))) ||
                text.contains(after.toString(QStringLiteral("dd.MM.yyyy"))));

    // Without a calculator file the section stays, empty.
    ASSERT_TRUE(QFile::remove(pdf));
    // The first PDF has been removed, so the text read next can only come from this run.
    const CliRun bare = RunCli(
        {QStringLiteral("report"), project, QStringLiteral("--pdf"), pdf, QStringLiteral("--base"), kBase});
    ASSERT_EQ(bare.exitCode, 0) << bare.err.toStdString();
    const QString bareText =
        ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(InOrder(bareText, {"Расчет двойного оборота:", "Перечень оборудования:"}));
    EXPECT_FALSE(bareText.contains(QStringLiteral("[A-B]")));
}

TEST_F(ReportCommandTest, shouldRefuseWithOneLineAndWriteNothing)
{
    const QString project = WriteProject(QStringLiteral("work.npr"), true);
    // Has a drawing but no laboratory work, which is refused with a message of its own.
    const QString drawingOnly = WriteProject(QStringLiteral("drawing.npr"), false);
    // The three bytes are missing at the end of the file, behind the drawing, so a command that
    // stopped reading after the drawing would not notice.
    const QString cut = WriteText(QStringLiteral("cut.npr"), ReadFile(project).chopped(3));
    // This folder exists but holds no tables, unlike "nowhere" below, for which the exact message
    // is checked.
    QDir().mkpath(dir.filePath(QStringLiteral("empty")));
    struct Case {
        QStringList args;
        QString err;  // the whole line when set, else only its start is checked
    };
    // An empty name after --calc-log is refused like a folder in its place; it does not count as
    // leaving the option out. The last two cases lack the PDF option and the project.
    const Case cases[] = {
        {{"report", drawingOnly, "--pdf", pdf, "--base", kBase},
         "quorvex-cli: " + drawingOnly + ": Вы не сделали необходимых рассчетов!\n"},
        {{"report", project, "--pdf", pdf, "--base", dir.filePath("nowhere")},
         "quorvex-cli: catalogue folder not found: " + dir.filePath("nowhere") + "\n"},
        {{"report", project, "--pdf", pdf, "--base", dir.filePath("empty")}, {}},
        {{"report", cut, "--pdf", pdf, "--base", kBase}, {}},
        {{"report", dir.filePath("missing.npr"), "--pdf", pdf, "--base", kBase}, {}},
        {{"report", project, "--pdf", pdf, "--base", kBase, "--calc-log", dir.path()}, {}},
        {{"report", project, "--pdf", pdf, "--base", kBase, "--calc-log", ""}, {}},
        {{"report", project, "--base", kBase}, {}},
        {{"report", "--pdf", pdf, "--base", kBase}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        // An exact text is given only for the first two cases; the others need just the prefix and
        // a single line.
        if (!c.err.isEmpty()) {
            EXPECT_EQ(run.err.toStdString(), c.err.toStdString());
        }
        EXPECT_TRUE(run.err.startsWith("quorvex-cli: ")) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        // Checked after every case, so a PDF left behind is reported under the arguments that
        // produced it.
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // The empty catalogue folder was not filled.
    EXPECT_TRUE(QDir(dir.filePath("empty")).isEmpty());
}

}  // namespace
}  // namespace qvx::test
