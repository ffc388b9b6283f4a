#include "workbench/ui/ToolWindowPlace.h"

#include <QRect>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace qvx {

void PlaceToolWindow(QWidget& window, const QWidget& sheetView, int slot)
{
    // Once placed, Qt keeps the window where the user moves it, hidden or not.
    static const char* const kPlaced = "qvxPlaced";
    if (window.property(kPlaced).toBool())
        return;
    window.setProperty(kPlaced, true);
    const QRect sheet(sheetView.mapToGlobal(QPoint(0, 0)), sheetView.size());
    constexpr int kMargin = 12;
    constexpr int kSlotHeight = 200;
    const QSize size = window.frameGeometry().size().expandedTo(window.size());
    const int top = sheet.top() + kMargin + slot * (kSlotHeight + kMargin);
    window.move(std::max(sheet.left(), sheet.right() - size.width() - kMargin),
                std::min(top, sheet.bottom()));
}

}  // namespace qvx
