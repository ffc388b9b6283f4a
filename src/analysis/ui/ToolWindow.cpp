#include "analysis/ui/ToolWindow.h"

#include <QCloseEvent>

namespace qvx {

TToolWindow::TToolWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {}

void TToolWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (OnClosed)
        OnClosed();
}

void TToolWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (OnVisibilityChanged)
        OnVisibilityChanged(true);
}

void TToolWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (OnVisibilityChanged)
        OnVisibilityChanged(false);
}

}  // namespace qvx
