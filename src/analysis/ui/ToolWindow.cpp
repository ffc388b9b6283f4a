#include "analysis/ui/ToolWindow.h"

#include <QCloseEvent>

namespace qvx {

// A tool window of its owner: above the main window, not above other programs
// or the program's own modal dialogs.
TToolWindow::TToolWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {}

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
