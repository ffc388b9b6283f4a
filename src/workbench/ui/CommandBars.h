#pragma once
// The main window's menus and toolbars, built from the command table
// (MainCommands): every command a QAction named as its control, the placing
// tools as grouped tool buttons.

#include "workbench/WorkbenchController.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QMainWindow;
class QToolBar;
class QToolButton;

namespace qvx {

class TDrawingHistory;

struct TCommandBars {
    QToolBar* Main = nullptr;     // tbMain, the standard toolbar
    QToolBar* Placing = nullptr;  // tbRightMenu, the component toolbar
    // The placing buttons, top to bottom, with the tool each stands for.
    std::vector<std::pair<QToolButton*, TPlacingTool>> PlacingButtons;
};

// Into `window`: its menu bar, then the two toolbars; hints stay up `hintMs`.
TCommandBars BuildCommandBars(QMainWindow& window, int hintMs);

// A command of the window, by its control's name, and what it does.
struct TCommandHandler {
    const char* Name;
    std::function<void()> Handler;
};
// Each command runs its handler when triggered, for as long as the window
// lives; `enable`: the commands, laid out disabled, work from now on.
void ConnectCommands(QMainWindow& window, std::initializer_list<TCommandHandler> handlers,
                     bool enable = false);
// The edit menu's "Отменить"/"Повторить" name the steps the history would
// take back or again, and are disabled when it has none.
void ShowUndoCommands(QMainWindow& window, const TDrawingHistory& history);

}  // namespace qvx
