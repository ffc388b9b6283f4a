#pragma once
// Scrolling while dragging: while a left-button gesture runs on the sheet
// (moving figures, a handle, a rubber band, a link being pulled) and the
// pointer is held in the band along an edge of the view or beyond it, the view
// scrolls towards that edge each tick, the faster the farther out the pointer
// is. After each step the gesture gets the pointer again at the sheet point
// now under it, so whatever it drags stays under the pointer at any zoom. The
// release, or the pointer coming back inside the band, stops it.

#include <QObject>
#include <QPoint>
#include <QTimer>

class QMouseEvent;
class QScrollArea;

namespace qvx {

class TSurfaceWidget;

class TSheetAutoScroll : public QObject {
public:
    static constexpr int kEdge = 16;  // width of the band inside the view's edges, pixels
    static constexpr int kTickMs = 30;
    static constexpr int kMaxStep = 64;  // pixels a tick at most

    // Watches the mouse on `widget`, the sheet shown in `area`; lives as long as the area.
    TSheetAutoScroll(QScrollArea& area, TSurfaceWidget& widget);

    // Pixels a tick for a pointer `depth` pixels into the band (more beyond
    // it); none for a pointer outside the band.
    static int Step(int depth);
    bool Scrolling() const { return FTimer.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(const QMouseEvent& event);
    // Scroll bar steps towards the pointer's edges, from where it is held.
    QPoint Velocity() const;
    void Tick();

    QScrollArea& FArea;
    TSurfaceWidget& FWidget;
    QTimer FTimer;
    QPoint FViewPoint;  // the pointer, in the view's coordinates
    Qt::KeyboardModifiers FModifiers;
};

}  // namespace qvx
