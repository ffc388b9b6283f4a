// The main window with the catalogue's windows joined: "Настройки" and the
// work area it leaves, the work area read at start-up, the hidden options
// controls and the minimum traffic of new computers, the properties dialog.

#include "ScriptedUiServices.h"
#include "TestCatalogues.h"
#include "TestSettings.h"

#include "catalogue/AdminSettings.h"
#include "catalogue/ElementOptions.h"
#include "catalogue/ui/frmChangePassword.h"
#include "catalogue/ui/frmCompBase.h"
#include "catalogue/ui/frmInputPassword.h"
#include "catalogue/ui/frmOptions.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "platform/Surface.h"
#include "platform/ui/SurfaceWidget.h"
#include "workbench/ui/WorkbenchJoin.h"
#include "workbench/ui/frmItemProperty.h"
#include "workbench/ui/frmMain.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace qvx {
namespace {

using test::ScopedScriptedUi;

// Drives the main window's catalogue commands with scripted modal answers, then checks what they
// leave on the drawing desktop, in the settings and in the element options. The fixture owns the
// dialogs and the settings; open() builds a window and joins them to it. A test queues its answers
// before it triggers the action that uses them, because the scripted lambda stands in for the
// modal loop and its return value is the dialog result. The settings outlive the window, so a
// second open() plays a restart, while the options are global and are put back by the destructor.
class MainWindowCatalogueTest : public ::testing::Test {
protected:
    test::TempSettings temp;
    test::SmallCatalogue catalogue;
    ScopedScriptedUi ui;
    // The same object goes to the password side of the editor and to the main window's setup,
    // which is how a size set in one reaches the other.
    std::shared_ptr<TAdminSettings> settings = std::make_shared<TAdminSettings>(TPasswordCost::Minimum());
    TfrmInputPassword input;
    TfrmChangePassword change;
    TfrmCompBase editor;
    TfrmItemProperty properties;
    // Built from the catalogue's data module and the global options, so the catalogue must be
    // declared above it: members are initialised in declaration order.
    TfrmOptions options{*catalogue.dm, ElementOptions()};
    std::unique_ptr<TfrmMain> frm;
    std::unique_ptr<TWorkbenchJoin> join;

    MainWindowCatalogueTest()
    {
        editor.SetDataModule(catalogue.dm.get());
        editor.SetPasswordChange(&change, settings.get());
        properties.SetDataModule(catalogue.dm.get());
    }
    ~MainWindowCatalogueTest() override
    {
        // The join and the window go first, so neither is alive when the global options change
        // below.
        join.reset();
        frm.reset();
        // The options live for the run: the next test starts from the initial ones.
        ElementOptions() = TElementOptions{};
    }
    void open()
    {
        TMainSetup setup;
        setup.Settings = settings;
        frm = std::make_unique<TfrmMain>(std::move(setup));
        TMainWindows windows;
        windows.dmComponents = catalogue.dm.get();
        windows.frmItemProperty = &properties;
        windows.frmCompBase = &editor;
        windows.frmOptions = &options;
        windows.frmInputPassword = &input;
        windows.frmChangePassword = &change;
        join = std::make_unique<TWorkbenchJoin>(*frm, std::move(windows));
    }
    QAction* action(const char* name) { return frm->findChild<QAction*>(QLatin1String(name)); }
    // The result is dereferenced unchecked, so the window must have a surface widget named Panel2.
    TSurface& sheet() { return frm->findChild<TSurfaceWidget*>(QStringLiteral("Panel2"))->Surface(); }
};

TEST_F(MainWindowCatalogueTest, shouldApplyTheWorkAreaTheEditorLeavesAndReadItAtStartUp)
{
    open();
    EXPECT_EQ(frm->DrawingDesktop1().ScrWidth(), 900);
    EXPECT_EQ(sheet().Width(), 1200);
    ASSERT_TRUE(action("miVariantBase")->isEnabled());

    // Fresh settings: the empty entry opens the editor.
    ui->answerModal([this](QWidget* w) {
        EXPECT_EQ(w, &input);
        input.btnAdmin->click();
        return input.result();
    });
    // Queued second because the password dialog comes first; the widget checks in both lambdas
    // hold that order.
    ui->answerModal([this](QWidget* w) {
        EXPECT_EQ(w, &editor);
        editor.show();
        EXPECT_EQ(editor.seFrameWidth->value(), 900);
        EXPECT_EQ(editor.seFrameHeight->value(), 600);
        editor.seFrameWidth->setValue(2500);
        // Leaving by the close box still keeps the new width, as the checks after the trigger
        // show.
        editor.close();  // the close box
        return editor.result();
    });
    action("miVariantBase")->trigger();
    EXPECT_TRUE(ui->allAnswersUsed());
    EXPECT_EQ(frm->DrawingDesktop1().ScrWidth(), 2500);
    EXPECT_EQ(frm->DrawingDesktop1().ScrHeight(), 600);
    // The frame's 2500 exceeds the 1200 sheet, so the width must grow; its height of 600 fits, so
    // 1200 stays.
    EXPECT_GT(sheet().Width(), 2500) << "the sheet holds the page frame";
    EXPECT_EQ(sheet().Height(), 1200) << "the sheet never shrinks";
    EXPECT_EQ(frm->DrawingDesktop1().Width(), sheet().Width());

    // The next start takes the size kept in the settings.
    frm.reset();
    open();
    EXPECT_EQ(frm->DrawingDesktop1().ScrWidth(), 2500);
    EXPECT_EQ(frm->DrawingDesktop1().ScrHeight(), 600);
    EXPECT_GT(sheet().Width(), 2500);

    // Cancelled at the password: nothing is shown, nothing changes.
    ui->answerModal([this](QWidget*) { return int(QDialog::Rejected); });
    action("miVariantBase")->trigger();
    // The count runs over the whole test: password and editor in the first round, then the
    // password alone. A total of 4 would mean the editor opened after the refusal.
    EXPECT_EQ(ui->modalCount, 2 + 1);
    EXPECT_EQ(frm->DrawingDesktop1().ScrWidth(), 2500);
}

TEST_F(MainWindowCatalogueTest,
       shouldReachTheOptionsOnlyThroughHiddenControlsAndPlaceComputersWithTheirMinimum)
{
    open();
    QAction* button = action("tbtnOptions");
    QAction* item = action("mnuFirstNetInfo");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(frm->findChild<QMenu*>(QStringLiteral("mnuNet"))->menuAction()->isVisible());
    // The menu is hidden as a whole, but its item stays enabled, so the command can still be
    // triggered from code.
    EXPECT_TRUE(item->isEnabled());
    // A hidden action is off in Qt; shown, the button works.
    button->setVisible(true);
    EXPECT_TRUE(button->isEnabled());
    button->setVisible(false);

    ui->answerModal([this](QWidget* w) {
        EXPECT_EQ(w, &options);
        options.show();
        options.btnApplyCompTemplate->click();  // MINTRAF 100, MAXTRAF 500
        options.BitBtn1->click();
        return options.result();
    });
    // The button is hidden again by now, yet trigger() still runs the command; the stored values
    // below come from this call.
    button->trigger();
    EXPECT_EQ(ElementOptions().OptionMinTraffic, 100);
    EXPECT_EQ(ElementOptions().OptionMaxTraffic, 500);

    // Cancel through the menu item stores nothing.
    ui->answerModal([this](QWidget*) {
        options.seMinCompTraffic->setValue(7);
        options.BitBtn2->click();
        return options.result();
    });
    item->trigger();
    EXPECT_EQ(ElementOptions().OptionMinTraffic, 100);

    frm->findChild<QToolButton*>(QStringLiteral("tbtnNewComputer"))->click();
    // Press and release go straight to the surface at one point, which makes a click without a
    // drag.
    sheet().MouseDown(Qt::LeftButton, Qt::NoModifier, 200, 200);
    sheet().MouseUp(Qt::LeftButton, Qt::NoModifier, 200, 200);
    const std::vector<TFlowchart*> figures = frm->DrawingDesktop1().Figures();
    ASSERT_EQ(figures.size(), 1u);
    // The 100 stored through the dialog reaches the new computer; the cancelled 7 does not.
    EXPECT_EQ(static_cast<TComputer*>(figures[0])->MinTraffic, 100);
}

TEST_F(MainWindowCatalogueTest, shouldShowThePropertiesOfTheContextItem)
{
    open();
    // No context item is set yet, so the call must answer false without opening a dialog; no
    // answer is queued for one.
    EXPECT_FALSE(frm->ShowItemProperties());
    TComputer* comp = frm->DrawingDesktop1().CreateFigure<TComputer>();
    frm->Controller().SetContextItem(comp);
    // Cleared after the setup, so that the final check sees a change made through the dialog and
    // not the one from creating the figure.
    frm->DrawingDesktop1().SetModified(false);
    ui->answerModal([this](QWidget* w) {
        EXPECT_EQ(w, &properties);
        properties.edLongName->setText(QStringLiteral("Server"));
        properties.btnOK->click();
        return properties.result();
    });
    EXPECT_TRUE(frm->ShowItemProperties());
    EXPECT_EQ(comp->Caption(), QStringLiteral("Server"));
    EXPECT_TRUE(frm->DrawingDesktop1().Modified());
}

TEST_F(MainWindowCatalogueTest, shouldLeaveTheCommandsOffWithoutTheirWindows)
{
    // Built without open(), so no join has connected any catalogue window to the commands.
    frm = std::make_unique<TfrmMain>();
    EXPECT_FALSE(action("miVariantBase")->isEnabled());
    EXPECT_FALSE(action("tbtnOptions")->isEnabled());
    EXPECT_FALSE(frm->ShowItemProperties());
    // Qt ignores trigger() on a disabled action, so no dialog may be counted.
    action("miVariantBase")->trigger();
    EXPECT_EQ(ui->modalCount, 0);
}

}  // namespace
}  // namespace qvx
