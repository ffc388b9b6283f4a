// Undo and redo of the drawing: the history of states, random user actions
// through the controller with the analysis on the shipped catalogue undone
// and redone byte for byte, and Modified following the saved state.

#include "LogicalFixture.h"
#include "ScriptedUiServices.h"
#include "TestCatalogues.h"
#include "TestDrawings.h"

#include "analysis/AnalysisServices.h"
#include "analysis/CableList.h"
#include "catalogue/DmComponents.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "drawing/LinkGeometry.h"
#include "platform/Surface.h"
#include "platform/UndoStack.h"
#include "workbench/AnalysisWiring.h"
#include "workbench/ContextCommands.h"
#include "workbench/DrawingHistory.h"
#include "workbench/ItemPropertyRules.h"
#include "workbench/WorkbenchController.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <memory>
#include <random>
#include <set>

namespace qvx {
namespace {

// Checks undo first on TUndoStack alone, with short byte strings as states, and then on a whole
// drawing. TEditingSession builds a random network, wires controller, analysis and commands around
// it, and performs random actions through Act(). The drawing tests compare State(), a snapshot of
// the live desktop, with what the history holds or with an earlier snapshot, after actions, undos
// and redos. The generators have fixed seeds, and the session's one also feeds the answers to
// message boxes, so a changed number of draws shifts everything that follows.
QByteArray Bytes(int n, char c)
{
    return QByteArray(n, c);
}

TEST(UndoStackTest, shouldStepBetweenStatesAndForgetWhatNoLongerFits)
{
    TUndoStack stack;
    // Reset also counts as saved: coming back to this state later makes the stack clean again.
    stack.Reset(Bytes(4, 'a'));
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_FALSE(stack.Push(QStringLiteral("same"), Bytes(4, 'a'))) << "no change, no step";
    EXPECT_TRUE(stack.Push(QStringLiteral("one"), Bytes(4, 'b')));
    EXPECT_TRUE(stack.Push(QStringLiteral("two"), Bytes(4, 'c')));
    EXPECT_FALSE(stack.IsClean());
    // A step's name belongs to the change, not to a state: "two" is the undo name before the step
    // is undone and the redo name after.
    EXPECT_EQ(stack.UndoName(), QStringLiteral("two"));
    EXPECT_EQ(stack.Undo(), Bytes(4, 'b'));
    EXPECT_EQ(stack.RedoName(), QStringLiteral("two"));
    EXPECT_EQ(stack.Undo(), Bytes(4, 'a'));
    EXPECT_TRUE(stack.IsClean()) << "back at the saved state";
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_EQ(stack.Redo(), Bytes(4, 'b'));
    // Moves the saved mark from 'a' to 'b', so further down 'b' is clean and 'a', clean until now,
    // no longer is.
    stack.MarkClean();
    // A new step drops what could be redone.
    EXPECT_TRUE(stack.Push(QStringLiteral("three"), Bytes(4, 'd')));
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_EQ(stack.Undo(), Bytes(4, 'b'));
    EXPECT_TRUE(stack.IsClean());
    EXPECT_EQ(stack.Undo(), Bytes(4, 'a'));
    EXPECT_FALSE(stack.IsClean());

    // Never saved: nothing is clean.
    stack.ResetUnsaved(Bytes(1, 'x'));
    EXPECT_FALSE(stack.IsClean());
    EXPECT_EQ(stack.StepCount(), 0);

    // One row of the limits table: kept is the number of steps that must be left after all the
    // pushes.
    struct Case {
        const char* name;
        TUndoLimits limits;
        int pushes;
        int kept;
    };
    // Limits are steps, then bytes. In the second row five states of 20 bytes fill the 100; one of
    // them is the current state, which leaves 4 steps to undo.
    const std::vector<Case> cases = {
        {"steps", {3, 1 << 20}, 10, 3},
        {"bytes", {100, 100}, 10, 4},  // 5 states of 20 bytes
        {"within both", {100, 1 << 20}, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUndoStack limited(c.limits);
        limited.Reset(Bytes(20, 'A'));
        for (int i = 1; i <= c.pushes; ++i)
            limited.Push(QString::number(i), Bytes(20, char('A' + i)));
        EXPECT_EQ(limited.StepCount(), c.kept);
        // Kept steps join kept + 1 states, so this is the size of storing each one whole; the
        // stack may use less.
        EXPECT_LE(limited.Bytes(), qsizetype(20) * (c.kept + 1));
        EXPECT_EQ(limited.Current(), Bytes(20, char('A' + c.pushes))) << "the current state stays";
        EXPECT_EQ(limited.UndoName(), QString::number(c.pushes));
        for (int i = 0; i < c.kept; ++i)
            limited.Undo();
        // The oldest state still reachable. With 10 pushes the last state is 'K'; 3 kept steps
        // lead through 'J' and 'I' to 'H', which is 'A' + 10 - 3.
        EXPECT_EQ(limited.Current(), Bytes(20, char('A' + c.pushes - c.kept)));
        EXPECT_FALSE(limited.CanUndo());
    }
}

// Answers every question from a random source: deletions Yes or No,
// colours and fonts at random, every other box OK.
class TRandomAnswers final : public TUiServices {
public:
    explicit TRandomAnswers(std::mt19937& rng) : FRng(rng) {}
    // A request that offers Yes gets it three times in four and No otherwise, so deletions are
    // refused now and then.
    MsgButton messageBox(const MessageRequest& request) override
    {
        if (request.buttons & mbYes)
            return FRng() % 4 ? mbYes : mbNo;
        return mbOK;
    }
    // Modal dialogs end at once with 0, and the file questions below come back without a name.
    int showModal(QWidget*) override { return 0; }
    std::optional<QString> openFileName(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QColor> chooseColor(const QColor&) override
    {
        return QColor::fromRgb(int(FRng() % 256), int(FRng() % 256), int(FRng() % 256));
    }
    std::optional<QFont> chooseFont(const QFont&) override
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(int(8 + FRng() % 10));
        f.setBold(FRng() % 2);
        return f;
    }

private:
    // Belongs to the session. The reference stays good because the session's destructor puts the
    // previous services back before its generator is destroyed.
    std::mt19937& FRng;
};

// A random network on a sheet, handled by the controller with the analysis
// wired in as the program wires it, and every kind of user action on it.
class TEditingSession {
public:
    TEditingSession(TdmComponents& dm, std::uint32_t seed) : FRng(seed)
    {
        // The services go in first, so a question raised while the rest is being built already
        // gets an answer.
        FPrevious = SetUiServices(std::make_shared<TRandomAnswers>(FRng));
        sheet.SetSize(1200, 1200);
        desktop = std::make_unique<TDrawingDesktop>(&sheet);
        // Drawn before the controller exists, so the network is the history's starting state and
        // not a step in it.
        testdrawings::MakeRandomNetwork(*desktop, seed);
        ctl = std::make_unique<TWorkbenchController>(*desktop);
        // Wide enough that no step of a 200-action run is dropped: undoing all of them has to end
        // at the starting drawing.
        ctl->History().SetLimits({1000, qsizetype(64) * 1024 * 1024});
        analysis = std::make_unique<TAnalysisServices>(*desktop, dm);
        hooks = std::make_unique<TAnalysisHooks>(*analysis);
        ctl->SetAnalysis(hooks.get());
        commands = std::make_unique<TContextCommands>(*ctl);
    }
    // Detaches the hooks from the controller before destroying them, then takes down each object
    // before the one it was built on. The previous services return last, so a question raised on
    // the way still finds an answer.
    ~TEditingSession()
    {
        ctl->SetAnalysis(nullptr);
        commands.reset();
        hooks.reset();
        analysis.reset();
        ctl.reset();
        desktop.reset();
        SetUiServices(FPrevious);
    }

    // Both ends are included: Pick(0, 2) gives 0, 1 or 2. high must not be below low, as high =
    // low - 1 would divide by zero.
    int Pick(int low, int high) { return low + int(FRng() % std::uint32_t(high - low + 1)); }
    // Gives nullptr on a drawing without figures, which random deletions can bring about, so
    // callers check before use.
    TFlowchart* AnyFigure()
    {
        const auto figures = desktop->Figures();
        return figures.empty() ? nullptr : figures[std::size_t(Pick(0, int(figures.size()) - 1))];
    }
    TFlowline* AnyLink()
    {
        const auto links = desktop->Links();
        return links.empty() ? nullptr : links[std::size_t(Pick(0, int(links.size()) - 1))];
    }
    static QPoint Centre(const TFlowchart& f) { return f.Bounds().center(); }
    // Sends a whole gesture: press, a move to the midpoint, a move to the end, release. The
    // halfway move makes the controller handle a drag in progress, not just a jump.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        sheet.MouseDown(Qt::LeftButton, mods, from.x(), from.y());
        sheet.MouseMove(mods, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        sheet.MouseMove(mods, to.x(), to.y());
        sheet.MouseUp(Qt::LeftButton, mods, to.x(), to.y());
    }
    // A click is a drag of no length, so the two moves are still sent, both at the same point.
    void Click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) { Drag(at, at, mods); }
    // Actions on existing items start here, because with a placing tool still down their click
    // would place something instead.
    void Design()
    {
        if (!ctl->IsDown(TPlacingTool::Design))
            ctl->tbtnDesignClick(TPlacingTool::Design);
    }
    // Selects one figure or link by a click, as the student does.
    TDrawingItem SelectOne()
    {
        // Tries a link one time in three and falls back to a figure when there is none. The result
        // is the item aimed at, or none on an empty drawing; whether the click selected it is not
        // checked.
        Design();
        if (Pick(0, 2) == 0)
            if (TFlowline* link = AnyLink()) {
                // The middle one of the link's three handles, a point on the link away from its
                // ends.
                Click(LinkHandlePoints(link->Points())[1]);
                return link;
            }
        TFlowchart* figure = AnyFigure();
        if (figure)
            Click(Centre(*figure));
        return figure;
    }
    // Does not test that the spot is empty: it only keeps to the lower part of the 1200 by 1200
    // sheet.
    QPoint FreePoint() { return {Pick(40, 1100), Pick(480, 1100)}; }

    // One user action of a random kind.
    void Act()
    {
        // Fourteen equally likely numbers. Links and single moves have two each, so they come up 2
        // times in 14 and the other kinds once; 13 alone reaches the default.
        switch (Pick(0, 13)) {
            case 0: {  // placing, now and then a Shift series
                const TPlacingTool tools[] = {TPlacingTool::NewComputer, TPlacingTool::NewHub,
                                              TPlacingTool::NewSwitch};
                ctl->tbtnDesignClick(tools[Pick(0, 2)]);
                // One placing in four is a series of three clicks with Shift held.
                const int n = Pick(0, 3) == 0 ? 3 : 1;
                for (int i = 0; i < n; ++i)
                    Click(FreePoint(), n > 1 ? Qt::ShiftModifier : Qt::NoModifier);
                Design();
                break;
            }
            case 1:
            case 2: {  // a link pulled from one figure to another, admitted or refused
                // Both ends are drawn independently, so they may be the same figure; that drag is
                // sent too, and the controller has to cope with it.
                TFlowchart* a = AnyFigure();
                TFlowchart* b = AnyFigure();
                if (!a || !b)
                    break;
                ctl->tbtnDesignClick(TPlacingTool::NewLink);
                Drag(Centre(*a), Centre(*b));
                Design();
                break;
            }
            case 3:
            case 4: {  // a figure moved
                Design();
                if (TFlowchart* f = AnyFigure())
                    Drag(Centre(*f), Centre(*f) + QPoint(Pick(-80, 80), Pick(-60, 60)));
                break;
            }
            case 5: {  // a group chosen by the rubber band, then moved
                Design();
                const QPoint from(Pick(0, 300), Pick(0, 200));
                // The band starts only from bare desktop. With an item under the point, the press
                // would take hold of that item instead.
                if (sheet.ControlAt(from.x(), from.y()) != desktop.get())
                    break;
                Drag(from, from + QPoint(Pick(100, 500), Pick(100, 400)));
                // Dragging one selected figure is meant to move the group. The loop ends right
                // after the drag, so it never goes on over a list the drag may have changed.
                for (TFlowchart* f : desktop->Figures())
                    if (f->Selected()) {
                        Drag(Centre(*f), Centre(*f) + QPoint(Pick(-50, 50), Pick(-50, 50)));
                        break;
                    }
                break;
            }
            case 6: {  // a handle of a selected link dragged
                Design();
                TFlowline* link = AnyLink();
                if (!link)
                    break;
                const auto handles = LinkHandlePoints(link->Points());
                // The click selects the link first; only then does the drag below take one of its
                // handles, an end or the middle.
                Click(handles[1]);
                const QPoint at = handles[std::size_t(Pick(0, 2))];
                Drag(at, at + QPoint(Pick(-40, 40), Pick(-40, 40)));
                break;
            }
            case 7: {  // the selection deleted, the question answered at random
                SelectOne();
                ctl->DeleteSelected();
                break;
            }
            case 8: {  // properties: a figure renamed or a hub's model changed, a link's cable
                const TDrawingItem item = SelectOne();
                if (item.IsNone())
                    break;
                // Stays alive to the end of this case, so whatever the rules change is recorded as
                // a single step under this name.
                const auto edit = ctl->BeginStep(step::Properties());
                TItemPropertyRules rules(*ctl, item);
                if (item.Figure) {
                    TFigureEntry entry;
                    entry.Caption = QStringLiteral("N%1").arg(Pick(0, 99));
                    // Only hubs and switches get a new model number; for a computer the entry
                    // keeps its default.
                    if (dynamic_cast<THub*>(item.Figure) || dynamic_cast<TSwitch*>(item.Figure))
                        entry.DeviceID = Pick(1, 4);
                    rules.ApplyFigure(entry);
                } else {
                    TLinkEntry entry;
                    entry.LinkName = QStringLiteral("L%1").arg(Pick(0, 99));
                    entry.CableKind = QString::number(Pick(0, 5));
                    entry.CableMark = QString::number(Pick(1, 11));
                    entry.Length = Pick(1, 300);
                    rules.ApplyLink(entry);
                }
                break;
            }
            case 9: {  // colours
                const TDrawingItem item = SelectOne();
                // The colour commands work on the context item, so it is set apart from the
                // selection the click made.
                ctl->SetContextItem(item);
                if (Pick(0, 1))
                    commands->mnuChangeColorClick();
                else
                    commands->ChangeGroundColor1Click();
                break;
            }
            case 10:  // widths
                // No context item is set here, unlike in the cases around it: the width command
                // has the selection to go by.
                SelectOne();
                commands->mnuPenWidthClick(Pick(1, 5));
                break;
            case 11:  // fonts
                ctl->SetContextItem(SelectOne());
                commands->ChangeFont1Click();
                break;
            case 12: {  // arrows
                const TDrawingItem item = SelectOne();
                ctl->SetContextItem(item);
                bool mark = Pick(0, 1);
                commands->mnuAddArrowsClick(Pick(1, 2), mark);
                break;
            }
            default:  // z-order
                ctl->SetContextItem(SelectOne());
                commands->mnuChangeZOrderClick(Pick(1, 2));
                break;
        }
    }

    // Written from the live desktop and not from the history's records, so comparing the two shows
    // a change the history missed.
    QByteArray State() { return TDrawingHistory::Snapshot(*desktop); }

    TSurface sheet;
    std::unique_ptr<TDrawingDesktop> desktop;
    std::unique_ptr<TWorkbenchController> ctl;
    std::unique_ptr<TAnalysisServices> analysis;
    std::unique_ptr<TAnalysisHooks> hooks;
    std::unique_ptr<TContextCommands> commands;

private:
    std::mt19937 FRng;
    std::shared_ptr<TUiServices> FPrevious;
};

class DrawingUndoTest : public ::testing::Test {
protected:
    // Lives as long as the test, so it outlasts the sessions that are built on its components.
    test::TShippedCatalogue catalogue;
};

TEST_F(DrawingUndoTest, shouldUndoAndRedoRandomUserActionsByteForByte)
{
    for (std::uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        TEditingSession s(*catalogue.dm, seed);
        const QByteArray start = s.State();
        TDrawingHistory& history = s.ctl->History();
        for (int i = 0; i < 200; ++i) {
            s.Act();
            // A step writes only what changed: it must still be the drawing written whole.
            ASSERT_EQ(history.Stack().Current().Bytes(), s.State()) << "after action " << i;
        }
        const QByteArray end = s.State();
        // Not simply the number of actions: a refused link or a deletion answered No adds no step.
        const int steps = history.Stack().StepCount();
        EXPECT_GT(steps, 60) << "most actions change the drawing";
        EXPECT_EQ(end, history.Stack().Current().Bytes()) << "every change was recorded";

        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(s.ctl->History().CanUndo()) << i;
        // Every kind of action left steps of its own name.
        std::set<QString> names;
        // undone[k] is the drawing after k + 1 undos; the redo loop below reads it from the back.
        std::vector<QByteArray> undone;
        for (int i = 0; i < steps; ++i) {
            // Read before the undo, since it names the step about to be undone.
            names.insert(history.UndoName());
            s.ctl->mnuUndoClick();
            // An undo makes anew only what differs: the drawing is still the step's, whole.
            undone.push_back(s.State());
            ASSERT_EQ(undone.back(), history.Stack().Current().Bytes()) << "undo " << i;
        }
        for (const QString& name :
             {step::Place(), step::Link(), step::Move(), step::ReshapeLink(), step::Delete(),
              step::Properties(), step::Color(), step::Width(), step::Font(), step::ZOrder()})
            EXPECT_TRUE(names.count(name)) << name.toStdString();
        EXPECT_FALSE(names.count(step::Change())) << "no change outside an action";
        EXPECT_FALSE(history.CanUndo());
        // The stream is compared by itself first, so a failure shows whether the items differ or
        // only their stacking.
        EXPECT_EQ(TDrawingHistory::StreamOf(s.State()), TDrawingHistory::StreamOf(start));
        EXPECT_EQ(s.State(), start) << "z-order too";
        // Nothing was saved on the way, so the starting drawing is still the saved one.
        EXPECT_FALSE(s.desktop->Modified());

        for (int i = 0; i < steps; ++i) {
            s.ctl->mnuRedoClick();
            // After redo i, steps - 1 - i steps are still undone, and that drawing is undone[steps
            // - 2 - i]. With 5 steps, redo 0 must match undone[3], the state after four undos. The
            // last redo has no entry and is compared with end below.
            if (i + 2 <= steps) {
                ASSERT_EQ(s.State(), undone[std::size_t(steps - 2 - i)]) << "redo " << i;
            }
        }
        EXPECT_FALSE(history.CanRedo());
        EXPECT_EQ(s.State(), end);
        EXPECT_TRUE(s.desktop->Modified());
        // The lists follow the drawing as after any action.
        TCableList fresh;
        // Built from nothing on the final drawing, as the measure for the list the analysis kept
        // up to date through every action, undo and redo.
        fresh.RefreshCableList(*s.desktop, s.analysis->Catalogue(), false);
        EXPECT_EQ(s.analysis->CableList().Lines(), fresh.Lines());
    }
}

// The links of each figure as the desktop keeps them equal the links in
// component order that end there, and the figures keep component order.
void ExpectDesktopIndexesHold(TDrawingDesktop& d)
{
    // Components() is the reference order; what the desktop keeps per figure is rebuilt from it by
    // a full scan and compared. A link with both gates on one figure counts once.
    std::vector<TFlowchart*> inComponents;
    for (const TDrawingItem& item : d.Components())
        if (item.Figure)
            inComponents.push_back(item.Figure);
    EXPECT_EQ(inComponents, d.Figures().ToVector());
    for (TFlowchart* f : d.Figures()) {
        std::vector<TFlowline*> ending;
        for (const TDrawingItem& item : d.Components())
            if (item.Link && (item.Link->GateA == f || item.Link->GateB == f))
                ending.push_back(item.Link);
        // A failed ASSERT leaves only this helper, so the calling test carries on.
        ASSERT_EQ(d.LinksOf(f), ending) << f->Caption().toStdString();
    }
}

TEST_F(DrawingUndoTest, shouldMakeAnewOnlyTheItemsAnUndoChanges)
{
    TEditingSession s(*catalogue.dm, 3);
    TDrawingDesktop& d = *s.desktop;
    {
        // One figure stacked out of stream order.
        const auto step = s.ctl->BeginStep(step::ZOrder());
        d.Figures()[2]->BringToFront();
    }
    // Taken after the block above has closed its step, so the deletion is the next step and one
    // undo leads back here.
    const QByteArray before = s.State();
    const std::vector<TFlowchart*> figures = d.Figures();
    const std::vector<TFlowline*> links = d.Links();
    // A figure in the middle with links, deleted with them.
    std::size_t middle = figures.size() / 2;
    // Goes from the middle towards the end until a figure has links. It stops at the last figure
    // even if that one has none, which the assertion below catches.
    while (middle + 1 < figures.size() && d.LinksOf(figures[middle]).empty())
        ++middle;
    // Held as a vector of its own, because freeing links changes what LinksOf gives while the loop
    // below is still running.
    const std::vector<TFlowline*> itsLinks = d.LinksOf(figures[middle]);
    ASSERT_FALSE(itsLinks.empty());
    std::vector<TFlowchart*> otherEnds;
    // The far end of each link, read while the links still exist.
    for (TFlowline* l : itsLinks)
        otherEnds.push_back(l->GateA == figures[middle] ? l->GateB.Get() : l->GateA.Get());
    {
        const auto step = s.ctl->BeginStep(step::Delete());
        // Links go before their figure, so none is left with a gate on a figure that is gone.
        for (TFlowline* l : itsLinks)
            d.FreeLink(l);
        d.FreeFigure(figures[middle]);
    }
    ASSERT_NE(s.State(), before);

    s.ctl->mnuUndoClick();
    EXPECT_EQ(s.State(), before) << "stream order, links and z-order as before";
    // The z-order step from the beginning is not undone, so the drawing still differs from the one
    // the session started with.
    EXPECT_TRUE(d.Modified()) << "the stacking stays";
    // Made anew: the figure that went, and hubs whose hints the deletion renewed.
    std::set<TFlowchart*> mayChange(otherEnds.begin(), otherEnds.end());
    mayChange.insert(figures[middle]);
    const std::vector<TFlowchart*> now = d.Figures();
    ASSERT_EQ(now.size(), figures.size());
    // The figure is back at its old index but as a new object. The old pointer is only compared
    // from here on, not followed.
    EXPECT_NE(now[middle], figures[middle]);
    for (std::size_t i = 0; i < now.size(); ++i)
        EXPECT_TRUE(mayChange.count(figures[i]) || now[i] == figures[i]) << "figure " << i;
    const std::set<TFlowline*> old(links.begin(), links.end());
    std::size_t made = 0;
    // Counts the links whose address was not there before the deletion; those kept by the undo are
    // still the same objects.
    for (TFlowline* l : d.Links())
        made += old.count(l) ? 0 : 1;
    EXPECT_EQ(made, itsLinks.size()) << "only the links that went were made anew";
    ExpectDesktopIndexesHold(d);

    // Put back again and again at one place: the desktop runs out of room
    // between the neighbours and numbers its items anew.
    for (int i = 0; i < 40; ++i) {
        // The redo deletes the figure and its links again and the undo restores them, so only the
        // state after the pair is comparable with before.
        s.ctl->mnuRedoClick();
        s.ctl->mnuUndoClick();
        ASSERT_EQ(s.State(), before) << i;
    }
    ExpectDesktopIndexesHold(d);

    // A step that changed everything reads the whole stream back; the steps
    // after it still write only what they change.
    {
        const auto step = s.ctl->BeginStep(step::Delete());
        d.Clear();
    }
    s.ctl->mnuUndoClick();
    EXPECT_EQ(s.State(), before);
    {
        const auto step = s.ctl->BeginStep(step::Move());
        // Fetched anew: the drawing was cleared and read back, so the pointers collected earlier
        // no longer lead to its figures.
        TFlowchart* f = d.Figures()[1];
        f->SetBounds(f->Left() + 30, f->Top() + 20, f->Width(), f->Height());
    }
    const QByteArray moved = s.State();
    EXPECT_EQ(s.ctl->History().Stack().Current().Bytes(), moved);
    s.ctl->mnuUndoClick();
    EXPECT_EQ(s.State(), before);
    s.ctl->mnuRedoClick();
    EXPECT_EQ(s.State(), moved);
    ExpectDesktopIndexesHold(d);
}

TEST_F(DrawingUndoTest, shouldKeepModifiedEqualToADifferenceFromTheSavedState)
{
    TEditingSession s(*catalogue.dm, 7);
    QByteArray saved = s.State();
    // A generator of its own chooses the operation, separate from the one the session draws its
    // actions from.
    std::mt19937 pick(11);
    for (int i = 0; i < 200; ++i) {
        // Undo, redo and save come up once in six each, user actions in the other half. An undo or
        // redo may find nothing to do, and the equality below must hold then as well.
        switch (pick() % 6) {
            case 0:
                s.ctl->mnuUndoClick();
                break;
            case 1:
                s.ctl->mnuRedoClick();
                break;
            case 2:
                // What a successful save does to the history.
                s.ctl->History().MarkSaved();
                saved = s.State();
                break;
            default:
                s.Act();
                break;
        }
        // Holds in both directions: a change sets Modified, and any way back to the saved bytes
        // clears it, whether by undo, by redo or by an action that happens to restore them.
        ASSERT_EQ(s.desktop->Modified(), s.State() != saved) << "after operation " << i;
    }
}

}  // namespace
}  // namespace qvx
