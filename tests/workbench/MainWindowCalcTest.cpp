// The calculator and the final report as the main window opens them.

#include "ScriptedUiServices.h"

#include "analysis/ui/frmLogCalc.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "report/ui/frmCalcReport.h"
#include "workbench/ui/WorkbenchJoin.h"
#include "workbench/ui/frmMain.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTest>

namespace qvx {
namespace {

using test::ScopedScriptedUi;

struct MainWindowCalcTest : ::testing::Test {
    ScopedScriptedUi ui;
    std::unique_ptr<TfrmMain> frm = std::make_unique<TfrmMain>();
    std::unique_ptr<TfrmCalcReport> report = std::make_unique<TfrmCalcReport>(frm.get());
    std::unique_ptr<TfrmLogCalc> calc = std::make_unique<TfrmLogCalc>(frm->DrawingDesktop1(), frm.get());
    std::unique_ptr<TWorkbenchJoin> join;

    MainWindowCalcTest()
    {
        QCoreApplication::setApplicationName("Quorvex");
        TMainWindows windows;
        windows.frmLogCalc = calc.get();
        windows.frmCalcReport = report.get();
        join = std::make_unique<TWorkbenchJoin>(*frm, std::move(windows));
    }
    QAction* action(const char* name) { return frm->findChild<QAction*>(QLatin1String(name)); }
};

TEST_F(MainWindowCalcTest, shouldToggleTheCalculatorWithTheCheckMarkFollowingIt)
{
    auto* pc1 = frm->DrawingDesktop1().CreateFigure<TComputer>();
    pc1->SetCaption("PC1");
    QAction* menu = action("mnuCalculations");
    QAction* button = action("tbtnCalcTwoRepeat");
    ASSERT_TRUE(menu && button);
    EXPECT_TRUE(menu->isEnabled() && menu->isCheckable() && button->isEnabled());
    EXPECT_FALSE(calc->isVisible());
    EXPECT_TRUE(calc->isFloating());

    ui->answerMessage(mbOK);  // one computer: the same node in both boxes
    menu->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(calc->isVisible());
    EXPECT_TRUE(menu->isChecked());
    EXPECT_EQ(ui->messageTexts(), QStringList{"Вы выбрали один и тот же узел!"});

    calc->edCalcFormula->setText("2*(10+46)");
    calc->btnCalc->click();
    button->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(calc->isVisible());
    EXPECT_FALSE(menu->isChecked());

    ui->answerMessage(mbOK);
    button->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(menu->isChecked());
    // Closed with its own close button: the mark goes, the log stays.
    calc->close();
    QApplication::processEvents();
    EXPECT_FALSE(menu->isChecked());
    EXPECT_EQ(calc->Log().Lines(), QStringList{"[PC1-PC1] = 2*(10+46) = 112.00"});
}

TEST_F(MainWindowCalcTest, shouldTakeTypedKeysInTheFormulaAsSoonAsItOpens)
{
    frm->DrawingDesktop1().CreateFigure<TComputer>()->SetCaption("PC1");
    ui->answerMessage(mbOK);  // the same node in both boxes
    frm->show();
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    action("mnuCalculations")->trigger();
    // As under a window manager that does not activate a tool window it maps:
    // the main window is still the active one when the calculator shows.
    frm->activateWindow();
    // A tool window counts as active with its owner: the application's active window is asked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == calc.get(); }, 2000));
    EXPECT_EQ(QApplication::focusWidget(), calc->edCalcFormula);
    // Keys go where the application sends them: to the focus widget of the active window.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2*56"));
    EXPECT_EQ(calc->edCalcFormula->text(), QStringLiteral("2*56"));
}

TEST_F(MainWindowCalcTest, shouldRefuseTheReportWithoutALabWorkAndPreviewItDuringOne)
{
    QAction* button = action("tbtnCalcReport");
    ASSERT_TRUE(button && button->isEnabled());
    ui->answerMessage(mbOK);
    button->trigger();
    EXPECT_EQ(ui->messageTexts(), QStringList{"Вы не сделали необходимых рассчетов!"});
    EXPECT_EQ(ui->modalCount, 0);

    frm->Controller().Session().SetStudentNames(" Петров ", "ИВТ-22");
    frm->Controller().Session().StartLabWork();
    QString title;
    ui->answerModal([&](QWidget* window) {
        title = window->windowTitle();
        EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(window), nullptr);
        return 0;
    });
    button->trigger();
    EXPECT_EQ(ui->modalCount, 1);
    EXPECT_EQ(title, "Quorvex: итоговый отчет");
}

}  // namespace
}  // namespace qvx
