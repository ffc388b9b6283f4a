// The laboratory work and its project file through the main window's
// commands, with the live registration, document, variant and logical design
// windows answering through the UI-services seam.

#include "LogicalFixture.h"
#include "ScriptedUiServices.h"
#include "TestAnalysisHooks.h"
#include "TestCatalogues.h"
#include "TestDrawing.h"
#include "TestFiles.h"

#include "analysis/AnalysisServices.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "labwork/ProjectFile.h"
#include "labwork/ui/frmLoadVariant.h"
#include "labwork/ui/frmSplash.h"
#include "labwork/ui/frmTaskDescript.h"
#include "labwork/ui/frmUserName.h"
#include "logical/LogicalBlock.h"
#include "logical/ui/CurrencyEdit.h"
#include "logical/ui/fmePropDomain.h"
#include "logical/ui/frmNetModel.h"
#include "platform/CodePage.h"
#include "platform/Surface.h"
#include "report/ReportContent.h"
#include "workbench/ElementPlacingDefaults.h"
#include "workbench/LabWorkFlow.h"
#include "workbench/Recovery.h"
#include "workbench/ui/WorkbenchJoin.h"
#include "workbench/ui/frmMain.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

namespace qvx {
namespace {

using test::ScopedScriptedUi;
using test::TreeLines;

// Replaces the edit's text the way a person would. Each character goes through the widget's own
// key handling as a key event carrying it as text, so whatever the widget hooks to typing runs,
// which a plain setText would bypass. An empty text just clears the edit.
void TypeText(QLineEdit* edit, const QString& text)
{
    edit->clear();
    // keyClicks cannot send Cyrillic letters: one key event per character.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Builds the bytes one name takes up in a project file, so tests can compare a saved file byte for
// byte. The 30 handed to the writer is part of that layout: if the project file's name fields
// change size, these comparisons fail until this follows.
QByteArray NameField(const QString& text)
{
    TBinaryWriter w;
    w.WriteShortText(text, 30);
    return w.TakeData();
}

// Holds a live main window joined to real registration, variant, document, about and logical
// design windows, over one logical model and a catalogue. Modal windows, file dialogs and message
// boxes are answered from queues in ui, so a test queues its answers first and then triggers an
// action. Tests reach the session and the drawing through the main window's controller and check
// them directly.
class LabWorkFlowTest : public ::testing::Test {
protected:
    // Declared first, so it is in place before the windows are built and is destroyed after them.
    ScopedScriptedUi ui;
    QTemporaryDir dir;
    test::TShippedCatalogue cat;
    TLogicalModel model;
    // Shared between the fixture and the main window. LabWorkStartTest hands the same object to
    // the second main window it makes, with the logical model already set in it.
    std::shared_ptr<TElementPlacingDefaults> placing = std::make_shared<TElementPlacingDefaults>();
    test::TTestAnalysisHooks hooks;
    std::unique_ptr<TfrmMain> frm;
    std::unique_ptr<TfrmUserName> user;
    // Built from the catalogue's data source, so cat has to be declared above it.
    TfrmLoadVariant variant{cat.dm->dsTask};
    TfrmTaskDescript viewer;
    TfrmSplash splash;
    std::unique_ptr<TfrmNetModel> net;
    std::unique_ptr<TWorkbenchJoin> join;

    // The order matters. The main window must exist before the registration window, because
    // Session() goes through its controller, and the join comes last, because it takes the window
    // and the filled set of pointers.
    LabWorkFlowTest()
    {
        model.TaskTable = &cat.dm->tblTask;
        placing->SetLogicalModel(&model);
        TMainSetup setup;
        setup.PlacingDefaults = placing;
        frm = std::make_unique<TfrmMain>(std::move(setup));
        user = std::make_unique<TfrmUserName>(Session());
        viewer.SetProgramFolder(QStringLiteral(QVX_BIN_DIR));
        TNetModelSetup netSetup;
        // Asks for the session when it is called, not when it is set up, so it gives the current
        // project name. It also goes through frm afresh, so it follows a main window that replaces
        // this one.
        netSetup.ProjectFileName = [this] { return Session().ProjectFileName(); };
        net = std::make_unique<TfrmNetModel>(model, std::move(netSetup));
        joined.LogicalModel = &model;
        joined.frmNetModel = net.get();
        joined.frmLoadVariant = &variant;
        joined.frmTaskDescript = &viewer;
        joined.frmUserName = user.get();
        joined.frmSplash = &splash;
        join = std::make_unique<TWorkbenchJoin>(*frm, joined);
    }
    // Kept as a member so that a test can rejoin the window with a changed set, as the analysis
    // and opening screen tests do. Though it is declared below the constructor, it is initialised
    // before the constructor's body fills it in.
    TMainWindows joined;
    // The join refers to the main window, so it goes first. The main window then goes while the
    // other windows still exist; plain reverse member order would destroy those before it.
    ~LabWorkFlowTest() override
    {
        join.reset();
        frm.reset();
    }

    TLabSession& Session() { return frm->Controller().Session(); }
    TDrawingDesktop& Desktop() { return frm->DrawingDesktop1(); }
    // Finds the action by its object name anywhere below the main window. A name that matches no
    // QAction gives null, so the strings in the tests must follow the names set in the window.
    QAction* Action(const char* name) { return frm->findChild<QAction*>(QLatin1String(name)); }
    // Gives a name inside the temporary folder without creating anything there. The folder and its
    // content go away with the fixture.
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // The four windows of a new work, in their order: the names typed and OK
    // clicked, the task text looked at, the variant dialog closed untouched,
    // then the logical design window with inModel acting in it.
    void QueueNewWork(const QString& family, const QString& group,
                      std::function<void(TfrmNetModel&)> inModel = {})
    {
        // The texts are captured by value because the answer runs later, inside the triggered
        // command, when this function has already returned. The cast checks that the right window
        // came at this place in the sequence; for a wrong one the answer gives 0 instead of typing
        // into it.
        ui->answerModal([family, group](QWidget* w) {
            auto* d = qobject_cast<TfrmUserName*>(w);
            EXPECT_NE(d, nullptr);
            if (!d)
                return 0;
            TypeText(d->edFamily, family);
            TypeText(d->edGroupName, group);
            // The real button is clicked so that the window's own OK handler takes the names over.
            d->btnOK->click();
            return int(QDialog::Accepted);
        });
        ui->answerModal([](QWidget* w) {
            auto* d = qobject_cast<TfrmTaskDescript*>(w);
            EXPECT_NE(d, nullptr);
            if (d) {
                EXPECT_EQ(d->FileName(), QStringLiteral("task.rtf"));
                EXPECT_EQ(d->windowTitle(),
                          QApplication::applicationName() + QStringLiteral(": текст задания"));
            }
            return int(QDialog::Accepted);
        });
        ui->answerModal([](QWidget* w) {
            // Closing the dialog without choosing leaves the variant table on its current record,
            // and the work is built from that record.
            EXPECT_NE(qobject_cast<TfrmLoadVariant*>(w), nullptr);
            return int(QDialog::Rejected);
        });
        ui->answerModal([inModel](QWidget* w) {
            auto* d = qobject_cast<TfrmNetModel*>(w);
            EXPECT_NE(d, nullptr);
            // The callback acts while the logical design window is up, which is the moment a
            // student would make changes. Without one the window is simply closed.
            if (d && inModel)
                inModel(*d);
            return int(QDialog::Rejected);
        });
    }
    // Queues the four windows and then runs the command, which goes through them before trigger()
    // returns. If the current project has changes, the caller must queue the answer to the save
    // question beforehand. A failed ASSERT here leaves this helper, not the calling test.
    void NewWork(const QString& family, const QString& group, std::function<void(TfrmNetModel&)> inModel = {})
    {
        QueueNewWork(family, group, std::move(inModel));
        Action("mnuNewProject")->trigger();
        ASSERT_TRUE(ui->allAnswersUsed());
    }
    // Places a computer as the design buttons do: first the tool is chosen, then the controller
    // creates a figure at the given x and a fixed y of 100. The count has to grow by one, and the
    // newest figure is taken from the end of the list. The result is null if that figure is not a
    // computer.
    TComputer* PlaceComputer(int x)
    {
        frm->Controller().tbtnDesignClick(TPlacingTool::NewComputer);
        const std::size_t before = Desktop().Figures().size();
        frm->Controller().DrawingDesktop1CreateFigure(x, 100);
        EXPECT_EQ(Desktop().Figures().size(), before + 1);
        return dynamic_cast<TComputer*>(Desktop().Figures().back());
    }
    // A drawing with captions as given, written as a project before any work.
    QString DrawingFile(const char* name, const QStringList& captions)
    {
        // Lays the computers out in one row, 80 apart: two captions give left edges 10 and 90. The
        // session written with them has no work started, so the file holds the drawing alone, with
        // no names and no logical block after it.
        test::TTestDrawing d;
        int left = 10;
        for (const QString& caption : captions) {
            d.Add<TComputer>(caption, left, 10);
            left += 80;
        }
        TLabSession none;
        TLogicalModel empty;
        EXPECT_TRUE(WriteProjectFile(Path(name), *d.desktop, none, empty).ok);
        return Path(name);
    }
    QStringList Captions()
    {
        QStringList out;
        for (TFlowchart* f : Desktop().Figures())
            out << f->Caption();
        return out;
    }
};

TEST_F(LabWorkFlowTest, shouldRunANewWorkAndSaveTheNamesAsTyped)
{
    EXPECT_TRUE(Action("mnuNewProject")->isEnabled());
    EXPECT_FALSE(Action("tbtnBackToCalc")->isVisible());
    TDataSet& task = cat.dm->tblTask;
    // Puts the table on its first record. The variant dialog is closed untouched, so the tree is
    // expected to follow this record: one domain under the root with m * n computers in it.
    task.First();
    const int m = task.FieldByName(QStringLiteral("GCount")).AsInteger();
    const int n = task.FieldByName(QStringLiteral("CCount")).AsInteger();
    QStringList treeInWindow;
    // The names are typed with blanks around the family on purpose: the root's text is expected
    // trimmed, while the saved file must keep the blanks as typed.
    NewWork(QStringLiteral("  Иванов  "), QStringLiteral("ИВТ-21"),
            [&](TfrmNetModel& w) { treeInWindow = TreeLines(w.Model()); });

    EXPECT_TRUE(Session().LabWorkActive());
    EXPECT_TRUE(Action("tbtnBackToCalc")->isVisible());
    // The tree was built before the window showed, on the first variant of the table.
    EXPECT_EQ(treeInWindow, TreeLines(model));
    ASSERT_NE(model.Root(), nullptr);
    EXPECT_EQ(model.Root()->Text, QStringLiteral("Иванов"));
    EXPECT_EQ(model.GroupCount, m);
    ASSERT_EQ(model.Root()->Count(), 1);
    EXPECT_EQ(model.Root()->Item(0)->Count(), m * n);
    // New computers take the variant's traffic.
    EXPECT_EQ(PlaceComputer(100)->Traffic, model.DefComputerTraffic);
    // Guards the check above: if the variant's traffic equalled the built-in default, that check
    // would pass even when the variant was ignored.
    EXPECT_NE(model.DefComputerTraffic, TCreationPlacingDefaults::kDefComputerTraffic);
    // Takes the placed computer away again, so that the file saved below holds an empty drawing
    // and its bytes can be written out in full.
    Desktop().Clear();

    // A first save that cannot write its file keeps the project's name and
    // asks again next time.
    ui->answerFile(Path("no/such/folder/work.npr"));
    ui->answerMessage(mbOK);
    Action("mnuSaveProject")->trigger();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(Session().ProjectFileName(), QStringLiteral("Project1"));
    EXPECT_FALSE(Session().ProjectSaved());
    // Forgets the request of the failed save, so that the counts below speak of the successful
    // save alone.
    ui->fileRequests.clear();

    // The first save asks for a name, proposing the project's.
    ui->answerFile(Path("work.npr"));
    Action("mnuSaveProject")->trigger();
    ASSERT_EQ(ui->fileRequests.size(), 1u);
    const FileDialogRequest& asked = ui->fileRequests.back();
    EXPECT_EQ(asked.caption, QStringLiteral("Сохранить проект"));
    EXPECT_EQ(asked.fileName, QStringLiteral("Project1"));
    EXPECT_TRUE(asked.filter.startsWith(QStringLiteral("Проект сети (*.NPR"))) << asked.filter.toStdString();
    EXPECT_EQ(asked.defaultSuffix, QStringLiteral("NPR"));
    EXPECT_EQ(Session().ProjectFileName(), Path("work.npr"));
    EXPECT_EQ(frm->windowTitle(),
              QApplication::applicationName() + QStringLiteral(": физическое проектирование сети"));

    // An empty drawing: the marker, the names with their blanks, the logical block.
    TBinaryWriter block;
    SaveModelToStream(model, block);
    // The block is made from the live model by the same serialiser, so the comparison pins the
    // order of the parts and the name fields rather than the inside of the block.
    EXPECT_EQ(test::ReadFile(Path("work.npr")), QByteArray("X") + NameField(QStringLiteral("  Иванов  ")) +
                                                    NameField(QStringLiteral("ИВТ-21")) + block.Data());
    // A later save goes to the same file without a dialog.
    Action("mnuSaveProject")->trigger();
    // The count stays at one, which shows that the second save opened no dialog.
    EXPECT_EQ(ui->fileRequests.size(), 1u);
}

TEST_F(LabWorkFlowTest, shouldShowTheDocumentsAndTheAboutBoxFromTheMainWindow)
{
    struct Case {
        const char* action;
        QString suffix;
        QString file;
    };
    const std::vector<Case> cases = {
        {"tbtnCalcDescript", QStringLiteral(": расчетные данные"), QStringLiteral("calc.rtf")},
        {"tbtnPhysCalc", QStringLiteral(": расчетные данные"), QStringLiteral("fcalc.rtf")},
        {"tbtnTaskDescript", QStringLiteral(": текст задания"), QStringLiteral("task.rtf")},
        // Help (and F1) is the user's guide, not the print preview.
        {"tbtnHelp", QStringLiteral(": справка"), QStringLiteral("guide.rtf")},
        {"mnuHelp", QStringLiteral(": справка"), QStringLiteral("guide.rtf")},
    };
    // The same viewer object serves all these commands, so each pass also shows that the file and
    // the title left by the previous one are replaced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        ASSERT_TRUE(Action(c.action)->isEnabled());
        ui->answerModal([&](QWidget* w) {
            EXPECT_EQ(w, &viewer);
            EXPECT_EQ(viewer.FileName(), c.file);
            EXPECT_EQ(w->windowTitle(), QApplication::applicationName() + c.suffix);
            if (c.file == QStringLiteral("guide.rtf")) {
                EXPECT_TRUE(viewer.reTaskDescript->toPlainText().startsWith(
                    QStringLiteral("Quorvex. Руководство пользователя")));
            }
            return int(QDialog::Accepted);
        });
        Action(c.action)->trigger();
        EXPECT_TRUE(ui->allAnswersUsed());
    }
    for (const char* about : {"mnuAbout", "tbtnAbout"}) {
        SCOPED_TRACE(about);
        ui->answerModal([this](QWidget* w) {
            EXPECT_EQ(w, &splash);
            // isHidden looks at the label's own flag, so the check does not depend on whether the
            // window itself is on the screen at this moment.
            EXPECT_FALSE(splash.lblEMail->isHidden());
            return int(QDialog::Accepted);
        });
        Action(about)->trigger();
        EXPECT_TRUE(ui->allAnswersUsed());
    }
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(LabWorkFlowTest, shouldGiveAnEmptyRootForAnEmptyFamilyName)
{
    NewWork(QString(), QStringLiteral("G"));
    // An empty name must still give a tree: the root exists and its text is empty.
    ASSERT_NE(model.Root(), nullptr);
    EXPECT_EQ(model.Root()->Text, QString());
    EXPECT_EQ(Session().StudentFamily(), QString());
}

TEST_F(LabWorkFlowTest, shouldAnswerTheQuestionBeforeANewWork)
{
    // One way through the save question. For saveAs only its presence counts: when set, the save
    // dialog is answered with yes.npr; when not, a Yes is followed by a cancelled dialog.
    struct Case {
        const char* name;
        MsgButton answer;
        std::optional<QString> saveAs;  // the save dialog after Yes
        bool proceeds;
    };
    const std::vector<Case> cases = {
        {"Cancel keeps everything", mbCancel, std::nullopt, false},
        {"Yes, then the save dialog cancelled", mbYes, std::nullopt, false},
        {"Yes and saved", mbYes, QString(), true},
        {"No drops the changes", mbNo, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts every case from a running work with an unchanged drawing, so this call asks
        // nothing. The computer placed next is what makes the project modified.
        NewWork(QStringLiteral("Петров"), QStringLiteral("G1"));
        PlaceComputer(100);
        ASSERT_TRUE(Desktop().Modified());
        const QStringList tree = TreeLines(model);
        ui->answerMessage(c.answer);
        // Only Yes leads on to the save dialog, so only then is a file answer queued. A leftover
        // answer would fail allAnswersUsed.
        if (c.answer == mbYes)
            ui->answerFile(c.saveAs ? std::optional<QString>(Path("yes.npr")) : std::nullopt);
        if (c.proceeds)
            QueueNewWork(QStringLiteral("Сидоров"), QStringLiteral("G2"));
        const int modals = ui->modalCount;
        Action("tbtnControl")->trigger();
        EXPECT_TRUE(ui->allAnswersUsed());
        ASSERT_FALSE(ui->messages.empty());
        EXPECT_EQ(ui->messages.back().text, QStringLiteral("Проект Project1 был изменен. Сохранить его?"));
        EXPECT_EQ(ui->messages.back().icon, MsgIcon::Question);
        if (c.proceeds) {
            // The four windows of a new work. The count covers modal windows but not message boxes
            // or file dialogs, which is why it stays put in the cases that stop at the question.
            EXPECT_EQ(ui->modalCount, modals + 4);
            EXPECT_TRUE(Desktop().Figures().empty());
            EXPECT_FALSE(Desktop().Modified());
            EXPECT_EQ(Session().StudentFamily(), QStringLiteral("Сидоров"));
            EXPECT_EQ(model.Root()->Text, QStringLiteral("Сидоров"));
        } else {
            EXPECT_EQ(ui->modalCount, modals);
            EXPECT_EQ(Desktop().Figures().size(), 1u);
            EXPECT_EQ(Session().StudentFamily(), QStringLiteral("Петров"));
            EXPECT_EQ(TreeLines(model), tree);
        }
        if (c.saveAs) {
            // The name picked in the save dialog stays with the session after the new work has
            // begun.
            EXPECT_EQ(Session().ProjectFileName(), Path("yes.npr"));
        }
        // Each case starts from a fresh project name.
        Session().SetProjectFileName(TLabSession::InitialProjectFileName());
        Session().SetProjectSaved(false);
        Desktop().SetModified(false);
    }
}

TEST_F(LabWorkFlowTest, shouldShowTheSameTreeOnBackToCalcAndKeepTheSpeedInASecondWork)
{
    EXPECT_FALSE(Action("tbtnBackToCalc")->isVisible());
    NewWork(QStringLiteral("Петров"), QStringLiteral("G1"), [this](TfrmNetModel& w) {
        // The student adds a domain, moves a computer into it and picks 100 Mbit/s.
        TNetNode* first = model.Root()->Item(0);
        TNetNode* added = model.AddDomain(model.Root(), 0);
        // MoveComputers acts on what is selected in the tree, so a computer is made current first.
        // Selecting the root afterwards brings up the domain frame that holds the speed box.
        w.tvNet->setCurrentIndex(model.tvNet.IndexOf(first->Item(0)));
        model.MoveComputers(added);
        w.tvNet->setCurrentIndex(model.tvNet.IndexOf(model.Root()));
        ASSERT_NE(w.fmeDomain, nullptr);
        w.fmeDomain->cbNetworkSpeed->setCurrentIndex(1);
    });
    ASSERT_EQ(model.NetworkSpeed, TLogicalModel::kSpeed100);
    const QStringList left = TreeLines(model);
    ASSERT_EQ(model.Root()->Count(), 2);

    QStringList shown;
    ui->answerModal([&](QWidget* w) {
        // The tree is read while the window is up, so this is what the student would see and not
        // just what the model holds afterwards.
        shown = TreeLines(static_cast<TfrmNetModel*>(w)->Model());
        return 0;
    });
    Action("tbtnBackToCalc")->trigger();
    EXPECT_TRUE(ui->allAnswersUsed());
    EXPECT_EQ(shown, left);

    // The logical design was changed: the second work asks first.
    ui->answerMessage(mbNo);
    NewWork(QStringLiteral("Сидоров"), QStringLiteral("G2"));
    EXPECT_EQ(ui->messageTexts(), QStringList{QStringLiteral("Проект Project1 был изменен. Сохранить его?")});
    // The two parts of the model behave differently here: the chosen speed is carried into the
    // second work, while the tree is built anew with its single domain.
    EXPECT_EQ(model.NetworkSpeed, TLogicalModel::kSpeed100);
    EXPECT_EQ(model.Root()->Count(), 1);
}

TEST_F(LabWorkFlowTest, shouldOpenADrawingWithoutTailLeavingTheWorkAloneAndSaveItWithTheCurrentTail)
{
    const QString plain = DrawingFile("plain.npr", {QStringLiteral("PC1"), QStringLiteral("PC2")});
    // The lists are rebuilt over the drawing as it stands once it is read.
    std::size_t domainsOver = 0;
    // Optional, so that a refresh that did not happen can be told from one that was called with
    // false.
    std::optional<bool> cableRowsKept;
    frm->Controller().SetAnalysis(&hooks);
    hooks.Rebuild = [&] { domainsOver = Desktop().Figures().size(); };
    hooks.Refresh = [&](bool keepRows, const TFlowline*) { cableRowsKept = keepRows; };
    // Figures read from a file keep the hints the file holds.
    std::vector<QString> hinted;
    hooks.Hint = [&](TFlowchart& figure, const TFlowline*) { hinted.push_back(figure.Caption()); };
    // Before any work: the drawing only.
    ui->answerFile(plain);
    Action("mnuOpenProject")->trigger();
    EXPECT_EQ(domainsOver, 2u);
    EXPECT_TRUE(hinted.empty());
    EXPECT_EQ(cableRowsKept, false);
    // A file without names after the drawing brings up no registration window.
    EXPECT_EQ(ui->modalCount, 0);
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("PC1"), QStringLiteral("PC2")}));
    EXPECT_FALSE(Session().LabWorkActive());
    EXPECT_EQ(model.Root(), nullptr);
    EXPECT_EQ(ui->fileRequests.back().caption, QStringLiteral("Открыть проект"));
    EXPECT_TRUE(ui->fileRequests.back().filter.startsWith(QStringLiteral("Схема сети (*.NPR")));
    EXPECT_TRUE(frm->findChild<QLabel*>(QStringLiteral("lblYellowNotify"))->isHidden());
    EXPECT_EQ(Session().ProjectFileName(), plain);
    EXPECT_TRUE(Session().ProjectSaved());
    EXPECT_FALSE(Desktop().Modified());
    EXPECT_FALSE(Session().LoadingProject());

    // During a work: names and model stay; saving again writes them into the file.
    NewWork(QStringLiteral(" Петров"), QStringLiteral("G1"));
    const QStringList tree = TreeLines(model);
    ui->answerFile(plain);
    const int modals = ui->modalCount;
    Action("tbtnLoadProject")->trigger();
    EXPECT_EQ(ui->modalCount, modals);
    EXPECT_TRUE(Session().LabWorkActive());
    EXPECT_EQ(Session().TypedFamily(), QStringLiteral(" Петров"));
    EXPECT_EQ(TreeLines(model), tree);
    // Read before the save, to serve as the expected beginning of the new file. The open marked
    // the project as saved under this name, so the save below overwrites it without a dialog, and
    // the drawing part must come out unchanged with the names and the model after it.
    const QByteArray drawing = test::ReadFile(plain);

    Action("mnuSaveProject")->trigger();
    TBinaryWriter block;
    SaveModelToStream(model, block);
    EXPECT_EQ(test::ReadFile(plain), drawing + "X" + NameField(QStringLiteral(" Петров")) +
                                         NameField(QStringLiteral("G1")) + block.Data());
}

TEST_F(LabWorkFlowTest, shouldSaveAnOpenedProjectByteForByteWithTheAnalysisJoined)
{
    // A hub and a computer whose file holds no device hint (as a writer
    // without the catalogue leaves it): opening must not renew it.
    const QString path = Path("hub.npr");
    {
        test::TTestDrawing d;
        auto* hub = d.Add<THub>(QStringLiteral("H1"), 10, 10);
        hub->SetDeviceID(1);
        auto* pc = d.Add<TComputer>(QStringLiteral("PC1"), 200, 10);
        test::MakeCable(*d.desktop, hub, TSide::Left, pc, TSide::Right, TCableKind::TwistedPair, 1, 30);
        TLabSession none;
        TLogicalModel empty;
        ASSERT_TRUE(WriteProjectFile(path, *d.desktop, none, empty).ok);
    }
    const QByteArray before = test::ReadFile(path);

    // The services refer to the fixture's drawing and catalogue but live in this test, so the join
    // that uses them has to be gone before the test ends.
    TAnalysisServices analysis{Desktop(), *cat.dm};
    TMainWindows withAnalysis = joined;
    withAnalysis.Analysis = &analysis;
    // The old join is dropped first. Assigning over it directly would build the new one while the
    // old was still attached to the same window.
    join.reset();
    join = std::make_unique<TWorkbenchJoin>(*frm, withAnalysis);
    ui->answerFile(path);
    Action("mnuOpenProject")->trigger();
    ASSERT_EQ(Desktop().Figures().size(), 2u);
    // An empty hint shows that opening left the figure as the file had it, even with the analysis
    // there to supply one. A renewed hint would also change the bytes compared below.
    EXPECT_EQ(Desktop().Figures()[0]->Hint(), QString());
    EXPECT_FALSE(Desktop().Modified());
    Action("mnuSaveProject")->trigger();
    EXPECT_EQ(test::ReadFile(path), before);
    EXPECT_TRUE(ui->messages.empty());
    // Detaches the analysis before the local object is destroyed; the fixture's own clean-up would
    // come too late for that.
    join.reset();
}

TEST_F(LabWorkFlowTest, shouldOpenAProjectWithATailShowingTheNamesForCorrection)
{
    // Written by another run: a work of Кузнецов with one drawing item.
    TLabSession other;
    other.StartLabWork();
    other.SetStudentNames(QStringLiteral("Кузнецов "), QStringLiteral("ПИ-3"));
    TLogicalModel theirs;
    // The tree gets the name trimmed while the session keeps it with its blank, the same split
    // that a work typed into the windows produces.
    theirs.BuildInitialTree(QStringLiteral("Кузнецов"));
    theirs.AddDomain(theirs.Root(), 0);
    {
        // The surface is declared before the desktop that draws on it, so it outlives the desktop
        // and its figures.
        TSurface sheet;
        TDrawingDesktop d(&sheet);
        auto* c = d.CreateFigure<TComputer>();
        c->SetParent(&sheet);
        c->SetCaption(QStringLiteral("PC"));
        ASSERT_TRUE(WriteProjectFile(Path("tail.npr"), d, other, theirs).ok);
    }

    ui->answerFile(Path("tail.npr"));
    // The registration window comes up in the middle of the open, with the loading flag set and
    // the names shown as they were typed. The group changed here is taken over even though the
    // answer is Rejected, as the check on the group below shows.
    ui->answerModal([this](QWidget* w) {
        auto* d = qobject_cast<TfrmUserName*>(w);
        EXPECT_NE(d, nullptr);
        if (!d)
            return 0;
        EXPECT_TRUE(Session().LoadingProject());
        EXPECT_EQ(d->edFamily->text(), QStringLiteral("Кузнецов "));
        EXPECT_EQ(d->edGroupName->text(), QStringLiteral("ПИ-3"));
        TypeText(d->edGroupName, QStringLiteral("ПИ-4"));
        return int(QDialog::Rejected);
    });
    Action("mnuOpenProject")->trigger();
    EXPECT_TRUE(ui->allAnswersUsed());
    EXPECT_TRUE(Session().LabWorkActive());
    EXPECT_FALSE(Session().LoadingProject());
    EXPECT_TRUE(Action("tbtnBackToCalc")->isVisible());
    EXPECT_EQ(Session().StudentFamily(), QStringLiteral("Кузнецов"));
    EXPECT_EQ(Session().StudentGroup(), QStringLiteral("ПИ-4"));
    EXPECT_EQ(TreeLines(model), TreeLines(theirs));
    EXPECT_EQ(Captions(), QStringList{QStringLiteral("PC")});
    EXPECT_EQ(Session().ProjectFileName(), Path("tail.npr"));

    // Opened as it was saved: opening again asks nothing.
    ui->answerFile(Path("tail.npr"));
    // The registration window appears again for the same file and is closed as it is. No message
    // answer is queued, as no save question may come before it.
    ui->answerModal([](QWidget*) { return 0; });
    Action("mnuOpenProject")->trigger();
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_TRUE(ui->allAnswersUsed());
}

TEST_F(LabWorkFlowTest, shouldAskAboutChangesMadeOnlyInTheLogicalDesign)
{
    // One kind of change to the logical model, made through its window. None of them touches the
    // drawing, so a question can come only from the model's side.
    struct Case {
        const char* name;
        std::function<void(TfrmNetModel&)> inModel;
    };
    const std::vector<Case> cases = {
        {"a domain renamed",
         [](TfrmNetModel& w) {
             TNetTree& tree = w.Model().tvNet;
             // Goes through the tree model with the edit role, the path an item editor takes when
             // a name is typed in place.
             tree.setData(tree.IndexOf(w.Model().Root()->Item(0)), QStringLiteral("Склад"), Qt::EditRole);
         }},
        {"a computer moved to a new domain",
         [](TfrmNetModel& w) {
             TLogicalModel& m = w.Model();
             w.tvNet->setCurrentIndex(m.tvNet.IndexOf(m.Root()->Item(0)->Item(0)));
             // With no target given, the selected computer goes into a new domain. The selection
             // above therefore has to be on a computer.
             m.MoveComputers(nullptr);
         }},
        {"a worksheet value",
         [](TfrmNetModel& w) {
             // The worksheet shows the selected domain, so the domain is made current before a
             // value is typed.
             w.tvNet->setCurrentIndex(w.Model().tvNet.IndexOf(w.Model().Root()->Item(0)));
             TypeText(w.ceF3A, QStringLiteral("2.5"));
         }},
    };
    // A work just begun is nothing to save: the commands go ahead without asking.
    NewWork(QStringLiteral("Петров"), QStringLiteral("G1"));
    EXPECT_FALSE(frm->Controller().ProjectModified());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This asks nothing, because the work before it was left unchanged: by the call above the
        // loop for the first case, and by the No branch at the end of the loop for the later ones.
        NewWork(QStringLiteral("Петров"), QStringLiteral("G1"), c.inModel);
        EXPECT_FALSE(Desktop().Modified());
        const QStringList tree = TreeLines(model);
        // Each command that drops the project asks; Cancel keeps the work.
        ui->answerMessage(mbCancel);
        // close() gives false when the window refuses to close, which is how Cancel shows here.
        // With the two commands after it that makes three questions in all.
        EXPECT_FALSE(frm->close());
        ui->answerMessage(mbCancel);
        Action("tbtnControl")->trigger();
        ui->answerMessage(mbCancel);
        Action("mnuOpenProject")->trigger();
        EXPECT_TRUE(ui->allAnswersUsed());
        ASSERT_EQ(ui->messages.size(), 3u);
        for (const MessageRequest& q : ui->messages)
            EXPECT_EQ(q.text, QStringLiteral("Проект Project1 был изменен. Сохранить его?"));
        EXPECT_EQ(TreeLines(model), tree);
        ui->messages.clear();
        // No drops the changes.
        ui->answerMessage(mbNo);
        // The new work begun here has no changes, which leaves a clean start for the next case.
        QueueNewWork(QStringLiteral("Петров"), QStringLiteral("G1"));
        Action("tbtnControl")->trigger();
        EXPECT_TRUE(ui->allAnswersUsed());
        ui->messages.clear();
    }
}

TEST_F(LabWorkFlowTest, shouldBringBackTheLogicalDesignSavedOnClosing)
{
    NewWork(QStringLiteral("Иванов"), QStringLiteral("ИВТ-21"), [](TfrmNetModel& w) {
        TLogicalModel& m = w.Model();
        TNetNode* domain = m.Root()->Item(0);
        m.tvNet.setData(m.tvNet.IndexOf(domain), QStringLiteral("Бухгалтерия"), Qt::EditRole);
        w.tvNet->setCurrentIndex(m.tvNet.IndexOf(domain));
        TypeText(w.ceF5A, QStringLiteral("3.8"));
        TypeText(w.ceF6A, QStringLiteral("1.9"));
    });
    // Only the logical design changed: closing asks, and Yes saves under a new name.
    ui->answerMessage(mbYes);
    ui->answerFile(Path("lab.npr"));
    // The window accepts the close once the file is written. The object itself stays alive in the
    // fixture, so the test goes on using its commands.
    EXPECT_TRUE(frm->close());
    EXPECT_TRUE(ui->allAnswersUsed());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, QStringLiteral("Проект Project1 был изменен. Сохранить его?"));
    const QByteArray saved = test::ReadFile(Path("lab.npr"));

    // Another work leaves other values in the worksheet; then the saved one is opened again.
    NewWork(QStringLiteral("Сидоров"), QStringLiteral("G2"), [](TfrmNetModel& w) {
        w.tvNet->setCurrentIndex(w.Model().tvNet.IndexOf(w.Model().Root()->Item(0)));
        TypeText(w.ceF5A, QStringLiteral("0.5"));
        TypeText(w.ceF6A, QStringLiteral("0.5"));
    });
    ASSERT_EQ(model.Domains().size(), 1u);
    // Compared exactly: 0.5 has an exact binary form, so typing and parsing it leaves no rounding
    // error.
    EXPECT_EQ(model.Domains()[0]->Segment()->F5A, 0.5L);
    // Answers in the order they are used: the question about the unsaved second work, the file to
    // open, then the registration window for the names in that file.
    ui->answerMessage(mbNo);
    ui->answerFile(Path("lab.npr"));
    ui->answerModal([](QWidget*) { return 0; });
    Action("mnuOpenProject")->trigger();
    EXPECT_TRUE(ui->allAnswersUsed());

    // The logical window opens on the root and shows what the file holds.
    QString f5, f6;
    QStringList tree;
    ui->answerModal([&](QWidget* w) {
        auto* d = static_cast<TfrmNetModel*>(w);
        // Runs the handler for entering the tree before the fields are read, so they are looked at
        // as after a student steps into the tree.
        d->tvNetEnter();
        f5 = d->ceF5A->text();
        f6 = d->ceF6A->text();
        tree = TreeLines(d->Model());
        return 0;
    });
    Action("tbtnBackToCalc")->trigger();
    EXPECT_TRUE(ui->allAnswersUsed());
    EXPECT_EQ(f5, QStringLiteral("3.80"));
    EXPECT_EQ(f6, QStringLiteral("1.90"));
    ASSERT_GE(tree.size(), 2);
    // The first line is the root; the next one is its first domain, indented by two blanks.
    EXPECT_EQ(tree[1], QStringLiteral("  Бухгалтерия"));
    const QStringList report = DomainInfoLines(model);
    EXPECT_TRUE(report.contains(QStringLiteral("Межгрупповой трафик: 1.90 МБ/c")))
        << report.join(u'\n').toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Коэффициент нагрузки ЛВС по межгрупповому обмену: 0.19")));
    // Nothing was changed: no question, and saving writes the same bytes.
    EXPECT_FALSE(frm->Controller().ProjectModified());
    Action("mnuSaveProject")->trigger();
    // Takes the whole circle: values typed, saved, replaced by another work, read back, shown and
    // written again without the loss of a byte.
    EXPECT_EQ(test::ReadFile(Path("lab.npr")), saved);
}

TEST_F(LabWorkFlowTest, shouldMakeEveryFigureOfAnOpenedDrawingReachableByScrolling)
{
    struct Case {
        const char* name;
        std::vector<QRect> figures;
    };
    const std::vector<Case> cases = {
        {"one figure just past the sheet", {QRect(10, 10, 52, 50), QRect(1274, 300, 52, 50)}},
        {"a campus wider and taller than the sheet", {QRect(20, 20, 52, 50), QRect(1428, 1270, 52, 50)}},
        {"figures up to (3900, 3900)",
         {QRect(3848, 3850, 52, 50), QRect(10, 3850, 52, 50), QRect(3848, 10, 52, 50),
          QRect(1900, 2000, 52, 50)}},
    };
    // Kept well below the size of the drawings and really shown, because the scroll ranges depend
    // on a laid-out viewport.
    frm->resize(900, 700);
    frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    auto* scroll = frm->findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    auto* sheet = frm->findChild<QWidget*>(QStringLiteral("Panel2"));
    ASSERT_TRUE(scroll && sheet);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // A separate surface and desktop that only serve to write the file. Inside this block
            // the name sheet means this surface and hides the panel found above.
            TSurface sheet;
            TDrawingDesktop d(&sheet);
            for (const QRect& r : c.figures) {
                auto* f = d.CreateFigure<TComputer>();
                f->SetParent(&sheet);
                f->SetBounds(r.x(), r.y(), r.width(), r.height());
            }
            TLabSession none;
            TLogicalModel empty;
            ASSERT_TRUE(WriteProjectFile(Path("far.npr"), d, none, empty).ok);
        }
        ui->answerFile(Path("far.npr"));
        Action("mnuOpenProject")->trigger();
        ASSERT_EQ(Desktop().Figures().size(), c.figures.size());
        // Lets pending resize and layout events through, so that scrolling works with the new size
        // of the sheet.
        QCoreApplication::processEvents();
        for (const QRect& r : c.figures) {
            // The margins are counted from the centre, half the size plus one. A figure 52 wide at
            // x 10 has its centre at 35 and a margin of 27, so 8 to 62 is asked for, which covers
            // its 10 to 61.
            scroll->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1, r.height() / 2 + 1);
            QCoreApplication::processEvents();
            // The viewport's corner mapped into the sheet's coordinates, with the viewport's size:
            // the part of the sheet now in view, in the same units as the figures.
            const QRect shown(sheet->mapFrom(scroll->viewport(), QPoint(0, 0)), scroll->viewport()->size());
            EXPECT_TRUE(shown.contains(r)) << r.x() << "," << r.y();
        }
        // The page frame stays on the sheet as well.
        EXPECT_GE(sheet->width(), Desktop().ScrWidth());
        EXPECT_GE(sheet->height(), Desktop().ScrHeight());
    }
}

TEST_F(LabWorkFlowTest, shouldEndABadOpenWithTheReadErrorKeepingWhatWasRead)
{
    TLabSession other;
    other.StartLabWork();
    other.SetStudentNames(QStringLiteral("A"), QStringLiteral("B"));
    TLogicalModel theirs;
    theirs.BuildInitialTree(QStringLiteral("A"));
    const QString good = DrawingFile("good.npr", {QStringLiteral("PC1"), QStringLiteral("PC2")});
    const QByteArray drawing = test::ReadFile(good);
    TBinaryWriter block;
    SaveModelToStream(theirs, block);
    const QByteArray tail =
        "X" + NameField(QStringLiteral("A")) + NameField(QStringLiteral("B")) + block.Data();

    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList captions;
        int modals;  // the registration is shown once the names are read
    };
    // Taking 3 bytes off the drawing breaks the second computer, so the first alone is kept.
    // Taking 5 off the tail leaves the drawing and both names whole and breaks the logical block,
    // so both computers stay and the registration window has already been shown.
    const std::vector<Case> cases = {
        {"cut inside the drawing", drawing.left(drawing.size() - 3), {QStringLiteral("PC1")}, 0},
        {"cut inside the logical block",
         drawing + tail.left(tail.size() - 5),
         {QStringLiteral("PC1"), QStringLiteral("PC2")},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path("bad.npr");
        ASSERT_TRUE(test::WriteFile(path, c.bytes));
        ui->answerFile(path);
        if (c.modals)
            ui->answerModal([](QWidget*) { return 0; });
        ui->answerMessage(mbOK);
        // Messages pile up over the cases, so each one is checked against the count before its own
        // open.
        const std::size_t messages = ui->messages.size();
        Action("mnuOpenProject")->trigger();
        EXPECT_TRUE(ui->allAnswersUsed());
        ASSERT_EQ(ui->messages.size(), messages + 1);
        EXPECT_EQ(ui->messages.back().text, QStringLiteral("Stream read error"));
        EXPECT_EQ(ui->messages.back().icon, MsgIcon::Error);
        EXPECT_EQ(Captions(), c.captions);
        EXPECT_FALSE(Session().LoadingProject());
        // Not the content of any file: the project keeps its name.
        EXPECT_EQ(Session().ProjectFileName(), TLabSession::InitialProjectFileName());
        // Keeps a half-read drawing from bringing up the save question in front of the next case's
        // open.
        Desktop().SetModified(false);
    }
}

}  // namespace
}  // namespace qvx

namespace qvx {
namespace {

// A file named on the command line goes the open command's way: the same
// question first, the same error, a logical model into the logical window.
TEST_F(LabWorkFlowTest, shouldOpenAFileGivenOnTheCommandLineAsTheOpenCommandWould)
{
    TLabWorkFlow& flow = *join->LabWorkFlow();
    const QString plain = DrawingFile("given.NPR", {QStringLiteral("PC1"), QStringLiteral("PC2")});

    // No answer is queued: with nothing changed, and no names in the file, the drawing opens
    // without a question or a window.
    flow.OpenGivenFile(plain);
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("PC1"), QStringLiteral("PC2")}));
    EXPECT_EQ(Session().ProjectFileName(), plain);
    EXPECT_TRUE(Session().ProjectSaved());
    EXPECT_TRUE(ui->messages.empty());

    // A changed drawing: the close question comes first, and Cancel keeps it.
    Desktop().SetModified(true);
    ui->answerMessage(mbCancel);
    flow.OpenGivenFile(DrawingFile("other.npr", {QStringLiteral("X")}));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("PC1"), QStringLiteral("PC2")}));
    ui->messages.clear();

    // A file that is not there: the open command's error, the drawing gone as there.
    Desktop().SetModified(false);
    ui->answerMessage(mbOK);
    flow.OpenGivenFile(Path("missing.npr"));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(Captions().isEmpty());
    ui->messages.clear();

    // A logical model file, any letter case: loaded and shown in its window.
    TLogicalModel theirs;
    theirs.BuildInitialTree(QStringLiteral("Сидоров"));
    theirs.AddDomain(theirs.Root(), 0);
    ASSERT_TRUE(SaveModelToFile(theirs, Path("model.nnm")).ok);
    bool shown = false;
    ui->answerModal([&shown](QWidget* w) {
        // Stays false both when no window comes up and when it is some other window.
        shown = qobject_cast<TfrmNetModel*>(w) != nullptr;
        return 0;
    });
    flow.OpenGivenFile(Path("model.nnm"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ui->allAnswersUsed());
    EXPECT_EQ(TreeLines(model), TreeLines(theirs));
    EXPECT_TRUE(ui->messages.empty());
}

// A clock whose time never comes: the opening screen stays up.
class TStoppedClock final : public IStartupClock {
public:
    // Drops the callback without running it, so nothing that waits for a timer from this clock
    // happens by itself during a test.
    void SingleShot(int, QObject*, std::function<void()>) override {}
};

// The main window as the program makes it, with its opening screen up.
class LabWorkStartTest : public LabWorkFlowTest {
protected:
    // Turns null when the widget is destroyed, so tests can tell a deleted screen from a hidden
    // one. It hides the base's member of the same name, which remains the about box in the joined
    // set.
    QPointer<QWidget> splash;

    LabWorkStartTest()
    {
        // Both were built on the first main window, the join on the window itself and the
        // registration on its session, so they go before that window is replaced.
        join.reset();
        user.reset();
        TMainSetup setup;
        setup.PlacingDefaults = placing;
        setup.Clock = std::make_shared<TStoppedClock>();
        setup.MakeSplash = [this] {
            auto w = std::make_unique<TfrmSplash>();
            // Noted before the ownership moves on to the main window; the fixture only watches the
            // widget.
            splash = w.get();
            return w;
        };
        frm = std::make_unique<TfrmMain>(std::move(setup));
        user = std::make_unique<TfrmUserName>(Session());
        // The session belongs to the new main window, so the registration window is made again and
        // its pointer renewed before the join reads the set. The other pointers in the set are
        // still good.
        joined.frmUserName = user.get();
        join = std::make_unique<TWorkbenchJoin>(*frm, joined);
    }
    bool SplashShown() const { return splash && splash->isVisible(); }
};

TEST_F(LabWorkStartTest, shouldAskTheRecoveryQuestionWithNoOpeningScreenShown)
{
    frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    ASSERT_TRUE(SplashShown());
    TLabWorkFlow& flow = *join->LabWorkFlow();

    // Nothing to offer: the opening screen stays its time.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("state")));
    const QString state = Path("state");
    // The folder exists but is empty, so there is no question, and the opening screen must not be
    // taken down for nothing.
    flow.StartRecovery(state);
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_TRUE(SplashShown());

    // What a program that is gone left: the screen goes before the question.
    const QString work = DrawingFile("state/recovery-7-7.npr", {QStringLiteral("PC1")});
    QJsonObject facts;
    facts.insert(QStringLiteral("file"), Path("work.npr"));
    facts.insert(QStringLiteral("time"), QStringLiteral("2026-01-01T10:00:00.000Z"));
    ASSERT_TRUE(test::WriteFile(QDir(state).filePath(QStringLiteral("recovery-7-7.json")),
                                QJsonDocument(facts).toJson()));
    // Checks the set-up itself: if the pair were not recognised, the question would not come and
    // the checks below would fail for the wrong reason.
    ASSERT_EQ(TRecoveryWriter::Leftovers(state).size(), 1u);
    // Starts as true, so the check fails if the question does not come. The hook records the
    // screen's state at the moment the question is put; looking after the call could not show
    // which of the two went first.
    bool shownAtQuestion = true;
    ui->onMessage = [&](const MessageRequest&) { shownAtQuestion = SplashShown(); };
    ui->answerMessage(mbNo);
    flow.StartRecovery(state);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Question);
    EXPECT_FALSE(shownAtQuestion);
    // The pointer is null, so the screen was destroyed and not just hidden, and the main window no
    // longer holds it either.
    EXPECT_FALSE(splash);
    EXPECT_EQ(frm->Splash(), nullptr);
    EXPECT_FALSE(QFile::exists(work)) << "No discards it";
}

}  // namespace
}  // namespace qvx
