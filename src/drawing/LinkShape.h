#pragma once
// The line and arrow heads of a link, painted apart from the link itself, so
// that the fill of thin lines can be held against Qt's own stroke.

#include <QPen>
#include <QPoint>
#include <array>

class QPainter;

namespace qvx {

enum class TLinkLine {
    // The one-pixel solid line of a link at rest: filled segment by segment
    // wherever that sets exactly the pixels Qt's stroke of linePen sets (much
    // faster for thousands of links), stroked otherwise, and kept one pixel
    // wide on a sheet zoomed out.
    Thin,
    // Stroked with linePen: a wider line, or one being dragged.
    Pen,
};

// Paints the polyline through the four corners and the arrow heads given
// (tip, then the two base corners) in linePen's colour, with the painter's
// composition mode; leaves the painter's pen and brush changed.
void PaintLinkShape(QPainter& canvas, const QPen& linePen, const std::array<QPoint, 4>& corners,
                    const std::array<QPoint, 3>* headA, const std::array<QPoint, 3>* headB, TLinkLine line);

}  // namespace qvx
