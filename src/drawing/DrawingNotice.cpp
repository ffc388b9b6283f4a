/*
 * Translates Qt buttons and modifiers to and from the message numbers and MK_ bits that a mouse
 * record carries in Channel and Code, as stateless mappings.
 */
#include "drawing/DrawingNotice.h"

namespace qvx::mouse {

std::uint32_t DownMessage(Qt::MouseButton button)
{
    switch (button) {
        case Qt::RightButton:
            return WM_RBUTTONDOWN;
        case Qt::MiddleButton:
            return WM_MBUTTONDOWN;
        // Any other button, Qt::NoButton included, counts as left, so MessageButton will not give
        // it back.
        default:
            return WM_LBUTTONDOWN;
    }
}

std::uint32_t UpMessage(Qt::MouseButton button)
{
    switch (button) {
        case Qt::RightButton:
            return WM_RBUTTONUP;
        case Qt::MiddleButton:
            return WM_MBUTTONUP;
        default:
            return WM_LBUTTONUP;
    }
}

Qt::MouseButton MessageButton(std::uint32_t channel)
{
    switch (channel) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            return Qt::LeftButton;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            return Qt::RightButton;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return Qt::MiddleButton;
        // Moves end here, as does an unlisted number such as 0x0203.
        default:
            return Qt::NoButton;
    }
}

std::int32_t KeyState(Qt::KeyboardModifiers shift, Qt::MouseButton button)
{
    std::int32_t s = 0;
    if (shift & Qt::ShiftModifier)
        s |= MK_SHIFT;
    if (shift & Qt::ControlModifier)
        s |= MK_CONTROL;
    // At most one button bit is set: Control with the right button gives 0x08 | 0x02 = 0x0A.
    if (button == Qt::LeftButton)
        s |= MK_LBUTTON;
    else if (button == Qt::RightButton)
        s |= MK_RBUTTON;
    else if (button == Qt::MiddleButton)
        s |= MK_MBUTTON;
    return s;
}

Qt::KeyboardModifiers ShiftOf(std::int32_t keyState)
{
    // Button bits are ignored, so 0x0A yields Control alone; Alt and Meta have no bit and do not
    // survive the round trip.
    Qt::KeyboardModifiers m;
    if (keyState & MK_SHIFT)
        m |= Qt::ShiftModifier;
    if (keyState & MK_CONTROL)
        m |= Qt::ControlModifier;
    return m;
}

}  // namespace qvx::mouse
