// The main window's signal commands: "Показать траффик" and "Сигнал" open
// signal windows on the watched figure; deleting the figure closes them.
#include "ScriptedUiServices.h"
#include "analysis/ui/Scope.h"
#include "analysis/ui/frmShowSignal.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/Surface.h"
#include "platform/ui/SurfaceWidget.h"
#include "workbench/ContextCommands.h"
#include "workbench/ui/WorkbenchJoin.h"
#include "workbench/ui/frmMain.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QToolButton>

namespace qvx {
namespace {

using test::ScopedScriptedUi;

// Drives the main window through its own actions, buttons and sheet, and checks which signal
// windows result. The fixture builds a new main window for each test, with scripted answers for
// message boxes and modal dialogs, and leaves it without domains until plugDomains() joins the
// stub to it. The tests then create figures, select them, trigger a command and read the windows
// back by figure. An answer to an expected question is queued before the command that raises it.
class TNoDomains final : public IDomainMembers {
public:
    // Gives no members for any figure: the commands need the service to be present, and these
    // tests look at nothing it answers.
    std::vector<const TFlowchart*> MembersOfDomainOf(const TFlowchart&) const override { return {}; }
};

class SignalWindowsTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the join goes before the window it was built on, and
    // the scripted services stay in place until both are gone.
    ScopedScriptedUi ui;
    std::unique_ptr<TfrmMain> frm = std::make_unique<TfrmMain>();
    std::unique_ptr<TWorkbenchJoin> join;
    TDrawingDesktop& desktop() { return frm->DrawingDesktop1(); }
    // The domains join: from now on the signal commands open windows.
    void plugDomains()
    {
        TMainWindows windows;
        windows.DomainMembers = std::make_shared<TNoDomains>();
        join = std::make_unique<TWorkbenchJoin>(*frm, std::move(windows));
    }
    QAction* traffic() { return frm->findChild<QAction*>(QStringLiteral("tbtnShowTraffic")); }

    // Puts a figure straight on the desktop, without the placing tool. All share top 100 and size
    // 52 by 50, so callers keep them apart by x: 100, 300 and 500 give spans ending at 152, 352
    // and 552.
    template <class Kind>
    Kind* figure(const QString& caption, int x)
    {
        auto* f = desktop().CreateFigure<Kind>();
        f->SetParent(desktop().Parent());
        f->SetBounds(x, 100, 52, 50);
        f->SetCaption(caption);
        return f;
    }
    // Resets the flag on each item as well, so nothing selected by an earlier case can count in
    // the next.
    void clearSelection()
    {
        desktop().DeselectAll();
        for (TFlowchart* f : desktop().Figures())
            f->SetSelected(false);
        for (TFlowline* l : desktop().Links())
            l->SetSelected(false);
    }
    // Each item must hold a figure or a link: one without a figure is taken as a link and
    // dereferenced.
    void selectOnly(std::initializer_list<TDrawingItem> items)
    {
        clearSelection();
        for (const TDrawingItem& i : items) {
            if (i.Figure)
                i.Figure->SetSelected(true);
            else
                i.Link->SetSelected(true);
        }
    }
    // A listed widget of another type comes out as nullptr instead of being dropped, so the size
    // still counts every window and callers check the entries.
    std::vector<TfrmShowSignal*> windowsOf(const TFlowchart* f)
    {
        std::vector<TfrmShowSignal*> out;
        for (QWidget* w : frm->SignalWindows().Showing(f))
            out.push_back(qobject_cast<TfrmShowSignal*>(w));
        return out;
    }
};

TEST_F(SignalWindowsTest, shouldStayOffUntilTheDomainsArePluggedIn)
{
    ASSERT_NE(traffic(), nullptr);
    EXPECT_FALSE(traffic()->isEnabled());
    EXPECT_FALSE(frm->ContextCommands().CanShowSignal());
    plugDomains();
    EXPECT_TRUE(traffic()->isEnabled());
    EXPECT_TRUE(frm->ContextCommands().CanShowSignal());
}

TEST_F(SignalWindowsTest, shouldOpenOneWindowPerCommandAndCloseThemWithTheirFigure)
{
    plugDomains();
    TComputer* pc = figure<TComputer>(QStringLiteral("PC1"), 100);
    THub* hub = figure<THub>(QStringLiteral("Hub0"), 300);

    selectOnly({pc});
    traffic()->trigger();
    // The second window takes the context menu's path, which is handed its figure as the
    // controller's context item.
    frm->Controller().SetContextItem(pc);
    frm->ContextCommands().miShowSignalClick();
    selectOnly({hub});
    traffic()->trigger();
    EXPECT_TRUE(ui->messages.empty());

    const auto pcWindows = windowsOf(pc);
    ASSERT_EQ(pcWindows.size(), 2u);
    // The last toolbar command ran on the hub, and it leaves its figure behind as the context
    // item.
    EXPECT_EQ(frm->Controller().ContextItem(), TDrawingItem(hub));
    for (TfrmShowSignal* w : pcWindows) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Figure(), pc);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Форма сигнала на узле PC1"));
        EXPECT_EQ(w->scpSignal->Position(), 1);
    }
    // A QPointer turns null when its widget is destroyed, which tells a freed window from one that
    // is only hidden.
    QPointer<QWidget> first = pcWindows[0];
    QPointer<QWidget> second = pcWindows[1];
    QPointer<QWidget> hubWindow = windowsOf(hub).at(0);

    selectOnly({pc});
    // Deleting asks for confirmation, so the Yes must be waiting before DeleteSelected runs.
    ui->answerMessage(mbYes);
    desktop().DeleteSelected();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(hubWindow);
    // Three windows were opened and two went with PC1, which leaves the hub's.
    EXPECT_EQ(frm->SignalWindows().size(), 1u);
}

TEST_F(SignalWindowsTest, shouldFreeClosedWindowsAtTheNextOpening)
{
    plugDomains();
    TComputer* pc = figure<TComputer>(QStringLiteral("PC1"), 100);
    selectOnly({pc});
    traffic()->trigger();
    traffic()->trigger();
    QPointer<TfrmShowSignal> closed = windowsOf(pc).at(0);
    closed->Button1->click();
    // Still listed after its own close: it goes at the next cleanup.
    EXPECT_TRUE(closed);
    EXPECT_EQ(frm->SignalWindows().size(), 2u);
    // The third opening first frees the closed window and then adds its own: 2 - 1 + 1 = 2.
    traffic()->trigger();
    EXPECT_FALSE(closed);
    EXPECT_EQ(frm->SignalWindows().size(), 2u);
}

TEST_F(SignalWindowsTest, shouldWarnUnlessOneComputerOrHubIsSelected)
{
    plugDomains();
    TComputer* pc = figure<TComputer>(QStringLiteral("PC1"), 100);
    THub* hub = figure<THub>(QStringLiteral("Hub0"), 300);
    TSwitch* sw = figure<TSwitch>(QStringLiteral("Sw0"), 500);
    // The link is tied to its figures by setting both gates, with no drag on the sheet.
    auto* link = new TFlowline(desktop());
    link->GateA = pc;
    link->GateB = hub;
    const std::vector<std::pair<const char*, std::vector<TDrawingItem>>> cases = {
        {"nothing", {}},
        {"a link", {link}},
        {"two figures", {pc, hub}},
        {"a figure and a link", {pc, link}},
        {"a switch", {sw}},
    };
    for (const auto& [name, items] : cases) {
        SCOPED_TRACE(name);
        clearSelection();
        for (const TDrawingItem& i : items) {
            if (i.Figure)
                i.Figure->SetSelected(true);
            else
                i.Link->SetSelected(true);
        }
        // Each case expects exactly one message at index 0, so those of the case before must go
        // first.
        ui->messages.clear();
        ui->answerMessage(mbOK);
        traffic()->trigger();
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text,
                  QStringLiteral("Для отображения траффика надо выбрать один компьютер или один хаб!"));
        EXPECT_EQ(ui->messages[0].caption, QStringLiteral("Quorvex"));
        EXPECT_EQ(ui->messages[0].icon, MsgIcon::Warning);
    }
    EXPECT_EQ(frm->SignalWindows().size(), 0u);
}

// The print commands of the physical model sit in the main window too.
TEST_F(SignalWindowsTest, shouldPreviewTheDrawingFromTheMenuAndTheReportButton)
{
    for (const char* name : {"mnuPreview", "tbtnNetReport"}) {
        SCOPED_TRACE(name);
        bool previewed = false;
        // Runs in place of the dialog's own loop: it records whether the dialog is a print preview
        // and returns 0 as its result.
        ui->answerModal([&](QWidget* w) {
            previewed = qobject_cast<QPrintPreviewDialog*>(w) != nullptr;
            return 0;
        });
        frm->findChild<QAction*>(QLatin1String(name))->trigger();
        EXPECT_TRUE(previewed);
    }
    // Two answers were queued, one per command; a command that opened no dialog would leave one
    // over.
    EXPECT_TRUE(ui->allAnswersUsed());
}

}  // namespace
}  // namespace qvx

namespace qvx {
namespace {

TEST_F(SignalWindowsTest, shouldFollowTheirFiguresThroughUndoAndGoWithAnUndonePlacing)
{
    plugDomains();
    figure<TComputer>(QStringLiteral("Comp0"), 100);
    figure<THub>(QStringLiteral("Hub0"), 300);
    // Makes the two figures above the starting state, so the placing below is the only step and a
    // single undo empties the history.
    frm->Controller().History().Reset();
    // A third figure placed with the tool: one step.
    frm->findChild<QToolButton*>(QStringLiteral("tbtnNewComputer"))->click();
    TSurface& sheet = frm->findChild<TSurfaceWidget*>(QStringLiteral("Panel2"))->Surface();
    // The hub ends at x 352, so this point is on bare sheet. Press and release at one point place
    // the figure.
    sheet.MouseDown(Qt::LeftButton, Qt::NoModifier, 500, 125);
    sheet.MouseUp(Qt::LeftButton, Qt::NoModifier, 500, 125);
    ASSERT_EQ(desktop().Figures().size(), 3u);
    // Opened through the join by figure, so no selection is needed. Index 0 is Comp0, which the
    // undo keeps, and index 2 is the computer just placed, which it removes.
    join->miShowSignalClick(*desktop().Figures()[0]);
    join->miShowSignalClick(*desktop().Figures()[2]);
    ASSERT_EQ(frm->SignalWindows().size(), 2u);
    QAction* undo = frm->findChild<QAction*>(QStringLiteral("mnuUndo"));
    QAction* redo = frm->findChild<QAction*>(QStringLiteral("mnuRedo"));
    EXPECT_EQ(undo->text(), QStringLiteral("Отменить: размещение"));

    undo->trigger();
    ASSERT_EQ(desktop().Figures().size(), 2u);
    // The first figure's window shows the figure read back in its place.
    ASSERT_EQ(frm->SignalWindows().size(), 1u) << "the undone computer's window went";
    // Fetched again after the undo, which may have put a new object in the figure's place; a
    // pointer from before could dangle.
    TFlowchart* comp0 = desktop().Figures()[0];
    ASSERT_EQ(windowsOf(comp0).size(), 1u);
    EXPECT_EQ(windowsOf(comp0)[0]->Figure(), comp0);
    EXPECT_EQ(redo->text(), QStringLiteral("Повторить: размещение"));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("Отменить"));

    redo->trigger();
    EXPECT_EQ(desktop().Figures().size(), 3u);
    EXPECT_EQ(windowsOf(desktop().Figures()[0]).size(), 1u);
    EXPECT_FALSE(redo->isEnabled());
}

}  // namespace
}  // namespace qvx
