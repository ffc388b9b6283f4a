#pragma once
// Pixels a link leaves on a plain 32-bit image, kept between repaints: the
// quick path of painting a large drawing copies them instead of drawing.
//
// A link line in an opaque colour leaves the same pixels whatever lay beneath;
// a label's text leaves, pixel by pixel, what the painter's blending makes of
// the coverage and the pixel beneath. The caches are made by rendering with
// the painter itself (over black, white and transparency to find the pixels,
// over the background met for the values), so a copy equals drawing; every
// copy checks that the pixels beneath are the ones rendered over and that it
// stays inside the clip, else the caller draws.

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QStaticText>
#include <array>
#include <vector>

namespace qvx {

// A painter's pixels, when it paints a plain 32-bit image through a
// whole-pixel shift and a rectangular clip; Image is null when not.
struct TPixelTarget {
    QImage* Image = nullptr;
    QPoint Offset;  // image pixel = canvas point + Offset
    QRect Clip;     // image pixels the painter may change
};

// What the painter's state makes of a canvas, or no target.
TPixelTarget PixelTargetOf(QPainter& canvas);

struct TLinkPixelCache {
    // What the label is drawn with (set by the caller before a copy).
    const QStaticText* Static = nullptr;
    const QFont* QtFont = nullptr;
    const QPen* TextPen = nullptr;

    // The label: the rows its text changes, as spans of pixels around the
    // label box's corner, for one image format, render hints and text colour.
    struct TSpan {
        int Dx = 0;
        int Dy = 0;
        int Count = 0;
        int First = 0;  // index of its first pixel's value
    };
    bool ShapeValid = false;
    bool Copyable = false;
    QImage::Format PixelFormat = QImage::Format_Invalid;
    QPainter::RenderHints Hints;
    QRgb TextRgb = 0;
    int DotsX = 0;
    int DotsY = 0;
    QRect Area;   // rendered area, relative to the corner
    QRect Reach;  // what the spans cover, relative to the corner
    std::vector<TSpan> Spans;
    // What the text leaves over each of up to two backgrounds (a label often
    // lies on the sheet and on a line); each pixel's result depends only on
    // what lay there.
    struct TOver {
        bool Valid = false;
        bool Refused = false;  // over Back the text changes pixels outside the spans
        quint32 Back = 0;
        std::vector<quint32> Values;
    };
    std::array<TOver, 2> Over;

    // The same for the line and arrow heads of an idle link, whose opaque
    // pixels do not depend on what lies beneath: spans around the first
    // corner, for one shape, pen, image format and render hints.
    bool LineValid = false;
    bool LineCopyable = false;
    std::array<QPoint, 4> LineCorners{};
    std::array<QPoint, 3> LineHeadA{};
    std::array<QPoint, 3> LineHeadB{};
    bool LineArrowA = false;
    bool LineArrowB = false;
    QImage::Format LineFormat = QImage::Format_Invalid;
    QPainter::RenderHints LineHints;
    QRect LineReach;  // relative to the first corner
    std::vector<TSpan> LineSpans;
    std::vector<quint32> LineValues;
};

// The line and arrow heads of a link, as the canvas gets them.
void DrawLinkShape(QPainter& canvas, const QPen& linePen, const QColor& color,
                   const std::array<QPoint, 4>& corners, const std::array<QPoint, 3>* headA,
                   const std::array<QPoint, 3>* headB);

// Puts the label's pixels into the target when that equals drawing the text
// at `corner` (canvas point); false when the text has to be drawn.
bool CopyLabelPixels(TLinkPixelCache& label, const TPixelTarget& target, QPainter::RenderHints hints,
                     QPoint corner);

// Finds the pixels of the shape in LineCorners, LineArrowA/B and LineHeadA/B.
void BuildLineShape(TLinkPixelCache& c, const QPen& linePen, const QColor& color, QImage::Format format,
                    QPainter::RenderHints hints);
// Puts the shape's pixels into the target when that equals drawing it.
bool CopyLineShape(TLinkPixelCache& c, const TPixelTarget& target);

// Asks for the image rows under a copy before it is needed: the rows of a
// large sheet have left the caches since it was cleared, and waiting for
// them one by one would cost more than the copying.
void PrefetchLinkPixels(const TLinkPixelCache& c, const TPixelTarget& target, QPoint labelCorner);

}  // namespace qvx
