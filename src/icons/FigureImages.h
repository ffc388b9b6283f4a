#pragma once
// The figure pictures of the drawing desktop's image list, in the order the
// figures name them: computer 0, hub 1, repeater 2, switch 3, cable 4, group 5.

#include <memory>

namespace qvx {

class TImageList;

constexpr int kFigureImageSize = 32;  // drawn at (1, 1) of a 52×50 figure, above the caption

// Renders the pictures from the program's icons, each with its SVG source
// for drawing at any resolution.
std::unique_ptr<TImageList> LoadFigureImages(int size = kFigureImageSize);

}  // namespace qvx
