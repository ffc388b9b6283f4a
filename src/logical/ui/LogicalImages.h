#pragma once
// Pictures of the logical design window, drawn in code: the tree's image list
// (0 network, 1 domain, 2 computer, 3 computer marked for a move).

#include <QIcon>
#include <QPixmap>

namespace qvx {

QPixmap LogicalTreeImage(int index);
constexpr int kLogicalTreeImageCount = 4;

}  // namespace qvx
