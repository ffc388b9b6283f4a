#pragma once
// Where the main window's tool windows first show: in a column at the right
// edge of the sheet's view, below the menu and the toolbars; afterwards where
// the user left them.

class QWidget;

namespace qvx {

// Places `window` in column slot `slot` (0 at the top) of `sheetView` (the
// visible part of the sheet), unless it was placed before.
void PlaceToolWindow(QWidget& window, const QWidget& sheetView, int slot);

}  // namespace qvx
