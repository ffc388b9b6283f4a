#pragma once
// Style of a handle or a rectangle band: what a drag of it changes.

#include <cstdint>

namespace qvx {

enum class TDragStyle : std::uint8_t {
    dsFixed = 0,
    dsPull = 1,
    dsMove = 2,
    dsSizeTopLeft = 3,
    dsSizeTopRight = 4,
    dsSizeBottomLeft = 5,
    dsSizeBottomRight = 6,
    dsSizeTop = 7,
    dsSizeLeft = 8,
    dsSizeBottom = 9,
    dsSizeRight = 10,
};

}  // namespace qvx
