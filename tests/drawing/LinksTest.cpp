// Links on a live desktop: pulling, admission answers, routing, relayout,
// selection and menus, handle drags and painting.

#include "DrawingFixture.h"

#include "drawing/DrawingCorner.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "drawing/OptLine.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <cstdint>

namespace qvx::test {
namespace {

// Drives links through mouse gestures on a sheet and through notices, then checks their points,
// selection, events and painted pixels. A link arises in one of three ways: a pull in placing
// mode, which runs the creation hook and the admission handler; Join, which sets gates and sides
// directly; or, for painting, a bare link with hand-set points. Joined links usually get a Route
// notice next, because routing settles the middle segment and may change the side of end B. The
// hooks installed before each test write to one event list, whose order the tests compare; some
// tests replace those hooks with their own.
constexpr auto kLeft = Qt::LeftButton;
constexpr auto kRight = Qt::RightButton;

class LinksTest : public DrawingFixture {
protected:
    void SetUp() override
    {
        // Large enough that points such as (600,600) are still on the sheet but clear of the
        // figures the tests place.
        sheet.SetSize(1000, 800);
        // The placing tool of the main window: a click starts a link.
        desktop->OnCreateFigure = [](TDrawingDesktop& d, int, int) { new TFlowline(d, TFlowline::Pull); };
        desktop->OnBeforeDeleteLink = [this](TFlowline&, TFlowchart*, TFlowchart*) {
            events << "before-delete";
        };
        desktop->OnAfterDeleteFigure = [this](TDrawingItem item) {
            events << (item.IsLink() ? "deleted-link" : "deleted-figure");
        };
        // Created figures are not recorded, so a test can add its figures and still find only link
        // events in the list.
        desktop->OnAfterCreateFigure = [this](TDrawingItem item) {
            if (item.IsLink())
                events << "created-link";
        };
    }

    // A whole pull gesture in placing mode; answers the link left, if any.
    TFlowline* Pull(QPoint from, QPoint to)
    {
        // The mode must be set before the press, since the press is what creates the link. Design
        // mode is restored at the end so that later clicks select instead of pulling.
        desktop->SetCreateMode(TDrawingDesktop::kPlacingMode);
        sheet.MouseDown(kLeft, kNoKeys, from.x(), from.y());
        sheet.MouseMove(kNoKeys, Mid(from.x(), to.x()), Mid(from.y(), to.y()));
        sheet.MouseMove(kNoKeys, to.x(), to.y());
        sheet.MouseUp(kLeft, kNoKeys, to.x(), to.y());
        desktop->SetCreateMode(TDrawingDesktop::kDesignMode);
        const auto links = desktop->Links();
        // This is the last link on the desktop, not necessarily the pulled one. When a pull is
        // refused while an older link stands, the older link is returned, so a null answer proves
        // a refusal only on a desktop without links.
        return links.empty() ? nullptr : links.back();
    }

    // No move is sent between press and release, which is what the tests of unmoved handles rely
    // on.
    void Click(QPoint p, Qt::MouseButton button = kLeft, Qt::KeyboardModifiers keys = {})
    {
        sheet.MouseDown(button, keys, p.x(), p.y());
        sheet.MouseUp(button, keys, p.x(), p.y());
    }

    // Sends a single move straight to the target. The mode is left alone, so in design mode this
    // drags a figure or a handle.
    void Drag(QPoint from, QPoint to)
    {
        sheet.MouseDown(kLeft, kNoKeys, from.x(), from.y());
        sheet.MouseMove(kNoKeys, to.x(), to.y());
        sheet.MouseUp(kLeft, kNoKeys, to.x(), to.y());
    }

    // A plain (stream-form) link with its ends and sides set and placed.
    TFlowline* Join(TFlowchart* a, std::uint8_t sideA, TFlowchart* b, std::uint8_t sideB, double relA = 5000,
                    double relB = 5000)
    {
        TFlowline* link =
            MakeCable(*desktop, a, TSide(sideA), b, TSide(sideB), TCableKind::TwistedPair, 0, 0);
        // Relative positions count in ten-thousandths of the side's length: 5000 is its middle,
        // and 2000 on a 50 pixel high side is 10 pixels down.
        link->RelA = relA;
        link->RelB = relB;
        // Must come after the sides and relative positions are set, because it computes the end
        // points from them. It does not route: the middle segment and side B stay as given until a
        // Route notice.
        link->Relayout();
        return link;
    }

    // Hands the notice to this one link, addressed with the link's own channel, without going
    // through the desktop's broadcast.
    static void Notify(TFlowline& link, std::int32_t code, std::intptr_t param = 0)
    {
        TDrawingNotice n;
        n.Channel = link.ChannelId;
        n.Code = code;
        n.Param = param;
        link.HandleNotice(n);
    }

    // A handle covers 7 by 7 pixels, so its centre is 3 in from the left and top. The link must be
    // selected: an unselected link has no handles, and the pointer used here would be null.
    static QPoint HandleCentre(const TFlowline& link, int i)
    {
        const TDrawingCorner* h = link.Handle(i);
        return {h->Left() + 3, h->Top() + 3};
    }

    // Filled by the hooks and never emptied by the helpers; a test that repeats a gesture clears
    // it between rounds.
    QStringList events;
};

// ----- routing and relayout -----

struct RouteCase {
    const char* name;
    QPoint a, b;  // top-left corners of the two 52x50 figures
    // Sides are numbered 1 left, 2 bottom, 3 right, 4 top.
    std::uint8_t sideA, sideB;
    // Matters where routing may leave the segment alone, as in the rows that keep an old value
    // such as 155 or 7.
    std::int32_t center;  // middle segment before routing
    std::int32_t expectedCenter;
    std::uint8_t expectedSideB;
    TFragmentOrientation orientation;
};

// Equal sides need the middle segment at least 12 pixels outside both figures: for (3,3) the
// farther right border is 300 + 51 = 351, so 200 is pushed to 363 while 400 stays. Facing sides
// put it halfway, (151 + 300) / 2 = 225. Facing bottom and top sides do so only if the borders
// differ by more than 12: tops at 161 and 162 against a bottom border at 149 give 12, which keeps
// 7, and 13, which gives 155. Mixed pairs first turn side B parallel to side A.
TEST_F(LinksTest, routesTheMiddleSegmentForEverySidePair)
{
    using enum TFragmentOrientation;
    // Right border = left + 51, bottom border = top + 49.
    const RouteCase cases[] = {
        {"(3,3) pushed right of both", {100, 100}, {300, 200}, 3, 3, 200, 363, 3, foHorizontal},
        {"(3,3) already right", {100, 100}, {300, 200}, 3, 3, 400, 400, 3, foHorizontal},
        {"(1,1) pushed left of both", {100, 100}, {300, 200}, 1, 1, 200, 88, 1, foHorizontal},
        {"(1,1) already left", {100, 100}, {300, 200}, 1, 1, 50, 50, 1, foHorizontal},
        {"(1,3) halfway", {300, 100}, {100, 200}, 1, 3, 0, 225, 3, foHorizontal},
        {"(3,1) halfway", {100, 100}, {300, 200}, 3, 1, 0, 225, 1, foHorizontal},
        {"(3,4) becomes (3,1)", {100, 100}, {300, 200}, 3, 4, 0, 225, 1, foHorizontal},
        {"(1,2) becomes (1,1)", {100, 100}, {300, 200}, 1, 2, 200, 88, 1, foHorizontal},
        {"(2,2) pushed below both", {100, 100}, {300, 200}, 2, 2, 100, 261, 2, foVertical},
        {"(2,2) already below", {100, 100}, {300, 200}, 2, 2, 300, 300, 2, foVertical},
        {"(4,4) pushed above both", {100, 100}, {300, 200}, 4, 4, 150, 88, 4, foVertical},
        {"(4,4) already above", {100, 100}, {300, 200}, 4, 4, 20, 20, 4, foVertical},
        {"(2,4) gap of 10 keeps it", {100, 100}, {100, 160}, 2, 4, 155, 155, 4, foVertical},
        {"(2,4) gap of 12 keeps it", {100, 100}, {100, 161}, 2, 4, 155, 155, 4, foVertical},
        {"(2,4) gap of 20 halfway", {100, 100}, {100, 169}, 2, 4, 155, 159, 4, foVertical},
        {"(4,2) halfway", {100, 300}, {100, 100}, 4, 2, 0, 224, 2, foVertical},
        {"(4,2) too close keeps it", {100, 160}, {100, 100}, 4, 2, 7, 7, 2, foVertical},
        {"(4,2) gap of 12 keeps it", {100, 161}, {100, 100}, 4, 2, 7, 7, 2, foVertical},
        {"(4,2) gap of 13 halfway", {100, 162}, {100, 100}, 4, 2, 7, 155, 2, foVertical},
        {"(2,3) becomes (2,4)", {100, 100}, {100, 169}, 2, 3, 155, 159, 4, foVertical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* a = Add(c.a.x(), c.a.y());
        auto* b = Add(c.b.x(), c.b.y());
        TFlowline* link = Join(a, c.sideA, b, c.sideB);
        // Set after Join and before the notice, so that routing meets the row's old value.
        link->SetLineCenter(c.center);
        Notify(*link, notice::Route);
        EXPECT_EQ(link->LineCenter(), c.expectedCenter);
        EXPECT_EQ(link->SideB, TSide(c.expectedSideB));
        EXPECT_EQ(link->Orientation(), c.orientation);
        // Relayout put both ends onto the outlines of their sides.
        desktop->Clear();
    }
}

// End A on the right side lies at x = 100 + 51 and y = 100 + 50 * 0.2 = 110.
TEST_F(LinksTest, relayoutPutsEndsOnTheirSidesAtTheirRelativePositions)
{
    auto* a = Add(100, 100);
    auto* b = Add(300, 300);
    TFlowline* link = Join(a, 3, b, 4, 2000, 6000);
    EXPECT_EQ(QPoint(link->LineAX(), link->LineAY()), QPoint(151, 110));
    EXPECT_EQ(QPoint(link->LineBX(), link->LineBY()), QPoint(331, 300));  // 52 * 0.6 = 31.2

    // A figure moved and re-routed keeps the ends where they were on its sides.
    a->SetBounds(40, 400, 52, 50);
    // Goes out through the desktop rather than through Notify, so it also checks that a broadcast
    // reaches the link.
    desktop->Broadcast(notice::Route, 0);
    EXPECT_EQ(link->SideA, TSide::Right);
    EXPECT_EQ(link->SideB, TSide::Left);  // a top side met by a left or right start becomes the left side
    EXPECT_EQ(QPoint(link->LineAX(), link->LineAY()), QPoint(91, 410));
    // The 0.6 that was measured along the 52 pixel wide top now applies to the 50 pixel high left
    // side: 300 + 30 = 330.
    EXPECT_EQ(QPoint(link->LineBX(), link->LineBY()), QPoint(300, 330));
    EXPECT_EQ(link->LineCenter(), Mid(91, 300));
    // Re-routing reads the relative positions and does not rewrite them, so repeated moves add no
    // rounding error.
    EXPECT_DOUBLE_EQ(link->RelA, 2000);
    EXPECT_DOUBLE_EQ(link->RelB, 6000);

    // Dragged with the mouse, the hub takes its end along.
    Drag({320, 320}, {420, 350});
    EXPECT_EQ(QPoint(b->Left(), b->Top()), QPoint(400, 330));
    // The hub moved by (100, 30), and its end keeps the same 30 pixels below the new top at 330.
    EXPECT_EQ(QPoint(link->LineBX(), link->LineBY()), QPoint(400, 360));
    EXPECT_EQ(link->LineCenter(), Mid(91, 400));
}

// ----- pulling -----

TEST_F(LinksTest, pullFromARightSideToATopSideEndsOnTheLeftSideAtTheSameRelativePosition)
{
    auto* comp = Add(100, 100);
    auto* hub = Add<THub>(300, 300);
    TFlowline* link = nullptr;
    desktop->OnAfterCreateLink = [&](TFlowline& l, TFlowchart* a, TFlowchart* b, TLinkError& errorNo) {
        // The handler is entered with None already set, so one that leaves the value alone accepts
        // the link.
        EXPECT_EQ(errorNo, TLinkError::None);
        EXPECT_EQ(a, comp);
        EXPECT_EQ(b, hub);
        link = &l;
    };
    // The press at x = 150 is just inside the right border and the release is 5 pixels below the
    // hub's top, so the gesture starts on a right side and ends on a top side.
    TFlowline* kept = Pull({150, 125}, {326, 305});
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept, link);
    EXPECT_EQ(kept->GateA, comp);
    EXPECT_EQ(kept->GateB, hub);
    EXPECT_EQ(kept->SideA, TSide::Right);
    EXPECT_EQ(kept->SideB, TSide::Left);
    EXPECT_EQ(kept->Orientation(), TFragmentOrientation::foHorizontal);
    EXPECT_EQ(kept->DragState, TFlowline::kIdle);
    EXPECT_EQ(kept->RubberLine(), nullptr);
    // The end is moved from the pressed x = 150 onto the border at 151.
    EXPECT_EQ(QPoint(kept->LineAX(), kept->LineAY()), QPoint(151, 125));
    // Halfway along the top side is halfway down the left side.
    EXPECT_DOUBLE_EQ(kept->RelB, 5000);
    EXPECT_EQ(QPoint(kept->LineBX(), kept->LineBY()), QPoint(300, 325));
    EXPECT_EQ(kept->LineCenter(), Mid(151, 300));
    EXPECT_TRUE(desktop->Modified());
    EXPECT_EQ(events, QStringList{"created-link"});
}

TEST_F(LinksTest, pullStartedOnAFigureFollowsTheMouseUntilRelease)
{
    Add(100, 100);
    Add(300, 100);
    desktop->SetCreateMode(TDrawingDesktop::kPlacingMode);
    sheet.MouseDown(kLeft, kNoKeys, 150, 125);
    // The link is listed from the press on, before it has a second figure.
    ASSERT_EQ(desktop->Links().size(), 1u);
    TFlowline* link = desktop->Links().front();
    EXPECT_EQ(link->DragState, TFlowline::kPulled);
    ASSERT_NE(link->RubberLine(), nullptr);
    EXPECT_EQ(link->Orientation(), TFragmentOrientation::foHorizontal);
    sheet.MouseMove(kNoKeys, 250, 180);
    EXPECT_EQ(link->RubberLine()->EndPoint(), QPoint(250, 180));
    // While pulling, the middle is taken from the press point 150, not from the border at 151; the
    // next move shows it, as 150 and 301 give 225 where 151 would give 226.
    EXPECT_EQ(link->RubberLine()->Center(), Mid(150, 250));  // halfway between start and mouse
    // The rubber line is the sheet's only overlay, and it must be gone after the release.
    EXPECT_EQ(sheet.Overlays().size(), 1u);
    sheet.MouseMove(kNoKeys, 301, 125);
    EXPECT_EQ(link->RubberLine()->Center(), Mid(150, 301));
    sheet.MouseUp(kLeft, kNoKeys, 301, 125);
    ASSERT_EQ(desktop->Links().size(), 1u);
    EXPECT_EQ(link->SideB, TSide::Left);
    EXPECT_EQ(link->DragState, TFlowline::kIdle);
    EXPECT_TRUE(sheet.Overlays().empty());
}

TEST_F(LinksTest, whilePlacingTheMouseReachesThePullAmongOtherLinksAndNothingOfAPullThatWent)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    Add(300, 300);
    TFlowline* standing = Join(a, 3, b, 1);
    // Settles the standing link first, so that its paint bounds can be compared after the later
    // gestures.
    Notify(*standing, notice::Route);
    const QRect standingBounds = standing->PaintBounds();

    // A pull whose link goes halfway: what the mouse does next reaches nothing.
    desktop->SetCreateMode(TDrawingDesktop::kPlacingMode);
    sheet.MouseDown(kLeft, kNoKeys, 150, 125);
    ASSERT_EQ(desktop->Links().size(), 2u);
    // Deletes the link while the button is still down. The desktop must let go of it at once, or
    // the move and release below would reach a destroyed object.
    delete desktop->Links().back();
    sheet.MouseMove(kNoKeys, 250, 180);
    sheet.MouseUp(kLeft, kNoKeys, 250, 180);
    EXPECT_EQ(desktop->Links().size(), 1u);

    // The next one follows the mouse over the standing link and lands on the third figure; the
    // standing link neither moves nor takes the release.
    sheet.MouseDown(kLeft, kNoKeys, 150, 125);
    ASSERT_EQ(desktop->Links().size(), 2u);
    TFlowline* pulled = desktop->Links().back();
    // (200,125) lies on the standing link, which runs along y = 125 from 151 to 300; the move must
    // still go to the pulled one.
    sheet.MouseMove(kNoKeys, 200, 125);
    EXPECT_EQ(pulled->RubberLine()->EndPoint(), QPoint(200, 125));
    sheet.MouseMove(kNoKeys, 301, 325);
    sheet.MouseUp(kLeft, kNoKeys, 301, 325);
    ASSERT_EQ(desktop->Links().size(), 2u);
    EXPECT_EQ(pulled->SideB, TSide::Left);
    EXPECT_EQ(pulled->DragState, TFlowline::kIdle);
    EXPECT_EQ(standing->DragState, TFlowline::kIdle);
    EXPECT_EQ(standing->PaintBounds(), standingBounds);
    EXPECT_TRUE(sheet.Overlays().empty());
}

// Such a pull is dropped before admission: the handler is not asked, and no creation event
// precedes the two deletion events.
TEST_F(LinksTest, pullThatJoinsNoTwoFiguresLeavesOnlyTheDeletionEvents)
{
    Add(100, 100);
    bool asked = false;
    desktop->OnAfterCreateLink = [&](TFlowline&, TFlowchart*, TFlowchart*, TLinkError&) { asked = true; };
    const std::pair<QPoint, QPoint> pulls[] = {
        {{150, 125}, {600, 600}},  // ends on empty space
        {{150, 125}, {102, 125}},  // ends on its start figure
        {{600, 600}, {102, 125}},  // starts on empty space
    };
    for (const auto& [from, to] : pulls) {
        // Each round must show exactly its own two events.
        events.clear();
        EXPECT_EQ(Pull(from, to), nullptr);
        EXPECT_EQ(events, (QStringList{"before-delete", "deleted-link"}));
    }
    EXPECT_FALSE(asked);
    EXPECT_TRUE(sheet.Overlays().empty());
}

TEST_F(LinksTest, admissionAnswersKeepTheLinkOnlyForZeroEightAndNine)
{
    auto* comp = Add(100, 100);
    comp->SetCaption(QStringLiteral("Comp0"));
    auto* hub = Add<THub>(300, 100);
    hub->SetCaption(QStringLiteral("Hub0"));
    // Captured by reference, so each round changes the handler's answer without installing a new
    // one.
    int answer = 0;
    QList<std::pair<int, QString>> errors;
    desktop->OnAfterCreateLink = [&](TFlowline& l, TFlowchart*, TFlowchart*, TLinkError& errorNo) {
        // The message is composed after the handler has run and uses the kind it left: that is why
        // codes 6 and 7 speak of BNC ports although no row sets a kind.
        l.SetCableKind(TCableKind::ThinCoaxial);  // as an admission that switched the cable to thin coax
        errorNo = TLinkError(answer);
    };
    desktop->OnDesignError = [&](TDrawingItem sender, TLinkError code, const QString& text) {
        EXPECT_TRUE(sender.IsLink());
        errors.append({int(code), text});
    };
    const QString noMore = QStringLiteral("Невозможно добавить еще одну связь к узлу ");
    const std::pair<int, QString> cases[] = {
        {1, noMore},
        {2, noMore + "Comp0"},
        {3, noMore + "Hub0"},
        {4, noMore + "Comp0, так как используется не коаксиальный кабель"},
        {5, noMore + "Hub0, так как используется не коаксиальный кабель"},
        {6, QStringLiteral("Нет свободных BNC портов для узла Comp0.")},
        {7, QStringLiteral("Нет свободных BNC портов для узла Hub0.")},
        {8, QStringLiteral("Нет свободных портов для узла Comp0. Кабель заменён на коаксиальный.")},
        {9, QStringLiteral("Нет свободных портов для узла Hub0. Кабель заменён на коаксиальный.")},
        {10, noMore},
        {-1, noMore},  // reported as a refusal, so it is one
    };
    for (const auto& [code, message] : cases) {
        SCOPED_TRACE(code);
        answer = code;
        errors.clear();
        events.clear();
        TFlowline* left = Pull({150, 125}, {302, 125});
        // Codes 8 and 9 report an error and still keep the link, because the cable was replaced
        // rather than refused.
        const bool kept = code == 8 || code == 9;
        ASSERT_EQ(left != nullptr, kept);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].first, code);
        EXPECT_EQ(errors[0].second, message);
        // A kept link reports its creation, a refused one only its deletion.
        EXPECT_EQ(events,
                  (kept ? QStringList{"created-link"} : QStringList{"before-delete", "deleted-link"}));
        if (left) {
            EXPECT_EQ(left->SideB, TSide::Left);
            EXPECT_EQ(left->CableKind(), TCableKind::ThinCoaxial);
            // Without this the next refused pull would get the kept link back from the helper and
            // look accepted. The deletion events it causes are cleared at the start of the next
            // round.
            desktop->FreeLink(left);
        }
    }
}

TEST_F(LinksTest, withoutAnAdmissionHandlerAPulledLinkStays)
{
    Add(100, 100);
    Add(300, 100);
    // With no handler to change it, the answer stays at its accepting start value.
    ASSERT_NE(Pull({150, 125}, {302, 125}), nullptr);
    EXPECT_EQ(events, QStringList{"created-link"});
}

TEST_F(LinksTest, twinTestFindsAnotherLinkBetweenTheSameFiguresInEitherDirection)
{
    auto* a = Add(100, 100);
    auto* b = Add(300, 100);
    desktop->OnAfterCreateLink = [&](TFlowline& l, TFlowchart*, TFlowchart*, TLinkError& errorNo) {
        // The new link is already on the desktop when the handler runs, so it is passed in to be
        // told apart from its twin.
        if (desktop->FindTwinLink(&l))
            errorNo = TLinkError::TwinLink;
    };
    ASSERT_NE(Pull({150, 125}, {302, 125}), nullptr);
    // The refused link is gone, so the helper answers the one that stood before.
    EXPECT_EQ(Pull({150, 120}, {302, 130}), desktop->Links().front());  // same direction: refused
    EXPECT_EQ(Pull({302, 125}, {150, 125}), desktop->Links().front());  // reversed: refused
    EXPECT_EQ(desktop->Links().size(), 1u);
    EXPECT_EQ(desktop->Links().front()->GateA, a);
    EXPECT_EQ(desktop->Links().front()->GateB, b);
}

// ----- selection, clicks and menus -----

TEST_F(LinksTest, clickTakesTheLastCreatedLinkAndAFigureCoversALink)
{
    auto* a = Add(100, 100);
    auto* b = Add(400, 100);
    auto* c = Add(100, 300);
    auto* d = Add(500, 100);
    TFlowline* first = Join(a, 3, b, 1);  // (151,125) to (400,125)
    Notify(*first, notice::Route);
    // The second rises from c and runs back along the first: (151,325) -> (250,325) -> (250,125) ->
    // (500,125).
    TFlowline* second = Join(c, 3, d, 1);
    // Set directly instead of by a Route notice, which would put the middle halfway between 151
    // and 500, at 325.
    second->SetLineCenter(250);
    // Both links run along y = 125 here, 2 pixels away; the later one wins.
    Click({300, 127});  // within reach of both
    EXPECT_TRUE(second->Selected());
    EXPECT_FALSE(first->Selected());
    // At x = 200 the second link is still down at y = 325 and its rising part at 250 is out of
    // reach.
    Click({200, 128});  // only the first
    EXPECT_TRUE(first->Selected());
    EXPECT_FALSE(second->Selected());
    // A figure over a link takes the click.
    auto* cover = Add(280, 100);
    Click({300, 125});
    EXPECT_TRUE(cover->Selected());
    EXPECT_FALSE(first->Selected());
    Click({600, 600});  // empty desktop deselects everything
    EXPECT_FALSE(cover->Selected());
}

TEST_F(LinksTest, selectedLinkShowsThreeHandlesAndCtrlClickToggles)
{
    auto* a = Add(100, 100);
    auto* b = Add(300, 200);
    TFlowline* link = Join(a, 3, b, 1);
    Notify(*link, notice::Route);  // (151,125) -> (225,125) -> (225,225) -> (300,225)
    EXPECT_EQ(link->Handle(0), nullptr);
    Click({210, 125});
    ASSERT_TRUE(link->Selected());
    ASSERT_NE(link->Handle(0), nullptr);
    // Each box reaches 3 pixels around the middle of its segment. The first lies between 151 and
    // 225, so at x = 188, which gives 185 up to but not including 192.
    const TRect expected[] = {{185, 122, 192, 129}, {222, 172, 229, 179}, {259, 222, 266, 229}};
    // The ends slide up and down along vertical sides, while the middle segment moves left and
    // right; hence the outer handles size vertically and the centre one horizontally.
    const TDragStyle styles[] = {TDragStyle::dsSizeTop, TDragStyle::dsSizeLeft, TDragStyle::dsSizeTop};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(link->Handle(i)->BoundsRect(), expected[i]) << i;
        EXPECT_EQ(link->Handle(i)->DragStyle(), styles[i]) << i;
        EXPECT_EQ(link->Handle(i)->Parent(), &sheet);
    }
    EXPECT_EQ(link->Handle(0)->Cursor(), crSizeNS);
    EXPECT_EQ(link->Handle(1)->Cursor(), crSizeWE);
    // A green outline around a white inside, over the line.
    const QImage image = sheet.Render().convertToFormat(QImage::Format_RGB32);
    // The corner pixels belong to the outline: 191 is the last column, and at 192 the black line
    // shows again.
    EXPECT_EQ(image.pixel(185, 122), qRgb(0, 128, 0));
    EXPECT_EQ(image.pixel(191, 128), qRgb(0, 128, 0));
    EXPECT_EQ(image.pixel(188, 128), qRgb(0, 128, 0));
    EXPECT_EQ(image.pixel(188, 125), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(192, 125), qRgb(0, 0, 0));
    Click({300, 160});  // empty desktop
    EXPECT_FALSE(link->Selected());
    // The link was deselected just before, so this first Ctrl click selects and the next one on
    // the same spot deselects.
    Click({210, 125}, kLeft, Qt::ControlModifier);
    EXPECT_TRUE(link->Selected());
    EXPECT_TRUE(desktop->MultiSelect());
    Click({210, 125}, kLeft, Qt::ControlModifier);
    EXPECT_FALSE(link->Selected());
    EXPECT_EQ(link->Handle(0), nullptr);
}

TEST_F(LinksTest, rightButtonOverALinkSelectsItAndAsksForItsMenu)
{
    auto* a = Add(100, 100);
    auto* b = Add(300, 100);
    TFlowline* link = Join(a, 3, b, 1);
    Notify(*link, notice::Route);
    // Selected beforehand to show that a right click on the link drops other selections; the
    // handler also expects no multiple selection.
    a->SetSelected(true);
    QList<TDrawingItem> menus;
    desktop->OnShowCtrlMenu = [&](TDrawingItem item, int x, int y, bool multi) {
        menus.append(item);
        EXPECT_EQ(QPoint(x, y), QPoint(200, 125));  // no widget: screen = sheet
        EXPECT_FALSE(multi);
    };
    // In placing mode too the right button must open the menu and not start a pull.
    for (auto mode : {TDrawingDesktop::kPlacingMode, TDrawingDesktop::kDesignMode}) {
        desktop->SetCreateMode(mode);
        // Deselects, so that each round proves the click itself selected the link.
        link->SetSelected(false);
        Click({200, 125}, kRight);
        EXPECT_TRUE(link->Selected());
    }
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0].Link, link);
    EXPECT_FALSE(a->Selected());
    // 35 pixels below the line and outside both figures, so no third menu is asked for.
    Click({200, 160}, kRight);  // beside the link
    EXPECT_EQ(menus.size(), 2);
}

// ----- handle drags -----

TEST_F(LinksTest, handleDragsSlideEndsAlongTheirSidesAndMoveTheMiddle)
{
    auto* a = Add(100, 100);
    auto* b = Add(300, 200);
    TFlowline* link = Join(a, 3, b, 1);
    Notify(*link, notice::Route);
    link->SetSelected(true);

    // Handle 1 slides end A down its right side: an edit of the drawing.
    desktop->SetModified(false);
    // Only the movement along the side counts: the 30 pixels to the right are ignored, and the 15
    // down bring y from 125 to 140.
    Drag(HandleCentre(*link, 0), HandleCentre(*link, 0) + QPoint(30, 15));
    EXPECT_TRUE(desktop->Modified());
    EXPECT_EQ(QPoint(link->LineAX(), link->LineAY()), QPoint(151, 140));
    // 40 of the side's 50 pixels. The drag updates the relative position too, so the next relayout
    // keeps the end there.
    EXPECT_DOUBLE_EQ(link->RelA, 8000);
    EXPECT_EQ(link->DragState, TFlowline::kIdle);
    EXPECT_EQ(link->RubberLine(), nullptr);
    // The handles follow the new shape, which is why each later drag asks for the centre again.
    EXPECT_EQ(HandleCentre(*link, 0), QPoint(Mid(151, 225), 140));

    // Off the side (above the top of gate A): the whole drag is dropped.
    Drag(HandleCentre(*link, 0), HandleCentre(*link, 0) + QPoint(0, -41));
    // The target was y = 99, one above the figure's top at 100. The end is not clamped to the
    // border but stays at 140.
    EXPECT_EQ(QPoint(link->LineAX(), link->LineAY()), QPoint(151, 140));
    // The last pixel of the side still counts.
    Drag(HandleCentre(*link, 0), QPoint(HandleCentre(*link, 0).x(), 100));
    EXPECT_EQ(link->LineAY(), 100);

    // Handle 3 slides end B along its side; past the bottom it is dropped.
    Drag(HandleCentre(*link, 2), QPoint(HandleCentre(*link, 2).x(), 249));
    // Gate B covers y from 200 to 249, so 249 is accepted and 250 in the next drag is refused.
    EXPECT_EQ(QPoint(link->LineBX(), link->LineBY()), QPoint(300, 249));
    Drag(HandleCentre(*link, 2), QPoint(HandleCentre(*link, 2).x(), 250));
    EXPECT_EQ(link->LineBY(), 249);

    // Handle 2 moves the middle segment sideways.
    Drag(HandleCentre(*link, 1), QPoint(260, 400));
    // Only x is taken from the target (260, 400); both ends stay, and the handle returns to the
    // middle of its segment's height.
    EXPECT_EQ(link->LineCenter(), 260);
    EXPECT_EQ(QPoint(link->LineAX(), link->LineAY()), QPoint(151, 100));
    EXPECT_EQ(QPoint(link->LineBX(), link->LineBY()), QPoint(300, 249));
    EXPECT_EQ(HandleCentre(*link, 1), QPoint(260, Mid(100, 249)));

    // A press and release without a move changes nothing.
    desktop->SetModified(false);
    Click(HandleCentre(*link, 1));
    EXPECT_EQ(link->LineCenter(), 260);
    EXPECT_TRUE(sheet.Overlays().empty());
    EXPECT_FALSE(desktop->Modified());
}

// Two figures near the left edge joined left side to left side route their
// middle segment left of the sheet; an unmoved handle keeps it there.
TEST_F(LinksTest, anUnmovedHandleKeepsAMiddleSegmentLeftOfTheSheet)
{
    auto* a = Add(5, 100);
    auto* b = Add(8, 300);
    TFlowline* link = Join(a, 1, b, 1);
    Notify(*link, notice::Route);
    // Left sides at 5 and 8 push the middle to 12 pixels left of the smaller one: 5 - 12 = -7.
    ASSERT_EQ(link->LineCenter(), -7);
    link->SetSelected(true);
    desktop->SetModified(false);
    for (int handle = 0; handle < 3; ++handle) {
        SCOPED_TRACE(handle);
        // The handle on the middle segment is at x = -7 itself, so the press has a negative
        // coordinate. The release must not move the segment back onto the sheet.
        Click(HandleCentre(*link, handle));
        EXPECT_EQ(link->LineCenter(), -7);
        EXPECT_EQ(QPoint(link->LineAX(), link->LineAY()), QPoint(5, 125));
        EXPECT_EQ(QPoint(link->LineBX(), link->LineBY()), QPoint(8, 325));
    }
    EXPECT_FALSE(desktop->Modified());
}

// Points far beyond any sheet (a hostile file, a stray setter) give relative
// positions without overflow.
TEST_F(LinksTest, extremePointsGiveRelativePositionsWithoutOverflow)
{
    // End A is on a left side, so its y counts; end B is on a bottom side, so its x counts.
    auto* a = Add(100, 100);
    auto* b = Add(300, 200);
    TFlowline* link = Join(a, 1, b, 2);
    link->SetLineAY(INT32_MIN);
    link->SetLineBX(INT32_MAX);
    // INT32_MIN - 100 no longer fits in 32 bits, so the difference needs a wider type. Divided by
    // 50 and times 10000 it is about -4.29e11; end B gives about 4.13e11 over 52 pixels.
    link->ComputeRelative();
    EXPECT_LT(link->RelA, -4e11);
    EXPECT_GT(link->RelB, 4e11);
}

TEST_F(LinksTest, handleDragOfAVerticalLinkSlidesSideways)
{
    auto* a = Add(100, 100);
    auto* b = Add(300, 300);
    TFlowline* link = Join(a, 2, b, 4);
    Notify(*link, notice::Route);
    ASSERT_EQ(link->Orientation(), TFragmentOrientation::foVertical);
    link->SetSelected(true);
    // Turned against a horizontal link: the ends slide sideways along bottom and top sides, and
    // the middle segment moves up and down.
    EXPECT_EQ(link->Handle(0)->DragStyle(), TDragStyle::dsSizeLeft);
    EXPECT_EQ(link->Handle(1)->DragStyle(), TDragStyle::dsSizeTop);
    Drag(HandleCentre(*link, 2), QPoint(340, 10));
    // The target's y = 10 is ignored; the end keeps to the top border at 300.
    EXPECT_EQ(QPoint(link->LineBX(), link->LineBY()), QPoint(340, 300));
    // Gate B covers x from 300 to 351, so 352 is the first pixel past it.
    Drag(HandleCentre(*link, 2), QPoint(352, 10));  // right of the side
    EXPECT_EQ(link->LineBX(), 340);
    Drag(HandleCentre(*link, 1), QPoint(0, 260));
    EXPECT_EQ(link->LineCenter(), 260);
}

// ----- setters, notices, destruction -----

TEST_F(LinksTest, settersReportChangesAndNoticesSetProperties)
{
    auto* a = Add(100, 100);
    auto* b = Add(300, 100);
    TFlowline* link = Join(a, 3, b, 1);
    int changes = 0;
    desktop->OnChangeFigureProp = [&](TDrawingItem item) {
        EXPECT_EQ(item.Link, link);
        ++changes;
    };
    link->SetLColor(clRed);
    link->SetLWidth(4);
    link->SetArrowA(true);
    link->SetArrowA(true);  // unchanged: no report
    link->SetCableKind(TCableKind::ThickCoaxial);
    link->SetCableMark(7);
    // The two colour and width setters, one arrow change, the cable kind and the cable mark make
    // five.
    EXPECT_EQ(changes, 5);
    link->SetLineCenter(5);
    link->Length = 2;
    // Moving the middle segment or writing the length reports no property change.
    EXPECT_EQ(changes, 5);

    Notify(*link, notice::ArrowB, 1);
    // The arrow was on since the setter above, so this shows that a zero parameter switches it
    // off.
    Notify(*link, notice::ArrowA, 0);
    Notify(*link, notice::PenWidth, 20);
    Notify(*link, notice::LineColor, clBlue);
    EXPECT_TRUE(link->ArrowB());
    EXPECT_FALSE(link->ArrowA());
    EXPECT_EQ(link->LWidth(), 20);
    EXPECT_EQ(link->LColor(), clBlue);
}

TEST_F(LinksTest, destructionReportsBeforeAndAfterAndForgetsTheHandles)
{
    auto* a = Add(100, 100);
    auto* b = Add(300, 100);
    TFlowline* link = Join(a, 3, b, 1);
    link->SetSelected(true);
    // Counted while the link is selected, so its three handles are included; they are controls on
    // the sheet.
    const int controls = sheet.ControlCount();
    desktop->OnBeforeDeleteLink = [&](TFlowline& l, TFlowchart* ga, TFlowchart* gb) {
        events << "before-delete";
        // The first hook still sees a live link with both gates. By the second the link is marked
        // dead and deselected, but its object can still be read.
        EXPECT_TRUE(l.Live);
        EXPECT_EQ(ga, a);
        EXPECT_EQ(gb, b);
    };
    desktop->OnAfterDeleteFigure = [&](TDrawingItem item) {
        events << "deleted-link";
        EXPECT_FALSE(item.Link->Live);
        EXPECT_FALSE(item.Link->Selected());
    };
    // Destroys the link; the local pointer must not be used afterwards.
    desktop->FreeLink(link);
    EXPECT_EQ(events, (QStringList{"before-delete", "deleted-link"}));
    EXPECT_EQ(sheet.ControlCount(), controls - 3);
    EXPECT_TRUE(desktop->Links().empty());
}

TEST_F(LinksTest, removedFigureIsForgottenAsAGate)
{
    auto* a = Add(100, 100);
    auto* b = Add(300, 100);
    TFlowline* link = Join(a, 3, b, 1);
    a->SetSelected(true);
    // Deleting a selection asks this hook for confirmation.
    desktop->OnDeleteFigure = [](TDrawingDesktop&, bool& confirm, std::uint16_t) { confirm = true; };
    desktop->DeleteSelected();
    EXPECT_TRUE(desktop->Links().empty());
    // The figure is reported first, and its link goes after it.
    EXPECT_EQ(events, (QStringList{"deleted-figure", "before-delete", "deleted-link"}));
    (void)link;
}

// ----- painting -----

TEST_F(LinksTest, widthThreeArrowHeadsReachEighteenPixelsBackAndSpanEighteen)
{
    // A link without gates; its points are set by hand because there are no sides to derive them
    // from. Both ends and the middle share y = 100, so the middle segment has no length.
    auto* link = new TFlowline(*desktop);
    link->SetLineAX(100);
    link->SetLineAY(100);
    link->SetLineCenter(200);
    link->SetLineBX(300);
    link->SetLineBY(100);
    link->SetLWidth(3);
    link->SetArrowA(true);
    link->SetArrowB(true);
    link->Length = 12.5;
    const QImage image = sheet.Render().convertToFormat(QImage::Format_RGB32);
    auto black = [&](int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); };
    // Head A points left from (100, 100): base at x = 118 from y = 91 to 109.
    for (int y = 91; y <= 109; ++y)
        EXPECT_TRUE(black(118, y)) << y;
    // Just outside the base, which is 18 pixels behind the end and reaches 9 to each side, so rows
    // 90 and 110 must stay clear.
    EXPECT_FALSE(black(118, 90));
    EXPECT_FALSE(black(118, 110));
    EXPECT_FALSE(black(119, 91));
    EXPECT_FALSE(black(119, 109));
    EXPECT_TRUE(black(101, 100));
    // Three rows above the line's centre, beyond the stroke's rows 99 to 101, so the black here
    // comes from the filled head.
    EXPECT_TRUE(black(110, 97));
    // Head B points right to (300, 100): base at x = 282.
    for (int y = 91; y <= 109; ++y)
        EXPECT_TRUE(black(282, y)) << y;
    EXPECT_FALSE(black(282, 90));
    EXPECT_FALSE(black(282, 110));
    EXPECT_FALSE(black(281, 91));
    EXPECT_TRUE(black(299, 100));
    // The line itself is 3 pixels wide.
    EXPECT_TRUE(black(150, 99));
    EXPECT_TRUE(black(150, 101));
    EXPECT_FALSE(black(150, 102));
    EXPECT_FALSE(black(150, 97));
    // The label sits right of the middle segment.
    bool labelInk = false;
    // Rows 99 to 101 are skipped because the line itself crosses this area. A non-white pixel
    // elsewhere counts as label ink, so the check depends on no particular font.
    for (int y = 100; y < 115; ++y)
        for (int x = 205; x < 245; ++x)
            labelInk = labelInk || (image.pixel(x, y) != qRgb(255, 255, 255) && !(y >= 99 && y <= 101));
    EXPECT_TRUE(labelInk);
}

}  // namespace
}  // namespace qvx::test
