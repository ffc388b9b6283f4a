/*
 * Holds its own copy of a link's points while one part of them follows the mouse, and paints the
 * resulting polyline by not-xor. Follow changes the copy only between two Draw calls, the first
 * wiping the old line and the second painting the new one. Finish wipes the line but leaves the
 * points as they are, for the link to read.
 */
#include "drawing/OptLine.h"

#include "drawing/DrawingNotice.h"
#include "drawing/Flowline.h"

#include <QPolygon>

namespace qvx {

TOptLine::TOptLine(TFlowline& owner, std::uint8_t state)
    : TRubberBand(owner.Owner()),
      FOwner(&owner),
      FState(state),
      FCenter(owner.LineCenter()),
      FAX(owner.LineAX()),
      FAY(owner.LineAY()),
      FBX(owner.LineBX()),
      FBY(owner.LineBY()),
      FOrientation(owner.Orientation())
{
}

void TOptLine::Draw()
{
    if (!FShown)
        return;
    const auto corners = LinkPolyline(Points());
    XorPolyline(QPolygon({corners[0], corners[1], corners[2], corners[3]}));
}

void TOptLine::Follow(Qt::KeyboardModifiers /*shift*/, int x, int y)
{
    // Paints the line at the copied points first; without that, the Draw meant to erase would
    // paint a line instead and leave it behind.
    if (!FShown) {
        FShown = true;
        Draw();
    }
    Draw();
    const bool horizontal = FOrientation == TFragmentOrientation::foHorizontal;
    switch (FState) {
        // On a horizontal link with FAX 100, a mouse at x 300 puts FCenter at 200.
        case TFlowline::kPulled:
            FBX = x;
            FBY = y;
            // The middle segment stays halfway between the start and the mouse.
            FCenter = horizontal ? Mid(FAX, x) : Mid(FAY, y);
            break;
        case TFlowline::kMiddleDragged:
            FCenter = horizontal ? x : y;
            break;
        case TFlowline::kEndADragged:
            // An end slides only along its side.
            if (horizontal)
                FAY = y;
            else
                FAX = x;
            break;
        case TFlowline::kEndBDragged:
            if (horizontal)
                FBY = y;
            else
                FBX = x;
            break;
        default:
            break;
    }
    Draw();
}

void TOptLine::Finish()
{
    // FShown is cleared before the notice, since the band may no longer exist when SendNotice
    // returns.
    if (FShown) {
        Draw();
        FShown = false;
        SendNotice(notice::RubberLineDropped);
    } else {
        SendNotice(notice::RubberLineFreed);
    }
}

}  // namespace qvx
