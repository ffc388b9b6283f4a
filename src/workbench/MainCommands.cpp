/*
 * Holds the wording, order, flags and keys of the main window's menus and toolbars in four
 * constant tables and hands each out as a read-only span. No code here builds a control or reacts
 * to one. Items are tied to menus by text alone: the first string of an item row must equal the
 * name of a kMenus row or of an item row flagged cfSubmenu. The arrays are private to this source,
 * so other code reaches them through the four functions.
 */
#include "workbench/MainCommands.h"

#include <iterator>

namespace qvx {

namespace {

// The third value is Visible, true by default, so mnuNet alone is marked invisible; its item is
// still listed in kMenuItems.
constexpr TMenuEntry kMenus[] = {
    {"mnuFile", "Файл"},    {"mnuEdit", "Правка"},     {"mnuNet", "Сеть", false},
    {"mnuWindows", "Окна"}, {"mnuHelpMenu", "Помощь"},
};

// Fields are filled by position: a row that wants Standard and Fallback but no Keys must still
// write 0 and nullptr to reach them, as mnuOpenProject does. Flags combine by or:
// mnuShowBarNetItems has 2 | 4 | 8 = 14, enabled, checkable and checked. The mnuZoom row stands
// before the four rows that name it as their menu, so a reader going from top to bottom meets the
// submenu first.
constexpr TMenuItemEntry kMenuItems[] = {
    {"mnuFile", "mnuNewProject", "Лабораторная работа"},
    {"mnuFile", "mnuOpenProject", "Открыть работу", 0, nullptr, QKeySequence::Open, "Ctrl+O"},
    {"mnuFile", "mnuSaveProject", "Сохранить работу", 0, nullptr, QKeySequence::Save, "Ctrl+S"},
    {"mnuFile", "mnuSaveProjectAs", "Сохранить копию", 0, nullptr, QKeySequence::SaveAs, "Ctrl+Shift+S"},
    {"mnuFile", "mnuPrinterSetup", "Настройки принтера", cfSeparatorBefore},
    {"mnuFile", "mnuPreview", "Просмотр"},
    {"mnuFile", "mnuPrint", "Печать ", 0, nullptr, QKeySequence::Print, "Ctrl+P"},
    {"mnuFile", "mnuExportPdf", "Экспорт в PDF…"},
    {"mnuFile", "mnuExportPicture", "Экспорт рисунка…"},
    {"mnuFile", "miVariantBase", "Настройки", cfSeparatorBefore},
    // The classic key first, as the menu shows it.
    {"mnuFile", "mnuExit", "Выход", cfSeparatorBefore | cfEnabled, "Alt+F4", QKeySequence::Quit, "Ctrl+Q"},
    // Enabled as the drawing's history has steps to undo and redo.
    {"mnuEdit", "mnuUndo", "Отменить", 0, nullptr, QKeySequence::Undo, "Ctrl+Z"},
    {"mnuEdit", "mnuRedo", "Повторить", 0, "Ctrl+Shift+Z; Ctrl+Y"},
    {"mnuNet", "mnuFirstNetInfo", "Начальные параметры"},
    {"mnuWindows", "mnuShowBarNetItems", "Сетевые компоненты", cfEnabled | cfCheckable | cfChecked},
    {"mnuWindows", "mnuUsedCable", "Используются кабели", cfCheckable},
    {"mnuWindows", "mnuCalculations", "Вычисления", cfCheckable},
    {"mnuWindows", "mnuDomainList", "Список доменов", cfCheckable},
    {"mnuWindows", "mnuShowMainBar", "Меню", cfEnabled | cfCheckable | cfChecked},
    // The zoom of the sheet (also Ctrl and the wheel).
    {"mnuWindows", "mnuZoom", "Масштаб", cfSubmenu},
    {"mnuZoom", "mnuZoomIn", "Увеличить", cfEnabled, "Ctrl++; Ctrl+="},
    {"mnuZoom", "mnuZoomOut", "Уменьшить", cfEnabled, "Ctrl+-"},
    {"mnuZoom", "mnuZoomReset", "100 %", cfEnabled, "Ctrl+0"},
    {"mnuZoom", "mnuZoomFit", "по размеру рисунка", cfEnabled},
    // The two-node check has no control of its own in the layout; "Сеть" is hidden.
    {"mnuWindows", "mnuTwoNodeCheck", "Задержка между двумя узлами", cfSeparatorBefore},
    // The notice label promises F1; the key belongs to help and works when help does.
    {"mnuHelpMenu", "mnuHelp", "Справка", 0, "F1"},
    {"mnuHelpMenu", "mnuAbout", "О программе", cfSeparatorBefore},
};

// Only tbtnExit carries cfEnabled. Hidden buttons keep their place in the order, and tbtnOptions
// joins two flags, 1 | 16 = 17.
constexpr TButtonEntry kMainBar[] = {
    {"tbtnNewProject", "Новый проект", "new-project", cfHidden},
    {"tbtnLoadProject", "Открыть проект", "load-project", cfHidden},
    {"tbtnSaveProject", "Сохранить проект", "save-project", cfHidden},
    {"tbtnControl", "Лабораторная работа", "lab-work"},
    {"tbtnBackToCalc", "Вернуться к рассчетам", "back-to-calc", cfHidden},
    {"tbtnNetReport", "Отчет по физической\rмодели|", "net-report"},
    {"tbtnCalcReport", "Отчет", "calc-report"},
    {"tbtnTaskDescript", "Описание задания", "task-descript"},
    {"tbtnCalcDescript", "Логическое проектирование.\rПорядок расчета.|", "calc-descript"},
    {"tbtnPhysCalc", "Физическое проектирование.\rПорядок расчета.|", "phys-calc"},
    {"tbtnShowTraffic", "Показать траффик", "show-traffic", cfSeparatorBefore},
    {"tbtnCalcTwoRepeat", "Расчет двойного оборота", "calc-two-repeat"},
    {"tbtnFullCheck", "Комплексная\r   проверка|", "full-check"},
    {"tbtnOptions", "Начальные параметры", "options", cfSeparatorBefore | cfHidden},
    {"tbtnHelp", "Помощь", "help"},
    {"tbtnAbout", "О программе", "about"},
    {"tbtnExit", "Выход", "exit", cfEnabled},
};

// These rows have no flags; the last value ties the button to its tool.
constexpr TPlacingEntry kPlacing[] = {
    {"tbtnDesign", "Дизайн", "design", TPlacingTool::Design},
    {"tbtnNewLink", "Добавить кабель", "cable", TPlacingTool::NewLink},
    {"tbtnNewHub", "Добавить повторитель", "hub", TPlacingTool::NewHub},
    {"tbtnNewComputer", "Добавить компьютер", "computer", TPlacingTool::NewComputer},
    {"tbtnNewSwitch", "Добавить коммутатор", "switch", TPlacingTool::NewSwitch},
};

}  // namespace

// The span points into a constant array that lives for the whole run, so callers may keep it; its
// length follows the table when rows are added.
std::span<const TMenuEntry> MainMenus()
{
    return {std::begin(kMenus), std::end(kMenus)};
}

std::span<const TMenuItemEntry> MainMenuItems()
{
    return {std::begin(kMenuItems), std::end(kMenuItems)};
}

std::span<const TButtonEntry> MainBarButtons()
{
    return {std::begin(kMainBar), std::end(kMainBar)};
}

std::span<const TPlacingEntry> PlacingButtons()
{
    return {std::begin(kPlacing), std::end(kPlacing)};
}

}  // namespace qvx
