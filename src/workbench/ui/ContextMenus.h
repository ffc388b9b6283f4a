#pragma once
// The four context menus of the drawing (one link, one figure, several items
// with a link, several figures). They are laid out here and forward every
// click to TContextCommands; items whose command is not plugged in stay
// disabled. The width, arrow and order items carry their number in the
// dynamic property "Tag".

#include "workbench/ContextCommands.h"

#include <QPoint>
#include <array>
#include <memory>

class QAction;
class QMenu;

namespace qvx {

class TContextMenus {
public:
    explicit TContextMenus(TContextCommands& commands);
    ~TContextMenus();
    TContextMenus(const TContextMenus&) = delete;
    TContextMenus& operator=(const TContextMenus&) = delete;

    QMenu& Menu(TContextMenuKind kind) const { return *FMenus[std::size_t(kind)]; }
    // Shows a menu at a screen point (without waiting for the choice).
    void Popup(TContextMenuKind kind, QPoint screen);

private:
    QMenu* BuildLinkMenu();
    QMenu* BuildFigureMenu();
    QMenu* BuildMultiLinkMenu();
    QMenu* BuildMultiFigureMenu();
    // A submenu of width items with the given captions for 1, 3 and 5.
    void AddWidthItems(QMenu* menu, const char* name, const QString& caption, const char* const captions[3]);
    QAction* AddItem(QMenu* menu, const char* name, const QString& caption,
                     void (TContextCommands::*click)());
    QAction* AddTagged(QMenu* menu, const char* name, const QString& caption, int tag,
                       void (TContextCommands::*click)(int));
    QAction* AddArrowItem(QMenu* menu, const char* name, const QString& caption, int tag);
    // Properties and signal follow whether their windows are plugged in.
    void UpdateEnabled();

    TContextCommands& FCommands;
    std::array<std::unique_ptr<QMenu>, 4> FMenus;
    QAction* FLinkProperties = nullptr;
    QAction* FFigureProperties = nullptr;
    QAction* FShowSignal = nullptr;
};

}  // namespace qvx
