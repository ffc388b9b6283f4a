#pragma once
// The record of the drawing's internal broadcast and its codes. Figures, links
// and bands coordinate through it: the desktop hands one record by reference
// to each recipient in turn until one of them answers.

#include <qnamespace.h>
#include <cstdint>

namespace qvx {

class TFlowchart;
class TFlowline;

// A figure or a link: the sender of the desktop's events and the answer of a
// notice. At most one of the two is set.
struct TDrawingItem {
    TFlowchart* Figure = nullptr;
    TFlowline* Link = nullptr;

    TDrawingItem() = default;
    TDrawingItem(TFlowchart* figure) : Figure(figure) {}
    TDrawingItem(TFlowline* link) : Link(link) {}
    bool IsFigure() const { return Figure != nullptr; }
    bool IsLink() const { return Link != nullptr; }
    bool IsNone() const { return !Figure && !Link; }
    // The address that stands for the item in a notice's Param.
    const void* Address() const
    {
        return Figure ? static_cast<const void*>(Figure) : static_cast<const void*>(Link);
    }
    bool operator==(const TDrawingItem&) const = default;
};

struct TDrawingNotice {
    // The desktop's channel id for a notice; a mouse message number for a
    // forwarded mouse record.
    std::uint32_t Channel = 0;
    // Notice code; for a mouse record the button and key state (MK_ bits).
    std::int32_t Code = 0;
    // Argument: an object's address, a number, or a packed point.
    std::intptr_t Param = 0;
    // Set by the recipient that takes the record; ends the broadcast.
    TDrawingItem Result;

    bool Answered() const { return !Result.IsNone(); }
};

namespace notice {
constexpr std::int32_t PaintIdle = 100;
constexpr std::int32_t PaintDragged = 101;
constexpr std::int32_t ModeChanged = 102;
constexpr std::int32_t Select = 103;
constexpr std::int32_t PullMoved = 104;
constexpr std::int32_t FindEndA = 108;
constexpr std::int32_t FindEndB = 109;
constexpr std::int32_t FrameFreed = 111;
constexpr std::int32_t FrameDropped = 112;
constexpr std::int32_t RubberLineDropped = 113;
constexpr std::int32_t RubberLineFreed = 114;
constexpr std::int32_t Route = 115;
constexpr std::int32_t Relayout = 116;
constexpr std::int32_t Deselect = 117;
constexpr std::int32_t BoxMinimum = 118;
constexpr std::int32_t BoxMaximum = 119;
constexpr std::int32_t ArrowA = 121;
constexpr std::int32_t ArrowB = 122;
constexpr std::int32_t PenWidth = 123;
constexpr std::int32_t FindByIndex = 124;
constexpr std::int32_t FillColor = 125;
constexpr std::int32_t LineColor = 126;
constexpr std::int32_t Created = 127;
constexpr std::int32_t FindTwin = 128;
}  // namespace notice

// Mouse message numbers of forwarded mouse records (Channel) and the button
// and key state bits (Code).
namespace mouse {
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
constexpr std::int32_t MK_LBUTTON = 0x01;
constexpr std::int32_t MK_RBUTTON = 0x02;
constexpr std::int32_t MK_SHIFT = 0x04;
constexpr std::int32_t MK_CONTROL = 0x08;
constexpr std::int32_t MK_MBUTTON = 0x10;

constexpr bool IsMouseMessage(std::uint32_t channel)
{
    return channel >= WM_MOUSEMOVE && channel <= 0x020D;
}
// Message number of a press / release of a button.
std::uint32_t DownMessage(Qt::MouseButton button);
std::uint32_t UpMessage(Qt::MouseButton button);
// The button a press / release message names (Qt::NoButton for a move).
Qt::MouseButton MessageButton(std::uint32_t channel);
// Key state bits from Qt modifiers plus the button of the message.
std::int32_t KeyState(Qt::KeyboardModifiers shift, Qt::MouseButton button = Qt::NoButton);
// Qt modifiers from key state bits.
Qt::KeyboardModifiers ShiftOf(std::int32_t keyState);
}  // namespace mouse

// Address of an object as a notice argument, and back.
inline std::intptr_t ParamOf(const void* object)
{
    return reinterpret_cast<std::intptr_t>(object);
}
template <class T>
T* ParamAs(const TDrawingNotice& n)
{
    return reinterpret_cast<T*>(n.Param);
}

// A point as a mouse record carries it: x in the low 16 bits, y in the high
// 16 bits, both signed.
inline std::intptr_t PackMousePoint(int x, int y)
{
    return std::intptr_t((std::uint32_t(std::uint16_t(std::int16_t(x)))) |
                         (std::uint32_t(std::uint16_t(std::int16_t(y))) << 16));
}
inline int MouseX(std::intptr_t param)
{
    return std::int16_t(std::uint16_t(std::uint32_t(param) & 0xFFFFu));
}
inline int MouseY(std::intptr_t param)
{
    return std::int16_t(std::uint16_t(std::uint32_t(param) >> 16));
}

// The point of the box notices (118, 119): two unsigned 16-bit numbers.
inline std::intptr_t PackBoxPoint(int x, int y)
{
    return std::intptr_t(std::uint32_t(std::uint16_t(x)) | (std::uint32_t(std::uint16_t(y)) << 16));
}
inline int BoxX(std::intptr_t param)
{
    return int(std::uint32_t(param) & 0xFFFFu);
}
inline int BoxY(std::intptr_t param)
{
    return int(std::uint32_t(param) >> 16);
}

}  // namespace qvx
