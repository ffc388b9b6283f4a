#include "drawing/CableColors.h"

#include <array>

namespace qvx {

TColor CableKindColor(TCableKind kind)
{
    // twisted pair, shielded twisted pair, thin coax, thick coax, single-mode, multi-mode
    static constexpr std::array<TColor, kCableKindCount> kColors{0x8080FF, 0x004080, 0x00A8A8,
                                                                 0x808040, 0x804000, 0x800080};
    return IsKnownKind(kind) ? kColors[std::size_t(kind)] : clBlack;
}

}  // namespace qvx
