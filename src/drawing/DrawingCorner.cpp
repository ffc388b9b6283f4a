/*
 * Draws a small square handle and passes its mouse events to callbacks. The drag style picks the
 * cursor, while border and fill matter only to painting. A left press stores its point and starts
 * a drag that lasts until a button is released; moving or resizing anything is left to the
 * callbacks.
 */
#include "drawing/DrawingCorner.h"

#include <QPainter>

namespace qvx {

TDrawingCorner::TDrawingCorner(TSurface* parent)
{
    FBorder.Color = clGreen;
    FInnerFill = TBrush{clWhite, TBrushStyle::bsSolid};
    SetCursor(crArrow);
    SetBounds(0, 0, kSize, kSize);
    if (parent)
        SetParent(parent);
    BringToFront();
}

void TDrawingCorner::SetDragStyle(TDragStyle style)
{
    // Setting dsPull on a new handle ends here: the constructor already gave it that style's
    // arrow.
    if (style == FDragStyle)
        return;
    FDragStyle = style;
    switch (style) {
        case TDragStyle::dsPull:
        case TDragStyle::dsMove:
            SetCursor(crArrow);
            break;
        case TDragStyle::dsSizeTopLeft:
        case TDragStyle::dsSizeBottomRight:
            SetCursor(crSizeNWSE);
            break;
        case TDragStyle::dsSizeTopRight:
        case TDragStyle::dsSizeBottomLeft:
            SetCursor(crSizeNESW);
            break;
        case TDragStyle::dsSizeTop:
        case TDragStyle::dsSizeBottom:
            SetCursor(crSizeNS);
            break;
        case TDragStyle::dsSizeLeft:
        case TDragStyle::dsSizeRight:
            SetCursor(crSizeWE);
            break;
        // Keeps the cursor of the previous style, which FDragCursor then copies.
        case TDragStyle::dsFixed:
            break;
    }
    FDragCursor = Cursor();
}

void TDrawingCorner::SetBorder(const TPen& pen)
{
    FBorder = pen;
    Invalidate();
}

void TDrawingCorner::SetInnerFill(const TBrush& brush)
{
    FInnerFill = brush;
    Invalidate();
}

void TDrawingCorner::Paint(QPainter& canvas)
{
    canvas.save();
    if (FInnerFill.Style == TBrushStyle::bsSolid)
        canvas.fillRect(QRect(0, 0, Width(), Height()), ColorToQColor(FInnerFill.Color));
    QPen pen = ToQPen(FBorder);
    pen.setJoinStyle(Qt::MiterJoin);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    // The outline covers the outer ring of the control's pixels.
    canvas.drawRect(QRect(0, 0, Width() - 1, Height() - 1));
    canvas.restore();
}

void TDrawingCorner::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    // The handler may delete this handle, so the token is taken first and checked before a member
    // is touched again.
    const auto alive = AliveToken();
    if (OnMouseDown)
        OnMouseDown(*this, button, shift, x, y);
    if (alive.expired() || button != Qt::LeftButton)
        return;
    FDownX = x;
    FDownY = y;
    FDragging = true;
    BringToFront();
}

void TDrawingCorner::MouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    // Reported with or without a drag; a handler that cares must ask Dragging().
    if (OnMouseMove)
        OnMouseMove(*this, shift, x, y);
}

void TDrawingCorner::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    // Releasing whichever button ends the drag, and before the call, so the handler already sees
    // Dragging() as false.
    FDragging = false;
    if (OnMouseUp)
        OnMouseUp(*this, button, shift, x, y);
}

}  // namespace qvx
