/*
 * Scrolls a sheet while the user drags near or past the edge of its view. An event filter on the
 * widget records the pointer's place in the view and starts or stops a timer; each tick scrolls by
 * a speed that grows with the depth into the edge zone, then sends the widget a mouse move so the
 * drag follows the sheet.
 */
#include "platform/ui/SheetAutoScroll.h"

#include "platform/Surface.h"
#include "platform/ui/SurfaceWidget.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace qvx {

TSheetAutoScroll::TSheetAutoScroll(QScrollArea& area, TSurfaceWidget& widget)
    : QObject(&area), FArea(area), FWidget(widget)
{
    FTimer.setInterval(kTickMs);
    connect(&FTimer, &QTimer::timeout, this, [this] { Tick(); });
    widget.installEventFilter(this);
}

// Half the depth, rounded up and capped at kMaxStep: depth 1 gives 1 and depth 5 gives 3, if the
// cap allows.
int TSheetAutoScroll::Step(int depth)
{
    if (depth <= 0)
        return 0;
    return std::min(kMaxStep, (depth + 1) / 2);
}

bool TSheetAutoScroll::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &FWidget) {
        if (event->type() == QEvent::MouseMove)
            Follow(*static_cast<QMouseEvent*>(event));
        else if (event->type() == QEvent::MouseButtonRelease)
            FTimer.stop();
    }
    return QObject::eventFilter(watched, event);
}

void TSheetAutoScroll::Follow(const QMouseEvent& event)
{
    // Only a drag scrolls: a pointer merely passing the edge does not.
    if (!(event.buttons() & Qt::LeftButton) || !FWidget.Surface().InGesture()) {
        FTimer.stop();
        return;
    }
    // Kept in viewport coordinates, since the widget itself moves under the pointer while
    // scrolling.
    FViewPoint = FWidget.mapTo(FArea.viewport(), event.position().toPoint());
    FModifiers = event.modifiers();
    if (Velocity().isNull())
        FTimer.stop();
    else if (!FTimer.isActive())
        FTimer.start();
}

QPoint TSheetAutoScroll::Velocity() const
{
    const QRect view = FArea.viewport()->rect();
    const auto along = [](int at, int low, int high) {
        // At low + kEdge nothing moves; one pixel further out is depth 1, a step of -1.
        if (at < low + kEdge)
            return -Step(low + kEdge - at);
        if (at > high - kEdge)
            return Step(at - (high - kEdge));
        return 0;
    };
    return {along(FViewPoint.x(), view.left(), view.right()),
            along(FViewPoint.y(), view.top(), view.bottom())};
}

void TSheetAutoScroll::Tick()
{
    // A gesture ended elsewhere (a dialog took the mouse) ends the scrolling too.
    if (!FWidget.Surface().InGesture()) {
        FTimer.stop();
        return;
    }
    QScrollBar* h = FArea.horizontalScrollBar();
    QScrollBar* v = FArea.verticalScrollBar();
    const QPoint before(h->value(), v->value());
    const QPoint step = Velocity();
    h->setValue(before.x() + step.x());
    v->setValue(before.y() + step.y());
    // The scroll bars clamp to their range, so the timer stops only when neither one moved; a
    // diagonal drag goes on along the free axis.
    if (QPoint(h->value(), v->value()) == before) {
        FTimer.stop();  // at the end of the sheet
        return;
    }
    // The pointer stays where it is in the view while the sheet moved under it.
    const QPointF at = FWidget.mapFrom(FArea.viewport(), FViewPoint);
    // The left button is reported as held, otherwise Follow would take this for a plain move and
    // stop the timer.
    QMouseEvent move(QEvent::MouseMove, at, FWidget.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     FModifiers);
    // Delivered before the call returns, so the event can live on the stack; it passes through
    // eventFilter like a real move.
    QCoreApplication::sendEvent(&FWidget, &move);
}

}  // namespace qvx
