// The main window's rules with a desktop alone, no window: the placing tools,
// placing figures and links, the desktop's events and the close question.

#include "ScriptedUiServices.h"
#include "TestAnalysisHooks.h"

#include "drawing/CableColors.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/Colors.h"
#include "platform/Surface.h"
#include "workbench/WorkbenchController.h"

#include <gtest/gtest.h>
#include <optional>

namespace qvx {
namespace {

using test::ScopedScriptedUi;
using Tool = TPlacingTool;

// The numbers differ from the 10 and 0 a computer has when no defaults are given, so 30000000 and
// 1234 in a placed computer can only have come through this interface.
class TFixedDefaults final : public IPlacingDefaults {
public:
    std::int32_t DefComputerTraffic() const override { return 30000000; }
    std::int32_t OptionMinTraffic() const override { return 1234; }
};

class WorkbenchControllerTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: ctl goes before the hooks and the desktop it was
    // given, and the desktop goes before its sheet. Keep this order when adding a member.
    ScopedScriptedUi ui;
    TSurface sheet;
    std::unique_ptr<TDrawingDesktop> desktop;
    test::TTestAnalysisHooks hooks;
    std::unique_ptr<TWorkbenchController> ctl;

    WorkbenchControllerTest() { reset(); }
    // Starts a round with an empty desktop and a new controller on the same sheet, so one test can
    // run a whole table of cases. Without an argument the controller gets no source of defaults.
    // The hooks object is kept, so a handler set in an earlier round stays until the test replaces
    // it.
    void reset(std::shared_ptr<IPlacingDefaults> defaults = {})
    {
        // The controller holds a reference to the desktop and takes its handlers off it when it
        // goes, so it must be destroyed while the desktop still exists.
        ctl.reset();
        desktop.reset();
        sheet.SetSize(1200, 1200);
        desktop = std::make_unique<TDrawingDesktop>(&sheet);
        ctl = std::make_unique<TWorkbenchController>(*desktop, std::move(defaults));
        // The new controller knows nothing of the hooks until they are handed over again.
        ctl->SetAnalysis(&hooks);
    }
    // The events go to the sheet and not to the controller, so a test also covers the way from the
    // sheet through the desktop's events to the controller's rules.
    void click(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        sheet.MouseDown(Qt::LeftButton, mods, x, y);
        sheet.MouseUp(Qt::LeftButton, mods, x, y);
    }
    // The move stops halfway before it reaches the end, as a real pull would: from (120, 100) to
    // (280, 100) it passes (200, 100). The button is released exactly where the last move ended.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        sheet.MouseDown(Qt::LeftButton, mods, from.x(), from.y());
        sheet.MouseMove(mods, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        sheet.MouseMove(mods, to.x(), to.y());
        sheet.MouseUp(Qt::LeftButton, mods, to.x(), to.y());
    }
    // Two computers 200 px apart, placed with Shift, then the link tool down.
    void twoComputersAndTheLinkTool()
    {
        // Shift is what lets one press of the tool serve both clicks; after a plain click the tool
        // would be back at design and the second computer would not appear. The centres are at x
        // 100 and 300, so a pull from 120 to 280 starts and ends 20 px inside of them.
        ctl->tbtnDesignClick(Tool::NewComputer);
        click(100, 100, Qt::ShiftModifier);
        click(300, 100, Qt::ShiftModifier);
        ctl->tbtnDesignClick(Tool::NewLink);
    }
};

TEST_F(WorkbenchControllerTest, shouldKeepAtMostOneToolDown)
{
    struct Case {
        const char* name;
        std::vector<Tool> clicks;
        // Empty means that no tool is down. The desktop's mode is checked apart from it, because
        // raising a tool leaves the mode of that tool in force.
        std::optional<Tool> down;
        std::uint8_t mode;
    };
    const std::vector<Case> cases = {
        {"at start", {}, Tool::Design, TDrawingDesktop::kDesignMode},
        {"placing tool", {Tool::NewComputer}, Tool::NewComputer, TDrawingDesktop::kPlacingMode},
        {"another tool", {Tool::NewHub, Tool::NewSwitch}, Tool::NewSwitch, TDrawingDesktop::kPlacingMode},
        {"same tool twice raises it",
         {Tool::NewLink, Tool::NewLink},
         std::nullopt,
         TDrawingDesktop::kPlacingMode},
        {"design while down raises it", {Tool::Design}, std::nullopt, TDrawingDesktop::kDesignMode},
        {"back to design", {Tool::NewComputer, Tool::Design}, Tool::Design, TDrawingDesktop::kDesignMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        int changes = 0;
        // Set after the reset, so only the clicks of the case are counted.
        ctl->SetToolsChanged([&] { ++changes; });
        for (Tool t : c.clicks)
            ctl->tbtnDesignClick(t);
        EXPECT_EQ(ctl->DownTool(), c.down);
        EXPECT_EQ(desktop->CreateMode(), c.mode);
        // Each click reports one change, also the one that raises a tool: two clicks on the link
        // tool give 2, and the case without clicks gives 0.
        EXPECT_EQ(changes, int(c.clicks.size()));
    }
}

TEST_F(WorkbenchControllerTest, shouldPlaceTheKindOfTheToolCentredOnTheClick)
{
    struct Case {
        Tool tool;
        const char* kind;
        QString caption;
    };
    const std::vector<Case> cases = {
        {Tool::NewComputer, "computer", "Comp0"},
        {Tool::NewHub, "hub", "Hub0"},
        {Tool::NewSwitch, "switch", "Sw0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new desktop for each tool, so the figure just placed is the only one and can be taken
        // by index 0.
        reset(std::make_shared<TFixedDefaults>());
        int rebuilt = 0;
        int notices = 0;
        std::vector<std::pair<TFlowchart*, const TFlowline*>> hinted;
        // The rebuild that the creation announces meets the finished figure:
        // on the sheet, centred on the click, its hint given, its traffic set.
        hooks.Rebuild = [&] {
            ++rebuilt;
            const auto made = desktop->Figures();
            // A failed ASSERT leaves only this lambda and the test goes on, so the number of
            // figures is asserted again after the click.
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0]->Parent(), &sheet);
            EXPECT_EQ(made[0]->Bounds().topLeft(),
                      QPoint(200 - made[0]->Width() / 2, 150 - made[0]->Height() / 2));
            EXPECT_EQ(hinted.size(), 1u);
            if (auto* computer = dynamic_cast<TComputer*>(made[0])) {
                EXPECT_EQ(computer->Traffic, 30000000);
            }
        };
        ctl->SetHideStartNotice([&] { ++notices; });
        hooks.Hint = [&](TFlowchart& f, const TFlowline* except) {
            // The hint is asked for once the figure is already on the sheet, and the check of
            // hinted in the rebuild above shows that it comes before the rebuild.
            EXPECT_EQ(f.Parent(), &sheet);
            hinted.emplace_back(&f, except);
        };
        ctl->tbtnDesignClick(c.tool);
        click(200, 150);

        const auto figures = desktop->Figures();
        ASSERT_EQ(figures.size(), 1u);
        TFlowchart* f = figures[0];
        EXPECT_EQ(dynamic_cast<TComputer*>(f) != nullptr, c.tool == Tool::NewComputer);
        EXPECT_EQ(dynamic_cast<THub*>(f) != nullptr, c.tool == Tool::NewHub);
        EXPECT_EQ(dynamic_cast<TSwitch*>(f) != nullptr, c.tool == Tool::NewSwitch);
        // Half the size is taken off the click in whole pixels: a figure of 40 by 31 would have
        // its corner at (180, 135), the odd pixel falling to the right or bottom.
        EXPECT_EQ(f->Bounds().topLeft(), QPoint(200 - f->Width() / 2, 150 - f->Height() / 2));
        EXPECT_EQ(f->Caption(), c.caption);
        if (auto* computer = dynamic_cast<TComputer*>(f)) {
            EXPECT_EQ(computer->Traffic, 30000000);
            EXPECT_EQ(computer->MinTraffic, 1234);
        }
        // Exactly one hint, and with no link to leave out, since nothing is being deleted.
        EXPECT_EQ(hinted, (std::vector<std::pair<TFlowchart*, const TFlowline*>>{{f, nullptr}}));
        EXPECT_EQ(rebuilt, 1);
        EXPECT_EQ(notices, 1);
        EXPECT_TRUE(desktop->Modified());
        // Without Shift the tool goes back to design.
        EXPECT_EQ(ctl->DownTool(), Tool::Design);
        EXPECT_EQ(desktop->CreateMode(), TDrawingDesktop::kDesignMode);
    }
}

TEST_F(WorkbenchControllerTest, shouldGiveANewComputerTheValuesAtCreationWithoutSources)
{
    ctl->tbtnDesignClick(Tool::NewComputer);
    click(100, 100);
    auto* computer = dynamic_cast<TComputer*>(desktop->Figures().at(0));
    ASSERT_NE(computer, nullptr);
    // With no source of defaults the controller must leave the computer's own starting values as
    // they are.
    EXPECT_EQ(computer->Traffic, 10);
    EXPECT_EQ(computer->MinTraffic, 0);
}

TEST_F(WorkbenchControllerTest, shouldPlaceInARowWhileShiftIsHeldAndNothingWithNoToolDown)
{
    ctl->tbtnDesignClick(Tool::NewHub);
    click(100, 100, Qt::ShiftModifier);
    click(110, 110, Qt::ShiftModifier);  // over the first: the click still reaches the desktop
    click(300, 100, Qt::ShiftModifier);
    EXPECT_EQ(desktop->Figures().size(), 3u);
    EXPECT_EQ(ctl->DownTool(), Tool::NewHub);
    // The modifiers of the last click are kept after the button is released.
    EXPECT_EQ(ctl->LastClickShift(), Qt::ShiftModifier);

    ctl->tbtnDesignClick(Tool::NewHub);  // raised: placing mode with no tool down
    ASSERT_EQ(desktop->CreateMode(), TDrawingDesktop::kPlacingMode);
    // The mode alone places nothing: with no tool down there is no kind to create, so the count
    // stays at 3.
    click(500, 100);
    EXPECT_EQ(desktop->Figures().size(), 3u);

    ctl->tbtnDesignClick(Tool::Design);
    click(700, 300);
    EXPECT_EQ(desktop->Figures().size(), 3u);
}

TEST_F(WorkbenchControllerTest, shouldLeaveNewFiguresAloneWhileAProjectIsRead)
{
    int rebuilt = 0;
    hooks.Rebuild = [&] { ++rebuilt; };
    ctl->tbtnDesignClick(Tool::NewComputer);
    {
        // The loading state lasts as long as this object, so the braces end it before the checks
        // below.
        TLabSession::TLoadingScope loading(ctl->Session());
        EXPECT_TRUE(ctl->Session().LoadingProject());
        click(100, 100);
    }
    EXPECT_FALSE(ctl->Session().LoadingProject());
    EXPECT_EQ(desktop->Figures().size(), 1u);
    EXPECT_EQ(rebuilt, 0);
    // The click had no Shift, yet the tool stays down: during loading the steps that follow a
    // creation, the return to design among them, are skipped while the figure itself is still
    // made.
    EXPECT_EQ(ctl->DownTool(), Tool::NewComputer);
}

TEST_F(WorkbenchControllerTest, shouldPullALinkWithTheDefaultCableOfItsKind)
{
    // Kinds 0..5 take their colour; a kind beyond keeps the link's black.
    for (int kind = 0; kind <= 6; ++kind) {
        SCOPED_TRACE(kind);
        reset();
        // Set before the pull, because the link takes these values when it is created. The reset
        // has given a new controller, so the previous kind does not linger.
        ctl->LinkDefaults().Set(12.5, TCableKind(kind), 3);
        twoComputersAndTheLinkTool();
        drag({120, 100}, {280, 100});

        ASSERT_EQ(desktop->Links().size(), 1u);
        const TFlowline* link = desktop->Links()[0];
        // The gates follow the direction of the pull: A is the figure where it began, B the one
        // where it ended.
        EXPECT_EQ(link->GateA, desktop->Figures()[0]);
        EXPECT_EQ(link->GateB, desktop->Figures()[1]);
        EXPECT_EQ(link->Length, 12.5);
        EXPECT_EQ(link->CableKind(), TCableKind(kind));
        EXPECT_EQ(link->CableMark(), 3);
        EXPECT_EQ(link->LColor(), kind <= 5 ? CableKindColor(TCableKind(kind)) : clBlack);
        EXPECT_EQ(ctl->DownTool(), Tool::Design);
    }
}

TEST_F(WorkbenchControllerTest, shouldTakeTheDefaultsFromALink)
{
    twoComputersAndTheLinkTool();
    drag({120, 100}, {280, 100});
    TFlowline* link = desktop->Links().at(0);
    link->Length = 40;
    link->SetCableKind(TCableKind::SingleModeFibre);
    link->SetCableMark(7);
    // The opposite way to the pull: here the link's present values become the defaults for the
    // links to come.
    ctl->LinkDefaults().TakeFrom(*link);
    EXPECT_EQ(ctl->LinkDefaults().Length(), 40);
    EXPECT_EQ(ctl->LinkDefaults().CableKind(), TCableKind::SingleModeFibre);
    EXPECT_EQ(ctl->LinkDefaults().CableMark(), 7);
}

TEST_F(WorkbenchControllerTest, shouldLetTheAdmissionDecideAPulledLink)
{
    struct Case {
        int errorNo;
        bool stays;
    };
    // 0 admits silently, 8 and 9 keep the link but show a message, and the other two codes stand
    // for refusals, which remove the link that was just pulled.
    for (const Case c : {Case{0, true}, Case{8, true}, Case{9, true}, Case{1, false}, Case{6, false}}) {
        SCOPED_TRACE(c.errorNo);
        reset();
        // Each round has its own script, so its list of messages starts empty and the count below
        // belongs to this code alone.
        ScopedScriptedUi script;
        int admitted = 0;
        hooks.Admit = [&](TFlowline& link, TFlowchart* a, TFlowchart* b, bool fresh) {
            ++admitted;
            // The link already has both gates when admission is asked, so the hook may rely on
            // them.
            EXPECT_EQ(link.GateA, a);
            EXPECT_EQ(link.GateB, b);
            EXPECT_TRUE(fresh);
            return c.errorNo;
        };
        twoComputersAndTheLinkTool();
        // The message comes up inside the drag, so its answer has to be waiting before the drag
        // begins.
        if (c.errorNo != 0)
            script->answerMessage(mbOK);
        drag({120, 100}, {280, 100});
        EXPECT_EQ(admitted, 1);
        EXPECT_EQ(desktop->Links().size(), c.stays ? 1u : 0u);
        // What the link says of a refusal or a replaced cable is shown:
        // a notice for 8 and 9, an error otherwise.
        ASSERT_EQ(script->messages.size(), c.errorNo != 0 ? 1u : 0u);
        if (c.errorNo != 0) {
            const bool notice = c.errorNo == 8 || c.errorNo == 9;
            EXPECT_EQ(script->messages[0].caption,
                      notice ? QStringLiteral("Уведомление") : QStringLiteral("Ошибка"));
            EXPECT_EQ(script->messages[0].icon, notice ? MsgIcon::Warning : MsgIcon::Error);
            EXPECT_EQ(script->messages[0].buttons, MsgButtons(mbOK));
            EXPECT_FALSE(script->messages[0].text.isEmpty());
        }
    }
}

TEST_F(WorkbenchControllerTest, shouldRenewTheHintsAndListsAroundALink)
{
    twoComputersAndTheLinkTool();
    drag({120, 100}, {280, 100});
    TFlowline* link = desktop->Links().at(0);
    TFlowchart* a = desktop->Figures()[0];
    TFlowchart* b = desktop->Figures()[1];

    std::vector<std::pair<TFlowchart*, const TFlowline*>> hinted;
    std::vector<bool> refreshed;
    std::vector<TDrawingItem> deleted;
    int rebuilt = 0;
    // The hooks are set only after the pull, so nothing that the making of the link caused is in
    // the lists.
    hooks.Hint = [&](TFlowchart& f, const TFlowline* except) { hinted.emplace_back(&f, except); };
    hooks.Refresh = [&](bool keepRows, const TFlowline*) { refreshed.push_back(keepRows); };
    hooks.Rebuild = [&] { ++rebuilt; };
    ctl->SetItemDeleted([&](TDrawingItem item) { deleted.push_back(item); });

    // A cable set through the link's setter.
    link->SetCableMark(2);
    EXPECT_EQ(refreshed, std::vector<bool>{false});
    EXPECT_EQ(hinted, (std::vector<std::pair<TFlowchart*, const TFlowline*>>{{a, nullptr}, {b, nullptr}}));

    // Deleting the link: the cable list is rebuilt at the question and as
    // the link goes, hints leave it out; then the domains are rebuilt.
    hinted.clear();
    refreshed.clear();
    // Makes the link the context item, to see at the end that the controller lets go of it when it
    // is deleted.
    ctl->SetContextItem(link);
    link->SetSelected(true);
    ui->answerMessage(mbYes);
    desktop->DeleteSelected();
    EXPECT_EQ(refreshed, (std::vector<bool>{false, false}));
    EXPECT_EQ(hinted, (std::vector<std::pair<TFlowchart*, const TFlowline*>>{{a, link}, {b, link}}));
    // The counter has run since before the cable mark was changed, so 1 also shows that the change
    // of mark did not rebuild the domains.
    EXPECT_EQ(rebuilt, 1);
    ASSERT_EQ(deleted.size(), 1u);
    // Only addresses are compared here and in the hints above; after the deletion the link must
    // not be read through this pointer.
    EXPECT_EQ(deleted[0].Link, link);
    EXPECT_TRUE(ctl->ContextItem().IsNone());
}

TEST_F(WorkbenchControllerTest, shouldDeleteWithTheDeleteKeyOnlyInDesignAndOnlyWhenConfirmed)
{
    ctl->tbtnDesignClick(Tool::NewComputer);
    click(100, 100);
    desktop->Figures()[0]->SetSelected(true);

    ctl->tbtnDesignClick(Tool::NewHub);  // placing: the key deletes nothing
    // Selected again after each change of tool, so that the outcome hangs on the mode and not on
    // whether the selection survived the change.
    desktop->Figures()[0]->SetSelected(true);
    ctl->FormKeyDown(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(desktop->Figures().size(), 1u);

    ctl->tbtnDesignClick(Tool::Design);
    desktop->Figures()[0]->SetSelected(true);
    ui->answerMessage(mbNo);
    ctl->FormKeyDown(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(desktop->Figures().size(), 1u);
    ui->answerMessage(mbYes);
    // The figure is not selected again after the refusal, so this also shows that answering No
    // leaves the selection as it was.
    ctl->FormKeyDown(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_TRUE(desktop->Figures().empty());
    // One question for each press in design mode; the press in placing mode asked nothing.
    EXPECT_EQ(ui->messages.size(), 2u);
}

TEST_F(WorkbenchControllerTest, shouldAskBeforeDroppingAChangedProject)
{
    struct Case {
        const char* name;
        bool modified;
        MsgButton answer;
        std::optional<bool> saved;  // none: nothing can save yet
        bool mayDrop;
    };
    const std::vector<Case> cases = {
        {"unchanged asks nothing", false, mbNone, std::nullopt, true},
        {"cancel", true, mbCancel, true, false},
        {"no drops the changes", true, mbNo, true, true},
        {"yes with nothing to save through", true, mbYes, std::nullopt, false},
        {"yes, save cancelled", true, mbYes, false, false},
        {"yes, saved", true, mbYes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        ScopedScriptedUi script;
        int saves = 0;
        // Without a value no save function is set at all, which is a different case from one that
        // is set and returns false.
        if (c.saved)
            ctl->SetSaveProject([&] {
                ++saves;
                return *c.saved;
            });
        desktop->SetModified(c.modified);
        if (c.modified)
            script->answerMessage(c.answer);
        // Starts as the opposite of the expected result, so the check fails if the query leaves
        // the variable untouched.
        bool canClose = !c.mayDrop;
        ctl->FormCloseQuery(canClose);
        EXPECT_EQ(canClose, c.mayDrop);
        ASSERT_EQ(script->messages.size(), c.modified ? 1u : 0u);
        if (c.modified) {
            const MessageRequest& q = script->messages[0];
            EXPECT_EQ(q.caption, QStringLiteral("Quorvex"));
            EXPECT_EQ(q.text, QStringLiteral("Проект Project1 был изменен. Сохранить его?"));
            EXPECT_EQ(q.icon, MsgIcon::Question);
            EXPECT_EQ(q.buttons, MsgButtons(mbYes | mbNo | mbCancel));
        }
        // Saving is tried only after Yes; Cancel and No leave the count at 0 though a save
        // function is there.
        EXPECT_EQ(saves, c.saved && c.answer == mbYes ? 1 : 0);
        // The question never clears the flag by itself, not even after No or a save that reports
        // success; this save function does not touch it either.
        EXPECT_EQ(desktop->Modified(), c.modified);
    }
}

TEST_F(WorkbenchControllerTest, shouldNameTheProjectInTheCloseQuestion)
{
    ctl->Session().SetProjectFileName(QStringLiteral("/home/st/NET07.NPR"));
    desktop->SetModified(true);
    ui->answerMessage(mbCancel);
    EXPECT_FALSE(ctl->CheckOldProject());
    // A project with a file name is named by its full path, where one without is called Project1.
    EXPECT_EQ(ui->messageTexts(), QStringList{"Проект /home/st/NET07.NPR был изменен. Сохранить его?"});
}

TEST_F(WorkbenchControllerTest, shouldLeaveTheDesktopsEventsUnhandledWhenItGoes)
{
    // The desktop outlives the controller here. A handler left behind would call into a destroyed
    // object at the next event, so each of these must be empty again.
    ctl.reset();
    EXPECT_FALSE(desktop->OnCreateFigure);
    EXPECT_FALSE(desktop->OnAfterCreateFigure);
    EXPECT_FALSE(desktop->OnAfterCreateLink);
    EXPECT_FALSE(desktop->OnDesignError);
    EXPECT_FALSE(desktop->OnMouseDown);
}

}  // namespace
}  // namespace qvx
