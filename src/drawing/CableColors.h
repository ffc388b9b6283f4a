#pragma once
// Line colour of a new link by its cable kind; the used-cable window marks
// the kinds with the same colours.

#include "platform/Colors.h"

#include <cstdint>

namespace qvx {

// Kinds 0..5 have their own colour; any other kind draws black.
TColor CableKindColor(std::uint8_t kind);

}  // namespace qvx
