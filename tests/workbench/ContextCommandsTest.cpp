// The deletion question and the context-menu commands with a desktop alone:
// which menu a right click gets and what each command does to the selection.

#include "ScriptedUiServices.h"
#include "TestAnalysisHooks.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/Colors.h"
#include "platform/Surface.h"
#include "workbench/ContextCommands.h"
#include "workbench/WorkbenchController.h"

#include <gtest/gtest.h>
#include <functional>

namespace qvx {
namespace {

using test::ScopedScriptedUi;
using Tool = TPlacingTool;

// The tests drive a desktop, its controller and the menu commands on a bare surface by feeding it
// mouse events, without a main window. A test places figures and links with the tools, marks a
// selection, names a context item on the controller, calls a command and reads the result off the
// items. Context item and selection are separate inputs: the first decides whether a command
// applies and where its dialog starts, the second mostly decides what changes. Answers to dialogs
// are queued on `ui` before the command that asks, and the requests are read back from it
// afterwards.
constexpr TColor kRed = 0x0000FF;
// The low byte holds red and the high byte blue, the reverse of the usual RRGGBB, so comparisons
// with a QColor go through ColorToQColor.
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;

class ContextCommandsTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the scripted answers stay in place while the desktop,
    // controller and commands are taken down.
    ScopedScriptedUi ui;
    TSurface sheet;
    std::unique_ptr<TDrawingDesktop> desktop;
    test::TTestAnalysisHooks hooks;
    std::unique_ptr<TWorkbenchController> ctl;
    std::unique_ptr<TContextCommands> cmd;
    // What the last right click asked for.
    struct TMenuRequest {
        TDrawingItem item;
        QPoint point;
        TContextMenuKind kind;
    };
    std::vector<TMenuRequest> menus;

    // The order of construction follows the references: the desktop takes the surface, the
    // controller the desktop, the commands the controller. The hooks are handed over before any
    // figure exists, so they are there for the first edit.
    ContextCommandsTest()
    {
        sheet.SetSize(1200, 1200);
        desktop = std::make_unique<TDrawingDesktop>(&sheet);
        ctl = std::make_unique<TWorkbenchController>(*desktop);
        ctl->SetAnalysis(&hooks);
        cmd = std::make_unique<TContextCommands>(*ctl);
        ctl->SetShowContextMenu([this](TDrawingItem item, int x, int y, bool isMulti) {
            // The kind is worked out inside the callback because ContextMenuFor reads the
            // desktop's selection, which a later step of the test may change.
            menus.push_back({item, QPoint(x, y), ContextMenuFor(*desktop, item, isMulti)});
        });
    }
    ~ContextCommandsTest() override
    {
        // Taken down by hand in reverse order of construction. Left to the members' own order,
        // `hooks` and `menus`, declared after `desktop`, would be gone before it.
        cmd.reset();
        ctl.reset();
        desktop.reset();
    }

    void press(Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Down and up fall on the same point, so the surface sees a click and not a pull. Links
        // need a move in between, which join() sends itself.
        sheet.MouseDown(b, mods, p.x(), p.y());
        sheet.MouseUp(b, mods, p.x(), p.y());
    }
    void click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) { press(Qt::LeftButton, p, mods); }
    void rightClick(QPoint p) { press(Qt::RightButton, p); }

    // A figure placed with its tool, centred on p.
    TFlowchart* place(Tool tool, QPoint p)
    {
        ctl->tbtnDesignClick(tool);
        click(p);
        // Relies on a new figure being added at the end of the list. The tool is left as chosen;
        // join() is the helper that returns to the Design tool.
        return desktop->Figures().back();
    }
    // A link pulled between the centres of two figures side by side.
    TFlowline* join(TFlowchart* a, TFlowchart* b)
    {
        ctl->tbtnDesignClick(Tool::NewLink);
        // Starts 20 pixels inside a and ends 20 pixels inside b. For centres at x 100 and 300 the
        // pull runs from about 120 to 280, so b has to lie to the right of a.
        const QPoint from = a->Bounds().center() + QPoint(20, 0);
        const QPoint to = b->Bounds().center() - QPoint(20, 0);
        sheet.MouseDown(Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
        sheet.MouseMove(Qt::NoModifier, to.x(), to.y());
        sheet.MouseUp(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
        // Back to the Design tool, so that the clicks a test sends next select items instead of
        // pulling another link.
        ctl->tbtnDesignClick(Tool::Design);
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void.
        EXPECT_FALSE(desktop->Links().empty());
        return desktop->Links().back();
    }
    // A point on a straight link, away from the middle where a selected link has a handle.
    static QPoint onLink(TFlowchart* a, TFlowchart* b)
    {
        // A third of the way along: for centres at x 100 and 300 this gives 167, well short of the
        // middle at 200.
        return a->Bounds().center() + (b->Bounds().center() - a->Bounds().center()) / 3;
    }

    // Three computers in a row, A–B and B–C joined.
    struct TRow {
        TFlowchart *a, *b, *c;
        TFlowline *ab, *bc;
    };
    TRow row()
    {
        TRow r{};
        r.a = place(Tool::NewComputer, {100, 100});
        r.b = place(Tool::NewComputer, {300, 100});
        r.c = place(Tool::NewComputer, {500, 100});
        r.ab = join(r.a, r.b);
        r.bc = join(r.b, r.c);
        // Placing and joining may leave something selected; each test starts from an empty
        // selection and makes its own.
        desktop->DeselectAll();
        return r;
    }
    void select(std::initializer_list<TDrawingItem> items)
    {
        // Marks the items directly, without mouse events, after dropping the earlier selection and
        // switching multi-select on. The context item is not touched here, so a test sets it
        // separately. An entry must hold a figure or a link, because whatever is no figure is used
        // as a link.
        desktop->DeselectAll();
        desktop->SetMultiSelect(true);
        for (TDrawingItem i : items) {
            if (i.Figure)
                i.Figure->SetSelected(true);
            else
                i.Link->SetSelected(true);
        }
    }
};

TEST_F(ContextCommandsTest, shouldAskBeforeDeletingTwoFiguresAndKeepBothOnNo)
{
    TRow r = row();
    std::vector<bool> refreshed;
    hooks.Refresh = [&](bool keepRows, const TFlowline*) { refreshed.push_back(keepRows); };
    select({r.a, r.b});
    ctl->SetContextItem(r.a);
    // Cleared after the setup, so that the flag checked below can come only from the deletion.
    desktop->SetModified(false);

    ui->answerMessage(mbNo);
    desktop->DeleteSelected();
    ASSERT_EQ(ui->messages.size(), 1u);
    const MessageRequest& q = ui->messages[0];
    EXPECT_EQ(q.caption, QStringLiteral("Удаление"));
    // The number counts the selected figures, here A and B. The links that would go with them are
    // not mentioned.
    EXPECT_EQ(q.text, QStringLiteral("Вы хотите удалить 2 фигур[у,ы]?"));
    EXPECT_EQ(q.icon, MsgIcon::Question);
    EXPECT_EQ(q.buttons, MsgButtons(mbYes | mbNo));
    EXPECT_EQ(desktop->Figures().size(), 3u);
    EXPECT_EQ(desktop->Links().size(), 2u);
    EXPECT_FALSE(desktop->Modified());
    // Even a No drops the context item and refreshes the cable list once, with keepRows false,
    // although nothing was deleted.
    EXPECT_TRUE(ctl->ContextItem().IsNone());
    EXPECT_EQ(refreshed, std::vector<bool>{false});

    // Yes: both go and so do the links that ended at them.
    ui->answerMessage(mbYes);
    // Nothing is selected anew: a No leaves A and B selected, so the same call asks about them
    // again.
    desktop->DeleteSelected();
    EXPECT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(desktop->Figures(), std::vector<TFlowchart*>{r.c});
    EXPECT_TRUE(desktop->Links().empty());
    EXPECT_TRUE(desktop->Modified());
}

TEST_F(ContextCommandsTest, shouldOpenTheMenuThatFitsTheRightClick)
{
    struct Case {
        const char* name;
        // Ctrl+clicks before the right click (none: a plain right click).
        std::vector<int> ctrlClicked;  // 0 A, 1 B, 2 link A–B
        // An index into `items` and `points` below, with the same meaning as in ctrlClicked.
        int rightClicked;
        TContextMenuKind kind;
    };
    // A right click on an item that is already selected keeps the selection, hence the multi
    // menus. One link among the selected items is enough for MultiLink, whether the click lands on
    // the figure or on the link.
    const std::vector<Case> cases = {
        {"one figure", {}, 0, TContextMenuKind::Figure},
        {"one link", {}, 2, TContextMenuKind::Link},
        {"two figures", {0, 1}, 1, TContextMenuKind::MultiFigure},
        {"a figure and a link, on the figure", {0, 2}, 0, TContextMenuKind::MultiLink},
        {"a figure and a link, on the link", {0, 2}, 2, TContextMenuKind::MultiLink},
    };
    TRow r = row();
    const std::vector<TDrawingItem> items = {r.a, r.b, r.ab};
    const std::vector<QPoint> points = {r.a->Bounds().center(), r.b->Bounds().center(), onLink(r.a, r.b)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is shared by the cases, so the selection and the recorded menus of the previous
        // case have to go first.
        desktop->DeselectAll();
        menus.clear();
        for (int i : c.ctrlClicked)
            click(points[i], Qt::ControlModifier);
        rightClick(points[c.rightClicked]);
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0].kind, c.kind);
        EXPECT_EQ(menus[0].item, items[c.rightClicked]);
        // The handler gets screen coordinates, while the clicks are sent in those of the surface.
        EXPECT_EQ(menus[0].point, desktop->ClientToScreen(points[c.rightClicked]));
        EXPECT_EQ(ctl->ContextItem(), items[c.rightClicked]);
    }
}

TEST_F(ContextCommandsTest, shouldStartTheColourDialogAtTheItemsColourAndColourTheWholeSelection)
{
    TRow r = row();
    r.ab->SetLColor(kGreen);
    r.bc->SetLColor(kBlue);
    // The border is read, changed in its colour alone and set back, so that its width and the rest
    // stay as they were. A is now blue and B keeps the default.
    TPen pen = r.a->Border();
    pen.Color = kBlue;
    r.a->SetBorder(pen);
    select({r.ab, r.a, r.b});

    // From the link's menu: the dialog starts at the link's colour.
    ctl->SetContextItem(r.ab);
    // The context link is green, so the dialog starts at green; the red answer then goes to the
    // link and to both selected figures.
    ui->answerColor(ColorToQColor(kRed));
    cmd->mnuChangeColorClick();
    ASSERT_EQ(ui->colorRequests.size(), 1u);
    EXPECT_EQ(ui->colorRequests[0], ColorToQColor(kGreen));
    EXPECT_EQ(r.ab->LColor(), kRed);
    EXPECT_EQ(r.a->Border().Color, kRed);
    EXPECT_EQ(r.b->Border().Color, kRed);
    EXPECT_EQ(r.bc->LColor(), kBlue);  // not selected
    EXPECT_EQ(r.c->Border().Color, clBlack);

    // From a figure's menu: its border colour; a cancelled dialog changes nothing.
    ctl->SetContextItem(r.b);
    ui->answerColor(std::nullopt);
    cmd->mnuChangeColorClick();
    ASSERT_EQ(ui->colorRequests.size(), 2u);
    // B's border turned red in the step before, so red is where this dialog starts.
    EXPECT_EQ(ui->colorRequests[1], ColorToQColor(kRed));
    EXPECT_EQ(r.ab->LColor(), kRed);

    // The fill: from the figure's own colour, to every selected figure.
    r.a->SetColor(kGreen);
    ctl->SetContextItem(r.a);
    ui->answerColor(ColorToQColor(kBlue));
    cmd->ChangeGroundColor1Click();
    EXPECT_EQ(ui->colorRequests[2], ColorToQColor(kGreen));
    EXPECT_EQ(r.a->Color(), kBlue);
    EXPECT_EQ(r.b->Color(), kBlue);
    EXPECT_NE(r.c->Color(), kBlue);

    // No item: no dialog.
    ctl->SetContextItem({});
    // No answer is queued for these two calls; the count of three below shows that neither of them
    // asked.
    cmd->mnuChangeColorClick();
    cmd->ChangeGroundColor1Click();
    EXPECT_EQ(ui->colorRequests.size(), 3u);
}

TEST_F(ContextCommandsTest, shouldToggleAnArrowByTheMenuItemsOwnMark)
{
    TRow r = row();
    bool markA = false;
    bool markB = false;

    // The first link's menu turns arrow A on there.
    select({r.ab});
    ctl->SetContextItem(r.ab);
    // The mark is passed by reference and flipped first, false to true here; its new value is what
    // the selected links receive. The arrow a link has at that moment plays no part.
    cmd->mnuAddArrowsClick(TContextCommands::kArrowA, markA);
    EXPECT_TRUE(markA);
    EXPECT_TRUE(r.ab->ArrowA());
    EXPECT_FALSE(r.ab->ArrowB());

    // The second link's arrow A is already on: the mark, on, turns off and
    // so does that arrow.
    r.bc->SetArrowA(true);
    select({r.bc});
    ctl->SetContextItem(r.bc);
    // markA is still true from the first link's menu, so it flips to false and takes the arrow off
    // B–C. A–B is no longer selected and keeps its own.
    cmd->mnuAddArrowsClick(TContextCommands::kArrowA, markA);
    EXPECT_FALSE(markA);
    EXPECT_FALSE(r.bc->ArrowA());
    EXPECT_TRUE(r.ab->ArrowA());

    // The mark, off, turns on and puts the arrow on whatever the link showed:
    // both selected links, B ends.
    select({r.ab, r.bc});
    // The two links start out different, on and off. Flipping each link's own arrow would leave
    // them different; setting both from the mark makes them equal.
    r.ab->SetArrowB(true);
    cmd->mnuAddArrowsClick(TContextCommands::kArrowB, markB);
    EXPECT_TRUE(markB);
    EXPECT_TRUE(r.ab->ArrowB());
    EXPECT_TRUE(r.bc->ArrowB());

    // Not a link: the mark stays and nothing changes.
    ctl->SetContextItem(r.a);
    // Both links are still selected, yet nothing happens: a figure as context item stops the
    // command before the mark is flipped.
    cmd->mnuAddArrowsClick(TContextCommands::kArrowB, markB);
    EXPECT_TRUE(markB);
    EXPECT_TRUE(r.bc->ArrowB());
}

TEST_F(ContextCommandsTest, shouldSetThePenWidthOfTheSelectedLinksAndFiguresForTagsOneToFive)
{
    TRow r = row();
    select({r.ab, r.a});
    ctl->SetContextItem(r.a);
    // The tag is the width itself: 3 gives a width of 3 to the selected link and the selected
    // figure alike.
    cmd->mnuPenWidthClick(3);
    EXPECT_EQ(r.ab->LWidth(), 3);
    EXPECT_EQ(r.a->Border().Width, 3);
    EXPECT_EQ(r.bc->LWidth(), 1);
    EXPECT_EQ(r.b->Border().Width, 1);
    cmd->mnuPenWidthClick(5);
    EXPECT_EQ(r.ab->LWidth(), 5);
    // 0 and 6 lie just outside the range 1 to 5 and 20 far outside; such tags are ignored and the
    // width of 5 stays.
    for (int tag : {0, 6, 20}) {
        cmd->mnuPenWidthClick(tag);
        EXPECT_EQ(r.ab->LWidth(), 5) << tag;
        EXPECT_EQ(r.a->Border().Width, 5) << tag;
    }
}

TEST_F(ContextCommandsTest, shouldGiveTheChosenFontToTheContextFigureAlone)
{
    TRow r = row();
    select({r.a, r.b});
    // A is selected too and must stay as it is: unlike the colour commands, the font goes to the
    // context item and not to the selection.
    ctl->SetContextItem(r.b);
    const TFont before = r.b->Font();
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPixelSize(15);
    chosen.setBold(true);
    chosen.setItalic(true);
    ui->answerFont(chosen);
    cmd->ChangeFont1Click();

    ASSERT_EQ(ui->fontRequests.size(), 1u);
    EXPECT_EQ(ui->fontRequests[0], before.ToQFont());
    EXPECT_EQ(r.b->Font().Name, QStringLiteral("DejaVu Serif"));
    // A size in pixels is kept as a negative height, so 15 becomes -15.
    EXPECT_EQ(r.b->Font().Height, -15);
    EXPECT_EQ(r.b->Font().Style, fsBold | fsItalic);
    EXPECT_EQ(r.b->Font().Color, before.Color);  // the dialog offers no colour
    EXPECT_FALSE(r.b->ParentFont());
    EXPECT_EQ(r.a->Font(), before);
    EXPECT_TRUE(r.a->ParentFont());

    // A size in points is taken at 96 pixels per inch; a cancel keeps the font.
    QFont points(QStringLiteral("DejaVu Sans"));
    points.setPointSize(12);
    ctl->SetContextItem(r.a);
    ui->answerFont(points);
    cmd->ChangeFont1Click();
    // 12 points at 96 pixels per inch are 12 * 96 / 72 = 16 pixels, hence -16.
    EXPECT_EQ(r.a->Font().Height, -16);
    EXPECT_EQ(r.a->Font().Style, 0);
    ui->answerFont(std::nullopt);
    cmd->ChangeFont1Click();
    EXPECT_EQ(r.a->Font().Name, QStringLiteral("DejaVu Sans"));

    // A link's menu has no font.
    ctl->SetContextItem(r.ab);
    cmd->ChangeFont1Click();
    // The three requests are the pixel font, the point font and the cancelled dialog; the link
    // adds none.
    EXPECT_EQ(ui->fontRequests.size(), 3u);
}

TEST_F(ContextCommandsTest, shouldChangeTheZOrderAndKeepTheDesktopAtTheBack)
{
    TRow r = row();
    // Lists the surface's controls from back to front; the desktop is a control among them and
    // stays at index 0.
    auto order = [&] {
        return std::vector<const TControl*>(sheet.Controls().begin(), sheet.Controls().end());
    };
    ctl->SetContextItem(r.a);
    cmd->mnuChangeZOrderClick(TContextCommands::kToFront);
    // From desktop, A, B, C the front command takes A to the end. The back command below puts C at
    // index 1, just above the desktop, and not at 0.
    EXPECT_EQ(order(), (std::vector<const TControl*>{desktop.get(), r.b, r.c, r.a}));
    ctl->SetContextItem(r.c);
    cmd->mnuChangeZOrderClick(TContextCommands::kToBack);
    EXPECT_EQ(order(), (std::vector<const TControl*>{desktop.get(), r.c, r.b, r.a}));
    // 7 is neither of the two order tags, so the order stays.
    cmd->mnuChangeZOrderClick(7);
    EXPECT_EQ(order(), (std::vector<const TControl*>{desktop.get(), r.c, r.b, r.a}));
}

TEST_F(ContextCommandsTest, shouldMarkTheDrawingModifiedByEveryCommand)
{
    struct Case {
        const char* name;
        std::function<void(TRow&)> run;
    };
    // The loop makes figure B the context item. The arrow cases replace it with the link, since
    // the arrow command does nothing for a figure.
    const std::vector<Case> cases = {
        {"pen width", [&](TRow&) { cmd->mnuPenWidthClick(3); }},
        {"arrow A",
         [&](TRow& r) {
             bool mark = false;
             ctl->SetContextItem(r.ab);
             cmd->mnuAddArrowsClick(TContextCommands::kArrowA, mark);
         }},
        {"arrow B",
         [&](TRow& r) {
             bool mark = false;
             ctl->SetContextItem(r.ab);
             cmd->mnuAddArrowsClick(TContextCommands::kArrowB, mark);
         }},
        {"line colour",
         [&](TRow&) {
             ui->answerColor(ColorToQColor(kRed));
             cmd->mnuChangeColorClick();
         }},
        {"fill colour",
         [&](TRow&) {
             ui->answerColor(ColorToQColor(kRed));
             cmd->ChangeGroundColor1Click();
         }},
        {"font",
         [&](TRow&) {
             ui->answerFont(QFont(QStringLiteral("DejaVu Serif")));
             cmd->ChangeFont1Click();
         }},
        {"to front", [&](TRow&) { cmd->mnuChangeZOrderClick(TContextCommands::kToFront); }},
        {"to back", [&](TRow&) { cmd->mnuChangeZOrderClick(TContextCommands::kToBack); }},
        {"delete",
         [&](TRow&) {
             ui->answerMessage(mbYes);
             cmd->mnuRemoveNetItemsClick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deletion and reordering change the row, so each case builds its own and hands the new
        // pointers to `run`.
        desktop->Clear();
        TRow r = row();
        // B in the middle of the z-order, so both order commands move it.
        select({r.b, r.ab});
        ctl->SetContextItem(r.b);
        // Comes last in the setup, because building the row changes the drawing as well.
        desktop->SetModified(false);
        c.run(r);
        EXPECT_TRUE(desktop->Modified());
        // Shows that a case with a queued answer really asked for it and did not pass by skipping
        // the dialog.
        EXPECT_TRUE(ui->allAnswersUsed());
    }
}

TEST_F(ContextCommandsTest, shouldOpenPropertiesAndSignalOnlyWhenPluggedIn)
{
    TFlowchart* computer = place(Tool::NewComputer, {100, 100});
    TFlowchart* hub = place(Tool::NewHub, {300, 100});
    TFlowchart* sw = place(Tool::NewSwitch, {500, 100});
    TFlowline* link = join(computer, hub);

    // Unplugged: nothing happens and the items say so.
    ctl->SetContextItem(computer);
    EXPECT_FALSE(cmd->CanShowProperties());
    EXPECT_FALSE(cmd->CanShowSignal());
    // Without handlers both calls must simply return; the lists below are not created yet, so
    // nothing can be recorded.
    cmd->Text1Click();
    cmd->miShowSignalClick();

    std::vector<TDrawingItem> properties;
    std::vector<TFlowchart*> signalled;
    ctl->SetShowProperties([&](TDrawingItem item) { properties.push_back(item); });
    ctl->SetShowSignal([&](TFlowchart& f) { signalled.push_back(&f); });
    EXPECT_TRUE(cmd->CanShowProperties());
    EXPECT_TRUE(cmd->CanShowSignal());
    for (TDrawingItem item :
         {TDrawingItem(computer), TDrawingItem(hub), TDrawingItem(sw), TDrawingItem(link), TDrawingItem()}) {
        // The last item is empty. It adds to neither list, which is why four properties calls come
        // out of five rounds.
        ctl->SetContextItem(item);
        cmd->Text1Click();
        cmd->miShowSignalClick();
    }
    EXPECT_EQ(properties, (std::vector<TDrawingItem>{computer, hub, sw, link}));
    // A switch has no signal of its own.
    EXPECT_EQ(signalled, (std::vector<TFlowchart*>{computer, hub}));
}

}  // namespace
}  // namespace qvx
