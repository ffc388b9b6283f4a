// Recovery of unsaved work: a program killed after changes leaves its work,
// which the next start offers and restores byte for byte; a clean exit
// leaves nothing; a damaged leftover is reported and set aside; No removes.
// The killed program is this test executable run again as a child.

#include "LogicalFixture.h"
#include "ScriptedUiServices.h"
#include "TestCatalogues.h"
#include "TestFiles.h"

#include "catalogue/DmComponents.h"
#include "drawing/DrawingDesktop.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalModel.h"
#include "platform/Surface.h"
#include "workbench/LabWorkFlow.h"
#include "workbench/Recovery.h"
#include "workbench/WorkbenchController.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace qvx {
namespace {

using test::ScopedScriptedUi;

// These two variables are the only way the parent tells the child what to do. In an ordinary run
// of the whole executable the folder is unset and the child test skips itself.
const char* const kChildFolder = "QVX_RECOVERY_CHILD";
const char* const kChildMode = "QVX_RECOVERY_MODE";

// The main window's rules and the laboratory work without windows.
struct TWorkbench {
    // Members are destroyed in reverse order, so the sheet, to which the desktop was given a
    // pointer, must stay declared before it.
    TSurface sheet;
    std::unique_ptr<TDrawingDesktop> desktop;
    std::unique_ptr<TWorkbenchController> ctl;
    TLogicalModel model;
    std::unique_ptr<TLabWorkFlow> flow;

    explicit TWorkbench(TdmComponents& dm)
    {
        sheet.SetSize(1200, 1200);
        desktop = std::make_unique<TDrawingDesktop>(&sheet);
        ctl = std::make_unique<TWorkbenchController>(*desktop);
        // The model keeps a pointer into the catalogue, so the catalogue has to outlive the
        // workbench. The tests declare it first.
        model.TaskTable = &dm.tblTask;
        flow = std::make_unique<TLabWorkFlow>(*ctl, model, TLabWorkWindows{});
    }
    ~TWorkbench()
    {
        // The flow was built on the controller and the model, so it goes first, and the controller
        // follows while the desktop still exists. Reaching this destructor is what the tests mean
        // by a clean exit.
        flow.reset();
        ctl.reset();
    }
    TLabSession& Session() { return ctl->Session(); }
    // A registered student's work: a tree, then `steps` computers placed.
    void Work(const QString& projectFile, int steps)
    {
        Session().StartLabWork();
        Session().SetStudentNames(QStringLiteral("Иванов "), QStringLiteral("ИВТ-21"));
        Session().SetProjectFileName(projectFile);
        model.BuildInitialTree(Session().StudentFamily());
        // Work runs twice on one workbench in the last test, and the tool may still be down from
        // the first call, so it is clicked only when it is up.
        if (!ctl->IsDown(TPlacingTool::NewComputer))
            ctl->tbtnDesignClick(TPlacingTool::NewComputer);
        for (int i = 0; i < steps; ++i) {
            // Computers go in rows of ten, 70 apart across and 80 down: step 13 lands at x = 60 +
            // 70 * 3 = 270, y = 60 + 80 * 1 = 140. Every call starts again from the first place.
            sheet.MouseDown(Qt::LeftButton, Qt::ShiftModifier, 60 + 70 * (i % 10), 60 + 80 * (i / 10));
            sheet.MouseUp(Qt::LeftButton, Qt::ShiftModifier, 60 + 70 * (i % 10), 60 + 80 * (i / 10));
        }
    }
    // Child and parent both take their bytes from here, so one comparison covers the drawing, the
    // session and the logical model together.
    QByteArray Bytes() { return ProjectFileBytes(*desktop, Session(), model); }
};

QStringList RecoveryFiles(const QString& folder)
{
    // The pattern is matched from the start of the name, so files set aside as
    // "damaged-recovery-..." are not counted.
    return QDir(folder).entryList({QStringLiteral("recovery-*")}, QDir::Files);
}

// Run as a child by the tests below: works, waits to be killed or exits cleanly.
TEST(RecoveryChild, worksThenWaitsOrExits)
{
    const QString folder = qEnvironmentVariable(kChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "run by the recovery tests only";
    test::TShippedCatalogue catalogue;
    TWorkbench w(*catalogue.dm);
    // Recovery starts before any work, as it has to be there to see the steps it counts.
    w.flow->StartRecovery(folder);
    // Exactly as many steps as one write needs: the last computer placed must trigger it, with no
    // call to Update.
    w.Work(QDir(folder).filePath(QStringLiteral("work.npr")), TRecoveryWriter::kStepsPerWrite);
    ASSERT_TRUE(w.flow->Recovery()->Written()) << "the 20th step writes";
    // Written before READY is printed, so a parent that has seen READY can rely on this file being
    // complete.
    ASSERT_TRUE(test::WriteFile(QDir(folder).filePath(QStringLiteral("expected.npr")), w.Bytes()));
    std::fputs("READY\n", stdout);
    // Standard output is a pipe here and so is buffered. Without the flush READY could stay in the
    // child while it sleeps, and the parent would wait in vain.
    std::fflush(stdout);
    // In this mode the test never returns, so no destructor runs before the kill. In any other
    // mode `w` goes out of scope normally and cleans up.
    if (qEnvironmentVariable(kChildMode) == QLatin1String("kill"))
        for (;;)
            QThread::sleep(1);
}

// Runs the child in `mode` over `folder`; for "kill" kills it once it is ready.
void RunChild(const QString& folder, const QString& mode)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildFolder), folder);
    env.insert(QLatin1String(kChildMode), mode);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RecoveryChild.*")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    // Output is collected because READY may arrive in pieces and after gtest's own lines. The loop
    // also ends when the child stops or stays silent for 60 seconds.
    while (!out.contains("READY\n") && child.state() == QProcess::Running && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("READY\n")) << out.toStdString() << child.readAllStandardError().toStdString();
    if (mode == QLatin1String("kill"))
        child.kill();  // SIGKILL: nothing of the program runs any more
    // The child must be really gone before the caller looks for leftovers, since the files of a
    // live program are not offered.
    ASSERT_TRUE(child.waitForFinished(60000));
    // A killed process does not end normally, so status and exit code are checked only for the
    // clean exit.
    if (mode != QLatin1String("kill")) {
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    }
}

class RecoveryTest : public ::testing::Test {
protected:
    ScopedScriptedUi ui;
    test::TShippedCatalogue catalogue;
    QTemporaryDir dir;
};

TEST_F(RecoveryTest, shouldOfferAndRestoreTheWorkOfAKilledProgramByteForByte)
{
    RunChild(dir.path(), QStringLiteral("kill"));
    const QByteArray expected = test::ReadFile(dir.filePath(QStringLiteral("expected.npr")));
    ASSERT_EQ(TRecoveryWriter::Leftovers(dir.path()).size(), 1u);

    // StartRecovery asks while it runs, so the answer has to be queued beforehand.
    ui->answerMessage(mbYes);
    {
        TWorkbench w(*catalogue.dm);
        w.flow->StartRecovery(dir.path());
        ASSERT_EQ(ui->messages.size(), 1u);
        const MessageRequest& q = ui->messages[0];
        // The text is checked only up to the opening bracket; what follows it is left open.
        EXPECT_TRUE(q.text.startsWith(QStringLiteral("Восстановить работу, не сохранённую в проекте ") +
                                      dir.filePath(QStringLiteral("work.npr")) + QStringLiteral(" (")))
            << q.text.toStdString();
        // The blank before the comma is the one at the end of the family name set in Work: it must
        // survive the round trip.
        EXPECT_TRUE(q.text.contains(QStringLiteral("Студент: Иванов , группа ИВТ-21")))
            << q.text.toStdString();
        EXPECT_EQ(q.icon, MsgIcon::Question);
        EXPECT_EQ(q.buttons, MsgButtons(mbYes | mbNo));

        // Names and logical model included, under its own name, unsaved.
        EXPECT_EQ(w.Bytes(), expected);
        EXPECT_EQ(w.desktop->ComponentCount(), TRecoveryWriter::kStepsPerWrite);
        EXPECT_EQ(w.Session().ProjectFileName(), dir.filePath(QStringLiteral("work.npr")));
        EXPECT_FALSE(w.Session().ProjectSaved());
        EXPECT_TRUE(w.ctl->ProjectModified());
        EXPECT_TRUE(w.Session().LabWorkActive());
        // The killed program's files are gone; this run keeps the work now.
        EXPECT_TRUE(TRecoveryWriter::Leftovers(dir.path()).empty()) << "this run's own is not offered";
        EXPECT_TRUE(w.flow->Recovery()->Written());
        EXPECT_EQ(RecoveryFiles(dir.path()).size(), 3u) << RecoveryFiles(dir.path()).join(u' ').toStdString();
    }
    EXPECT_TRUE(RecoveryFiles(dir.path()).isEmpty()) << "a clean exit leaves nothing";
}

TEST_F(RecoveryTest, shouldLeaveNothingAfterACleanExit)
{
    RunChild(dir.path(), QStringLiteral("exit"));
    EXPECT_TRUE(RecoveryFiles(dir.path()).isEmpty()) << RecoveryFiles(dir.path()).join(u' ').toStdString();
    EXPECT_TRUE(TRecoveryWriter::Leftovers(dir.path()).empty());
}

TEST_F(RecoveryTest, shouldRemoveOnNoSetADamagedOneAsideAndFollowTheSavedState)
{
    // This workbench stays alive to the end, playing a second program that runs over the same
    // folder while `next` starts.
    TWorkbench live(*catalogue.dm);
    live.flow->StartRecovery(dir.path());
    live.Work(dir.filePath(QStringLiteral("live.npr")), 3);
    EXPECT_FALSE(live.flow->Recovery()->Written()) << "fewer than 20 steps and no minute yet";
    // Three steps are too few for a write of their own, so Update is called to make the files that
    // are copied below.
    ASSERT_TRUE(live.flow->Recovery()->Update());
    const QString base = live.flow->Recovery()->Base();
    // What two programs that are gone left: a good copy and a cut one, older.
    const auto leave = [&](const QString& name, qsizetype cut, const QString& time) {
        // left() returns everything when the cut exceeds the size, so 1 << 30 gives a whole copy
        // and 40 keeps just the first 40 bytes.
        ASSERT_TRUE(test::WriteFile(dir.filePath(name + QStringLiteral(".npr")),
                                    test::ReadFile(base + QStringLiteral(".npr")).left(cut)));
        // Only the time is changed; the rest of the record still describes the live program's full
        // copy, even beside the cut one.
        QJsonObject json = QJsonDocument::fromJson(test::ReadFile(base + QStringLiteral(".json"))).object();
        json.insert(QStringLiteral("time"), time);
        ASSERT_TRUE(
            test::WriteFile(dir.filePath(name + QStringLiteral(".json")), QJsonDocument(json).toJson()));
    };
    leave(QStringLiteral("recovery-1-1"), 1 << 30, QStringLiteral("2026-01-02T10:00:00.000Z"));
    // Later by name but a day older by its time. Its message is expected first, so the test tells
    // ordering by time from ordering by name.
    leave(QStringLiteral("recovery-2-2"), 40, QStringLiteral("2026-01-01T10:00:00.000Z"));
    ASSERT_EQ(TRecoveryWriter::Leftovers(dir.path()).size(), 2u) << "the live program's own is not offered";

    // Answers are used in the order they are queued: OK for the error about the cut copy, then No
    // for the question about the good one.
    ui->answerMessage(mbOK);  // the damaged one, first
    ui->answerMessage(mbNo);
    TWorkbench next(*catalogue.dm);
    next.flow->StartRecovery(dir.path());
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(ui->messages[0].text.contains(QStringLiteral("damaged-recovery-2-2.npr")))
        << ui->messages[0].text.toStdString();
    EXPECT_EQ(ui->messages[1].icon, MsgIcon::Question);
    EXPECT_EQ(next.desktop->ComponentCount(), 0) << "nothing opened, not even half";
    EXPECT_FALSE(next.ctl->ProjectModified());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("damaged-recovery-2-2.npr"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("recovery-1-1.npr"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("recovery-1-1.json"))));
    EXPECT_TRUE(TRecoveryWriter::Leftovers(dir.path()).empty());

    // A save removes the live program's file; a change writes it again at the 20th step.
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".npr")));
    ui->answerFile(dir.filePath(QStringLiteral("live.npr")));
    ASSERT_TRUE(live.flow->DoProjectSaved());
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".npr")));
    // The 3 steps from before the save and these 17 make 20, the number that brings the next
    // write.
    live.Work(dir.filePath(QStringLiteral("live.npr")), 17);
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".npr")));
}

}  // namespace
}  // namespace qvx
