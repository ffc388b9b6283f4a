/*
 * Turns a link's end points, Center and orientation into corners, a hit test, handle points and
 * arrow heads. The functions that read TLinkPoints branch on orientation, and the vertical case
 * swaps the roles of x and y. The direction found for an end selects the branch in ArrowHead.
 */
#include "drawing/LinkGeometry.h"

#include <cstdlib>

namespace qvx {

namespace {

constexpr std::int64_t kReach = 7;

// Takes its bounds in either order, since Center may lie on either side of an end.
bool Between(std::int64_t v, std::int64_t a, std::int64_t b)
{
    return (a <= b) ? (a <= v && v <= b) : (b <= v && v <= a);
}

// Differences of 32-bit coordinates cannot overflow in 64 bits. An offset of 6 hits, 7 misses.
bool Near(std::int64_t a, std::int64_t b)
{
    return std::llabs(a - b) < kReach;
}

}  // namespace

std::array<QPoint, 4> LinkPolyline(const TLinkPoints& p)
{
    if (p.Orientation == TFragmentOrientation::foHorizontal)
        return {QPoint(p.AX, p.AY), QPoint(p.Center, p.AY), QPoint(p.Center, p.BY), QPoint(p.BX, p.BY)};
    return {QPoint(p.AX, p.AY), QPoint(p.AX, p.Center), QPoint(p.BX, p.Center), QPoint(p.BX, p.BY)};
}

bool LinkHit(const TLinkPoints& p, std::int32_t x, std::int32_t y)
{
    if (p.Orientation == TFragmentOrientation::foHorizontal)
        return (Between(x, p.AX, p.Center) && Near(p.AY, y)) ||
               (Near(p.Center, x) && Between(y, p.AY, p.BY)) || (Between(x, p.Center, p.BX) && Near(p.BY, y));
    return (Between(y, p.AY, p.Center) && Near(p.AX, x)) || (Near(p.Center, y) && Between(x, p.AX, p.BX)) ||
           (Between(y, p.Center, p.BY) && Near(p.BX, x));
}

std::array<QPoint, 3> LinkHandlePoints(const TLinkPoints& p)
{
    if (p.Orientation == TFragmentOrientation::foHorizontal)
        return {QPoint(Mid(p.AX, p.Center), p.AY), QPoint(p.Center, Mid(p.AY, p.BY)),
                QPoint(Mid(p.Center, p.BX), p.BY)};
    return {QPoint(p.AX, Mid(p.AY, p.Center)), QPoint(Mid(p.AX, p.BX), p.Center),
            QPoint(p.BX, Mid(p.Center, p.BY))};
}

// The head points away from the middle segment: Center 40 and AX 100 give Right. Equal values give
// Left, or Up when vertical.
TArrowDirection ArrowDirectionA(const TLinkPoints& p)
{
    if (p.Orientation == TFragmentOrientation::foHorizontal)
        return p.Center < p.AX ? TArrowDirection::Right : TArrowDirection::Left;
    return p.Center < p.AY ? TArrowDirection::Down : TArrowDirection::Up;
}

TArrowDirection ArrowDirectionB(const TLinkPoints& p)
{
    if (p.Orientation == TFragmentOrientation::foHorizontal)
        return p.Center < p.BX ? TArrowDirection::Right : TArrowDirection::Left;
    return p.Center < p.BY ? TArrowDirection::Down : TArrowDirection::Up;
}

// The tip lies one pixel short of end at any width. End (100, 50), Right, width 1 gives (99, 50),
// (94, 47), (94, 53).
std::array<QPoint, 3> ArrowHead(QPoint end, TArrowDirection direction, int lineWidth)
{
    const int x = end.x();
    const int y = end.y();
    const int back = 6 * lineWidth;
    const int half = 3 * lineWidth;
    switch (direction) {
        case TArrowDirection::Right:
            return {QPoint(x - 1, y), QPoint(x - back, y - half), QPoint(x - back, y + half)};
        case TArrowDirection::Left:
            return {QPoint(x + 1, y), QPoint(x + back, y - half), QPoint(x + back, y + half)};
        case TArrowDirection::Up:
            return {QPoint(x, y + 1), QPoint(x + half, y + back), QPoint(x - half, y + back)};
        // Down shares the final return, so every path yields a head.
        case TArrowDirection::Down:
            break;
    }
    return {QPoint(x, y - 1), QPoint(x + half, y - back), QPoint(x - half, y - back)};
}

}  // namespace qvx
