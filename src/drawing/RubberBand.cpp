/*
 * Turns a band's desktop coordinates into surface coordinates by adding the desktop's Left and
 * Top, and passes the outline to the surface as an overlay shape. Each shape carries the band as
 * its Owner, which is how the destructor has its overlays removed. Without a parent surface,
 * nothing is drawn.
 */
#include "drawing/RubberBand.h"

#include "drawing/DrawingDesktop.h"

namespace qvx {

TRubberBand::TRubberBand(TDrawingDesktop& desktop) : FDesktop(&desktop), FChannelId(desktop.ChannelId()) {}

TRubberBand::~TRubberBand()
{
    if (TSurface* s = FDesktop->Parent())
        s->RemoveOverlays(this);
}

QPen TRubberBand::BandPen()
{
    QPen pen(ColorToQColor(clBlue));
    pen.setWidth(1);
    pen.setStyle(Qt::DotLine);
    return pen;
}

void TRubberBand::XorRectangle(const TRect& r)
{
    TSurface* s = FDesktop->Parent();
    if (!s)
        return;
    // The outline of the pixels Left..Right-1, Top..Bottom-1; the white brush
    // leaves the inside unchanged under not-xor, so only the outline counts.
    const int ox = FDesktop->Left();
    const int oy = FDesktop->Top();
    // Sides may come swapped: with no offset, 10 and 50 in either order give l 10 and rr 49.
    const int l = std::min(r.Left, r.Right) + ox;
    const int rr = std::max(r.Left, r.Right) - 1 + ox;
    const int t = std::min(r.Top, r.Bottom) + oy;
    const int b = std::max(r.Top, r.Bottom) - 1 + oy;
    TOverlayShape shape;
    shape.Owner = this;
    shape.Closed = true;
    shape.Pen = BandPen();
    // An empty rectangle with both sides at 10 gives rr 9; the max lifts it back to 10, so the
    // corners never run backwards.
    shape.Points << QPoint(l, t) << QPoint(std::max(l, rr), t) << QPoint(std::max(l, rr), std::max(t, b))
                 << QPoint(l, std::max(t, b));
    s->XorDraw(shape);
}

void TRubberBand::XorPolyline(const QPolygon& points)
{
    TSurface* s = FDesktop->Parent();
    if (!s)
        return;
    TOverlayShape shape;
    shape.Owner = this;
    shape.Closed = false;
    shape.Pen = BandPen();
    shape.Points = points.translated(FDesktop->Left(), FDesktop->Top());
    s->XorDraw(shape);
}

void TRubberBand::SendNotice(std::int32_t code)
{
    TDrawingDesktop& desktop = *FDesktop;
    // The cast gives recipients the same base pointer type for a frame and a line. No member is
    // touched after Broadcast.
    desktop.Broadcast(code, ParamOf(static_cast<const TRubberBand*>(this)));
}

}  // namespace qvx
