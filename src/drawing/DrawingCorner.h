#pragma once
// The 7x7 handle a selected link shows at three points. A handle never moves
// itself: its owner places it and reacts to its mouse events.

#include "drawing/DragStyle.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"

#include <functional>

namespace qvx {

class TDrawingCorner : public TControl {
public:
    using MouseButtonEvent =
        std::function<void(TDrawingCorner& sender, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)>;
    using MouseMoveEvent = std::function<void(TDrawingCorner& sender, Qt::KeyboardModifiers, int x, int y)>;

    static constexpr int kSize = 7;

    // On `parent`, above every control already there.
    explicit TDrawingCorner(TSurface* parent = nullptr);

    TDragStyle DragStyle() const { return FDragStyle; }
    void SetDragStyle(TDragStyle style);
    const TPen& Border() const { return FBorder; }
    void SetBorder(const TPen& pen);
    const TBrush& InnerFill() const { return FInnerFill; }
    void SetInnerFill(const TBrush& brush);
    bool Dragging() const { return FDragging; }
    TCursor DragCursor() const { return FDragCursor; }
    int DownX() const { return FDownX; }
    int DownY() const { return FDownY; }

    MouseButtonEvent OnMouseDown;
    MouseMoveEvent OnMouseMove;
    MouseButtonEvent OnMouseUp;

    void Paint(QPainter& canvas) override;
    // Handles belong to the work on screen, never to a print.
    bool IsMark() const override { return true; }
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

private:
    int FDownX = 0;
    int FDownY = 0;
    TPen FBorder;
    TBrush FInnerFill;
    TDragStyle FDragStyle = TDragStyle::dsPull;
    bool FDragging = false;
    TCursor FDragCursor = crArrow;
};

}  // namespace qvx
