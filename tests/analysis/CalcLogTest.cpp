// The round-trip calculator: the node lists and their selection when the
// window opens, the pair warnings, "Calc" and its log, offscreen.

#include "ScriptedUiServices.h"
#include "TestCatalogues.h"
#include "TestDrawing.h"
#include "analysis/CalcLog.h"
#include "analysis/ui/frmLogCalc.h"
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>

namespace qvx::test {
namespace {

// Drives the round-trip calculator window with message boxes answered by a script. Each test
// builds a drawing in d, queues an answer for a box it expects, and then calls Open, whose show
// handler fills both node lists, picks a pair, clears the formula and checks the pair. The answer
// has to be queued before the action, because the box comes up while the action runs. Messages
// accumulate in ui for the length of a test, so later checks compare the full history. The last
// test uses TCalcLog directly, without the window.
const QString kTwoNodes =
    "Для вычисления двойного оборота надо выбрать 2 компьютера либо повторитель и компьютер!";
const QString kSameNode = "Вы выбрали один и тот же узел!";
const QString kOtherDomain = "Выбранные узлы находятся в разных доменах!";

struct CalcFixture : ::testing::Test {
    ScopedScriptedUi ui;
    TTestDrawing d{2000, 2000};
    // The window is bound to the desktop inside d, so d has to be declared before it; members are
    // destroyed in reverse order, which also takes the window down first.
    TfrmLogCalc w{*d.desktop};

    // The application name becomes the caption of the message boxes, which the empty drawing test
    // checks.
    CalcFixture() { QCoreApplication::setApplicationName("Quorvex"); }
    // Shows the window as the menu does and lets the show handler run.
    void Open()
    {
        w.show();
        QApplication::processEvents();
    }
    void Close()
    {
        w.hide();
        QApplication::processEvents();
    }
    // Returns the texts in list order, so one comparison covers the content, the order and the
    // count.
    QStringList Items(QComboBox* box) const
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
};

TEST_F(CalcFixture, shouldHaveItsLayout)
{
    EXPECT_EQ(w.windowTitle(), "Вычисление двойного оборота");
    EXPECT_EQ(w.minimumSize(), QSize(288, 115));
    EXPECT_EQ(w.size(), QSize(388, 172));
    EXPECT_TRUE(w.isFloating());
    EXPECT_TRUE(w.features() & QDockWidget::DockWidgetMovable);
    EXPECT_EQ(w.Label1->text(), "PDV =");
    EXPECT_TRUE(w.Label1->font().bold());
    EXPECT_EQ(w.btnCalc->text(), "Calc");
    EXPECT_EQ(w.Panel1->height(), TfrmLogCalc::kPanelHeight);
}

TEST_F(CalcFixture, shouldWarnOnAnEmptyDrawing)
{
    ui->answerMessage(mbOK);
    Open();
    EXPECT_EQ(ui->messageTexts(), QStringList{kTwoNodes});
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(ui->messages[0].caption, "Quorvex");
    EXPECT_EQ(w.cbNodeA->count(), 0);
}

TEST_F(CalcFixture, shouldSelectALoneComputerInBothBoxesAndWarnSameNode)
{
    // The switch is placed first to show that it takes no place in the list. With one node listed,
    // both boxes land on it, so the warning is about the same node and not about too few nodes.
    d.Switch("SW");
    d.Computer("PC1");
    ui->answerMessage(mbOK);
    Open();
    EXPECT_EQ(Items(w.cbNodeA), QStringList{"PC1"});  // switches are not listed
    EXPECT_EQ(w.cbNodeA->currentText(), "PC1");
    EXPECT_EQ(w.cbNodeB->currentText(), "PC1");
    EXPECT_EQ(ui->messageTexts(), QStringList{kSameNode});
}

TEST_F(CalcFixture, shouldOpenOnTheSelectedPairInComponentOrderWithoutWarning)
{
    TComputer* pc1 = d.Computer("PC1");
    TCompGroup* group = d.Figure<TCompGroup>("G1");
    THub* hub = d.Hub("HUB");
    TComputer* pc2 = d.Computer("PC2");
    d.Link(pc1, hub);
    d.Link(group, hub);
    d.Link(pc2, hub);
    // The hub is selected before the group, yet box A gets G1 and box B gets HUB: the order of the
    // components decides, not the order of selecting.
    hub->SetSelected(true);
    group->SetSelected(true);
    // Leftover text, to show that opening clears the formula.
    w.edCalcFormula->setText("old");
    Open();
    EXPECT_EQ(Items(w.cbNodeA), (QStringList{"PC1", "G1", "HUB", "PC2"}));
    EXPECT_EQ(Items(w.cbNodeB), Items(w.cbNodeA));
    EXPECT_EQ(w.cbNodeA->currentText(), "G1");
    EXPECT_EQ(w.cbNodeB->currentText(), "HUB");
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_TRUE(w.edCalcFormula->text().isEmpty());

    // Choosing the same node in the other box warns at once.
    ui->answerMessage(mbOK);
    // Index 1 is G1, which box A already shows.
    w.cbNodeB->setCurrentIndex(1);
    EXPECT_EQ(ui->messageTexts(), QStringList{kSameNode});
    // The hub with the group: one domain again, no further box.
    w.cbNodeA->setCurrentIndex(2);
    EXPECT_EQ(ui->messageTexts(), QStringList{kSameNode});
}

TEST_F(CalcFixture, shouldWarnOnDifferentDomainsAndStillLog)
{
    // The switch splits the drawing into two domains, with PC1 in one and PC2 in the other. The
    // warning does not block "Calc", which logs the pair all the same.
    TComputer* pc1 = d.Computer("PC1");
    TSwitch* sw = d.Switch("SW");
    TComputer* pc2 = d.Computer("PC2");
    d.Link(pc1, sw);
    d.Link(pc2, sw);
    ui->answerMessage(mbOK);
    Open();
    EXPECT_EQ(ui->messageTexts(), QStringList{kOtherDomain});
    w.edCalcFormula->setText("2*(10+46)");
    w.btnCalc->click();
    EXPECT_EQ(w.Log().Lines(), QStringList{"[PC1-PC2] = 2*(10+46) = 112.00"});
    ASSERT_EQ(w.lbCalcLog->count(), 1);
    EXPECT_EQ(w.lbCalcLog->item(0)->text(), "[PC1-PC2] = 2*(10+46) = 112.00");

    // A bad formula: the error box, position counted in the trimmed text; the log stays.
    ui->answerMessage(mbOK);
    // Trimmed, this is "1+", two characters long, so position 3 is just past its end, where the
    // operand is missing. Counted in the untrimmed text it would be 5.
    w.edCalcFormula->setText("  1+");
    w.btnCalc->click();
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[1].text, "Ошибка в формуле. Позиция 3.");
    EXPECT_EQ(ui->messages[1].icon, MsgIcon::Error);
    EXPECT_EQ(w.Log().Lines().size(), 1);
    EXPECT_EQ(w.lbCalcLog->count(), 1);

    // The formula is logged as typed; grouping and scientific form come from the number format.
    w.edCalcFormula->setText(" 1000000 ");
    w.btnCalc->click();
    // Two spaces stand on each side of the number: one from the log format and one as typed. The
    // group separator is asked for at run time because it depends on the user's settings.
    EXPECT_EQ(w.Log().Lines().back(), QString("[PC1-PC2] =  1000000  = 1") + UserGroupSeparator() + "000" +
                                          UserGroupSeparator() + "000.00");
}

TEST_F(CalcFixture, shouldKeepTheLogAcrossHidingAndReportHiding)
{
    TComputer* pc1 = d.Computer("PC1");
    THub* hub = d.Hub("HUB");
    d.Link(pc1, hub);
    int hidden = 0;
    w.OnHidden = [&] { ++hidden; };
    Open();
    w.edCalcFormula->setText("1+1");
    w.btnCalc->click();
    Close();
    EXPECT_EQ(hidden, 1);
    // PC3 is added while the window is hidden and has no link, so it forms a domain of its own.
    // Opening again therefore needs an answer for the domain warning.
    d.Computer("PC3");
    ui->answerMessage(mbOK);
    Open();  // the lists follow the drawing of this moment; the log stays
    EXPECT_EQ(w.cbNodeA->count(), 3);
    EXPECT_EQ(w.cbNodeB->currentText(), "PC3");
    EXPECT_EQ(ui->messageTexts(), QStringList{kOtherDomain});
    EXPECT_EQ(w.Log().Lines(), QStringList{"[PC1-HUB] = 1+1 = 2.00"});
    EXPECT_TRUE(w.edCalcFormula->text().isEmpty());
}

TEST_F(CalcFixture, shouldNotRefillWhenDockedOrUndocked)
{
    QMainWindow main;
    TComputer* pc1 = d.Computer("PC1");
    THub* hub = d.Hub("HUB");
    d.Link(pc1, hub);
    // The main window is the parent, but the dock lives on the stack. Declared after main, it is
    // destroyed first and leaves its parent, so main never tries to delete it.
    TfrmLogCalc docked(*d.desktop, &main);
    main.addDockWidget(Qt::BottomDockWidgetArea, &docked);
    int hidden = 0;
    docked.OnHidden = [&] { ++hidden; };
    main.show();
    QApplication::processEvents();
    docked.edCalcFormula->setText("typed");
    // Floating and docking make Qt hide and show the widget again. Neither may count as closing or
    // opening: a refill would clear "typed", and a reported hide would raise the counter.
    docked.setFloating(true);
    QApplication::processEvents();
    docked.setFloating(false);
    QApplication::processEvents();
    EXPECT_EQ(docked.edCalcFormula->text(), "typed");
    EXPECT_EQ(hidden, 0);
    // Removing the dock hides it, so this has to stay after the check of the counter.
    main.removeDockWidget(&docked);
}

TEST(TCalcLog, shouldTreatAFigureDeletedSinceShowingAsMissing)
{
    TTestDrawing d{2000, 2000};
    TComputer* pc1 = d.Computer("PC1");
    THub* hub = d.Hub("HUB");
    d.Link(pc1, hub);
    TCalcLog log;
    log.Refill(*d.desktop);
    EXPECT_EQ(log.CheckPair(*d.desktop), 0);
    hub->SetSelected(true);
    // There is no second Refill, so the log still holds the pair with the hub. CheckPair has to
    // notice from the desktop that the hub is gone: its result changes from 0, a good pair, to 1.
    d.desktop->DeleteSelected();
    EXPECT_EQ(log.CheckPair(*d.desktop), 1);
}

}  // namespace
}  // namespace qvx::test
