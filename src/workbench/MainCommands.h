#pragma once
// The main window's commands as data: the menus and their items, the standard
// toolbar's buttons and the component toolbar's placing tools, in their
// order, each by the name the window gives its control.

#include "workbench/WorkbenchController.h"

#include <QKeySequence>
#include <cstdint>
#include <span>

namespace qvx {

enum TCommandFlag : std::uint8_t {
    cfSeparatorBefore = 1u << 0,
    cfEnabled = 1u << 1,  // works from the start; the others wait for what they need to join
    cfCheckable = 1u << 2,
    cfChecked = 1u << 3,
    cfHidden = 1u << 4,   // kept for whoever shows it (the hidden controls)
    cfSubmenu = 1u << 5,  // a menu inside its menu; its items name it as theirs
};

struct TMenuItemEntry {
    const char* Menu;  // the name of the menu it is in
    const char* Name;
    const char* Caption;  // UTF-8
    std::uint8_t Flags = 0;
    // Keys in QKeySequence's portable text, "; " between two; then the
    // platform's keys for Standard, or Fallback where it has none.
    const char* Keys = nullptr;
    QKeySequence::StandardKey Standard = QKeySequence::UnknownKey;
    const char* Fallback = nullptr;
};

struct TMenuEntry {
    const char* Name;
    const char* Caption;
    bool Visible = true;
};

struct TButtonEntry {
    const char* Name;
    const char* Hint;  // UTF-8, in the hint syntax of ShortHint
    const char* Icon;
    std::uint8_t Flags = 0;
};

struct TPlacingEntry {
    const char* Name;
    const char* Hint;
    const char* Icon;
    TPlacingTool Tool;
};

std::span<const TMenuEntry> MainMenus();
std::span<const TMenuItemEntry> MainMenuItems();
std::span<const TButtonEntry> MainBarButtons();
std::span<const TPlacingEntry> PlacingButtons();

}  // namespace qvx
