/*
 * Tracks a rectangle through a mouse drag and shows it as a not-xor outline. MoveTo wraps
 * ApplyPoint in two Draw calls, so the outline is wiped at its old place before FRect changes and
 * painted again at the new one.
 */
#include "drawing/OptRectangle.h"

#include "drawing/DrawingDesktop.h"

namespace qvx {

TOptRectangle::TOptRectangle(TFlowchart* owner, TDragStyle style, TDrawingDesktop& desktop, const TRect& rect)
    : TRubberBand(desktop), FOwner(owner), FStyle(style), FRect(rect)
{
}

void TOptRectangle::ApplyPoint(Qt::KeyboardModifiers, int x, int y)
{
    switch (FStyle) {
        case TDragStyle::dsMove:
            // Right and Bottom shift first because they need the old Left and Top. With Left 10,
            // Right 50 and x 30, Right becomes 70 and then Left 30, so the width stays 40.
            FRect.Right += x - FRect.Left;
            FRect.Left = x;
            FRect.Bottom += y - FRect.Top;
            FRect.Top = y;
            break;
        // A dragged corner or edge may cross the opposite one; FRect then holds Left above Right,
        // and XorRectangle sorts the sides when it draws.
        case TDragStyle::dsSizeTopLeft:
            FRect.Left = x;
            FRect.Top = y;
            break;
        case TDragStyle::dsSizeTopRight:
            FRect.Right = x;
            FRect.Top = y;
            break;
        case TDragStyle::dsSizeBottomLeft:
            FRect.Left = x;
            FRect.Bottom = y;
            break;
        case TDragStyle::dsSizeBottomRight:
            FRect.Right = x;
            FRect.Bottom = y;
            break;
        case TDragStyle::dsSizeTop:
            FRect.Top = y;
            break;
        case TDragStyle::dsSizeLeft:
            FRect.Left = x;
            break;
        case TDragStyle::dsSizeBottom:
            FRect.Bottom = y;
            break;
        case TDragStyle::dsSizeRight:
            FRect.Right = x;
            break;
        case TDragStyle::dsFixed:
        case TDragStyle::dsPull:
            break;
    }
}

void TOptRectangle::Draw()
{
    if (FShown)
        XorRectangle(FRect);
}

void TOptRectangle::MoveTo(Qt::KeyboardModifiers shift, int x, int y)
{
    if (!FShown) {
        FShown = true;
        Draw();
    }
    Draw();
    ApplyPoint(shift, x, y);
    Draw();
}

void TOptRectangle::Finish()
{
    // A band that was never moved has nothing on the surface, so a Draw here would be pointless
    // and only the other notice is sent.
    if (FShown) {
        Draw();
        FShown = false;
        SendNotice(notice::FrameDropped);
    } else {
        SendNotice(notice::FrameFreed);
    }
}

}  // namespace qvx
