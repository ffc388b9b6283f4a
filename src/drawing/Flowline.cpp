/*
 * Creates, drags, routes and removes the links that join two figures on the drawing. The desktop's
 * notices come in through HandleNotice, which hands mouse records on to MouseDown, MouseMove and
 * MouseUp; the handles of a selected link call back into it directly. While DragState is not idle,
 * a TOptLine band follows the pointer, and the link's own coordinates change when the band's
 * closing notice leads to EndDrag. Each end is also kept as a relative position on its side (RelA,
 * RelB), so Relayout can put it back after a figure moves or changes size. The order matters:
 * ComputeRelative must follow a change of the ends, and Relayout must follow Route, which may
 * change SideB.
 */
#include "drawing/Flowline.h"

#include "drawing/DrawingCorner.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/DrawingNotice.h"
#include "drawing/FlowChart.h"
#include "drawing/FlowlineLabel.h"
#include "drawing/LinkMessages.h"
#include "drawing/OptLine.h"
#include "drawing/RubberBand.h"
#include "platform/NumberFormat.h"
#include "platform/Surface.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QStaticText>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace qvx {

namespace {

// Gap kept between a figure and a middle segment routed around it.
constexpr std::int32_t kRouteGap = 12;
// Positions along a side are kept in 1/10000 of its length.
constexpr long double kRelScale = 10000.0L;

// The drags started from a handle of a standing link. A pull, which makes a new link, is not one
// of them: it is not checked against the sides when dropped and it survives a loss of selection.
bool IsHandleState(std::uint8_t s)
{
    return s == TFlowline::kMiddleDragged || s == TFlowline::kEndADragged || s == TFlowline::kEndBDragged;
}

// Position of a point along a side, in 1/10000 of the side.
double Relative(const TFlowchart& gate, TSide side, std::int32_t x, std::int32_t y)
{
    // Counted from the top or left edge: on a figure with Top 100 and Height 200, y = 150 gives 50
    // / (200 / 10000) = 2500.
    if (IsLeftOrRight(side)) {
        // A figure without extent would mean a division by zero; the end then counts as lying at
        // the start of the side.
        if (gate.Height() <= 0)
            return 0;
        return double((static_cast<long double>(y) - gate.Top()) /
                      (static_cast<long double>(gate.Height()) / kRelScale));
    }
    if (gate.Width() <= 0)
        return 0;
    return double((static_cast<long double>(x) - gate.Left()) /
                  (static_cast<long double>(gate.Width()) / kRelScale));
}

// An end point put back onto its side at its relative position.
void PlaceEnd(const TFlowchart& gate, TSide side, double rel, std::int32_t& x, std::int32_t& y)
{
    // First the coordinate along the side is worked out, the reverse of Relative: 2500 on a figure
    // now 300 high with Top 100 gives 75 + 100 = 175.
    if (IsLeftOrRight(side))
        y = std::int32_t(RoundHalfEven(static_cast<long double>(gate.Height()) / kRelScale *
                                       static_cast<long double>(rel)) +
                         gate.Top());
    else if (IsBottomOrTop(side))
        x = std::int32_t(RoundHalfEven(static_cast<long double>(gate.Width()) / kRelScale *
                                       static_cast<long double>(rel)) +
                         gate.Left());
    // The other coordinate comes from the outline at the place just found, so this must come
    // second: BorderX is asked with the new y and BorderY with the new x. With no side, both
    // coordinates stay as they were.
    switch (side) {
        case TSide::Left:
            x = gate.BorderX(y, kOutlineLeft);
            break;
        case TSide::Bottom:
            y = gate.BorderY(x, kOutlineBottom);
            break;
        case TSide::Right:
            x = gate.BorderX(y, kOutlineRight);
            break;
        case TSide::Top:
            y = gate.BorderY(x, kOutlineTop);
            break;
        default:
            break;
    }
}

// Whether a point lies on the extent of a side, ends included: its y for the
// left and right sides, its x for the top and bottom sides.
bool OnSide(const TFlowchart* gate, TSide side, int x, int y)
{
    // The code is -1 for a side of None, so a missing figure and a missing side both count as not
    // on the side.
    const int code = OutlineCodeOfSide(side);
    if (!gate || code < 0)
        return false;
    QPoint start;
    QPoint end;
    gate->SideStart(code, start);
    gate->SideEnd(code, end);
    // Only the coordinate along the side is compared, not the distance from the outline. The
    // corners may come in either order, hence min and max: for corners at y 100 and 300, y = 300
    // still holds and 301 does not.
    if (IsLeftOrRight(side))
        return std::min(start.y(), end.y()) <= y && y <= std::max(start.y(), end.y());
    return std::min(start.x(), end.x()) <= x && x <= std::max(start.x(), end.x());
}

}  // namespace

// Every change of a gate must go through here, since this is what tells the desktop of it. Null is
// a valid figure and detaches the end.
TGate& TGate::operator=(TFlowchart* figure)
{
    if (figure == FFigure)
        return *this;
    TFlowchart* before = FFigure;
    // Stored before the desktop is told, so that the link already shows its new gate during
    // GateChanged; the old figure is passed along because it can no longer be read from the link.
    FFigure = figure;
    FLink.FOwner->GateChanged(FLink, before, figure);
    return *this;
}

// A link made this way starts without a band or a search for gates; its ends, sides and gates are
// set afterwards.
TFlowline::TFlowline(TDrawingDesktop& owner) : FOwner(&owner)
{
    InitCommon();
    Repaint();
}

// Begins a pull: both ends start at the desktop's click point, and the band then follows the
// pointer until EndPull decides whether the link stays.
TFlowline::TFlowline(TDrawingDesktop& owner, PullForm) : FOwner(&owner)
{
    InitCommon();
    FLineAX = FLineBX = owner.ClickX;
    FLineAY = FLineBY = owner.ClickY;
    // The bottom-most figure whose side areas hold the point becomes gate A.
    owner.Broadcast(notice::FindEndA, ParamOf(this));
    // Read after the FindEndA notice, which settles SideA. If no figure took the end, the link
    // starts as vertical.
    FOrientation =
        IsLeftOrRight(SideA) ? TFragmentOrientation::foHorizontal : TFragmentOrientation::foVertical;
    // The centre is an x for a horizontal link and a y for a vertical one; it is the position of
    // the middle segment.
    FLineCenter = FOrientation == TFragmentOrientation::foHorizontal ? FLineAX : FLineAY;
    DragState = kPulled;
    FOwner->FPulls.push_back(this);
    FRubberLine = std::make_unique<TOptLine>(*this, kPulled);
    Repaint();
}

void TFlowline::InitCommon()
{
    // HandleNotice compares this copy of the desktop's channel with that of each notice, so the
    // link answers its own desktop only.
    ChannelId = FOwner->ChannelId();
    KindName = QStringLiteral("Кабель");
    FOwner->InsertLink(this);
}

// The order counts: the first handler still gets the link with its gates, the selection is given
// up while the desktop still lists the link, and the removal from the desktop comes last. No
// handler is called while the desktop itself is being destroyed.
TFlowline::~TFlowline()
{
    TDrawingDesktop& owner = *FOwner;
    const bool events = !owner.Destroying();
    if (events && owner.OnBeforeDeleteLink)
        owner.OnBeforeDeleteLink(*this, GateA, GateB);
    // Goes through the setter so that the desktop's count of selected items drops too.
    if (FSelected)
        SetSelected(false);
    Live = false;
    // What the link showed; a batch repaints the whole desktop when it ends.
    if (events && !owner.Batching())
        Repaint();
    if (events && owner.OnAfterDeleteFigure)
        owner.OnAfterDeleteFigure(TDrawingItem(this));
    FRubberLine.reset();
    FreeHandles();
    owner.RemoveLink(this);
}

// ----- setters -----

void TFlowline::Repaint() const
{
    // Only what the link covered and covers now: one link among thousands
    // must not repaint the whole sheet.
    // The two apart: a link made at the origin and then routed, or moved far,
    // must not invalidate everything between.
    const QRect now = PaintBounds();
    // The new area is remembered even if nothing can be shown now, so the next call compares with
    // the latest geometry.
    const QRect before = FShownArea;
    FShownArea = now;
    FOwner->LinkBoundsChanged(*this);
    TSurface* sheet = FOwner->Parent();
    if (!sheet || !FOwner->Visible())
        return;
    // Link bounds are in desktop coordinates; the shift turns them into those of the parent
    // surface, and the cut keeps the repaint within the desktop.
    const QPoint at(FOwner->Left(), FOwner->Top());
    // The old area needs its own repaint only when the new one does not cover it.
    if (!before.isNull() && !now.contains(before))
        sheet->Invalidate(before.translated(at).intersected(FOwner->Bounds()));
    sheet->Invalidate(now.translated(at).intersected(FOwner->Bounds()));
}

// The arrow setters report real changes only; the colour, width, cable kind and cable mark setters
// report each call, even with an equal value. The coordinate setters do not report at all.
void TFlowline::ChangedProp()
{
    if (FOwner->OnChangeFigureProp)
        FOwner->OnChangeFigureProp(TDrawingItem(this));
}

void TFlowline::SetArrowA(bool on)
{
    if (on == FArrowA)
        return;
    FArrowA = on;
    Repaint();
    ChangedProp();
}

void TFlowline::SetArrowB(bool on)
{
    if (on == FArrowB)
        return;
    FArrowB = on;
    Repaint();
    ChangedProp();
}

void TFlowline::SetLColor(TColor c)
{
    FLColor = c;
    Repaint();
    ChangedProp();
}

void TFlowline::SetLWidth(std::uint8_t w)
{
    FLWidth = w;
    Repaint();
    ChangedProp();
}

// Relayout leaves the centre alone, so a value set here holds until Route or a drag replaces it.
void TFlowline::SetLineCenter(std::int32_t v)
{
    FLineCenter = v;
    Repaint();
}

// RelA is not updated here or in SetLineAY, nor RelB in the setters for end B. On a link with both
// gates and sides, the next Relayout places the ends from the relative positions again, unless
// ComputeRelative has run in between.
void TFlowline::SetLineAX(std::int32_t v)
{
    FLineAX = v;
    Repaint();
}

void TFlowline::SetLineAY(std::int32_t v)
{
    FLineAY = v;
    Repaint();
}

void TFlowline::SetLineBX(std::int32_t v)
{
    FLineBX = v;
    Repaint();
}

void TFlowline::SetLineBY(std::int32_t v)
{
    FLineBY = v;
    Repaint();
}

void TFlowline::SetCableKind(TCableKind kind)
{
    FCableKind = kind;
    // The connector marks of both ends depend on the kind: hubs and switches
    // show theirs for any coaxial link, computers for a coaxial bus.
    if (GateA)
        GateA->Invalidate();
    if (GateB)
        GateB->Invalidate();
    Repaint();
    ChangedProp();
}

void TFlowline::SetCableMark(std::uint8_t mark)
{
    FCableMark = mark;
    Repaint();
    ChangedProp();
}

// The early return keeps the desktop's count right: selecting a selected link again must not add
// to it.
void TFlowline::SetSelected(bool on)
{
    if (on == FSelected)
        return;
    FSelected = on;
    FOwner->FSelectedItems += on ? 1 : -1;
    if (on) {
        CreateHandles();
        return;
    }
    FreeHandles();
    // Losing the selection in the middle of a handle drag abandons the drag: the band goes without
    // being applied and the link keeps its old shape.
    if (FRubberLine && IsHandleState(DragState)) {
        FRubberLine.reset();
        DragState = kIdle;
        Repaint();
    }
}

// ----- handles -----

void TFlowline::CreateHandles()
{
    TSurface* surface = FOwner->Parent();
    for (auto& handle : FHandles) {
        handle = std::make_unique<TDrawingCorner>(surface);
        // The callbacks hold a bare pointer to the link. That works because the link owns its
        // handles and frees them in its destructor.
        handle->OnMouseDown = [this](TDrawingCorner& h, Qt::MouseButton b, Qt::KeyboardModifiers s, int x,
                                     int y) { HandleMouseDown(h, b, s, x, y); };
        handle->OnMouseMove = [this](TDrawingCorner& h, Qt::KeyboardModifiers s, int x, int y) {
            HandleMouseMove(h, s, x, y);
        };
        handle->OnMouseUp = [this](TDrawingCorner& h, Qt::MouseButton b, Qt::KeyboardModifiers s, int x,
                                   int y) { HandleMouseUp(h, b, s, x, y); };
    }
    PositionHandles();
}

void TFlowline::FreeHandles()
{
    // Each handle invalidates its place before it goes, or its picture would stay on the sheet.
    // Empty slots are skipped, so a second call, as from the destructor after SetSelected, does
    // nothing.
    for (auto& handle : FHandles) {
        if (!handle)
            continue;
        handle->Invalidate();
        handle.reset();
    }
}

void TFlowline::PositionHandles()
{
    // Handles are made and freed together, so the first one tells whether there are any.
    if (!FHandles[0])
        return;
    const bool horizontal = FOrientation == TFragmentOrientation::foHorizontal;
    const auto points = LinkHandlePoints(Points());
    for (std::size_t i = 0; i < FHandles.size(); ++i) {
        TDrawingCorner& h = *FHandles[i];
        // Invalidated before and after the move, to clear the old place and draw the new one.
        h.Invalidate();
        // A point at (100, 60) puts the handle's top left corner at (97, 57).
        h.SetBounds(points[i].x() - 3, points[i].y() - 3, TDrawingCorner::kSize, TDrawingCorner::kSize);
        // The ends of a horizontal link get dsSizeTop and its middle dsSizeLeft; a vertical link
        // has them the other way round.
        const bool middle = i == 1;
        // End handles slide an end along its side, the middle one moves the middle segment.
        h.SetDragStyle(horizontal != middle ? TDragStyle::dsSizeTop : TDragStyle::dsSizeLeft);
        h.Invalidate();
    }
}

void TFlowline::HandleMouseDown(TDrawingCorner& handle, Qt::MouseButton button, Qt::KeyboardModifiers, int,
                                int)
{
    // A drag already under way, including a pull, must not be replaced by a second one.
    if (button != Qt::LeftButton || FOwner->CreateMode() != TDrawingDesktop::kDesignMode ||
        DragState != kIdle)
        return;
    if (&handle == FHandles[0].get())
        DragState = kEndADragged;
    else if (&handle == FHandles[1].get())
        DragState = kMiddleDragged;
    else if (&handle == FHandles[2].get())
        DragState = kEndBDragged;
    else
        return;
    // The state must be set by now, since it tells the band which part of the link it moves.
    FRubberLine = std::make_unique<TOptLine>(*this, DragState);
}

void TFlowline::HandleMouseMove(TDrawingCorner& handle, Qt::KeyboardModifiers shift, int x, int y)
{
    if (FOwner->CreateMode() != TDrawingDesktop::kDesignMode || !IsHandleState(DragState) || !FRubberLine)
        return;
    // The pointer comes relative to the handle: (5, 2) on a handle at (97, 57) becomes (102, 59).
    FRubberLine->Follow(shift, x + handle.Left(), y + handle.Top());
}

void TFlowline::HandleMouseUp(TDrawingCorner&, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    // Relies on the handle states being numbered above kPulled; idle and pulled links have nothing
    // to drop here.
    if (DragState <= kPulled || !FRubberLine)
        return;
    const TLinkPoints before = Points();
    // The band's notice comes back through HandleNotice to EndDrag, which takes over the new
    // points and frees the band. FRubberLine must therefore not be used below. Relayout then puts
    // the ends exactly on the outlines.
    FRubberLine->Finish();
    Relayout();
    const TLinkPoints after = Points();
    // A drag that moved anything is an edit of the drawing.
    if (after.Center != before.Center || after.AX != before.AX || after.AY != before.AY ||
        after.BX != before.BX || after.BY != before.BY)
        FOwner->SetModified(true);
    Repaint();
    PositionHandles();
    for (auto& handle : FHandles)
        if (handle)
            handle->BringToFront();
}

// ----- geometry -----

bool TFlowline::HitTest(std::int32_t x, std::int32_t y) const
{
    return LinkHit(Points(), x, y);
}

// Both ends must be attached; otherwise the former relative positions stay.
void TFlowline::ComputeRelative()
{
    if (!GateA || !GateB || SideA == TSide::None || SideB == TSide::None)
        return;
    RelA = Relative(*GateA, SideA, FLineAX, FLineAY);
    RelB = Relative(*GateB, SideB, FLineBX, FLineBY);
}

void TFlowline::Relayout()
{
    // With an end missing, the coordinates stay as they are, but the desktop and the handles are
    // still brought up to date.
    if (GateA && GateB && SideA != TSide::None && SideB != TSide::None) {
        PlaceEnd(*GateA, SideA, RelA, FLineAX, FLineAY);
        PlaceEnd(*GateB, SideB, RelB, FLineBX, FLineBY);
    }
    FOwner->LinkBoundsChanged(*this);
    if (FSelected)
        PositionHandles();
}

void TFlowline::Route()
{
    // A link from a figure to itself is not routed and keeps its centre.
    if (!GateA || !GateB || SideA == TSide::None || SideB == TSide::None || GateA == GateB)
        return;
    const TFlowchart& a = *GateA;
    const TFlowchart& b = *GateB;
    if (IsLeftOrRight(SideA)) {
        // Both ends must lie on the same axis, and end A decides which. RelB is kept but now
        // counts along the height: 2500, a quarter of the width, becomes a quarter of the height
        // once Relayout places the end.
        if (IsBottomOrTop(SideB))
            SideB = TSide::Left;
        FOrientation = TFragmentOrientation::foHorizontal;
        const std::int32_t rightA = a.BorderX(FLineAY, kOutlineRight);
        const std::int32_t rightB = b.BorderX(FLineBY, kOutlineRight);
        const std::int32_t leftA = a.BorderX(FLineAY, kOutlineLeft);
        const std::int32_t leftB = b.BorderX(FLineBY, kOutlineLeft);
        // Both ends leave to the right, so the middle segment must pass the farther figure by the
        // gap: outlines at 200 and 260 require at least 272. A centre of 300 stays, 250 becomes
        // 272.
        if (SideA == TSide::Right && SideB == TSide::Right) {
            const std::int32_t m = std::max(rightA, rightB);
            if (FLineCenter < m + kRouteGap)
                FLineCenter = m + kRouteGap;
        } else if (SideA == TSide::Left && SideB == TSide::Left) {
            // The mirror case: outlines at 100 and 80 allow at most 68, and a centre already
            // further left is kept.
            const std::int32_t m = std::min(leftA, leftB) - kRouteGap;
            if (m < FLineCenter)
                FLineCenter = m;
        } else if (SideA == TSide::Left && SideB == TSide::Right) {
            // For opposite sides the centre is set anew each time, from the two outlines the ends
            // lie on, so a position chosen by hand is replaced.
            FLineCenter = Mid(rightB, leftA);
        } else if (SideA == TSide::Right && SideB == TSide::Left) {
            FLineCenter = Mid(rightA, leftB);
        }
    } else if (IsBottomOrTop(SideA)) {
        if (IsLeftOrRight(SideB))
            SideB = TSide::Top;
        FOrientation = TFragmentOrientation::foVertical;
        const std::int32_t bottomA = a.BorderY(FLineAX, kOutlineBottom);
        const std::int32_t bottomB = b.BorderY(FLineBX, kOutlineBottom);
        const std::int32_t topA = a.BorderY(FLineAX, kOutlineTop);
        const std::int32_t topB = b.BorderY(FLineBX, kOutlineTop);
        if (SideA == TSide::Bottom && SideB == TSide::Bottom) {
            const std::int32_t m = std::max(bottomA, bottomB);
            if (FLineCenter < m + kRouteGap)
                FLineCenter = m + kRouteGap;
        } else if (SideA == TSide::Top && SideB == TSide::Top) {
            const std::int32_t m = std::min(topA, topB) - kRouteGap;
            if (m < FLineCenter)
                FLineCenter = m;
        } else if (SideA == TSide::Bottom && SideB == TSide::Top) {
            // The centre moves only if the figures lie more than the gap apart. With bottomA 100,
            // topB 140 passes (112 < 140), while 110 leaves the centre as it was.
            if (bottomA + kRouteGap < topB)
                FLineCenter = Mid(bottomA, topB);
        } else if (SideA == TSide::Top && SideB == TSide::Bottom) {
            if (bottomB + kRouteGap < topA)
                FLineCenter = Mid(topA, bottomB);
        }
    }
    FOwner->LinkBoundsChanged(*this);
}

void TFlowline::GateRemoved(const TFlowchart* figure)
{
    if (!figure)
        return;
    // Both gates are tested, since both may name the same figure. The sides and coordinates stay,
    // and Route and Relayout leave a link with an empty gate where it is.
    if (GateA == figure)
        GateA = nullptr;
    if (GateB == figure)
        GateB = nullptr;
}

QString TFlowline::ErrorMessage(TLinkError errorNo) const
{
    return LinkErrorMessage(errorNo, GateA ? GateA->Caption() : QString(),
                            GateB ? GateB->Caption() : QString(), FCableKind);
}

// ----- notices and mouse -----

bool TFlowline::HandlesRecord(std::uint32_t channel, std::int32_t code)
{
    // In a mouse record the channel is the message number itself and the code carries the shift
    // state, so the code is not looked at.
    if (mouse::IsMouseMessage(channel))
        return true;
    // Must be kept in step with the switch in HandleNotice: a code handled there but not listed
    // here would not reach it.
    switch (code) {
        case notice::PaintIdle:
        case notice::PaintDragged:
        case notice::Select:
        case notice::RubberLineDropped:
        case notice::RubberLineFreed:
        case notice::Route:
        case notice::Relayout:
        case notice::Deselect:
        case notice::ArrowA:
        case notice::ArrowB:
        case notice::PenWidth:
        case notice::LineColor:
        case notice::FindTwin:
            return true;
        default:
            return false;
    }
}

void TFlowline::HandleNotice(TDrawingNotice& n)
{
    // The desktop skips the links for records outside HandlesRecord: nothing
    // below may answer one.
    if (!HandlesRecord(n.Channel, n.Code))
        return;
    if (mouse::IsMouseMessage(n.Channel)) {
        // The end of a pull may free the link in this call, so nothing of the link may be touched
        // after it.
        HandleMouseNotice(n);
        return;
    }
    if (n.Channel != ChannelId)
        return;
    const bool isArgument = n.Param == ParamOf(this);
    switch (n.Code) {
        // Idle links are drawn on one notice and links being dragged on the other, so a link
        // answers just one of the two in a given state.
        case notice::PaintIdle:
            if (DragState == kIdle && FOwner->Canvas())
                Paint(*FOwner->Canvas());
            break;
        case notice::PaintDragged:
            if (DragState != kIdle && FOwner->Canvas())
                Paint(*FOwner->Canvas());
            break;
        case notice::Select:
            // Without multiple selection, the named link is selected and all others are deselected
            // by the same notice; with it, the named link is added and the rest stay as they are.
            SetSelected(FOwner->MultiSelect() ? (FSelected || isArgument) : isArgument);
            break;
        case notice::RubberLineDropped:
        case notice::RubberLineFreed:
            // The band is compared by its TRubberBand address, the form in which the notice names
            // it; bands of other links are ignored.
            if (FRubberLine && n.Param == ParamOf(static_cast<const TRubberBand*>(FRubberLine.get())))
                EndDrag();
            break;
        case notice::Route:
            // Route may move end B to another side, and Relayout then places it there. Param is
            // not looked at, so each link that gets the notice is routed.
            Route();
            Relayout();
            break;
        case notice::Relayout:
            Relayout();
            break;
        case notice::Deselect:
            if (isArgument)
                SetSelected(false);
            break;
        case notice::ArrowA:
            // For the arrows, width and colour, Param is the value itself and names no link:
            // whichever link gets the notice takes it.
            SetArrowA(n.Param > 0);
            break;
        case notice::ArrowB:
            SetArrowB(n.Param > 0);
            break;
        case notice::PenWidth:
            // Only the low 8 bits are kept: 260 would become 4.
            SetLWidth(std::uint8_t(n.Param));
            break;
        case notice::LineColor:
            SetLColor(TColor(n.Param));
            break;
        case notice::FindTwin:
            AnswerTwin(n);
            break;
        default:
            break;
    }
}

void TFlowline::HandleMouseNotice(TDrawingNotice& n)
{
    // The position comes packed in Param. Mouse messages other than the moves, presses and
    // releases below are ignored.
    const int x = MouseX(n.Param);
    const int y = MouseY(n.Param);
    const Qt::KeyboardModifiers shift = mouse::ShiftOf(n.Code);
    if (n.Channel == mouse::WM_MOUSEMOVE)
        MouseMove(shift, x, y);
    else if (n.Channel == mouse::WM_LBUTTONDOWN || n.Channel == mouse::WM_RBUTTONDOWN ||
             n.Channel == mouse::WM_MBUTTONDOWN)
        MouseDown(mouse::MessageButton(n.Channel), shift, x, y, n);
    else if (n.Channel == mouse::WM_LBUTTONUP || n.Channel == mouse::WM_RBUTTONUP ||
             n.Channel == mouse::WM_MBUTTONUP)
        MouseUp(mouse::MessageButton(n.Channel), shift, x, y, n);
}

// A link that joins the same two figures as the one asking (either way round)
// answers it and drops the asker's sides.
void TFlowline::AnswerTwin(TDrawingNotice& n)
{
    TFlowline* other = ParamAs<TFlowline>(n);
    // Links with an open end are no twins; without this test, two empty gates would compare as
    // equal.
    if (!other || other == this || !GateA || !GateB)
        return;
    const bool same = other->GateA == GateA && other->GateB == GateB;
    const bool reversed = other->GateA == GateB && other->GateB == GateA;
    if (same || reversed) {
        // Without sides the asking link fails the joined() test in EndPull, so a pulled duplicate
        // is freed instead of kept.
        other->SideA = TSide::None;
        other->SideB = TSide::None;
        n.Result = TDrawingItem(this);
    }
}

void TFlowline::EndDrag()
{
    // The state is reset at once, but the kind of drag is still needed for the check below.
    const std::uint8_t previous = DragState;
    DragState = kIdle;
    const TOptLine& line = *FRubberLine;
    bool stands = true;
    if (IsHandleState(previous)) {
        // An end taken off its side drops the whole drag.
        stands = OnSide(GateA, SideA, line.AX(), line.AY()) && OnSide(GateB, SideB, line.BX(), line.BY());
    }
    // If the drag does not stand, the link keeps its former points and only the band goes.
    if (stands) {
        FLineAX = line.AX();
        FLineAY = line.AY();
        FLineBX = line.BX();
        FLineBY = line.BY();
        FLineCenter = line.Center();
        // Without this, the next Relayout would put the ends back to where they were before the
        // drag.
        ComputeRelative();
        FOwner->LinkBoundsChanged(*this);
    }
    // The band sends this notice as its last act, so it may go now.
    FRubberLine.reset();
}

void TFlowline::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y,
                          TDrawingNotice& n)
{
    if (FOwner->CreateMode() != TDrawingDesktop::kDesignMode || !HitTest(x, y))
        return;
    // The link claims a press of whichever button hits it, though only the left one changes the
    // selection; the right one acts on release.
    n.Result = TDrawingItem(this);
    if (button != Qt::LeftButton)
        return;
    // Must come before the notices, because the answer to Select depends on this mode. With Ctrl a
    // press toggles the link; without it, a press on a selected link sends no notice.
    FOwner->SetMultiSelect(shift.testFlag(Qt::ControlModifier));
    if (FOwner->MultiSelect())
        FOwner->Broadcast(FSelected ? notice::Deselect : notice::Select, ParamOf(this));
    else if (!FSelected)
        FOwner->Broadcast(notice::Select, ParamOf(this));
}

void TFlowline::MouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    if (DragState != kPulled || FOwner->CreateMode() != TDrawingDesktop::kPlacingMode || !FRubberLine)
        return;
    // The band is moved first, so that whoever answers PullMoved finds it at the new position.
    FRubberLine->Follow(shift, x, y);
    FOwner->Broadcast(notice::PullMoved, ParamOf(this));
}

void TFlowline::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y, TDrawingNotice& n)
{
    // The button is not checked: releasing any of them ends the pull.
    if (DragState == kPulled && FRubberLine) {
        // The pull is over whatever the outcome; no other link takes this release.
        n.Result = TDrawingItem(this);
        EndPull();  // may free the link: nothing may follow
        return;
    }
    if (button != Qt::RightButton || DragState != kIdle || !HitTest(x, y))
        return;
    n.Result = TDrawingItem(this);
    // A right click on an unselected link selects it alone before the menu opens; on a selected
    // one it leaves the selection as it is.
    if (!FSelected) {
        FOwner->SetMultiSelect(false);
        FOwner->Broadcast(notice::Select, ParamOf(this));
    }
    if (FOwner->OnShowCtrlMenu) {
        const QPoint screen = FOwner->ClientToScreen(QPoint(x, y));
        FOwner->OnShowCtrlMenu(TDrawingItem(this), screen.x(), screen.y(), FOwner->MultiSelect());
    }
}

void TFlowline::EndPull()
{
    TDrawingDesktop& owner = *FOwner;
    // The band's points are copied before FindEndB goes out, since the search for a figure at end
    // B needs the place where the pull ended.
    FLineAX = FRubberLine->AX();
    FLineAY = FRubberLine->AY();
    FLineBX = FRubberLine->BX();
    FLineBY = FRubberLine->BY();
    FLineCenter = FRubberLine->Center();
    owner.LinkBoundsChanged(*this);
    owner.Broadcast(notice::FindEndB, ParamOf(this));

    // Asked twice, because the handler called in between may change the link. A link whose ends
    // lie on one figure does not count as joined.
    auto joined = [this] {
        return GateA && GateB && SideA != TSide::None && SideB != TSide::None && GateA != GateB;
    };
    TLinkError errorNo = TLinkError::None;
    if (joined()) {
        if (owner.OnAfterCreateLink)
            owner.OnAfterCreateLink(*this, GateA, GateB, errorNo);
        const QString message = ErrorMessage(errorNo);
        if (errorNo != TLinkError::None && owner.OnDesignError)
            owner.OnDesignError(TDrawingItem(this), errorNo, message);
    }
    // A reported error does not by itself drop the link; KeepsLink decides. A link that is not
    // joined goes without an error report.
    if (joined() && KeepsLink(errorNo)) {
        // This must come before routing: EndDrag computes the relative positions from which
        // Relayout places the ends.
        FRubberLine->Finish();
        if (FRubberLine)  // nobody answered the band's notice: apply it here
            EndDrag();
        // Handed to this link alone. As a broadcast it would reroute the other links as well,
        // since they do not look at Param.
        TDrawingNotice route;
        route.Channel = ChannelId;
        route.Code = notice::Route;
        route.Param = ParamOf(this);
        HandleNotice(route);
        // Only what the link covered while pulled and covers now.
        Repaint();
        // Sent after routing, so that receivers see the link in its final shape.
        owner.Broadcast(notice::Created, ParamOf(this));
        return;
    }
    owner.FreeLink(this);  // the last act: the link is gone now
}

}  // namespace qvx
