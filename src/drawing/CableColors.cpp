#include "drawing/CableColors.h"

#include <array>

namespace qvx {

TColor CableKindColor(std::uint8_t kind)
{
    // twisted pair, shielded twisted pair, thin coax, thick coax, single-mode, multi-mode
    static constexpr std::array<TColor, 6> kColors{0x8080FF, 0x004080, 0x00A8A8,
                                                   0x808040, 0x804000, 0x800080};
    return kind < kColors.size() ? kColors[kind] : clBlack;
}

}  // namespace qvx
