// quorvex-cli report: the final report of a laboratory-work project, written
// by the program's own writers, as a PDF (read back with pdftotext).

#include "CliRunner.h"

#include "catalogue/DmComponents.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalModel.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QFile>

namespace qvx::test {
namespace {

const QString kBase = QStringLiteral(QVX_BIN_DIR "/BASE");

QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Whether every part occurs in text, each after the one before.
::testing::AssertionResult InOrder(const QString& text, const QStringList& parts)
{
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

class ReportCommandTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("report.pdf"));

    // A - H1 - B on twisted pair; with `work`, variant 4 of the shipped task
    // table is under way for a student whose names carry the spaces as typed.
    QString WriteProject(const QString& name, bool work)
    {
        // A copy of the shipped catalogue: the data module may write to its folder.
        const QString program = dir.filePath(QStringLiteral("program"));
        QDir().mkpath(program + QStringLiteral("/BASE"));
        for (const QString& table : QDir(kBase).entryList(QDir::Files))
            QFile::copy(kBase + u'/' + table, program + QStringLiteral("/BASE/") + table);
        TdmComponents dm(program);
        TLogicalModel model;
        model.TaskTable = &dm.tblTask;
        TLabSession session;
        if (work) {
            model.LoadTaskVariant(4);
            session.StartLabWork();
            session.SetStudentNames(QStringLiteral("  Петров "), QStringLiteral("ИВТ-31 "));
            model.BuildInitialTree(session.StudentFamily());
        }
        TSurface sheet;
        sheet.SetSize(900, 600);
        TDrawingDesktop desktop(&sheet);
        auto figure = [&](TFlowchart* f, const char* caption, int x) {
            f->SetParent(&sheet);
            f->SetBounds(x, 20, 52, 50);
            f->SetCaption(QString::fromUtf8(caption));
            return f;
        };
        TFlowchart* a = figure(desktop.CreateFigure<TComputer>(), "A", 10);
        TFlowchart* hub = figure(desktop.CreateFigure<THub>(), "H1", 100);
        TFlowchart* b = figure(desktop.CreateFigure<TComputer>(), "B", 200);
        for (TFlowchart* end : {a, b}) {
            auto* l = new TFlowline(desktop);
            l->GateA = end;
            l->SideA = 3;
            l->GateB = hub;
            l->SideB = 1;
            l->Length = 50;
            l->SetCableKind(0);
            l->SetCableMark(1);
        }
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteProjectFile(path, desktop, session, model).ok);
        return path;
    }
    QString WriteText(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
};

TEST_F(ReportCommandTest, shouldWriteTheReportOfALaboratoryWork)
{
    const QString project = WriteProject(QStringLiteral("work.npr"), true);
    const QString log =
        WriteText(QStringLiteral("calc.txt"), "[A-B] = 2*(6+46+6) = 116.00\r\n[B-A] = 1 = 1.00\n");
    const QDate before = QDate::currentDate();
    const CliRun run = RunCli({QStringLiteral("report"), project, QStringLiteral("--pdf"), pdf,
                               QStringLiteral("--base"), kBase, QStringLiteral("--calc-log"), log});
    const QDate after = QDate::currentDate();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "");
    EXPECT_EQ(run.err.toStdString(), "");

    const QString text = PdfText(pdf);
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
    const CliRun bare = RunCli(
        {QStringLiteral("report"), project, QStringLiteral("--pdf"), pdf, QStringLiteral("--base"), kBase});
    ASSERT_EQ(bare.exitCode, 0) << bare.err.toStdString();
    const QString bareText = PdfText(pdf);
    EXPECT_TRUE(InOrder(bareText, {"Расчет двойного оборота:", "Перечень оборудования:"}));
    EXPECT_FALSE(bareText.contains(QStringLiteral("[A-B]")));
}

TEST_F(ReportCommandTest, shouldRefuseWithOneLineAndWriteNothing)
{
    const QString project = WriteProject(QStringLiteral("work.npr"), true);
    const QString drawingOnly = WriteProject(QStringLiteral("drawing.npr"), false);
    QFile whole(project);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString cut = WriteText(QStringLiteral("cut.npr"), whole.readAll().chopped(3));
    QDir().mkpath(dir.filePath(QStringLiteral("empty")));
    struct Case {
        QStringList args;
        QString err;  // the whole line when set, else only its start is checked
    };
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
        if (!c.err.isEmpty()) {
            EXPECT_EQ(run.err.toStdString(), c.err.toStdString());
        }
        EXPECT_TRUE(run.err.startsWith("quorvex-cli: ")) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // The empty catalogue folder was not filled.
    EXPECT_TRUE(QDir(dir.filePath("empty")).isEmpty());
}

}  // namespace
}  // namespace qvx::test
