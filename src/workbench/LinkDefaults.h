#pragma once
// The cable a new link starts with. All zero at start; every confirmed
// properties dialog of a link makes that link's cable the new default.

#include "drawing/LinkVocabulary.h"

#include <cstdint>

namespace qvx {

class TFlowline;

class TLinkDefaults {
public:
    double Length() const { return FLength; }
    TCableKind CableKind() const { return FCableKind; }
    std::uint8_t CableMark() const { return FCableMark; }
    void Set(double length, TCableKind kind, std::uint8_t mark);

    // The link's length, kind and mark as they stand become the defaults.
    void TakeFrom(const TFlowline& link);
    // A new link takes the defaults, and the colour of its kind when the kind has one.
    void ApplyTo(TFlowline& link) const;

private:
    double FLength = 0;
    TCableKind FCableKind = TCableKind::TwistedPair;
    std::uint8_t FCableMark = 0;
};

}  // namespace qvx
