/*
 * Holds a length, cable kind and mark that TakeFrom reads off one link and ApplyTo gives to
 * another.
 */
#include "workbench/LinkDefaults.h"

#include "drawing/CableColors.h"
#include "drawing/Flowline.h"

namespace qvx {

void TLinkDefaults::Set(double length, TCableKind kind, std::uint8_t mark)
{
    FLength = length;
    FCableKind = kind;
    FCableMark = mark;
}

void TLinkDefaults::TakeFrom(const TFlowline& link)
{
    Set(link.Length, link.CableKind(), link.CableMark());
}

void TLinkDefaults::ApplyTo(TFlowline& link) const
{
    link.Length = FLength;
    link.SetCableKind(FCableKind);
    link.SetCableMark(FCableMark);
    // A kind outside the known ones leaves the link's colour untouched.
    if (IsKnownKind(FCableKind))
        link.SetLColor(CableKindColor(FCableKind));
}

}  // namespace qvx
