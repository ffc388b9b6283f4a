#pragma once
// The main window's menus and toolbars, built from the command table
// (MainCommands): every command a QAction named as its control, the placing
// tools as grouped tool buttons.

#include "workbench/WorkbenchController.h"

#include <utility>
#include <vector>

class QMainWindow;
class QToolBar;
class QToolButton;

namespace qvx {

struct TCommandBars {
    QToolBar* Main = nullptr;     // tbMain, the standard toolbar
    QToolBar* Placing = nullptr;  // tbRightMenu, the component toolbar
    // The placing buttons, top to bottom, with the tool each stands for.
    std::vector<std::pair<QToolButton*, TPlacingTool>> PlacingButtons;
};

// Into `window`: its menu bar, then the two toolbars; hints stay up `hintMs`.
TCommandBars BuildCommandBars(QMainWindow& window, int hintMs);

}  // namespace qvx
