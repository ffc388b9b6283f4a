/*
 * Shows the surface at the current zoom and passes input to it. Button, move and hint points go
 * through ToSheet before the surface sees them, and areas it invalidates come back through
 * ToWidget to be repainted. The constructor installs three callbacks on the surface and the
 * destructor clears them. A new zoom or a resized surface ends in FitToSheet, which gives the
 * widget its fixed size.
 */
#include "platform/ui/SurfaceWidget.h"

#include "platform/Surface.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace qvx {

TSurfaceWidget::TSurfaceWidget(TSurface& surface, QWidget* parent) : QWidget(parent), FSurface(&surface)
{
    // Without tracking, moves would arrive only while a button is held, and the cursor could not
    // follow the control under the mouse.
    setMouseTracking(true);
    // Qt then erases no background before paintEvent, so the surface has to cover the whole
    // exposed region.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FitToSheet();
    surface.OnInvalidate = [this](const QRect& r) { update(ToWidget(r)); };
    surface.OnResize = [this](int, int) { FitToSheet(); };
    surface.MapToScreen = [this](QPoint p) { return mapToGlobal(ToWidget(QPointF(p))).toPoint(); };
}

TSurfaceWidget::~TSurfaceWidget()
{
    // The callbacks capture this widget and the surface lives longer, so they must not stay
    // behind.
    FSurface->OnInvalidate = nullptr;
    FSurface->OnResize = nullptr;
    FSurface->MapToScreen = nullptr;
}

QSize TSurfaceWidget::sizeHint() const
{
    // Rounded up so that a partly covered last pixel has room: 333 at 0.25 is 83.25 and gives 84.
    return {int(std::ceil(FSurface->Width() * FZoom)), int(std::ceil(FSurface->Height() * FZoom))};
}

void TSurfaceWidget::FitToSheet()
{
    setFixedSize(sizeHint().expandedTo(QSize(1, 1)));
}

void TSurfaceWidget::SetZoom(double zoom)
{
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // Compared after clamping, so asking for more at the limit causes no resize or repaint.
    if (zoom == FZoom)
        return;
    FZoom = zoom;
    FitToSheet();
    update();
}

QPoint TSurfaceWidget::ToSheet(QPointF widgetPoint) const
{
    if (FZoom == 1)
        return widgetPoint.toPoint();
    // Floor finds the sheet pixel that contains the point: at zoom 2, 7 gives 3. It also keeps
    // points left of the sheet negative, -1 giving -1 where truncation would give 0.
    return {int(std::floor(widgetPoint.x() / FZoom)), int(std::floor(widgetPoint.y() / FZoom))};
}

QPointF TSurfaceWidget::ToWidget(QPointF sheetPoint) const
{
    return sheetPoint * FZoom;
}

QRect TSurfaceWidget::ToWidget(const QRect& sheetArea) const
{
    if (FZoom == 1)
        return sheetArea;
    // At 1.25 a span from 3 to 5 becomes 3.75 to 6.25, is aligned outwards to 3 to 7, then widened
    // to 2 to 8.
    const QRectF r(sheetArea.x() * FZoom, sheetArea.y() * FZoom, sheetArea.width() * FZoom,
                   sheetArea.height() * FZoom);
    // A figure's picture lands on the nearest device pixel: one pixel more on
    // each side holds it.
    return r.toAlignedRect().adjusted(-1, -1, 1, 1);
}

QRect TSurfaceWidget::ToSheet(const QRect& widgetArea) const
{
    if (FZoom == 1)
        return widgetArea;
    const QRectF r(widgetArea.x() / FZoom, widgetArea.y() / FZoom, widgetArea.width() / FZoom,
                   widgetArea.height() / FZoom);
    // Aligned outwards, so a sheet pixel that is only partly exposed is painted whole: at zoom 2,
    // widget pixels 5 to 8 ask for sheet pixels 2 to 4.
    return r.toAlignedRect();
}

void TSurfaceWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (FZoom == 1) {
        FSurface->Paint(painter, event->region());
        return;
    }
    // Converted rectangle by rectangle, so separate exposed areas do not grow into one bounding
    // box.
    QRegion onSheet;
    for (const QRect& r : event->region())
        onSheet += ToSheet(r);
    painter.scale(FZoom, FZoom);
    FSurface->Paint(painter, onSheet);
}

void TSurfaceWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = ToSheet(event->position());
    FSurface->MouseDown(event->button(), event->modifiers(), p.x(), p.y());
    // Asked after the surface has handled the press, so the cursor matches the state the press
    // left.
    UpdateCursor(p);
}

void TSurfaceWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = ToSheet(event->position());
    FSurface->MouseMove(event->modifiers(), p.x(), p.y());
    UpdateCursor(p);
}

void TSurfaceWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = ToSheet(event->position());
    FSurface->MouseUp(event->button(), event->modifiers(), p.x(), p.y());
    UpdateCursor(p);
}

void TSurfaceWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = ToSheet(event->position());
    // Qt sends a double click instead of the second press; the controls see
    // the press as usual and then the double click.
    FSurface->MouseDown(event->button(), event->modifiers(), p.x(), p.y());
    FSurface->DblClick(event->modifiers(), p.x(), p.y());
}

void TSurfaceWidget::wheelEvent(QWheelEvent* event)
{
    if (!OnZoomWheel || !event->modifiers().testFlag(Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    // A notch is 120; fine-grained wheels send parts of one.
    FWheelRest += event->angleDelta().y();
    // Division truncates towards zero and the remainder keeps its sign: 200 gives one notch and
    // leaves 80, while -50 gives none and stays, so turning back cancels it.
    const int notches = FWheelRest / 120;
    FWheelRest -= notches * 120;
    if (notches != 0)
        OnZoomWheel(notches, event->position().toPoint());
    event->accept();
}

bool TSurfaceWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // A device hint breaks its lines with LF then CR, as it is stored; the
        // tooltip shows one break, not a blank at the start of the next line.
        const QPoint p = ToSheet(QPointF(help->pos()));
        QString hint = FSurface->HintAt(p.x(), p.y());
        // Pairs go first; a lone CR replaced earlier would turn each pair into two breaks.
        hint.replace(QStringLiteral("\n\r"), QStringLiteral("\n"))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(u'\r', u'\n');
        // Hiding removes the tip of a control the mouse has just left.
        if (hint.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), hint, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void TSurfaceWidget::UpdateCursor(QPoint sheetPoint)
{
    setCursor(CursorShape(FSurface->CursorAt(sheetPoint.x(), sheetPoint.y())));
}

}  // namespace qvx
