#pragma once
// The dotted polyline that follows the mouse while a link is pulled or one of
// its handles is dragged. Owned by the link; the link applies its geometry
// when the band is finished.

#include "drawing/LinkGeometry.h"
#include "drawing/RubberBand.h"

#include <qnamespace.h>
#include <QPoint>
#include <cstdint>

namespace qvx {

class TFlowline;

class TOptLine : public TRubberBand {
public:
    // Copies the link's points and orientation; `state` is the link's drag
    // state: 1 pull, 7 middle segment, 8 end A, 10 end B. The points stay
    // signed 32-bit numbers: a band left unmoved gives back exactly what it
    // took, even for a middle segment left of the sheet.
    TOptLine(TFlowline& owner, std::uint8_t state);

    TFlowline& Owner() const { return *FOwner; }
    std::uint8_t State() const { return FState; }
    TFragmentOrientation Orientation() const { return FOrientation; }
    std::int32_t Center() const { return FCenter; }
    std::int32_t AX() const { return FAX; }
    std::int32_t AY() const { return FAY; }
    std::int32_t BX() const { return FBX; }
    std::int32_t BY() const { return FBY; }
    QPoint StartPoint() const { return {FAX, FAY}; }
    QPoint EndPoint() const { return {FBX, FBY}; }
    TLinkPoints Points() const { return {FCenter, FAX, FAY, FBX, FBY, FOrientation}; }

    void Draw() override;
    // Shows the band on the first call, then erases it, moves the part the
    // state names to the point (desktop coordinates) and draws it again.
    void Follow(Qt::KeyboardModifiers shift, int x, int y);
    // Erases a shown band and sends 113 (rubber line dropped), else 114
    // (rubber line freed). The owning link frees the band while answering.
    void Finish();

private:
    TFlowline* FOwner;
    std::uint8_t FState;
    std::int32_t FCenter;
    std::int32_t FAX;
    std::int32_t FAY;
    std::int32_t FBX;
    std::int32_t FBY;
    TFragmentOrientation FOrientation;
};

}  // namespace qvx
