/*
 * Drives the logical design window as a user would, through its tree view, actions, edits and
 * property frames, and checks what reaches the model and what the window shows. The fixture builds
 * a model of one domain with three computers and opens the window on it; both work on the same
 * nodes, so a change on one side has to appear on the other. File, message and modal dialogs are
 * answered by a scripted service whose answers must be queued before the command runs. The last
 * test walks the undo history through states kept as snapshots.
 */
#include "LogicalFixture.h"
#include "ScriptedUiServices.h"
#include "TestCatalogues.h"
#include "logical/LogicalBlock.h"
#include "logical/LogicalHistory.h"
#include "logical/ui/CurrencyEdit.h"
#include "logical/ui/fmePropComputer.h"
#include "logical/ui/fmePropDomain.h"
#include "logical/ui/fmePropSegment.h"
#include "logical/ui/frmNetModel.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

namespace qvx::test {
namespace {

// Empties the edit and then sends one key at a time, so the edit passes through partial values:
// "0.1" is first "0" and "0.". Handlers of the text run on each of them.
void Type(QLineEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

// The callbacks in setup are filled before the window is made, since a command whose callback is
// unset is disabled.
class NetModelWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        model.GroupCount = 1;
        model.CompCount = 3;
        model.DefComputerTraffic = 500000;
        model.BuildInitialTree(QStringLiteral("Иванов"));
        setup.ShowCheckLines = [this](const QStringList& lines) { checkLines.push_back(lines); };
        setup.ProjectFileName = [] { return QStringLiteral("Project5"); };
        frm = std::make_unique<TfrmNetModel>(model, setup);
        frm->FormShow();
        frm->show();
        root = model.Root();
        g0 = root->Item(0);
    }
    // Selects through the view and not in the model, so that the window reacts as to a click. A
    // failed ASSERT leaves just this helper, and the calling test goes on.
    void Select(TNetNode* node)
    {
        frm->tvNet->setCurrentIndex(model.tvNet.IndexOf(node));
        ASSERT_EQ(model.tvNet.Selected(), node);
    }

    ScopedScriptedUi ui;
    TLogicalModel model;
    TNetModelSetup setup;
    std::vector<QStringList> checkLines;
    // Declared after the model, the setup and the scripted services, so it is destroyed before
    // them.
    std::unique_ptr<TfrmNetModel> frm;
    // Valid until the tree is rebuilt, read from a file or restored by undo; after that, nodes
    // have to be fetched from the model again.
    TNetNode* root = nullptr;
    TNetNode* g0 = nullptr;
};

TEST_F(NetModelWindowTest, shouldShowFrameOfSelectedNode)
{
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Quorvex: логическое проектирование ЛВС"));
    // After the build no frame is on show until the tree is entered.
    EXPECT_EQ(frm->fmeDomain, nullptr);
    // Called directly in place of giving the tree the keyboard focus.
    frm->tvNetEnter();
    ASSERT_NE(frm->fmeDomain, nullptr);
    EXPECT_EQ(frm->gbItemProp->title(), QStringLiteral(" Свойства: Параметры сети "));
    EXPECT_EQ(frm->fmeDomain->memAboutDomain->toPlainText(), QStringLiteral("Количество доменов: 1"));
    // The new domain leaves the root selected, so the same frame stays and has to refresh its
    // count.
    frm->tbtnNewGroup->trigger();
    EXPECT_EQ(frm->fmeDomain->memAboutDomain->toPlainText(), QStringLiteral("Количество доменов: 2"));
    EXPECT_FALSE(frm->tbtnDelGroup->isEnabled());

    Select(g0);
    // One frame exists at a time: selecting a node of another kind frees the old frame and clears
    // its pointer.
    EXPECT_EQ(frm->fmeDomain, nullptr);
    ASSERT_NE(frm->fmeSegment, nullptr);
    EXPECT_EQ(frm->gbItemProp->title(), QStringLiteral(" Свойства: параметры домена "));
    EXPECT_EQ(frm->fmeSegment->memAboutSegment->toPlainText(),
              QStringLiteral("Идентификатор домена: Group 0\nКоличество рабочих станций: 3"));
    EXPECT_TRUE(frm->tbtnDelGroup->isEnabled() && frm->tbtnNewComputer->isEnabled());
    EXPECT_FALSE(frm->tbtnDelComputer->isEnabled());
    frm->tbtnNewComputer->trigger();
    EXPECT_EQ(frm->fmeSegment->memAboutSegment->toPlainText(),
              QStringLiteral("Идентификатор домена: Group 0\nКоличество рабочих станций: 4"));
    // Entries 0, 1 and 2 of the speed boxes stand for 10000000, 100000000 and 1000000000. The
    // domain's speed is also carried into the boxes of rows F3 and F4.
    frm->fmeSegment->cbSegmentSpeed->setCurrentIndex(2);
    EXPECT_EQ(g0->Segment()->SegmentSpeed, 1000000000);
    EXPECT_EQ(frm->cbF3B->currentIndex(), 2);
    EXPECT_EQ(frm->cbF4C->currentIndex(), 2);

    Select(g0->Item(1));
    ASSERT_NE(frm->fmeComputer, nullptr);
    EXPECT_EQ(frm->gbItemProp->title(), QStringLiteral(" Свойства: Параметры компьютера "));
    EXPECT_EQ(frm->fmeComputer->memAboutComputer->toPlainText(),
              QStringLiteral("Идентификатор компьютера: Comp 1"));
    // The box shows traffic as a share of a fixed 10000000: 500000 gives 0.05, although the domain
    // has just been set to 1000000000. Backwards, 0.123 gives 1230000.
    EXPECT_DOUBLE_EQ(frm->fmeComputer->seComputerSpeed->value(), 0.05);
    frm->fmeComputer->seComputerSpeed->setValue(0.123);
    EXPECT_EQ(g0->Item(1)->Computer()->Traffic, 1230000);
    frm->tbtnDelComputer->trigger();
    EXPECT_EQ(g0->Count(), 3);
    // Comp 2 has moved up to index 1.
    EXPECT_EQ(model.tvNet.Selected(), g0->Item(1));  // the next computer
    // Frames of earlier selections must be gone from the group box, not merely hidden.
    EXPECT_EQ(frm->gbItemProp->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    frm->fmeDomain = nullptr;
    Select(root);
    frm->fmeDomain->cbNetworkSpeed->setCurrentIndex(1);
    EXPECT_EQ(model.NetworkSpeed, 100000000);
    EXPECT_EQ(frm->lblF6B->text(), QStringLiteral("100 МБит/c"));
    frm->reject();  // closing frees the frame
    EXPECT_EQ(frm->fmeDomain, nullptr);
}

TEST_F(NetModelWindowTest, shouldComputeAndStoreWorksheetRows)
{
    Select(g0);
    Type(frm->ceF1A, "0.1");
    // Row F1 multiplies: 0.1 of 100 gives 10.00.
    frm->cbF1B->setCurrentIndex(1);
    EXPECT_EQ(frm->lblF1->text(), QStringLiteral("10.00 МБ/c"));
    Type(frm->ceF3A, "2.5");
    // Row F3 divides by the chosen speed: 2.5 / 10 = 0.25.
    frm->cbF3B->setCurrentIndex(0);
    EXPECT_EQ(frm->lblF3->text(), QStringLiteral("0.25"));
    Type(frm->ceF2A, "3");
    Type(frm->ceF2B, "4");
    Type(frm->ceF2C, "0.5");
    // Row F2 is the product of its three edits: 3 * 4 * 0.5 = 6.00.
    EXPECT_EQ(frm->lblF2->text(), QStringLiteral("6.00 МБ/c"));
    Type(frm->ceF4A, "7");
    Type(frm->ceF4B, "0.5");
    // Row F4 is the product over the speed in cbF4C: 7 * 0.5 / 10 = 0.35.
    EXPECT_EQ(frm->lblF4->text(), QStringLiteral("0.35"));
    const TtvSegment& s = *g0->Segment();
    EXPECT_EQ(s.F1A, static_cast<long double>(0.1));  // read from the edit as a double
    EXPECT_EQ(s.F3A, 2.5L);
    EXPECT_EQ(s.F2A, 3);
    EXPECT_EQ(s.F2B, 4);
    EXPECT_EQ(s.F4A, 7);
    EXPECT_EQ(s.F4B, 0.5L);

    // F5 and F6 go into every domain.
    TNetNode* g1 = model.AddDomain(root, 0);
    // Set in the model after the window was filled, so row F6 has to read the current speed when
    // it computes.
    model.NetworkSpeed = 100000000;
    Type(frm->ceF5A, "40");
    Type(frm->ceF6A, "20");
    // Row F5 halves its value, 40 / 2 = 20.00, and row F6 divides by the network speed, 20 / 100 =
    // 0.20.
    EXPECT_EQ(frm->lblF5->text(), QStringLiteral("20.00 МБ/c"));
    EXPECT_EQ(frm->lblF6->text(), QStringLiteral("0.20"));
    EXPECT_EQ(g1->Segment()->F5A, 40.0L);
    EXPECT_EQ(g1->Segment()->F6A, 20.0L);
    // Rows F1 to F4 belong to the selected domain, so the values typed for g0 must not reach g1.
    EXPECT_EQ(g1->Segment()->F1A, 0.0L);

    // With a domain selected, changing cbF1B stores F1A again.
    g0->Segment()->F1A = 9;
    frm->cbF1B->setCurrentIndex(2);
    EXPECT_EQ(g0->Segment()->F1A, static_cast<long double>(0.1));
    EXPECT_EQ(frm->lblF1->text(), QStringLiteral("100.00 МБ/c"));

    // Selecting the new domain fills its zeros and writes them into every domain.
    Select(g1);
    // The edits have fixed formats: three decimals for F1A, whole numbers for F2A, two decimals
    // for F5A.
    EXPECT_EQ(frm->ceF1A->text(), QStringLiteral("0.000"));
    EXPECT_EQ(frm->ceF2A->text(), QStringLiteral("0"));
    EXPECT_EQ(frm->ceF5A->text(), QStringLiteral("40.00"));
    // Going back shows g0's own F1A and F4B, so the visit to g1 did not overwrite them.
    Select(g0);
    EXPECT_EQ(frm->ceF1A->text(), QStringLiteral("0.100"));
    EXPECT_EQ(frm->ceF4B->text(), QStringLiteral("0.500"));

    // With the root selected, F1 to F4 are shown and stored nowhere.
    Select(root);
    Type(frm->ceF1A, "0.7");
    Type(frm->ceF3A, "1");
    Type(frm->ceF4A, "9");
    // The box still stands on its third entry, so the label shows 0.7 * 1000 = 700.00 even though
    // no domain takes the value.
    EXPECT_EQ(frm->lblF1->text(), QStringLiteral("700.00 МБ/c"));  // cbF1B on 1 Gbit/s
    for (TNetNode* d : model.Domains()) {
        EXPECT_NE(d->Segment()->F1A, 0.7L);
        EXPECT_NE(d->Segment()->F3A, 1.0L);
        EXPECT_NE(d->Segment()->F4A, 9);
    }
}

TEST_F(NetModelWindowTest, shouldMarkWithCtrlClickAndMoveThroughPopup)
{
    QTreeView* tv = frm->tvNet;
    // A fixed size makes sure the rows are laid out inside the viewport, so that the centres
    // computed next can be clicked.
    tv->resize(300, 400);
    const QRect r = tv->visualRect(model.tvNet.IndexOf(g0->Item(1)));
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
    EXPECT_TRUE(g0->Item(1)->Computer()->Marked);
    EXPECT_EQ(g0->Item(1)->ImageIndex, 3);
    // The same click on a domain must not give it a computer payload or a mark.
    const QRect rd = tv->visualRect(model.tvNet.IndexOf(g0));
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, Qt::ControlModifier, rd.center());
    EXPECT_FALSE(g0->HasPayload() && g0->Computer());

    model.AddDomain(root, 0);
    // Called directly, as a popup menu would run its own event loop.
    frm->BuildMoveMenu();
    QStringList items;
    for (QAction* a : frm->mnuMoveComputers->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"Новый домен", "-", "Group 0", "Group 1"}));
    Select(g0->Item(2));
    // Action 3 is Group 1: the new-domain entry and the separator take 0 and 1, Group 0 takes 2.
    // The selected Comp 2 lands ahead of the marked Comp 1.
    frm->mnuMoveComputers->actions().at(3)->trigger();
    EXPECT_EQ(TreeLines(model),
              (QStringList{"Иванов", "  Group 0", "    Comp 0", "  Group 1", "    Comp 2", "    Comp 1"}));
    // A rebuild has to clear the old entries first, or the count would grow past 4.
    frm->BuildMoveMenu();  // rebuilt on each opening
    EXPECT_EQ(frm->mnuMoveComputers->actions().size(), 4);
}

TEST_F(NetModelWindowTest, shouldRenameInPlaceWithCyrillicText)
{
    QTreeView* tv = frm->tvNet;
    Select(g0);
    tv->edit(model.tvNet.IndexOf(g0));
    // The in-place editor is created as a child of the view, which is how it can be found here.
    auto* editor = tv->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    for (QChar ch : QStringLiteral("Бух€")) {  // the euro sign has a byte in 1251
        // The key events carry the character as text with an unknown key code, because QTest's
        // plain key clicks are meant for Latin characters.
        QTest::sendKeyEvent(QTest::KeyAction::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // A Chinese character, which has no place in code page 1251. Names are stored with one byte
    // per character, so the editor has to refuse what could not be saved.
    QTest::sendKeyEvent(QTest::KeyAction::Click, editor, Qt::Key_unknown, QString(QChar(0x4E2D)),
                        Qt::NoModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("Бух€"));  // a character without a byte is refused
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits the editor through a queued call
    EXPECT_EQ(g0->Text, QStringLiteral("Бух€"));
}

TEST_F(NetModelWindowTest, shouldRunCheckAndCommandsThroughOwnerCallbacks)
{
    for (int i = 0; i < 5; ++i)
        model.AddComputer(g0);  // 8 computers at 0.05: overloaded
    // Eight computers at 0.05 make 0.4, above the limit of 0.35. The window hands the lines to its
    // owner in one call and shows nothing itself.
    frm->tbtnCheckModel->trigger();
    ASSERT_EQ(checkLines.size(), 1u);
    EXPECT_EQ(
        checkLines[0],
        QStringList{QStringLiteral("• Домен \"Group 0\" перегружен. Требуется реструктуризация сети.")});
    // Unset callbacks leave their commands disabled.
    EXPECT_FALSE(frm->tbtnAbout->isEnabled() || frm->mnuAbout->isEnabled());
    EXPECT_FALSE(frm->tbtnTaskDescript->isEnabled());
    EXPECT_FALSE(frm->tbtnMovComputer->isVisible());

    std::vector<std::pair<QString, QString>> docs;
    int about = 0;
    // Leaves ShowCheckLines unset, the opposite of the fixture's setup, so here the check is the
    // disabled command.
    TNetModelSetup full;
    full.ShowDocument = [&](const QString& suffix, const QString& file) { docs.emplace_back(suffix, file); };
    full.ShowAbout = [&] { ++about; };
    // A second window on the same model. It is declared after docs and about, which its callbacks
    // refer to, and so goes away before them.
    TfrmNetModel other(model, full);
    EXPECT_FALSE(other.tbtnCheckModel->isEnabled());
    other.tbtnTaskDescript->trigger();
    other.tbtnCalcDescript->trigger();
    other.tbtnPhysCalc->trigger();
    // The toolbar button and the menu entry N4 lead to the same document, so guide.rtf appears
    // twice in the list.
    other.tbtnHelp->trigger();
    other.N4->trigger();
    other.mnuAbout->trigger();
    EXPECT_EQ(docs, (std::vector<std::pair<QString, QString>>{{": текст задания", "task.rtf"},
                                                              {": расчетные данные", "calc.rtf"},
                                                              {": расчетные данные", "fcalc.rtf"},
                                                              {": справка", "guide.rtf"},
                                                              {": справка", "guide.rtf"}}));
    EXPECT_EQ(about, 1);
    EXPECT_EQ(other.tbtnCalcDescript->toolTip(),
              QStringLiteral("Логическое проектирование.\nПорядок расчета."));
    // N7 starts checked, so one toggle switches the toolbar off. isHidden is asked because this
    // window is never shown and isVisible would be false in any case.
    other.N7->toggle();
    EXPECT_FALSE(other.N7->isChecked());
    EXPECT_TRUE(other.tbRightMenu->isHidden());
}

TEST_F(NetModelWindowTest, shouldShowTheNetworkValuesTheModelHoldsAndKeepThemWithTheRootSelected)
{
    // A model as a file gives it: F5 and F6 in every domain, nothing changed yet.
    model.AddDomain(root, 0);
    // Written straight into the segments, past the worksheet, so the edits do not know these
    // values yet.
    for (TNetNode* d : model.Domains()) {
        d->Segment()->F5A = 3.8L;
        d->Segment()->F6A = 1.9L;
    }
    model.SetModified(false);
    // Compares exactly on purpose. An edit is read as a double, so where long double is wider, a
    // write-back of "3.80" would no longer equal 3.8L. Equality thus shows that showing the values
    // stored nothing.
    auto expectNetwork = [this](long double f5, long double f6) {
        for (TNetNode* d : model.Domains()) {
            EXPECT_EQ(d->Segment()->F5A, f5) << d->Text.toStdString();
            EXPECT_EQ(d->Segment()->F6A, f6) << d->Text.toStdString();
        }
    };
    // The window opens again with the root selected; the tree gets the focus.
    frm->FormShow();
    frm->tvNetEnter();
    ASSERT_NE(frm->fmeDomain, nullptr);
    expectNetwork(3.8L, 1.9L);
    EXPECT_EQ(frm->ceF5A->text(), QStringLiteral("3.80"));
    EXPECT_EQ(frm->ceF6A->text(), QStringLiteral("1.90"));
    // 3.8 / 2 = 1.90 for row F5, and 1.9 / 10 = 0.19 for row F6 at the default network speed.
    EXPECT_EQ(frm->lblF5->text(), QStringLiteral("1.90 МБ/c"));
    EXPECT_EQ(frm->lblF6->text(), QStringLiteral("0.19"));
    EXPECT_FALSE(model.Modified());

    // The student's own edit still goes into every domain.
    Type(frm->ceF5A, "5");
    // Typing in F5 leaves F6 at its exact stored value.
    expectNetwork(5.0L, 1.9L);
    EXPECT_TRUE(model.Modified());

    // A model opened in the window brings its own values to the edits.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("m.NNM"));
    ASSERT_TRUE(SaveModelToFile(model, file).ok);
    // Typed after the save, so the model and the file now disagree and the load has to win.
    Type(frm->ceF5A, "7");
    Type(frm->ceF6A, "8");
    ui->answerFile(file);
    frm->mnuOpenProject->trigger();
    // The load replaced the tree, so the fixture's root pointer can no longer be used.
    Select(model.Root());
    expectNetwork(5.0L, 1.9L);
    EXPECT_EQ(frm->ceF5A->text(), QStringLiteral("5.00"));
}

TEST_F(NetModelWindowTest, shouldCountThePropertyFramesEditsAsChangesOfTheModel)
{
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"network speed",
         [this] {
             Select(root);
             frm->fmeDomain->cbNetworkSpeed->setCurrentIndex(2);
         }},
        {"domain speed",
         [this] {
             Select(g0);
             frm->fmeSegment->cbSegmentSpeed->setCurrentIndex(1);
         }},
        {"computer traffic",
         [this] {
             Select(g0->Item(0));
             frm->fmeComputer->seComputerSpeed->setValue(0.2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a computer that no case uses, so each case really changes the selection. The
        // flag is cleared after that.
        Select(g0->Item(2));
        model.SetModified(false);
        // Each case sets a value other than the current one, since Qt widgets send no change
        // signal for an equal value.
        c.act();
        EXPECT_TRUE(model.Modified());
    }
}

TEST_F(NetModelWindowTest, shouldShowModallyMaximizedWithStartSelections)
{
    // Moved off the start entry, so that ShowModal has something to reset.
    frm->cbF1B->setCurrentIndex(2);
    model.NetworkSpeed = 1000000000;
    bool seen = false;
    // The callback runs in place of the modal loop and its return value is the dialog's result.
    // The flag proves that it was called at all.
    ui->answerModal([&](QWidget* w) {
        seen = w == frm.get() && (w->windowState() & Qt::WindowMaximized) &&
               frm->cbF1B->currentIndex() == 0 && frm->lblF6B->text() == QStringLiteral("1 ГБит/c");
        return 0;
    });
    frm->ShowModal();
    EXPECT_TRUE(seen);
}

TEST_F(NetModelWindowTest, shouldSaveAndOpenModelFilesThroughDialogs)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("m.NNC"));
    ui->answerFile(file);
    frm->mnuSaveProject->trigger();
    ASSERT_EQ(ui->fileRequests.size(), 1u);
    EXPECT_EQ(ui->fileRequests[0].caption, QStringLiteral("Сохранить рассчет"));
    EXPECT_EQ(ui->fileRequests[0].filter, QStringLiteral("Рассчет сети (*.NNC)"));
    EXPECT_EQ(ui->fileRequests[0].defaultSuffix, QStringLiteral("NNC"));

    // Replaces the saved model, so that the tree found after opening can come from the file alone.
    model.BuildInitialTree(QStringLiteral("other"));
    ui->answerFile(file);
    frm->mnuOpenProject->trigger();
    // The open dialog lists the file just saved: both kinds first, then each alone.
    const QStringList filters = ui->fileRequests[1].filter.split(QStringLiteral(";;"));
    ASSERT_EQ(filters.size(), 3);
    // Takes the wildcards out of a filter such as "Name (*.A *.B)": the part after the bracket,
    // without the closing one, split at spaces.
    const auto patterns = [](const QString& filter) {
        return filter.section(u'(', 1).chopped(1).split(u' ');
    };
    EXPECT_TRUE(QDir::match(patterns(filters[0]), QStringLiteral("m.NNC")));
    EXPECT_TRUE(QDir::match(patterns(filters[0]), QStringLiteral("m.NNM")));
    EXPECT_TRUE(filters[1].startsWith(QStringLiteral("Рассчет сети (*.NNC")));
    EXPECT_FALSE(QDir::match(patterns(filters[1]), QStringLiteral("m.NNM")));
    EXPECT_TRUE(filters[2].startsWith(QStringLiteral("Модель сети (*.NNM")));
    EXPECT_FALSE(QDir::match(patterns(filters[2]), QStringLiteral("m.NNC")));
    EXPECT_EQ(TreeLines(model),
              (QStringList{"Иванов", "  Group 0", "    Comp 0", "    Comp 1", "    Comp 2"}));
    EXPECT_TRUE(frm->tvNet->isEnabled());
    // A loaded tree has to be opened up in the view as well, not just in the model's nodes.
    EXPECT_TRUE(frm->tvNet->isExpanded(model.tvNet.IndexOf(model.Root()->Item(0))));

    // A cut file: the nodes read so far, the platform's read error, the tree usable again.
    QFile f(file);
    // ReadWrite keeps the contents, whereas WriteOnly alone would empty the file.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Keeps the variant, the root, the domain and 10 of the 36 bytes of the first computer record.
    f.resize(4 + 22 + 108 + 10);
    f.close();
    // Both answers are queued before the trigger, because the file dialog and the message box come
    // up within that one call.
    ui->answerFile(file);
    ui->answerMessage(mbOK);
    frm->mnuOpenProject->trigger();
    EXPECT_EQ(ui->messageTexts(), QStringList{QStringLiteral("Stream read error")});
    EXPECT_EQ(TreeLines(model), (QStringList{"Иванов", "  Group 0"}));
    EXPECT_TRUE(frm->tvNet->isEnabled());

    ui->answerFile(std::nullopt);  // cancelled: nothing happens
    frm->mnuOpenProject->trigger();
    EXPECT_EQ(TreeLines(model), (QStringList{"Иванов", "  Group 0"}));
}

TEST_F(NetModelWindowTest, shouldShowTaskVariantInGrid)
{
    TShippedCatalogue cat;
    model.TaskTable = &cat.dm->tblTask;
    model.LoadTaskVariant(4);
    // An unknown variant leaves the grid on the record loaded before it.
    model.LoadTaskVariant(999);
    // Row 0 of the widget is row 1 of the model's grid, whose row 0 supplies the header.
    EXPECT_EQ(frm->sgTask->item(0, 0)->text(), QStringLiteral("4"));
    EXPECT_EQ(frm->sgTask->horizontalHeaderItem(0)->text(), QStringLiteral("Вариант"));
    EXPECT_EQ(frm->sgTask->item(0, 5)->text(), QStringLiteral("0.030"));
}

}  // namespace
}  // namespace qvx::test

namespace qvx::test {
namespace {

TEST_F(NetModelWindowTest, shouldUndoAndRedoEveryChangeOfTheDesignWithItsOwnHistory)
{
    EXPECT_TRUE(frm->actUndo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    EXPECT_TRUE(frm->actRedo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    EXPECT_TRUE(frm->actRedo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    // The seeded tree is the saved state; the window syncs its history as it opens.
    model.SetModified(false);
    // Has to follow SetModified(false): the state synced here is the one that undo later reports
    // as unmodified.
    frm->History().Sync();
    EXPECT_FALSE(frm->actUndo->isEnabled());
    const QByteArray start = TLogicalHistory::Snapshot(model);

    // Add, rename (as typed in the view), move, delete, a worksheet value.
    std::vector<QByteArray> states{start};
    // Called after each change, so that states[i] is the design after i changes and states[0] the
    // start.
    auto record = [&] { states.push_back(TLogicalHistory::Snapshot(model)); };
    frm->tbtnNewGroup->trigger();
    record();
    TNetNode* g1 = root->Item(1);
    model.tvNet.setData(model.tvNet.IndexOf(g1), QStringLiteral("Бухгалтерия"), Qt::EditRole);
    record();
    Select(g0->Item(0));
    // Called on the model and not through a window command. The history has to follow the model's
    // notices, whatever causes the change.
    model.MoveComputers(g1);
    record();
    model.DeleteComputer(g0->Item(0));
    record();
    Select(g1);
    frm->tbtnNewComputer->trigger();
    record();
    model.DeleteDomain(g1);
    record();
    Select(root);
    // A single digit: the edit held 0, so clearing it alters nothing and the key makes one change.
    // A longer number would pass through several stored values.
    Type(frm->ceF5A, QStringLiteral("7"));
    record();
    // Seven changes make eight states. Moving a computer or deleting a domain with its contents is
    // one step each.
    ASSERT_EQ(frm->History().Stack().StepCount(), int(states.size()) - 1) << "one step per change";
    EXPECT_TRUE(model.Modified());

    // The test i-- > 0 compares before it decrements, so the body sees 6 down to 0 and the
    // unsigned index never wraps inside it.
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        ASSERT_TRUE(frm->actUndo->isEnabled());
        frm->actUndo->trigger();
        EXPECT_EQ(TLogicalHistory::Snapshot(model), states[i]) << "undo to " << i;
        // Just the first state is unmodified, so undoing all the way back clears the flag again.
        EXPECT_EQ(model.Modified(), i != 0);
    }
    EXPECT_FALSE(frm->actUndo->isEnabled());
    // Redo has to bring back the same bytes in the same order, although each restore may give the
    // tree new nodes.
    for (std::size_t i = 1; i < states.size(); ++i) {
        frm->actRedo->trigger();
        EXPECT_EQ(TLogicalHistory::Snapshot(model), states[i]) << "redo to " << i;
    }
    EXPECT_FALSE(frm->actRedo->isEnabled());
    EXPECT_TRUE(model.Modified());
}

}  // namespace
}  // namespace qvx::test
