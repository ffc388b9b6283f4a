#pragma once
// The part of the sheet a drawing covers: what "fit the drawing" shows.

#include <QRect>

namespace qvx {

class TDrawingDesktop;

// The bounds of the visible figures and of the links with their labels; the
// work area (0, 0, ScrWidth, ScrHeight) when there is nothing.
QRect DrawingExtent(const TDrawingDesktop& desktop);

}  // namespace qvx
