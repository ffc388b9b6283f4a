/*
 * Builds the main window's menus and its two toolbars from tables, then ties handlers and undo
 * captions to them. The object names taken from the tables are the only link between these steps:
 * BuildCommandBars has to run first, because ConnectCommands and ShowUndoCommands look their
 * actions up by name. The placing buttons are plain widgets instead of actions and are handed back
 * paired with their tools.
 */
#include "workbench/ui/CommandBars.h"

#include "icons/Icons.h"
#include "workbench/DrawingHistory.h"
#include "workbench/Hints.h"
#include "workbench/MainCommands.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <string_view>

namespace qvx {

namespace {

// A 36 pixel icon in a 50 pixel button leaves 7 pixels on each side.
constexpr int kButtonSize = 50;
constexpr int kButtonIconSize = 36;
constexpr int kBarBorder = 2;

// A tool button whose down state only its click handler sets, as a speed
// button of a group: a click alone never toggles it.
class TGroupToolButton final : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    // Qt calls this on a click to toggle a checkable button. Left empty, the click is still
    // signalled, and setChecked alone changes the state.
    void nextCheckState() override {}
};

// Joins an item's own keys with the platform's standard ones, its own first. With Keys "Ctrl+G", a
// standard key the platform does not bind and Fallback "Ctrl+Y", the result is Ctrl+G and Ctrl+Y.
QList<QKeySequence> KeysOf(const TMenuItemEntry& item)
{
    QList<QKeySequence> keys;
    if (item.Keys)
        keys = QKeySequence::listFromString(QLatin1String(item.Keys));
    if (item.Standard != QKeySequence::UnknownKey) {
        QList<QKeySequence> standard = QKeySequence::keyBindings(item.Standard);
        // The fallback counts only when the platform has no binding, so it never competes with the
        // native keys.
        if (standard.isEmpty() && item.Fallback)
            standard = {QKeySequence(QLatin1String(item.Fallback))};
        keys += standard;
    }
    return keys;
}

void BuildMenus(QMainWindow& window)
{
    QMenuBar* menuBar = window.menuBar();
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    // The keys are views of the names in the tables, not copies.
    std::map<std::string_view, QMenu*> menus;
    for (const TMenuEntry& entry : MainMenus()) {
        QMenu* m = menuBar->addMenu(QString::fromUtf8(entry.Caption));
        m->setObjectName(QLatin1String(entry.Name));
        m->menuAction()->setVisible(entry.Visible);
        menus[entry.Name] = m;
    }
    for (const TMenuItemEntry& item : MainMenuItems()) {
        // A menu or submenu must be listed before the items that name it: at throws for an unknown
        // name.
        QMenu* m = menus.at(item.Menu);
        if (item.Flags & cfSeparatorBefore)
            m->addSeparator();
        if (item.Flags & cfSubmenu) {
            QMenu* sub = m->addMenu(QString::fromUtf8(item.Caption));
            sub->setObjectName(QLatin1String(item.Name));
            menus[item.Name] = sub;
            // A submenu takes only a caption and a name; the flags and shortcuts below are for
            // commands.
            continue;
        }
        QAction* a = m->addAction(QString::fromUtf8(item.Caption));
        a->setObjectName(QLatin1String(item.Name));
        // Commands whose modules join later stay visible and disabled.
        a->setEnabled(item.Flags & cfEnabled);
        // Set before the checked state, which has a meaning only for a checkable action.
        a->setCheckable(item.Flags & cfCheckable);
        a->setChecked(item.Flags & cfChecked);
        a->setShortcuts(KeysOf(item));
    }
}

QToolBar* AddToolBar(QMainWindow& window, const char* name, const QString& title, Qt::ToolBarArea area)
{
    auto* bar = new QToolBar(title, &window);
    // QMainWindow tells toolbars apart by object name when it saves and restores their layout.
    bar->setObjectName(QLatin1String(name));
    bar->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    bar->setContentsMargins(kBarBorder, kBarBorder, kBarBorder, kBarBorder);
    bar->setMovable(true);
    bar->setFloatable(true);
    window.addToolBar(area, bar);
    return bar;
}

}  // namespace

TCommandBars BuildCommandBars(QMainWindow& window, int hintMs)
{
    BuildMenus(window);
    TCommandBars bars;
    bars.Main = AddToolBar(window, "tbMain", QStringLiteral("Стандартная"), Qt::TopToolBarArea);
    for (const TButtonEntry& button : MainBarButtons()) {
        if (button.Flags & cfSeparatorBefore)
            bars.Main->addSeparator();
        QAction* a = bars.Main->addAction(QIcon(IconPath(QString::fromLatin1(button.Icon))), QString());
        a->setObjectName(QLatin1String(button.Name));
        a->setToolTip(ShortHint(QString::fromUtf8(button.Hint)));
        a->setEnabled(button.Flags & cfEnabled);
        // The bar makes a button for the action; size and hint duration belong to that widget and
        // cannot be set on the action.
        if (QWidget* w = bars.Main->widgetForAction(a)) {
            w->setObjectName(QLatin1String(button.Name));
            w->setFixedSize(kButtonSize, kButtonSize);
            w->setToolTipDuration(hintMs);
        }
        // Hidden through the action, since the bar shows or hides the button along with it.
        a->setVisible(!(button.Flags & cfHidden));
    }

    bars.Placing = AddToolBar(window, "tbRightMenu", QStringLiteral("Компоненты"), Qt::RightToolBarArea);
    for (const TPlacingEntry& placing : PlacingButtons()) {
        auto* b = new TGroupToolButton(bars.Placing);
        b->setObjectName(QLatin1String(placing.Name));
        b->setIcon(QIcon(IconPath(QString::fromLatin1(placing.Icon))));
        b->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
        b->setFixedSize(kButtonSize, kButtonSize);
        b->setAutoRaise(true);
        b->setCheckable(true);
        b->setToolTip(ShortHint(QString::fromUtf8(placing.Hint)));
        b->setToolTipDuration(hintMs);
        // The bar takes the button over; the list below only refers to it.
        bars.Placing->addWidget(b);
        bars.PlacingButtons.emplace_back(b, placing.Tool);
    }
    return bars;
}

void ConnectCommands(QMainWindow& window, std::initializer_list<TCommandHandler> handlers, bool enable)
{
    for (const TCommandHandler& command : handlers) {
        // Each name must belong to an action already built, as the result is used unchecked. A
        // second call with the same command would connect it twice and run its handler twice per
        // click.
        QAction* a = window.findChild<QAction*>(QLatin1String(command.Name));
        if (enable)
            a->setEnabled(true);
        // With the window as context, the connection ends when the window is destroyed.
        QObject::connect(a, &QAction::triggered, &window, command.Handler);
    }
}

void ShowUndoCommands(QMainWindow& window, const TDrawingHistory& history)
{
    const auto show = [&window](const char* name, const QString& step, const QString& caption) {
        QAction* a = window.findChild<QAction*>(QLatin1String(name));
        // An empty step name means there is nothing to undo or redo: the command is disabled and
        // shows its bare caption. With a step named X, the text becomes "Отменить: X".
        a->setEnabled(!step.isEmpty());
        a->setText(step.isEmpty() ? caption : caption + QStringLiteral(": ") + step);
    };
    show("mnuUndo", history.UndoName(), QStringLiteral("Отменить"));
    show("mnuRedo", history.RedoName(), QStringLiteral("Повторить"));
}

}  // namespace qvx
