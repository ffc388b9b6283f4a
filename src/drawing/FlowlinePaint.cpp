// The painting half of a link: its line, arrow heads and length label, and
// what a repaint of it may touch. Geometry, gestures and notices are in Flowline.cpp.
#include "drawing/Flowline.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/FlowlineLabel.h"
#include "drawing/LinkMessages.h"
#include "drawing/OptLine.h"
#include "platform/NumberFormat.h"
#include "platform/Surface.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QStaticText>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace qvx {

namespace {

constexpr int kLabelWidth = 40;
constexpr int kLabelHeight = 15;

// The painter settings a link changes: cheaper to put back than a save and
// restore of the whole painter, which thousands of links would pay for.
struct TPainterSettings {
    QPainter::RenderHints Hints;
    QPainter::CompositionMode Mode;
    QPen Pen;
    QBrush Brush;
    QFont Font;
    explicit TPainterSettings(const QPainter& p)
        : Hints(p.renderHints()), Mode(p.compositionMode()), Pen(p.pen()), Brush(p.brush()), Font(p.font())
    {
    }
    void Restore(QPainter& p) const
    {
        if (!(p.font() == Font))
            p.setFont(Font);
        p.setBrush(Brush);
        p.setPen(Pen);
        p.setCompositionMode(Mode);
        p.setRenderHints(Hints, true);
        p.setRenderHints(~Hints, false);
    }
};

QColor LinkQColor(TColor c)
{
    QColor q = ColorToQColor(c);
    q.setAlpha(255);
    return q;
}

bool gFillThinLinks = true;

// Whether the thin solid line of an idle link may be filled segment by
// segment instead of stroked: only where the fill is known to hit the same
// pixels, i.e. the raster engine at whole-pixel offsets, opaque, with the line
// well inside the device (the stroker clips lines at its edge on its own terms).
bool CanFillLinkLine(const QPainter& canvas, const std::array<QPoint, 4>& corners)
{
    if (!gFillThinLinks || corners.front() == corners.back())
        return false;  // a closed line is joined up where it started
    if (canvas.compositionMode() != QPainter::CompositionMode_SourceOver ||
        canvas.testRenderHint(QPainter::Antialiasing) || canvas.opacity() != 1.0)
        return false;
    const QPaintEngine* engine = canvas.paintEngine();
    const QPaintDevice* device = canvas.device();
    if (!engine || engine->type() != QPaintEngine::Raster || !device)
        return false;
    const QTransform t = canvas.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) ||
        std::abs(t.dx()) > 1e6 || std::abs(t.dy()) > 1e6)
        return false;
    const QRect inside = QRect(0, 0, device->width(), device->height()).adjusted(1, 1, -1, -1);
    const QPoint shift(int(t.dx()), int(t.dy()));
    for (const QPoint& c : corners)
        if (std::abs(c.x()) > 1000000 || std::abs(c.y()) > 1000000 || !inside.contains(c + shift))
            return false;
    return true;
}

// Fills the pixels Qt's raster stroker sets for a one-pixel flat-capped
// polyline of horizontal and vertical segments: each segment covers its
// lower end up to one short of its upper end, the pixel where the line turns
// back is kept or added as the stroker does, and a segment's first pixel is
// not set twice.
void FillLinkLine(QPainter& canvas, const QColor& color, const std::array<QPoint, 4>& corners)
{
    enum TDir { kNone, kRight, kLeft, kDown, kUp };
    TDir lastDir = kNone;
    bool haveLast = false;
    QPoint lastPixel;
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        const QPoint a = corners[i];
        const QPoint b = corners[i + 1];
        const bool vertical = a.x() == b.x() && a.y() != b.y();
        const int from = vertical ? a.y() : a.x();
        const int to = vertical ? b.y() : b.x();
        const int fixed = vertical ? a.x() : a.y();
        const bool backwards = from > to;
        const TDir dir = vertical ? (backwards ? kUp : kDown) : (backwards ? kLeft : kRight);
        const bool turnsBack = (dir == kLeft && lastDir == kRight) || (dir == kUp && lastDir == kDown);
        int start = std::min(from, to);
        int end = std::max(from, to) + (turnsBack ? 1 : 0);
        if (start == end)
            continue;
        const auto at = [&](int v) { return vertical ? QPoint(fixed, v) : QPoint(v, fixed); };
        const QPoint first = at(backwards ? end - 1 : start);
        const QPoint last = at(backwards ? start : end - 1);
        if (haveLast) {
            if (first == lastPixel) {
                if (backwards)
                    --end;
                else
                    ++start;
            } else if (lastDir != dir &&
                       ((lastPixel.x() != first.x() && lastPixel.y() != first.y()) ||
                        std::abs(lastPixel.x() - first.x()) > 1 || std::abs(lastPixel.y() - first.y()) > 1)) {
                // The stroker closes a diagonal gap at a turn; along these
                // lines only a segment running back to its start leaves one.
                if (backwards)
                    ++end;
            }
        }
        lastDir = dir;
        end = std::max(end, start + 1);  // the stroker sets at least one pixel here
        if (vertical)
            canvas.fillRect(QRect(fixed, start, 1, end - start), color);
        else
            canvas.fillRect(QRect(start, fixed, end - start, 1), color);
        lastPixel = last;
        haveLast = true;
    }
}

// Whether the raster engine draws a sheet zoomed out (scaled alike on both
// axes by less than one, not rotated).
bool ScaledDown(const QPainter& canvas)
{
    const QPaintEngine* engine = canvas.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    const QTransform t = canvas.deviceTransform();
    return t.type() == QTransform::TxScale && t.m11() == t.m22() && t.m11() > 0 && t.m11() < 1;
}

// A sheet zoomed out keeps the thin line of an idle link one device pixel
// wide: each segment fills the pixels from the one under its start to the
// one under its end, which is what a one-pixel stroke of it shows and far
// cheaper than stroking (a stroke of a fraction of a pixel is slow and
// fades). The rectangle is given in the painter's coordinates, where the
// raster engine maps it back onto exactly those pixels, so the painter's
// transform stays as it is.
void FillScaledLinkLine(QPainter& canvas, const QColor& color, const std::array<QPoint, 4>& corners)
{
    const QTransform t = canvas.deviceTransform();
    const qreal scale = t.m11();
    std::array<QPointF, 4> device;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const QPointF p = t.map(QPointF(corners[i]));
        device[i] =
            QPointF(std::floor(std::clamp(p.x(), -1e6, 1e6)), std::floor(std::clamp(p.y(), -1e6, 1e6)));
    }
    for (std::size_t i = 0; i + 1 < device.size(); ++i) {
        const QPointF a = device[i];
        const QPointF b = device[i + 1];
        const qreal left = std::min(a.x(), b.x());
        const qreal top = std::min(a.y(), b.y());
        const qreal right = std::max(a.x(), b.x()) + 1;
        const qreal bottom = std::max(a.y(), b.y()) + 1;
        canvas.fillRect(QRectF(QPointF((left - t.dx()) / scale, (top - t.dy()) / scale),
                               QPointF((right - t.dx()) / scale, (bottom - t.dy()) / scale)),
                        color);
    }
}

// The line and the arrow heads of a link.
void DrawLinkShape(QPainter& canvas, const QPen& linePen, const QColor& color,
                   const std::array<QPoint, 4>& corners, const std::array<QPoint, 3>* headA,
                   const std::array<QPoint, 3>* headB, bool thin)
{
    if (thin && CanFillLinkLine(canvas, corners)) {
        FillLinkLine(canvas, color, corners);
    } else if (thin && ScaledDown(canvas)) {
        FillScaledLinkLine(canvas, color, corners);
    } else {
        canvas.setPen(linePen);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawPolyline(corners.data(), int(corners.size()));
    }
    if (headA || headB) {
        canvas.setPen(QPen(color, 1));
        canvas.setBrush(color);
        auto drawHead = [&canvas](const std::array<QPoint, 3>& head) {
            const QPolygon triangle({head[0], head[1], head[2]});
            canvas.drawPolygon(triangle);
            // The raster engine may leave out a corner pixel of the outline;
            // every corner belongs to the head.
            canvas.drawPoints(triangle);
        };
        if (headA)
            drawHead(*headA);
        if (headB)
            drawHead(*headB);
    }
}

// A box from (x1, y1) to (x2, y2), grown by the given margins and held well
// inside the int range, so that the extreme coordinates of a damaged file
// cannot overflow what is computed from it.
QRect SafeBox(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int grow, int growRight,
              int growBottom)
{
    static constexpr std::int64_t kLimit = std::int64_t(1) << 29;
    auto hold = [](std::int64_t v) { return int(std::clamp(v, -kLimit, kLimit)); };
    return QRect(QPoint(hold(std::min(x1, x2) - grow), hold(std::min(y1, y2) - grow)),
                 QPoint(hold(std::max(x1, x2) + growRight), hold(std::max(y1, y2) + growBottom)));
}

}  // namespace

QRect TFlowline::PaintBounds() const
{
    const auto corners = LinkPolyline(Points());
    std::int64_t left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
    for (const QPoint& p : corners) {
        left = std::min<std::int64_t>(left, p.x());
        right = std::max<std::int64_t>(right, p.x());
        top = std::min<std::int64_t>(top, p.y());
        bottom = std::max<std::int64_t>(bottom, p.y());
    }
    // Pen, arrow heads and the label box reach beyond the corners.
    const int reach = 6 * std::max(1, int(FLWidth)) + 2;
    const QSize label = LabelLayout().Size;
    return SafeBox(left, top, right, bottom, reach, reach + 5 + label.width(), reach + label.height());
}

const TFlowline::TLabelCache& TFlowline::LabelLayout() const
{
    if (!FLabel)
        FLabel = std::make_unique<TLabelCache>();
    TLabelCache& label = *FLabel;
    const TFont& font = FOwner->Font();
    // Laying the label out is most of a link's painting: keep it until the
    // length or the font changes.
    if (!label.Valid || label.Length != Length || !(label.Font == font)) {
        if (!label.Valid || !(label.Font == font)) {
            label.Font = font;
            label.QtFont = font.ToQFont();
            label.Metrics.emplace(label.QtFont);
        }
        label.Valid = true;
        label.Length = Length;
        label.Text = LinkLengthLabel(Length);
        // Never wrapped: a break after a digit group or before " м" leaves a
        // length nobody can read ("1,"), so the box grows to the text instead.
        label.Size =
            QSize(std::max(kLabelWidth, int(std::ceil(label.Metrics->horizontalAdvance(label.Text)))),
                  std::max(kLabelHeight, int(std::ceil(label.Metrics->height()))));
        label.StaticReady = false;
    }
    return label;
}

QRect TFlowline::LabelBox() const
{
    // Where the link puts its 40 x 15 box, grown to the right and down.
    const bool horizontal = FOrientation == TFragmentOrientation::foHorizontal;
    const int x = horizontal ? FLineCenter + 5 : Mid(FLineAX, FLineBX);
    const int y = horizontal ? Mid(FLineAY, FLineBY) : FLineCenter;
    return QRect(QPoint(x, y), LabelLayout().Size);
}

std::array<QRect, 4> TFlowline::PaintPieces() const
{
    const auto corners = LinkPolyline(Points());
    // Pen and arrow heads reach beyond the segments, as in PaintBounds.
    const int reach = 6 * std::max(1, int(FLWidth)) + 2;
    std::array<QRect, 4> pieces;
    for (std::size_t i = 0; i + 1 < corners.size(); ++i)
        pieces[i] = SafeBox(corners[i].x(), corners[i].y(), corners[i + 1].x(), corners[i + 1].y(), reach,
                            reach, reach);
    const QRect box = LabelBox();
    pieces[3] = SafeBox(box.left(), box.top(), std::int64_t(box.left()) + box.width() - 1,
                        std::int64_t(box.top()) + box.height() - 1, reach, reach, reach);
    return pieces;
}

bool TFlowline::Touches(const QRect& area) const
{
    if (area.isEmpty())
        return false;
    const auto pieces = PaintPieces();
    return std::any_of(pieces.begin(), pieces.end(), [&](const QRect& r) { return r.intersects(area); });
}

void TFlowline::Paint(QPainter& canvas) const
{
    // Only what the repaint needs: a scrolled sheet repaints a small area.
    // The desktop asks only the links that reach its clip.
    if (FOwner->Canvas() != &canvas && canvas.hasClipping() &&
        !Touches(canvas.clipBoundingRect().toAlignedRect()))
        return;
    FShownArea = PaintBounds();
    FOwner->LinkPiecesChanged(*this, PaintPieces());
    // What is changed below is put back at the end, except while the desktop
    // paints all links on its canvas: it saves and restores that once, and
    // every link sets what it uses.
    std::optional<TPainterSettings> before;
    if (FOwner->Canvas() != &canvas)
        before.emplace(canvas);
    if (canvas.testRenderHint(QPainter::Antialiasing))
        canvas.setRenderHint(QPainter::Antialiasing, false);
    const QColor color = LinkQColor(FLColor);
    // While dragged the line is drawn in not-xor mode, like the bands.
    const auto mode = DragState != kIdle ? QPainter::RasterOp_NotSourceXorDestination
                                         : QPainter::CompositionMode_SourceOver;
    if (!FLabel)
        FLabel = std::make_unique<TLabelCache>();
    TLabelCache& label = *FLabel;
    if (!label.PenValid || label.PenColor != FLColor || label.PenWidth != FLWidth) {
        label.PenValid = true;
        label.PenColor = FLColor;
        label.PenWidth = FLWidth;
        label.LinePen = QPen(color, std::max(1, int(FLWidth)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (FLWidth <= 1)
            label.LinePen.setCapStyle(Qt::FlatCap);
    }
    const TLinkPoints p = Points();
    const auto corners = LinkPolyline(p);
    std::array<QPoint, 3> headA{};
    std::array<QPoint, 3> headB{};
    if (FArrowA)
        headA = ArrowHead(QPoint(p.AX, p.AY), ArrowDirectionA(p), FLWidth);
    if (FArrowB)
        headB = ArrowHead(QPoint(p.BX, p.BY), ArrowDirectionB(p), FLWidth);
    canvas.setCompositionMode(mode);
    DrawLinkShape(canvas, label.LinePen, color, corners, FArrowA ? &headA : nullptr,
                  FArrowB ? &headB : nullptr, DragState == kIdle && FLWidth <= 1);

    if (!LabelReadable(canvas, label)) {
        if (before)
            before->Restore(canvas);
        return;
    }
    const QRect box = LabelBox();
    const TFont& font = FOwner->Font();
    if (!label.TextPenValid || label.TextColor != font.Color) {
        label.TextPenValid = true;
        label.TextColor = font.Color;
        label.TextPen = QPen(LinkQColor(font.Color));
    }
    // The label is text output, which the pen mode does not touch.
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!(canvas.font() == label.QtFont))
        canvas.setFont(label.QtFont);
    canvas.setPen(label.TextPen);
    canvas.setBrush(Qt::NoBrush);
    if (!label.StaticReady) {
        label.StaticReady = true;
        label.Static = QStaticText(label.Text);
        label.Static.setTextFormat(Qt::PlainText);
        label.Static.prepare(QTransform(), label.QtFont);
    }
    canvas.drawStaticText(box.topLeft(), label.Static);
    if (before)
        before->Restore(canvas);
}

bool TFlowline::LabelReadable(const QPainter& canvas, const TLabelCache& label) const
{
    // As map and drawing programs do, a sheet zoomed out so far that the
    // label's letters come out smaller than this leaves the labels out: they
    // cannot be read, and drawing thousands of them is most of the repaint.
    // Print and export show every label, whatever their scale.
    constexpr qreal kMinLabelPixels = 4;
    const TSurface* sheet = FOwner->Parent();
    if (!sheet || !sheet->ShowsMarks())
        return true;
    const QTransform t = canvas.deviceTransform();
    if (t.type() != QTransform::TxScale)
        return true;
    const qreal scale = std::min(std::abs(t.m11()), std::abs(t.m22()));
    return label.QtFont.pixelSize() * scale >= kMinLabelPixels;
}

void SetFillThinLinkLines(bool on)
{
    gFillThinLinks = on;
}

}  // namespace qvx
