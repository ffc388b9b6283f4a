// The painting half of a link: its line, arrow heads and length label, and
// what a repaint of it may touch. Geometry, gestures and notices are in Flowline.cpp.
#include "drawing/Flowline.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/FlowlineLabel.h"
#include "drawing/LinkMessages.h"
#include "drawing/LinkShape.h"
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
    PaintLinkShape(canvas, label.LinePen, corners, FArrowA ? &headA : nullptr, FArrowB ? &headB : nullptr,
                   DragState == kIdle && FLWidth <= 1 ? TLinkLine::Thin : TLinkLine::Pen);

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

}  // namespace qvx
