#include "platform/ui/SurfaceWidget.h"

#include "platform/Surface.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

namespace qvx {

TSurfaceWidget::TSurfaceWidget(TSurface& surface, QWidget* parent) : QWidget(parent), FSurface(&surface)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(std::max(1, surface.Width()), std::max(1, surface.Height()));
    surface.OnInvalidate = [this](const QRect& r) { update(r); };
    surface.OnResize = [this](int w, int h) { setFixedSize(std::max(1, w), std::max(1, h)); };
    surface.MapToScreen = [this](QPoint p) { return mapToGlobal(p); };
}

TSurfaceWidget::~TSurfaceWidget()
{
    FSurface->OnInvalidate = nullptr;
    FSurface->OnResize = nullptr;
    FSurface->MapToScreen = nullptr;
}

QSize TSurfaceWidget::sizeHint() const
{
    return {FSurface->Width(), FSurface->Height()};
}

void TSurfaceWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    FSurface->Paint(painter, event->region());
}

void TSurfaceWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    FSurface->MouseDown(event->button(), event->modifiers(), p.x(), p.y());
    UpdateCursor(p);
}

void TSurfaceWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    FSurface->MouseMove(event->modifiers(), p.x(), p.y());
    UpdateCursor(p);
}

void TSurfaceWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    FSurface->MouseUp(event->button(), event->modifiers(), p.x(), p.y());
    UpdateCursor(p);
}

void TSurfaceWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Qt sends a double click instead of the second press; the controls see
    // the press as usual and then the double click.
    FSurface->MouseDown(event->button(), event->modifiers(), p.x(), p.y());
    FSurface->DblClick(event->modifiers(), p.x(), p.y());
}

bool TSurfaceWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // A device hint breaks its lines with LF then CR, as it is stored; the
        // tooltip shows one break, not a blank at the start of the next line.
        QString hint = FSurface->HintAt(help->pos().x(), help->pos().y());
        hint.replace(QStringLiteral("\n\r"), QStringLiteral("\n"))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(u'\r', u'\n');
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

void TSurfaceWidget::UpdateCursor(QPoint p)
{
    setCursor(CursorShape(FSurface->CursorAt(p.x(), p.y())));
}

}  // namespace qvx
