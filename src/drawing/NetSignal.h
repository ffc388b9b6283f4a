#pragma once
// An ordered list of figures and links, holding a path between two figures.
// It owns nothing; whoever asks for a search creates and frees it.

#include "drawing/DrawingNotice.h"

#include <vector>

namespace qvx {

class TNetSignal : public std::vector<TDrawingItem> {
public:
    using std::vector<TDrawingItem>::vector;
};

}  // namespace qvx
