/*
 * Builds four popup menus once, in the constructor, and turns each click into a call on the one
 * command object passed in. The Build methods lay the menus out through the Add helpers, whose
 * lambdas hold a pointer to the member function to call. A click hands over at most a number and
 * the arrow mark, never the clicked object, so the command object must know its target itself.
 * Three entries are also kept in fields, because their enabled state is asked for again before
 * each popup. The lambdas reach the commands through `this`, so the command object must outlive
 * the menus.
 */
#include "workbench/ui/ContextMenus.h"

#include <QAction>
#include <QMenu>

namespace qvx {

namespace {

const char* const kDotCaptions[3] = {"1 Dot", "3 Dot", "5 Dot"};
const char* const kPointCaptions[3] = {"1 точка", "3 точки", "5 точек"};
// Runs in step with both caption arrays: index 1 is "3 Dot" or "3 точки", gets Tag 3 and, under
// "mnuBorder", the name "mnuBorder3".
constexpr int kWidthTags[3] = {1, 3, 5};

// The menu has no parent, so the caller must take ownership; the constructor does so by putting it
// into FMenus.
QMenu* NewMenu(const char* name)
{
    auto* menu = new QMenu;
    menu->setObjectName(QLatin1String(name));
    return menu;
}

}  // namespace

TContextMenus::TContextMenus(TContextCommands& commands) : FCommands(commands)
{
    // The numeric value of the kind is the slot, and Menu() looks it up the same way without a
    // range check, so the kinds must stay within 0 to 3.
    FMenus[std::size_t(TContextMenuKind::Link)].reset(BuildLinkMenu());
    FMenus[std::size_t(TContextMenuKind::Figure)].reset(BuildFigureMenu());
    FMenus[std::size_t(TContextMenuKind::MultiLink)].reset(BuildMultiLinkMenu());
    FMenus[std::size_t(TContextMenuKind::MultiFigure)].reset(BuildMultiFigureMenu());
    // Has to follow the link and figure builders: the three entries it dereferences are null until
    // those have run.
    UpdateEnabled();
}

// Defined here because the header only forward-declares QMenu, and unique_ptr needs the full type
// to delete it. Submenus and actions go with the menu that owns them.
TContextMenus::~TContextMenus() = default;

void TContextMenus::Popup(TContextMenuKind kind, QPoint screen)
{
    // Asked at each opening, so a window plugged in after construction counts from the next popup
    // on.
    UpdateEnabled();
    Menu(kind).popup(screen);
}

void TContextMenus::UpdateEnabled()
{
    // Both properties entries run Text1Click, so they share one condition.
    FLinkProperties->setEnabled(FCommands.CanShowProperties());
    FFigureProperties->setEnabled(FCommands.CanShowProperties());
    FShowSignal->setEnabled(FCommands.CanShowSignal());
}

// ----- items -----

QAction* TContextMenus::AddItem(QMenu* menu, const char* name, const QString& caption,
                                void (TContextCommands::*click)())
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    // With the menu as context object the connection ends when the menu is destroyed. `click` is
    // copied into the lambda, since the parameter is gone by the time of a click.
    QObject::connect(a, &QAction::triggered, menu, [this, click] { (FCommands.*click)(); });
    return a;
}

QAction* TContextMenus::AddTagged(QMenu* menu, const char* name, const QString& caption, int tag,
                                  void (TContextCommands::*click)(int))
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setProperty("Tag", tag);
    // The number is read from the property at click time, not captured, so the property is the
    // single place that holds it.
    QObject::connect(a, &QAction::triggered, menu,
                     [this, click, a] { (FCommands.*click)(a->property("Tag").toInt()); });
    return a;
}

QAction* TContextMenus::AddArrowItem(QMenu* menu, const char* name, const QString& caption, int tag)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setProperty("Tag", tag);
    a->setCheckable(true);
    // Example: on an unticked item Qt ticks it first and `toggled` is true, so `mark` starts as
    // false, the state before the click. If the command leaves it false, the tick is taken off
    // again; if it becomes true, the tick stays.
    QObject::connect(a, &QAction::triggered, menu, [this, a](bool toggled) {
        // The command decides whether the mark turns; Qt has turned it already.
        bool mark = !toggled;
        FCommands.mnuAddArrowsClick(a->property("Tag").toInt(), mark);
        // setChecked emits toggled but not triggered, so this does not run the handler a second
        // time.
        a->setChecked(mark);
    });
    return a;
}

void TContextMenus::AddWidthItems(QMenu* menu, const char* name, const QString& caption,
                                  const char* const captions[3])
{
    QMenu* sub = menu->addMenu(caption);
    sub->setObjectName(QLatin1String(name));
    // The submenu and its entry in the parent menu are separate objects; naming both lets either
    // be found by the same name.
    sub->menuAction()->setObjectName(QLatin1String(name));
    for (int i = 0; i < 3; ++i) {
        // Kept in a local so that the pointer from constData() stays valid through the call;
        // setObjectName makes its own copy.
        const QByteArray itemName = QByteArray(name) + QByteArray::number(kWidthTags[i]);
        AddTagged(sub, itemName.constData(), QString::fromUtf8(captions[i]), kWidthTags[i],
                  &TContextCommands::mnuPenWidthClick);
    }
}

// ----- the four menus -----

QMenu* TContextMenus::BuildLinkMenu()
{
    QMenu* m = NewMenu("pmLink");
    AddWidthItems(m, "mnuLinkWidth", QStringLiteral("Линия"), kDotCaptions);
    AddItem(m, "mnuLinkColor", QStringLiteral("Цвет линии"), &TContextCommands::mnuChangeColorClick);
    QMenu* arrows = m->addMenu(QStringLiteral("Стрелки"));
    arrows->setObjectName(QStringLiteral("mnuArrows"));
    arrows->menuAction()->setObjectName(QStringLiteral("mnuArrows"));
    AddArrowItem(arrows, "mnuArrowA", QStringLiteral("Стрелка A"), TContextCommands::kArrowA);
    AddArrowItem(arrows, "mnuArrowB", QStringLiteral("Стрелка B"), TContextCommands::kArrowB);
    m->addSeparator();
    // Kept for UpdateEnabled, which switches this entry and its counterpart in the figure menu
    // together.
    FLinkProperties =
        AddItem(m, "mnuLinkProperties", QStringLiteral("Свойства ..."), &TContextCommands::Text1Click);
    m->addSeparator();
    AddItem(m, "mnuLinkRemove", QStringLiteral("Удалить"), &TContextCommands::mnuRemoveNetItemsClick);
    return m;
}

QMenu* TContextMenus::BuildFigureMenu()
{
    QMenu* m = NewMenu("pmFigure");
    AddWidthItems(m, "mnuBorder", QStringLiteral("Рамка"), kPointCaptions);
    AddItem(m, "mnuBorderColor", QStringLiteral("Цвет рамки"), &TContextCommands::mnuChangeColorClick);
    AddItem(m, "ChangeGroundColor1", QStringLiteral("Цвет заливки"),
            &TContextCommands::ChangeGroundColor1Click);
    AddItem(m, "ChangeFont1", QStringLiteral("Шрифт"), &TContextCommands::ChangeFont1Click);
    QMenu* order = m->addMenu(QStringLiteral("Порядок"));
    order->setObjectName(QStringLiteral("mnuZOrder"));
    order->menuAction()->setObjectName(QStringLiteral("mnuZOrder"));
    AddTagged(order, "mnuToFront", QStringLiteral("На передний план"), TContextCommands::kToFront,
              &TContextCommands::mnuChangeZOrderClick);
    AddTagged(order, "mnuToBack", QStringLiteral("На задний план"), TContextCommands::kToBack,
              &TContextCommands::mnuChangeZOrderClick);
    m->addSeparator();
    // This is the only menu with a signal entry, so FShowSignal has one source.
    FShowSignal = AddItem(m, "miShowSignal", QStringLiteral("Сигнал"), &TContextCommands::miShowSignalClick);
    FFigureProperties = AddItem(m, "Text1", QStringLiteral("Свойства ..."), &TContextCommands::Text1Click);
    m->addSeparator();
    AddItem(m, "mnuFigureRemove", QStringLiteral("Удалить"), &TContextCommands::mnuRemoveNetItemsClick);
    return m;
}

// Has no properties, signal or arrow entries, so UpdateEnabled has nothing to switch here.
QMenu* TContextMenus::BuildMultiLinkMenu()
{
    QMenu* m = NewMenu("pmMultiLink");
    AddItem(m, "mnuMultiLinkColor", QStringLiteral("Цвет линии"), &TContextCommands::mnuChangeColorClick);
    AddWidthItems(m, "mnuMultiLinkWidth", QStringLiteral("Линия"), kPointCaptions);
    m->addSeparator();
    AddItem(m, "mnuMultiLinkRemove", QStringLiteral("Удалить"), &TContextCommands::mnuRemoveNetItemsClick);
    return m;
}

QMenu* TContextMenus::BuildMultiFigureMenu()
{
    // The entries use the same command methods as the single-figure menu; only their object names
    // differ.
    QMenu* m = NewMenu("pmMultiFigure");
    AddWidthItems(m, "mnuMultiBorder", QStringLiteral("Рамка"), kPointCaptions);
    AddItem(m, "mnuMultiBorderColor", QStringLiteral("Цвет рамки"), &TContextCommands::mnuChangeColorClick);
    AddItem(m, "mnuMultiGroundColor", QStringLiteral("Цвет заливки"),
            &TContextCommands::ChangeGroundColor1Click);
    m->addSeparator();
    AddItem(m, "mnuMultiFigureRemove", QStringLiteral("Удалить"), &TContextCommands::mnuRemoveNetItemsClick);
    return m;
}

}  // namespace qvx
