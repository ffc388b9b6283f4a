#pragma once
// Line colour of a new link by its cable kind; the used-cable window marks
// the kinds with the same colours.

#include "drawing/LinkVocabulary.h"
#include "platform/Colors.h"

namespace qvx {

// Every known kind has its own colour; any other kind draws black.
TColor CableKindColor(TCableKind kind);

}  // namespace qvx
