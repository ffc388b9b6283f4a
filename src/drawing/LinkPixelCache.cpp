#include "drawing/LinkPixelCache.h"

#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace qvx {

TPixelTarget PixelTargetOf(QPainter& canvas)
{
    QPaintDevice* device = canvas.device();
    if (!device || device->devType() != QInternal::Image || canvas.opacity() != 1.0)
        return {};
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        return {};
    if (image->devicePixelRatio() != 1.0 || image->isNull())
        return {};
    const QTransform t = canvas.combinedTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) ||
        std::abs(t.dx()) > 1e6 || std::abs(t.dy()) > 1e6)
        return {};
    const QPoint offset(int(t.dx()), int(t.dy()));
    QRect clip = image->rect();
    if (canvas.hasClipping()) {
        const QRegion region = canvas.clipRegion();
        if (region.rectCount() != 1)
            return {};
        clip = clip.intersected(region.boundingRect().translated(offset));
    }
    TPixelTarget target;
    target.Image = image;
    target.Offset = offset;
    target.Clip = clip;
    return target;
}

namespace {

// Renders the label over a uniform background in the given format.
QImage RenderLabel(const TLinkPixelCache& label, quint32 background)
{
    QImage image(label.Area.size(), label.PixelFormat);
    // Fonts sized in points take their pixel size from the resolution.
    image.setDotsPerMeterX(label.DotsX);
    image.setDotsPerMeterY(label.DotsY);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHints(label.Hints, true);
    p.setRenderHints(~label.Hints, false);
    // The text is laid out again for any other font than the painter's.
    p.setFont(*label.QtFont);
    p.setPen(*label.TextPen);
    p.setBrush(Qt::NoBrush);
    p.drawStaticText(QPoint(-label.Area.left(), -label.Area.top()), *label.Static);
    p.end();
    return image;
}

// Finds the pixels the text changes: a pixel it covers changes over black or
// over white (or, where the format keeps alpha, over transparency).
void BuildLabelShape(TLinkPixelCache& label, const QImage& target, QPainter::RenderHints hints)
{
    const QImage::Format format = target.format();
    label.ShapeValid = true;
    label.PixelFormat = format;
    label.DotsX = target.dotsPerMeterX();
    label.DotsY = target.dotsPerMeterY();
    label.Hints = hints;
    label.TextRgb = label.TextPen->color().rgba();
    label.Spans.clear();
    label.Over = {};
    label.Reach = QRect();
    const QSizeF size = label.Static->size();
    // Glyphs may overhang the laid-out size by their bearings.
    label.Area = QRect(-8, -8, int(std::ceil(size.width())) + 24, int(std::ceil(size.height())) + 24);
    std::vector<quint32> backs{0xFF000000u, 0xFFFFFFFFu};
    if (format == QImage::Format_ARGB32_Premultiplied)
        backs.push_back(0u);
    std::vector<QImage> probes;
    for (quint32 back : backs)
        probes.push_back(RenderLabel(label, back));
    const QRect area = label.Area;
    // One span a row, from the first pixel the text changes to the last: the
    // pixels between keep what lies beneath, which the copy writes back.
    for (int y = 0; y < area.height(); ++y) {
        auto touched = [&](int x) {
            for (std::size_t i = 0; i < probes.size(); ++i)
                if (reinterpret_cast<const quint32*>(probes[i].constScanLine(y))[x] != backs[i])
                    return true;
            return false;
        };
        int first = -1;
        int last = -1;
        for (int x = 0; x < area.width(); ++x)
            if (touched(x)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
            continue;
        TLinkPixelCache::TSpan span;
        span.Dx = area.left() + first;
        span.Dy = area.top() + y;
        span.Count = last - first + 1;
        label.Reach |= QRect(span.Dx, span.Dy, span.Count, 1);
        label.Spans.push_back(span);
    }
    // Text up to the rendered area's edge may reach beyond it.
    label.Copyable = label.Reach.isEmpty() || area.adjusted(1, 1, -1, -1).contains(label.Reach);
}

// The label's pixels over `back`; false (and refused) when the text over it
// changes a pixel outside the spans.
bool BuildLabelValues(TLinkPixelCache& label, TLinkPixelCache::TOver& over, quint32 back)
{
    over.Valid = true;
    over.Back = back;
    over.Refused = false;
    over.Values.clear();
    const QImage image = RenderLabel(label, back);
    std::vector<bool> inSpan(std::size_t(label.Area.width() * label.Area.height()), false);
    for (auto& span : label.Spans) {
        span.First = int(over.Values.size());
        const int x = span.Dx - label.Area.left();
        const int y = span.Dy - label.Area.top();
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int i = 0; i < span.Count; ++i) {
            over.Values.push_back(row[x + i]);
            inSpan[std::size_t(y * label.Area.width() + x + i)] = true;
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] != back && !inSpan[std::size_t(y * label.Area.width() + x)])
                over.Refused = true;
    }
    return !over.Refused;
}

template <class Spans>
void PrefetchSpans(const Spans& spans, const TPixelTarget& target, QPoint origin)
{
    const uchar* bits = target.Image->constBits();
    const qsizetype stride = target.Image->bytesPerLine();
    const QRect clip = target.Clip;
    for (const auto& span : spans) {
        const int x = origin.x() + span.Dx;
        const int y = origin.y() + span.Dy;
        if (y >= clip.top() && y <= clip.bottom() && x >= clip.left() && x <= clip.right())
            __builtin_prefetch(bits + y * stride + qsizetype(x) * 4, 1);
    }
}

}  // namespace

void PrefetchLinkPixels(const TLinkPixelCache& c, const TPixelTarget& target, QPoint labelCorner)
{
    if (c.ShapeValid && c.Copyable)
        PrefetchSpans(c.Spans, target, labelCorner + target.Offset);
    if (c.LineValid && c.LineCopyable)
        PrefetchSpans(c.LineSpans, target, c.LineCorners[0] + target.Offset);
}

// Puts the label's pixels into the target when that equals drawing the text;
// false when the text has to be drawn.
bool CopyLabelPixels(TLinkPixelCache& label, const TPixelTarget& target, QPainter::RenderHints hints,
                     QPoint corner)
{
    QImage& image = *target.Image;
    if (!label.ShapeValid || label.PixelFormat != image.format() || label.Hints != hints ||
        label.TextRgb != label.TextPen->color().rgba() || label.DotsX != image.dotsPerMeterX() ||
        label.DotsY != image.dotsPerMeterY())
        BuildLabelShape(label, image, hints);
    if (!label.Copyable)
        return false;
    if (label.Spans.empty())
        return true;  // the text changes nothing
    const QPoint origin = corner + target.Offset;
    if (!target.Clip.contains(label.Reach.translated(origin)))
        return false;
    // The painter writes into the image's current buffer; so does this.
    uchar* bits = const_cast<uchar*>(image.constBits());
    const qsizetype stride = image.bytesPerLine();
    auto pixel = [&](const TLinkPixelCache::TSpan& span) {
        return reinterpret_cast<quint32*>(bits + (origin.y() + span.Dy) * stride) + (origin.x() + span.Dx);
    };
    // Most labels lie on one background met before: one pass compares, one copies.
    auto& over = label.Over;
    if (over[0].Valid && !over[0].Refused) {
        const quint32 back = over[0].Back;
        bool plain = true;
        for (const auto& span : label.Spans) {
            const quint32* p = pixel(span);
            for (int i = 0; i < span.Count && plain; ++i)
                plain = p[i] == back;
            if (!plain)
                break;
        }
        if (plain) {
            const quint32* v = over[0].Values.data();
            for (const auto& span : label.Spans) {
                quint32* p = pixel(span);
                for (int i = 0; i < span.Count; ++i)
                    p[i] = v[i];
                v += span.Count;
            }
            return true;
        }
    }
    // Otherwise every pixel under the spans must hold one of two backgrounds,
    // learnt as they are met.
    auto known = [&](quint32 v) -> int {
        for (int k = 0; k < 2; ++k)
            if (over[std::size_t(k)].Valid && over[std::size_t(k)].Back == v)
                return over[std::size_t(k)].Refused ? -1 : k;
        return -2;
    };
    for (const auto& span : label.Spans) {
        const quint32* p = pixel(span);
        for (int i = 0; i < span.Count; ++i) {
            int k = known(p[i]);
            if (k == -2) {
                auto& slot = !over[0].Valid ? over[0] : over[1];
                if (slot.Valid && &slot == &over[1])
                    return false;  // a third background
                BuildLabelValues(label, slot, p[i]);
                k = known(p[i]);
            }
            if (k < 0)
                return false;
        }
    }
    for (const auto& span : label.Spans) {
        quint32* p = pixel(span);
        for (int i = 0; i < span.Count; ++i)
            p[i] = over[p[i] == over[0].Back ? 0 : 1].Values[std::size_t(span.First + i)];
    }
    return true;
}

void DrawLinkShape(QPainter& canvas, const QPen& linePen, const QColor& color,
                   const std::array<QPoint, 4>& corners, const std::array<QPoint, 3>* headA,
                   const std::array<QPoint, 3>* headB)
{
    canvas.setPen(linePen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawPolyline(corners.data(), int(corners.size()));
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

// Renders the shape over black and over white: the pixels that differ from
// the background are the shape's, and they must come out the same over both.
void BuildLineShape(TLinkPixelCache& c, const QPen& linePen, const QColor& color, QImage::Format format,
                    QPainter::RenderHints hints)
{
    c.LineValid = true;
    c.LineCopyable = false;
    c.LineFormat = format;
    c.LineHints = hints;
    c.LineSpans.clear();
    c.LineValues.clear();
    c.LineReach = QRect();
    QRect bounds(c.LineCorners[0], c.LineCorners[0]);
    for (const QPoint& p : c.LineCorners)
        bounds |= QRect(p, p);
    if (c.LineArrowA)
        for (const QPoint& p : c.LineHeadA)
            bounds |= QRect(p, p);
    if (c.LineArrowB)
        for (const QPoint& p : c.LineHeadB)
            bounds |= QRect(p, p);
    const int reach = linePen.width() + 4;
    const QRect area = bounds.adjusted(-reach, -reach, reach, reach);
    // Long links are left to the painter: their pictures would be large.
    if (area.width() > 400 || area.height() > 400)
        return;
    const quint32 backs[2] = {0xFF000000u, 0xFFFFFFFFu};
    QImage probes[2];
    for (int i = 0; i < 2; ++i) {
        probes[i] = QImage(area.size(), format);
        probes[i].fill(backs[i]);
        QPainter p(&probes[i]);
        p.setRenderHints(hints, true);
        p.setRenderHints(~hints, false);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.translate(-area.left(), -area.top());
        DrawLinkShape(p, linePen, color, c.LineCorners, c.LineArrowA ? &c.LineHeadA : nullptr,
                      c.LineArrowB ? &c.LineHeadB : nullptr);
        p.end();
    }
    const QPoint anchor = c.LineCorners[0];
    for (int y = 0; y < area.height(); ++y) {
        const auto* black = reinterpret_cast<const quint32*>(probes[0].constScanLine(y));
        const auto* white = reinterpret_cast<const quint32*>(probes[1].constScanLine(y));
        for (int x = 0; x < area.width();) {
            if (black[x] == backs[0] && white[x] == backs[1]) {
                ++x;
                continue;
            }
            TLinkPixelCache::TSpan span;
            span.Dx = area.left() + x - anchor.x();
            span.Dy = area.top() + y - anchor.y();
            span.First = int(c.LineValues.size());
            while (x < area.width() && !(black[x] == backs[0] && white[x] == backs[1])) {
                if (black[x] != white[x])
                    return;  // a pixel that lets the background through
                c.LineValues.push_back(black[x]);
                ++x;
            }
            span.Count = int(c.LineValues.size()) - span.First;
            c.LineReach |= QRect(span.Dx, span.Dy, span.Count, 1);
            c.LineSpans.push_back(span);
        }
    }
    // A shape up to the rendered area's edge may reach beyond it.
    const QRect inner = area.adjusted(1, 1, -1, -1).translated(-anchor);
    c.LineCopyable = c.LineReach.isEmpty() || inner.contains(c.LineReach);
}

// Puts the shape's pixels into the target when that equals drawing it.
bool CopyLineShape(TLinkPixelCache& c, const TPixelTarget& target)
{
    if (!c.LineCopyable)
        return false;
    if (c.LineSpans.empty())
        return true;
    const QPoint origin = c.LineCorners[0] + target.Offset;
    if (!target.Clip.contains(c.LineReach.translated(origin)))
        return false;
    QImage& image = *target.Image;
    uchar* bits = const_cast<uchar*>(image.constBits());
    const qsizetype stride = image.bytesPerLine();
    // Spans are short: a plain loop beats a call to copy each.
    const quint32* v = c.LineValues.data();
    for (const auto& span : c.LineSpans) {
        quint32* p =
            reinterpret_cast<quint32*>(bits + (origin.y() + span.Dy) * stride) + (origin.x() + span.Dx);
        for (int i = 0; i < span.Count; ++i)
            p[i] = v[i];
        v += span.Count;
    }
    return true;
}

}  // namespace qvx
