#pragma once
// The dotted rectangle that follows the mouse while a figure or a selection of
// figures is moved. Owned by the moving figure.

#include "drawing/DragStyle.h"
#include "drawing/RubberBand.h"
#include "platform/Graphics.h"

#include <qnamespace.h>

namespace qvx {

class TFlowchart;

class TOptRectangle : public TRubberBand {
public:
    TOptRectangle(TFlowchart* owner, TDragStyle style, TDrawingDesktop& desktop, const TRect& rect);

    TFlowchart* Owner() const { return FOwner; }
    TDragStyle Style() const { return FStyle; }
    int Left() const { return FRect.Left; }
    int Top() const { return FRect.Top; }
    int Right() const { return FRect.Right; }
    int Bottom() const { return FRect.Bottom; }
    const TRect& Rect() const { return FRect; }

    // Changes the rectangle for a new mouse point, by the style.
    virtual void ApplyPoint(Qt::KeyboardModifiers shift, int x, int y);
    void Draw() override;

    // Shows the band on the first call, then erases, applies the point and draws.
    void MoveTo(Qt::KeyboardModifiers shift, int x, int y);
    // Erases a shown band and sends 112 (frame dropped), else 111 (frame
    // freed). The owner usually frees the band while answering.
    void Finish();

private:
    TFlowchart* FOwner;
    TDragStyle FStyle;
    TRect FRect;
};

}  // namespace qvx
