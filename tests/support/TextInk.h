#pragma once
// Whether a rendered text is whole: the bounding box of what was drawn inside
// an area, and a check that a widget's text lies fully inside it.

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdlib>

namespace qvx::test {

// The bounding box of the pixels of `area` that differ from `background` by
// more than `tolerance` in some channel; empty when there are none.
inline QRect InkBounds(const QImage& image, const QRect& area, const QColor& background, int tolerance = 60)
{
    QRect ink;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) > tolerance ||
                std::abs(c.green() - background.green()) > tolerance ||
                std::abs(c.blue() - background.blue()) > tolerance)
                ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

// The widget as it paints itself.
inline QImage Rendered(QWidget& widget)
{
    widget.ensurePolished();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What a text drawn in `font` must cover at least: its advance less the
// side bearings of its first and last letters, a pixel or two.
inline int LeastInkWidth(const QFont& font, const QString& text)
{
    return QFontMetrics(font).horizontalAdvance(text) - 3;
}

// A text drawn whole inside `area`: as wide as the text and clear of the
// area's edges, so nothing of it was cut off.
inline bool InkIsWhole(const QRect& ink, const QRect& area, int leastWidth)
{
    return !ink.isEmpty() && ink.width() >= leastWidth && ink.left() > area.left() &&
           ink.right() < area.right() && ink.top() > area.top() && ink.bottom() < area.bottom();
}

}  // namespace qvx::test
