#include "drawing/LinkShape.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qvx {

namespace {

// Whether the thin solid line of an idle link may be filled segment by
// segment instead of stroked: only where the fill is known to hit the same
// pixels, i.e. the raster engine at whole-pixel offsets, opaque, with the line
// well inside the device (the stroker clips lines at its edge on its own terms).
bool CanFillLinkLine(const QPainter& canvas, const QPen& linePen, const std::array<QPoint, 4>& corners)
{
    if (corners.front() == corners.back())
        return false;  // a closed line is joined up where it started
    if (linePen.width() != 1 || linePen.style() != Qt::SolidLine || linePen.capStyle() != Qt::FlatCap ||
        linePen.isCosmetic() || linePen.brush().style() != Qt::SolidPattern)
        return false;  // the fill copies the stroke of this pen only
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

}  // namespace

void PaintLinkShape(QPainter& canvas, const QPen& linePen, const std::array<QPoint, 4>& corners,
                    const std::array<QPoint, 3>* headA, const std::array<QPoint, 3>* headB, TLinkLine line)
{
    const QColor color = linePen.color();
    const bool thin = line == TLinkLine::Thin;
    if (thin && CanFillLinkLine(canvas, linePen, corners)) {
        FillLinkLine(canvas, color, corners);
    } else if (thin && ScaledDown(canvas) && linePen.style() == Qt::SolidLine &&
               linePen.brush().style() == Qt::SolidPattern) {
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

}  // namespace qvx
