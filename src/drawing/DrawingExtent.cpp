/*
 * Folds item rectangles into one union that starts null, so the first rectangle replaces it
 * instead of stretching it to the origin.
 */
#include "drawing/DrawingExtent.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"

namespace qvx {

QRect DrawingExtent(const TDrawingDesktop& desktop)
{
    QRect extent;
    for (const TFlowchart* figure : desktop.Figures())
        if (figure->Visible())
            extent |= figure->Bounds();
    // Links join without the visibility test figures get.
    for (const TFlowline* link : desktop.Links())
        extent |= link->PaintBounds();
    if (extent.isEmpty())
        return QRect(0, 0, desktop.ScrWidth(), desktop.ScrHeight());
    return extent;
}

}  // namespace qvx
