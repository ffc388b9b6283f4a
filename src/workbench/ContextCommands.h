#pragma once
// The commands of the drawing's context menus without the menus: which menu
// fits a right click and what each item does to the drawing. The window
// builds the menus (TContextMenus) and forwards each click here; the item a
// menu was opened for is the controller's ContextItem. Dialogs go through
// the UI services.

#include "drawing/DrawingNotice.h"
#include "platform/Graphics.h"

#include <QFont>

namespace qvx {

class TDrawingDesktop;
class TWorkbenchController;

// The four context menus.
enum class TContextMenuKind {
    Link,        // one link
    Figure,      // one figure
    MultiLink,   // several items, at least one of them a link
    MultiFigure  // several figures and no link
};

// The menu for a right click on `item`; isMulti: the desktop was in multi-selection.
TContextMenuKind ContextMenuFor(const TDrawingDesktop& desktop, TDrawingItem item, bool isMulti);

// A font chosen in the font dialog as a figure stores it: family, pixel
// height and style from the choice, colour and character set from `base`
// (the dialog offers no colour).
TFont FontFromQFont(const QFont& chosen, const TFont& base);

class TContextCommands {
public:
    // Tags of the order items.
    static constexpr int kToFront = 1;
    static constexpr int kToBack = 2;
    // Tags of the arrow items.
    static constexpr int kArrowA = 1;
    static constexpr int kArrowB = 2;

    explicit TContextCommands(TWorkbenchController& controller);

    // Width items: the line width of the selected links and the border width
    // of the selected figures, for tags 1 to 5.
    void mnuPenWidthClick(int Tag);
    // Arrow items, for a link only: the item's own mark is inverted, then the
    // selected links take it. The mark is the menu item's, not the link's.
    void mnuAddArrowsClick(int Tag, bool& Mark);
    // "Цвет линии" / "Цвет рамки": the colour dialog starts at the item's own
    // colour; the chosen one goes to every selected link and figure.
    void mnuChangeColorClick();
    // "Цвет заливки": the fill of every selected figure, starting at the item's.
    void ChangeGroundColor1Click();
    // "Шрифт": the font of the one figure the menu is for.
    void ChangeFont1Click();
    // "На передний план" (Tag 1) / "На задний план" (Tag 2).
    void mnuChangeZOrderClick(int Tag);
    // "Удалить": the selection goes (after the deletion question).
    void mnuRemoveNetItemsClick();
    // "Свойства ...": the properties dialog, when one is plugged in.
    void Text1Click();
    bool CanShowProperties() const;
    // "Сигнал": the signal window of a computer or hub, when one is plugged in.
    void miShowSignalClick();
    bool CanShowSignal() const;

private:
    TDrawingDesktop& Desktop() const;
    TFlowchart* ContextFigure() const;

    TWorkbenchController& FController;
};

}  // namespace qvx
