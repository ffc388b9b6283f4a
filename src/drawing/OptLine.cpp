#include "drawing/OptLine.h"

#include "drawing/DrawingNotice.h"
#include "drawing/Flowline.h"

#include <QPolygon>

namespace qvx {

TOptLine::TOptLine(TFlowline& owner, std::uint8_t state)
    : TRubberBand(owner.Owner()),
      FOwner(&owner),
      FState(state),
      FCenter(std::uint16_t(owner.LineCenter())),
      FAX(std::uint16_t(owner.LineAX())),
      FAY(std::uint16_t(owner.LineAY())),
      FBX(std::uint16_t(owner.LineBX())),
      FBY(std::uint16_t(owner.LineBY())),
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
    if (!FShown) {
        FShown = true;
        Draw();
    }
    Draw();
    const bool horizontal = FOrientation == TFragmentOrientation::foHorizontal;
    switch (FState) {
        case TFlowline::kPulled:
            FBX = std::uint16_t(x);
            FBY = std::uint16_t(y);
            // The middle segment stays halfway between the start and the mouse.
            FCenter = horizontal ? std::uint16_t(Mid(FAX, x)) : std::uint16_t(Mid(FAY, y));
            break;
        case TFlowline::kMiddleDragged:
            FCenter = std::uint16_t(horizontal ? x : y);
            break;
        case TFlowline::kEndADragged:
            // An end slides only along its side.
            if (horizontal)
                FAY = std::uint16_t(y);
            else
                FAX = std::uint16_t(x);
            break;
        case TFlowline::kEndBDragged:
            if (horizontal)
                FBY = std::uint16_t(y);
            else
                FBX = std::uint16_t(x);
            break;
        default:
            break;
    }
    Draw();
}

void TOptLine::Finish()
{
    if (FShown) {
        Draw();
        FShown = false;
        SendNotice(notice::RubberLineDropped);
    } else {
        SendNotice(notice::RubberLineFreed);
    }
}

}  // namespace qvx
