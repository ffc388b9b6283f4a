#pragma once
// Plane geometry of a link's three-segment line: the hit test, the handle
// points and the arrow heads. Desktop coordinates throughout.

#include <QPoint>
#include <array>
#include <cstdint>

namespace qvx {

// foHorizontal: the end segments are horizontal and the middle one vertical.
enum class TFragmentOrientation : std::uint8_t { foHorizontal = 0, foVertical = 1 };

struct TLinkPoints {
    std::int32_t Center = 0;  // x of the middle segment (horizontal), its y (vertical)
    std::int32_t AX = 0, AY = 0, BX = 0, BY = 0;
    TFragmentOrientation Orientation = TFragmentOrientation::foHorizontal;
};

// (a + b) div 2, truncated toward zero.
constexpr std::int32_t Mid(std::int32_t a, std::int32_t b)
{
    return std::int32_t((std::int64_t(a) + std::int64_t(b)) / 2);
}

// The four corners of the polyline, A end first.
std::array<QPoint, 4> LinkPolyline(const TLinkPoints& p);

// Within reach: strictly less than 7 pixels across a segment and between its
// ends (inclusive) along it.
bool LinkHit(const TLinkPoints& p, std::int32_t x, std::int32_t y);

// Centres of handles 1, 2, 3.
std::array<QPoint, 3> LinkHandlePoints(const TLinkPoints& p);

enum class TArrowDirection : std::uint8_t { Right, Left, Up, Down };

// The way the head at end A (or B) points: along its end segment, towards the end.
TArrowDirection ArrowDirectionA(const TLinkPoints& p);
TArrowDirection ArrowDirectionB(const TLinkPoints& p);

// Tip first, then the two base corners, for a line of width lineWidth.
std::array<QPoint, 3> ArrowHead(QPoint end, TArrowDirection direction, int lineWidth);

}  // namespace qvx
