// The drawing desktop: deletion and its question, Clear, modes, selection
// commands, link queries, the broadcast and hostile gestures.

#include "DrawingFixture.h"

#include "drawing/NetSignal.h"
#include "drawing/OptRectangle.h"
#include "platform/ImageList.h"

#include "platform/BinaryStream.h"

#include <QStringList>
#include <random>

namespace qvx::test {
namespace {

// Adds nothing of its own and gives the suite its name. GoogleTest builds a new fixture object for
// each test, so the desktop, the sheet and the handlers set on them do not carry over.
class DesktopTest : public DrawingFixture {};

// Compares addresses and never reads through f, so it may be asked about a figure that has already
// been deleted.
bool Holds(const std::vector<TFlowchart*>& figures, const TFlowchart* f)
{
    return std::find(figures.begin(), figures.end(), f) != figures.end();
}

TEST_F(DesktopTest, aNewDesktopFillsItsSheet)
{
    EXPECT_EQ(desktop->Bounds(), QRect(0, 0, 1000, 700));
    EXPECT_EQ(desktop->ScrWidth(), 900);
    EXPECT_EQ(desktop->ScrHeight(), 600);
    EXPECT_FALSE(desktop->Modified());
    EXPECT_FALSE(desktop->MultiSelect());
    EXPECT_EQ(desktop->CreateMode(), TDrawingDesktop::kDesignMode);
    EXPECT_EQ(desktop->ImageList(), nullptr);
    EXPECT_GE(desktop->ChannelId(), 0xC000u);
    EXPECT_FALSE(mouse::IsMouseMessage(desktop->ChannelId()));
}

// The desktop does not own the list or the menu. Both are destroyed while it still refers to them,
// and the figure added here gives the final Render something to paint after the list has gone.
TEST_F(DesktopTest, anImageListOrMenuThatGoesIsForgotten)
{
    auto images = std::make_unique<TImageList>();
    auto menu = std::make_unique<QObject>();
    desktop->SetImageList(images.get());
    desktop->SetControlMenu(menu.get());
    Add(100, 100);
    EXPECT_EQ(desktop->ImageList(), images.get());
    images.reset();
    menu.reset();
    EXPECT_EQ(desktop->ImageList(), nullptr);
    EXPECT_EQ(desktop->ControlMenu(), nullptr);
    Render();
}

TEST_F(DesktopTest, deleteSelectedAsksOnlyWhenSomethingIsSelectedAndNoKeepsAll)
{
    TFlowchart* a = Add(100, 100);
    Add(300, 100);
    int asked = 0;
    bool answer = false;
    std::uint16_t count = 0;
    // The handler finds confirm already true, so one that leaves it alone lets the deletion go on;
    // writing false keeps everything.
    desktop->OnDeleteFigure = [&](TDrawingDesktop&, bool& confirm, std::uint16_t n) {
        ++asked;
        count = n;
        EXPECT_TRUE(confirm);
        confirm = answer;
    };
    desktop->SetModified(false);
    desktop->DeleteSelected();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(desktop->Figures().size(), 2u);

    Click(QPoint(120, 120));
    // A refusal must leave the drawing unmarked and the selection in place: the next
    // DeleteSelected removes a without another click.
    desktop->DeleteSelected();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(desktop->Figures().size(), 2u);
    EXPECT_FALSE(desktop->Modified());

    answer = true;
    desktop->DeleteSelected();
    EXPECT_EQ(desktop->Figures().size(), 1u);
    EXPECT_FALSE(Holds(desktop->Figures(), a));
    EXPECT_TRUE(desktop->Modified());
}

TEST_F(DesktopTest, deletingAFigureRemovesItsLinksSelectedOrNot)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    TFlowchart* c = Add(500, 100);
    TFlowchart* d = Add(500, 300);
    TFlowline* ab = Join(a, b);
    TFlowline* bc = Join(b, c);
    // Join pulls from a right side to a left side, so this vertical link is pulled by hand.
    // Figures are 52 by 50: c at (500, 100) has its middle at x 526, and y 147 lies three pixels
    // inside its lower edge.
    TFlowline* cd = Pull(QPoint(526, 147), QPoint(526, 303));  // bottom of c to top of d
    ASSERT_TRUE(ab && bc && cd);
    QStringList events;
    // Either gate may be none here, because the deleted figure is taken off its links before they
    // are announced.
    desktop->OnBeforeDeleteLink = [&](TFlowline&, TFlowchart* ga, TFlowchart* gb) {
        events << QString("before %1-%2").arg(ga ? ga->Caption() : "none", gb ? gb->Caption() : "none");
    };
    desktop->OnAfterDeleteFigure = [&](TDrawingItem item) {
        events << (item.IsFigure() ? "figure " + item.Figure->Caption() : QString("link"));
        if (item.IsFigure()) {  // the figure is out of the drawing by now
            EXPECT_FALSE(Holds(desktop->Figures(), item.Figure));
        }
    };

    Click(QPoint(320, 120));
    desktop->DeleteSelected();
    EXPECT_EQ(desktop->Figures(), (std::vector<TFlowchart*>{a, c, d}));
    EXPECT_EQ(desktop->Links(), (std::vector<TFlowline*>{cd}));
    // Deleting b reports the figure first and then its two links. Link ab has lost its second end
    // and reads Comp0-none; bc has lost its first and reads none-Comp2. Link cd does not touch b
    // and stays.
    EXPECT_EQ(events,
              (QStringList{"figure Comp1", "before Comp0-none", "link", "before none-Comp2", "link"}));
    EXPECT_EQ(desktop->LinkCount(a, nullptr), 0);
    EXPECT_EQ(desktop->FindLinkOf(c, nullptr), cd);
}

TEST_F(DesktopTest, clearFreesLinksFirstThenFiguresWithTheirEvents)
{
    // Figures and links interleaved in the component order.
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    ASSERT_NE(Join(a, b), nullptr);
    TFlowchart* c = Add(500, 100);
    ASSERT_NE(Join(b, c), nullptr);
    TFlowchart* d = Add(700, 100);
    ASSERT_NE(Join(c, d), nullptr);
    c->SendToBack();  // z-order plays no part
    QStringList events;
    // The gates are read without a check for none. That holds only because Clear frees the links
    // while both their figures still exist, unlike the deletion of a single figure.
    desktop->OnBeforeDeleteLink = [&](TFlowline&, TFlowchart* ga, TFlowchart* gb) {
        events << "before " + ga->Caption() + "-" + gb->Caption();
    };
    desktop->OnAfterDeleteFigure = [&](TDrawingItem item) {
        events << (item.IsFigure() ? item.Figure->Caption() : QString("link"));
    };
    desktop->Clear();
    EXPECT_EQ(events, (QStringList{"before Comp0-Comp1", "link", "before Comp1-Comp2", "link",
                                   "before Comp2-Comp3", "link", "Comp0", "Comp1", "Comp2", "Comp3"}));
    EXPECT_EQ(desktop->ComponentCount(), 0);
    EXPECT_EQ(sheet.ControlCount(), 1);  // the desktop alone
    EXPECT_EQ(sheet.Controls(), std::vector<TControl*>{desktop.get()});

    // The desktop is as good as new.
    TFlowchart* e = Add(100, 100);
    EXPECT_EQ(desktop->Figures(), std::vector<TFlowchart*>{e});
    // Caption numbering starts over after Clear: the fifth figure made in this test is Comp0
    // again, not Comp4.
    EXPECT_EQ(e->Caption(), QStringLiteral("Comp0"));
}

TEST_F(DesktopTest, destroyingTheDesktopFiresNoEvents)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    ASSERT_NE(Join(a, b), nullptr);
    int events = 0;
    desktop->OnAfterDeleteFigure = [&](TDrawingItem) { ++events; };
    desktop->OnBeforeDeleteLink = [&](TFlowline&, TFlowchart*, TFlowchart*) { ++events; };
    // From here desktop is an empty pointer, so what remains can be checked through the sheet
    // alone.
    desktop.reset();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(sheet.ControlCount(), 0);
}

TEST_F(DesktopTest, modeSwitchesDeselectEverything)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    TFlowline* link = Join(a, b);
    ASSERT_NE(link, nullptr);
    for (std::uint8_t mode : {TDrawingDesktop::kPlacingMode, TDrawingDesktop::kDesignMode}) {
        SCOPED_TRACE(int(mode));
        // In the first pass this click already selects a, and SetSelected must not count it twice.
        // In the second pass the desktop is in placing mode, where a click selects nothing, so the
        // three direct calls make up the count of 3.
        Click(QPoint(120, 120), kCtrl);
        a->SetSelected(true);
        b->SetSelected(true);
        link->SetSelected(true);
        ASSERT_EQ(desktop->SelectedCount(), 3);
        desktop->SetCreateMode(mode);
        EXPECT_EQ(desktop->CreateMode(), mode);
        EXPECT_EQ(desktop->SelectedCount(), 0);
        EXPECT_FALSE(desktop->MultiSelect());
    }
}

TEST_F(DesktopTest, clicksOnEmptySpace)
{
    TFlowchart* a = Add(100, 100);
    Click(QPoint(120, 120), kCtrl);
    ASSERT_TRUE(desktop->MultiSelect());
    // A right click on empty space keeps the selection and the multiple selection mode; the left
    // click at the same point ends both.
    Click(QPoint(700, 500), kNoKeys, Qt::RightButton);
    EXPECT_TRUE(a->Selected());
    EXPECT_TRUE(desktop->MultiSelect());
    Click(QPoint(700, 500));
    EXPECT_FALSE(a->Selected());
    EXPECT_FALSE(desktop->MultiSelect());
}

TEST_F(DesktopTest, placingClicksReachTheMainWindowInDesktopCoordinates)
{
    TFlowchart* a = Add(100, 100);
    std::vector<QPoint> clicks;
    desktop->OnCreateFigure = [&](TDrawingDesktop& d, int x, int y) {
        clicks.emplace_back(x, y);
        EXPECT_EQ(QPoint(d.ClickX, d.ClickY), QPoint(x, y));
    };
    desktop->SetCreateMode(TDrawingDesktop::kPlacingMode);
    sheet.MouseDown(Qt::LeftButton, kNoKeys, 110, 130);  // on the figure
    EXPECT_EQ(sheet.Capture(), desktop.get());           // the rest of the gesture is the desktop's
    sheet.MouseMove(kNoKeys, 400, 400);
    sheet.MouseUp(Qt::LeftButton, kNoKeys, 400, 400);
    Click(QPoint(700, 500));
    Click(QPoint(700, 500), kNoKeys, Qt::RightButton);
    // Two clicks out of three gestures: a left press counts at the point where it went down, (110,
    // 130), not at the release at (400, 400), and the right button places nothing. Figure a lies
    // under the first press but neither moves nor becomes selected.
    EXPECT_EQ(clicks, (std::vector<QPoint>{{110, 130}, {700, 500}}));
    EXPECT_EQ(a->Bounds(), QRect(100, 100, 52, 50));
    EXPECT_FALSE(a->Selected());
}

TEST_F(DesktopTest, penWidthOutsideOneToTwentyDoesNothing)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    TFlowline* link = Join(a, b);
    ASSERT_NE(link, nullptr);
    desktop->SetModified(false);
    // The width is valid here, so an empty selection is the one reason for nothing to change or be
    // marked.
    desktop->SetPenWidth(5);  // nothing selected
    EXPECT_EQ(a->Border().Width, 1);
    EXPECT_FALSE(desktop->Modified());

    Click(QPoint(120, 120), kCtrl);
    link->SetSelected(true);
    // 0 and 21 are the nearest values outside the range. A refused width must leave the modified
    // flag down as well, while 20, tried next, is still accepted.
    for (int w : {0, 21, -3}) {
        desktop->SetPenWidth(w);
        EXPECT_EQ(a->Border().Width, 1) << w;
        EXPECT_EQ(link->LWidth(), 1) << w;
    }
    EXPECT_FALSE(desktop->Modified());
    desktop->SetPenWidth(20);
    EXPECT_EQ(a->Border().Width, 20);
    EXPECT_EQ(link->LWidth(), 20);
    EXPECT_EQ(b->Border().Width, 1);
    EXPECT_TRUE(desktop->Modified());
}

TEST_F(DesktopTest, colourAndArrowCommandsChangeTheSelectionAndMarkTheDrawing)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    TFlowline* link = Join(a, b);
    ASSERT_NE(link, nullptr);
    Click(QPoint(120, 120), kCtrl);
    link->SetSelected(true);

    desktop->SetModified(false);
    desktop->SetLineColor(clRed);
    EXPECT_EQ(a->Border().Color, clRed);
    EXPECT_EQ(link->LColor(), clRed);
    EXPECT_EQ(b->Border().Color, clBlack);
    EXPECT_TRUE(desktop->Modified());

    desktop->SetModified(false);
    // The link has no arrow at B yet, so this asks for what is already there. The drawing is
    // marked when a link really changes, not whenever the command is given.
    desktop->SetArrowB(false);  // no link changes
    EXPECT_FALSE(desktop->Modified());
    desktop->SetArrowB(true);
    EXPECT_TRUE(link->ArrowB());
    EXPECT_FALSE(link->ArrowA());
    EXPECT_TRUE(desktop->Modified());
}

TEST_F(DesktopTest, findFigureByIndex)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    a->StreamIndex = 7;
    b->StreamIndex = 8;
    EXPECT_EQ(desktop->FindFigureByIndex(8), b);
    EXPECT_EQ(desktop->FindFigureByIndex(7), a);
    EXPECT_EQ(desktop->FindFigureByIndex(9), nullptr);
    b->Hide();  // only visible figures answer
    EXPECT_EQ(desktop->FindFigureByIndex(8), nullptr);

    // Figures hear a broadcast bottom to top: the lowest answers first.
    b->Show();
    b->StreamIndex = 7;
    // Both figures now carry index 7, so stacking order decides. Figure a was added first and lies
    // lowest; once it is brought to the front, b is the lowest and answers instead.
    EXPECT_EQ(desktop->FindFigureByIndex(7), a);
    a->BringToFront();
    EXPECT_EQ(desktop->FindFigureByIndex(7), b);
}

TEST_F(DesktopTest, linkQueries)
{
    TFlowchart* hub = Add<THub>(300, 300);
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(500, 100);
    TFlowchart* c = Add(100, 500);
    // The three links use kinds 0, 2 and 5 so that the twisted pair, coaxial and optic sets each
    // match exactly one of them. The points lie three pixels inside the figures' edges.
    TFlowline* ha = Pull(QPoint(303, 325), QPoint(149, 125), 0);  // left of the hub to the right of a
    TFlowline* hb = Pull(QPoint(349, 325), QPoint(503, 125), 2);
    TFlowline* hc = Pull(QPoint(326, 303), QPoint(126, 547), 5);
    ASSERT_TRUE(ha && hb && hc);

    EXPECT_EQ(desktop->FindLinkOf(hub, nullptr), ha);
    // The second argument is a link to pass over. Skipping ha gives the hub's next link, hb, while
    // a has no other link and gets none.
    EXPECT_EQ(desktop->FindLinkOf(hub, ha), hb);
    EXPECT_EQ(desktop->FindLinkOf(a, ha), nullptr);
    EXPECT_EQ(desktop->LinkCount(hub, nullptr), 3);
    EXPECT_EQ(desktop->LinkCount(hub, hc), 2);
    EXPECT_EQ(desktop->LinkCountOfKinds(hub, kUtpKinds), 1);
    EXPECT_EQ(desktop->LinkCountOfKinds(hub, kCoaxKinds), 1);
    EXPECT_EQ(desktop->LinkCountOfKinds(hub, kOpticKinds), 1);
    EXPECT_EQ(desktop->LinkCountOfKinds(hub, CableKinds({TCableKind(0), TCableKind(2), TCableKind(5)})), 3);
    EXPECT_EQ(
        desktop->OtherLinkCountOfKinds(hub, hb, CableKinds({TCableKind(0), TCableKind(2), TCableKind(5)})),
        2);
    EXPECT_EQ(desktop->LinkCountOfKinds(b, kCoaxKinds), 1);
    hb->SetCableKind(TCableKind(9));  // beyond the set's range: never counts
    EXPECT_EQ(CableKinds({TCableKind(9)}), 0);
    // Even the full mask leaves hb out once its kind is 9, so the hub's three links count as 2.
    EXPECT_EQ(desktop->LinkCountOfKinds(hub, 0xFF), 2);

    // A second link between the same figures is a twin, either way round.
    auto* twin = new TFlowline(*desktop);
    // The ends are reversed on purpose: hb runs from the hub to b, this one from b to the hub, and
    // it is still a twin. Figures c and b each have a link to the hub but none to each other, so
    // the second pairing finds nothing.
    twin->GateA = b;
    twin->GateB = hub;
    EXPECT_TRUE(desktop->FindTwinLink(twin));
    twin->GateA = c;
    twin->GateB = b;
    EXPECT_FALSE(desktop->FindTwinLink(twin));
    desktop->FreeLink(twin);
}

// The index of each figure's links answers what a walk over every link of
// the drawing answers, through a long run of random edits.
TEST_F(DesktopTest, linkIndexAgreesWithAFullScanThroughRandomEdits)
{
    // The fixed seed repeats the same run of edits, so the step number in a failure message leads
    // back to the edit that caused it.
    std::mt19937 random(20240611);
    // Gives 0 to n - 1. n must not be 0, which is why lists are tested for emptiness before one of
    // their items is picked.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<TFlowchart*> figures;
    std::vector<TFlowline*> links;
    // An edit may free items, so these copies can hold dead pointers afterwards. They are taken
    // anew before a step picks from them and again before the check reads them.
    auto refresh = [&] {
        figures = desktop->Figures();
        links = desktop->Links();
    };
    auto anyFigure = [&]() -> TFlowchart* {
        // Now and then none: links may lack an end.
        if (figures.empty() || pick(8) == 0)
            return nullptr;
        return figures[std::size_t(pick(int(figures.size())))];
    };
    // Works out each answer the slow way, from all the links, and compares it with the desktop's.
    // It edits nothing but the sides of one link, which it puts back.
    auto check = [&](int step) {
        SCOPED_TRACE(step);
        refresh();
        for (TFlowchart* f : figures) {
            std::vector<TFlowline*> scan;
            for (TFlowline* l : links)
                if (l->GateA == f || l->GateB == f)
                    scan.push_back(l);
            // The order must agree too, not just the contents, and a link with both ends at f
            // appears once.
            ASSERT_EQ(desktop->LinksOf(f), scan);
            // About half the time there is no exception; otherwise it is any link of the drawing,
            // often one that does not touch f and so must change nothing.
            TFlowline* except =
                links.empty() || pick(2) ? nullptr : links[std::size_t(pick(int(links.size())))];
            TFlowline* first = nullptr;
            int count = 0, others = 0, coax = 0;
            for (TFlowline* l : scan) {
                // A link that is not Live still belongs to LinksOf but is left out of the counts
                // and of the search for the first link.
                if (!l->Live)
                    continue;
                // Counted before the exception is skipped, because LinkCountOfKinds takes no
                // exception. The figures below that test belong to the queries that do.
                coax += InKinds(kCoaxKinds, l->CableKind());
                if (l == except)
                    continue;
                first = first ? first : l;
                ++count;
                others += InKinds(kUtpKinds, l->CableKind());
            }
            EXPECT_EQ(desktop->FindLinkOf(f, except), first);
            EXPECT_EQ(desktop->LinkCount(f, except), count);
            EXPECT_EQ(desktop->LinkCountOfKinds(f, kCoaxKinds), coax);
            EXPECT_EQ(desktop->OtherLinkCountOfKinds(f, except, kUtpKinds), others);
        }
        // The twin test agrees with the broadcast it stands for.
        if (!links.empty()) {
            TFlowline* l = links[std::size_t(pick(int(links.size())))];
            // Asking for a twin may change the sides of the link. The sides are put back between
            // the two ways of asking, so both start alike, and their results are compared along
            // with the answer.
            const TSide sideA = l->SideA, sideB = l->SideB;
            const bool broadcast = desktop->Broadcast(notice::FindTwin, ParamOf(l)).Answered();
            const TSide afterA = l->SideA, afterB = l->SideB;
            l->SideA = sideA;
            l->SideB = sideB;
            EXPECT_EQ(desktop->FindTwinLink(l), broadcast);
            EXPECT_EQ(l->SideA, afterA);
            EXPECT_EQ(l->SideB, afterB);
            l->SideA = sideA;
            l->SideB = sideB;
        }
    };

    for (int step = 0; step < 600; ++step) {
        refresh();
        // Out of ten draws, two add a figure and three add a link, so the drawing tends to grow
        // against the draws that free items and there is usually something to edit.
        switch (pick(10)) {
            case 0:
            case 1:
                Add(pick(900), pick(600));
                break;
            case 2:
            case 3:
            case 4: {
                // The pointer need not be kept: the new link belongs to the desktop and turns up
                // in the next Links().
                auto* l = new TFlowline(*desktop);
                l->GateA = anyFigure();
                // One time in ten the second end repeats the first, which makes a link from a
                // figure to itself, or one with no ends if the first is none.
                l->GateB = pick(10) == 0 ? l->GateA.Get() : anyFigure();  // sometimes both ends at one figure
                l->SideA = TSide(1 + pick(4));
                l->SideB = TSide(1 + pick(4));
                l->SetCableKind(TCableKind(pick(7)));
                break;
            }
            case 5:  // a gate changes
                if (!links.empty()) {
                    // The gate is assigned directly, with no call on the desktop, so the index has
                    // to notice a plain change of an end.
                    TFlowline* l = links[std::size_t(pick(int(links.size())))];
                    (pick(2) ? l->GateA : l->GateB) = anyFigure();
                }
                break;
            case 6:
                if (!figures.empty())
                    desktop->FreeFigure(figures[std::size_t(pick(int(figures.size())))]);
                break;
            case 7:
                if (!links.empty())
                    desktop->FreeLink(links[std::size_t(pick(int(links.size())))]);
                break;
            case 8:  // z-order
                if (!figures.empty()) {
                    TFlowchart* f = figures[std::size_t(pick(int(figures.size())))];
                    pick(2) ? f->BringToFront() : f->SendToBack();
                }
                break;
            // Each item has one chance in twelve, so a step may delete several figures and links
            // together or nothing at all. No handler is set, so no question is asked.
            default:  // delete a random selection
                for (TFlowchart* f : figures)
                    f->SetSelected(pick(12) == 0);
                for (TFlowline* l : links)
                    l->SetSelected(pick(12) == 0);
                desktop->DeleteSelected();
                break;
        }
        check(step);
    }

    // Read back, the drawing has the same links at every figure.
    TBinaryWriter w;
    // Saved after the last step, so the stream holds links with missing ends and links from a
    // figure to itself as well as ordinary ones.
    desktop->SaveToStream(w);
    TSurface otherSheet;
    TDrawingDesktop other(&otherSheet);
    TBinaryReader r(w.Data());
    other.LoadFromStream(r);
    refresh();
    const std::vector<TFlowchart*> again = other.Figures();
    ASSERT_EQ(again.size(), figures.size());
    // Reading keeps the order of the figures, so the same position in both lists means the same
    // figure.
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // A link lacking an end does not come back from the stream, so the expected number takes
        // in just those with both gates set.
        int kept = 0;
        for (TFlowline* l : desktop->LinksOf(figures[i]))
            kept += l->GateA && l->GateB;
        EXPECT_EQ(int(other.LinksOf(again[i]).size()), kept);
    }
    // The loop that follows asks about figures Clear has already freed. Their addresses serve as
    // mere keys, and no links may remain filed under them.
    desktop->Clear();
    for (TFlowchart* f : figures)
        EXPECT_TRUE(desktop->LinksOf(f).empty());
}

TEST_F(DesktopTest, netSignalIsAPlainOrderedList)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    TFlowline* link = Join(a, b);
    TNetSignal path{TDrawingItem(a), TDrawingItem(link), TDrawingItem(b)};
    // The same figure may stand in a path twice; the list neither merges nor reorders its items.
    path.push_back(TDrawingItem(a));
    ASSERT_EQ(path.size(), 4u);
    EXPECT_TRUE(path[1].IsLink());
    EXPECT_EQ(path[2].Figure, b);
}

TEST_F(DesktopTest, aBroadcastSurvivesRecipientsThatDeleteItems)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    TFlowchart* c = Add(500, 100);
    ASSERT_NE(Join(a, b), nullptr);
    ASSERT_NE(Join(b, c), nullptr);
    // A drop re-routes every link (115 to all); a handler that deletes figures
    // and links while notices are on their way must not break the loops.
    desktop->OnBeforeDeleteLink = [&](TFlowline&, TFlowchart*, TFlowchart*) {
        desktop->Broadcast(notice::Route, 0);
    };
    desktop->OnAfterDeleteFigure = [&](TDrawingItem item) {
        // Reacts to a alone, so the nested deletion of b and c does not start another. A figure is
        // reported before its links are freed, so the inner DeleteSelected runs while the outer
        // one still has the link of a to deal with.
        if (item.IsFigure() && item.Figure == a) {
            for (TFlowchart* f : desktop->Figures())
                f->SetSelected(true);
            desktop->DeleteSelected();
        }
    };
    Click(QPoint(120, 120));
    desktop->DeleteSelected();
    EXPECT_EQ(desktop->ComponentCount(), 0);
}

TEST_F(DesktopTest, gesturesCutShortByModeChangesOrDeletionLeaveNothingBehind)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    // Mode flips in the middle of a move: the release still ends it.
    sheet.MouseDown(Qt::LeftButton, kNoKeys, 120, 120);
    sheet.MouseMove(kNoKeys, 150, 150);
    // The figure stops at its last place before the switch. From the press at 120 to the move at
    // 150 it goes 30 pixels, from 100 to 130; the move to 170 and the release no longer count.
    desktop->SetCreateMode(TDrawingDesktop::kPlacingMode);
    sheet.MouseMove(kNoKeys, 170, 170);
    desktop->SetCreateMode(TDrawingDesktop::kDesignMode);
    sheet.MouseUp(Qt::LeftButton, kNoKeys, 170, 170);
    EXPECT_EQ(a->DragState(), TFlowchart::kIdle);
    EXPECT_EQ(a->DragFrame(), nullptr);
    EXPECT_EQ(a->Bounds(), QRect(130, 130, 52, 50));
    EXPECT_TRUE(sheet.Overlays().empty());

    // The moving figure is deleted mid-gesture: its frame goes with it.
    sheet.MouseDown(Qt::LeftButton, kNoKeys, 320, 120);
    sheet.MouseMove(kNoKeys, 340, 140);
    ASSERT_FALSE(sheet.Overlays().empty());
    // The press had selected b, so b is what goes, in the middle of its own move. The overlay and
    // the mouse capture must go with it, since the move and release that follow would otherwise
    // reach a deleted figure.
    desktop->DeleteSelected();
    EXPECT_FALSE(Holds(desktop->Figures(), b));
    EXPECT_TRUE(sheet.Overlays().empty());
    EXPECT_EQ(sheet.Capture(), nullptr);
    sheet.MouseMove(kNoKeys, 360, 160);
    sheet.MouseUp(Qt::LeftButton, kNoKeys, 360, 160);
    EXPECT_EQ(desktop->Figures(), std::vector<TFlowchart*>{a});

    // A pull that wanders far off the sheet and is cut by a mode change.
    desktop->OnCreateFigure = [](TDrawingDesktop& d, int, int) { new TFlowline(d, TFlowline::Pull); };
    desktop->SetCreateMode(TDrawingDesktop::kPlacingMode);
    // Figure a now stands at (130, 130), so this point is two pixels inside its right edge at mid
    // height and the pull starts from a real figure.
    sheet.MouseDown(Qt::LeftButton, kNoKeys, 180, 155);
    sheet.MouseMove(kNoKeys, 1'000'000, -1'000'000);
    desktop->SetCreateMode(TDrawingDesktop::kDesignMode);
    // Placing mode is back before the button comes up, so the release must not take the
    // interrupted pull for a live one and keep a link.
    desktop->SetCreateMode(TDrawingDesktop::kPlacingMode);
    sheet.MouseUp(Qt::LeftButton, kNoKeys, -70000, 70000);
    EXPECT_TRUE(desktop->Links().empty());
    EXPECT_TRUE(sheet.Overlays().empty());
    Render();
}

}  // namespace
TEST_F(DesktopTest, shouldDeselectOnAModeChangeAfterSelectedItemsWent)
{
    // The desktop counts what is selected to spare the walk when nothing is:
    // items freed while selected must not leave the count behind.
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    TFlowchart* c = Add(500, 100);
    TFlowline* ab = Join(a, b);
    TFlowline* bc = Join(b, c);
    a->SetSelected(true);
    ab->SetSelected(true);
    // Both items are freed directly while selected, without DeleteSelected, so the count has to
    // drop from 2 to 0 by this path as well.
    desktop->FreeLink(ab);
    desktop->FreeFigure(a);
    // One pass selects a lone figure and the other a lone link. Had the count fallen too low, it
    // could read zero with an item still selected, and the mode change would skip the walk and
    // leave it so.
    for (const bool figure : {true, false}) {
        SCOPED_TRACE(figure);
        if (figure)
            c->SetSelected(true);
        else
            bc->SetSelected(true);
        desktop->SetCreateMode(TDrawingDesktop::kPlacingMode);
        EXPECT_FALSE(c->Selected());
        EXPECT_FALSE(bc->Selected());
        EXPECT_EQ(desktop->SelectedCount(), 0);
        desktop->SetCreateMode(TDrawingDesktop::kDesignMode);
    }
}

}  // namespace qvx::test
