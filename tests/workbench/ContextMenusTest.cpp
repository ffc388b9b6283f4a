// The context menus in the main window under the offscreen platform: their
// items, tags and marks, which one pops up where, and the signal windows a
// deleted figure takes with it. The commands' rules: ContextCommandsTest.

#include "ScriptedUiServices.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/ui/SurfaceWidget.h"
#include "workbench/ui/ContextMenus.h"
#include "workbench/ui/frmMain.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace qvx {
namespace {

using test::ScopedScriptedUi;
using Kind = TContextMenuKind;

// One line per item: caption, "#tag" when tagged, "[ ]"/"[x]" when it has a
// mark, "(off)" when disabled, "-" for a separator; a submenu's items follow
// it indented.
QStringList Dump(const QMenu& menu, const QString& indent = {})
{
    // Suffixes come in a fixed order, tag, mark, then state, so the expected lists can be compared
    // as plain text: a tagged item with its mark off in a submenu reads "  Стрелка A #1 [ ]".
    QStringList lines;
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) {
            lines << indent + QStringLiteral("-");
            continue;
        }
        QString line = indent + a->text();
        // A property that was never set comes back as an invalid QVariant, so a tag of 0 would
        // still be printed and differs from no tag.
        if (a->property("Tag").isValid())
            line += QStringLiteral(" #") + QString::number(a->property("Tag").toInt());
        if (a->isCheckable())
            line += a->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
        if (!a->isEnabled())
            line += QStringLiteral(" (off)");
        lines << line;
        // Recursion puts the submenu's lines right after its own caption, two blanks deeper at
        // each level.
        if (a->menu())
            lines << Dump(*a->menu(), indent + QStringLiteral("  "));
    }
    return lines;
}

QAction* Item(const QMenu& menu, const char* name)
{
    // The search by object name goes through all descendants of the menu. A missing name is
    // recorded as a failure and null is returned, so the name shows up in the report.
    auto* a = menu.findChild<QAction*>(QLatin1String(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
}

// These tests run the whole main window but send mouse events straight to its surface, so the
// coordinates are those of the drawing. Tools are chosen by clicking the window's own buttons,
// found by object name.
class ContextMenusTest : public ::testing::Test {
protected:
    ScopedScriptedUi ui;
    // Declared after `ui`, so the window is destroyed while the scripted answers are still there.
    std::unique_ptr<TfrmMain> frm = std::make_unique<TfrmMain>();

    TDrawingDesktop& desktop() { return frm->DrawingDesktop1(); }
    TSurface& sheet() { return frm->findChild<TSurfaceWidget*>(QStringLiteral("Panel2"))->Surface(); }
    QMenu& menu(Kind k) { return frm->ContextMenus().Menu(k); }

    TFlowchart* place(const char* tool, QPoint p)
    {
        // Clicks the tool button as a user would and then the sheet; the new figure is taken from
        // the end of the list.
        frm->findChild<QToolButton*>(QLatin1String(tool))->click();
        sheet().MouseDown(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
        sheet().MouseUp(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
        return desktop().Figures().back();
    }
    void rightClick(QPoint p)
    {
        sheet().MouseDown(Qt::RightButton, Qt::NoModifier, p.x(), p.y());
        sheet().MouseUp(Qt::RightButton, Qt::NoModifier, p.x(), p.y());
    }
    // The one context menu on screen, if any.
    std::vector<Kind> shown()
    {
        // Collects whatever is visible instead of stopping at the first hit, so a menu left open
        // beside the right one makes the comparison fail.
        std::vector<Kind> out;
        for (Kind k : {Kind::Link, Kind::Figure, Kind::MultiLink, Kind::MultiFigure})
            if (menu(k).isVisible())
                out.push_back(k);
        return out;
    }
};

TEST_F(ContextMenusTest, shouldBuildTheFourMenusWithTheirItemsTagsAndMarks)
{
    // Nothing is plugged into the controller yet, so the properties and signal items are off, and
    // both arrow marks start out off. The tags of the width items are the widths the command sets.
    EXPECT_EQ(Dump(menu(Kind::Link)), (QStringList{
                                          "Линия",
                                          "  1 Dot #1",
                                          "  3 Dot #3",
                                          "  5 Dot #5",
                                          "Цвет линии",
                                          "Стрелки",
                                          "  Стрелка A #1 [ ]",
                                          "  Стрелка B #2 [ ]",
                                          "-",
                                          "Свойства ... (off)",
                                          "-",
                                          "Удалить",
                                      }));
    EXPECT_EQ(Dump(menu(Kind::Figure)), (QStringList{
                                            "Рамка",
                                            "  1 точка #1",
                                            "  3 точки #3",
                                            "  5 точек #5",
                                            "Цвет рамки",
                                            "Цвет заливки",
                                            "Шрифт",
                                            "Порядок",
                                            "  На передний план #1",
                                            "  На задний план #2",
                                            "-",
                                            "Сигнал (off)",
                                            "Свойства ... (off)",
                                            "-",
                                            "Удалить",
                                        }));
    EXPECT_EQ(Dump(menu(Kind::MultiLink)), (QStringList{
                                               "Цвет линии",
                                               "Линия",
                                               "  1 точка #1",
                                               "  3 точки #3",
                                               "  5 точек #5",
                                               "-",
                                               "Удалить",
                                           }));
    // Font, order, signal and properties are absent here: those commands act on the context item
    // alone, not on a selection of several.
    EXPECT_EQ(Dump(menu(Kind::MultiFigure)), (QStringList{
                                                 "Рамка",
                                                 "  1 точка #1",
                                                 "  3 точки #3",
                                                 "  5 точек #5",
                                                 "Цвет рамки",
                                                 "Цвет заливки",
                                                 "-",
                                                 "Удалить",
                                             }));
}

TEST_F(ContextMenusTest, shouldPopUpTheMenuOfTheClickedItemAtTheClick)
{
    TFlowchart* a = place("tbtnNewComputer", {100, 100});
    TFlowchart* b = place("tbtnNewComputer", {300, 100});
    frm->findChild<QToolButton*>(QStringLiteral("tbtnNewLink"))->click();
    // Pulled from 20 pixels right of the first centre at 100 to 20 pixels left of the second at
    // 300, so both ends fall inside the figures.
    sheet().MouseDown(Qt::LeftButton, Qt::NoModifier, 120, 100);
    sheet().MouseMove(Qt::NoModifier, 280, 100);
    sheet().MouseUp(Qt::LeftButton, Qt::NoModifier, 280, 100);
    ASSERT_EQ(desktop().Links().size(), 1u);

    rightClick({100, 100});
    EXPECT_EQ(shown(), std::vector<Kind>{Kind::Figure});
    EXPECT_EQ(frm->Controller().ContextItem(), TDrawingItem(a));
    // The menu opens at the click itself, converted to screen coordinates, and not at the corner
    // or centre of the figure.
    EXPECT_EQ(menu(Kind::Figure).pos(), desktop().ClientToScreen(QPoint(100, 100)));
    // Hidden by hand, since shown() would otherwise still list it after the next right click.
    menu(Kind::Figure).hide();

    // Halfway between the two figures, where there is nothing but the link.
    rightClick({200, 100});
    EXPECT_EQ(shown(), std::vector<Kind>{Kind::Link});
    EXPECT_EQ(frm->Controller().ContextItem(), TDrawingItem(desktop().Links()[0]));
    menu(Kind::Link).hide();

    // Several figures with Ctrl, then a right click on one of them.
    desktop().DeselectAll();
    for (TFlowchart* f : {a, b}) {
        const QPoint c = f->Bounds().center();
        // With Ctrl each click adds to the selection. The right click then lands on a selected
        // figure and keeps both, which gives the menu for several figures.
        sheet().MouseDown(Qt::LeftButton, Qt::ControlModifier, c.x(), c.y());
        sheet().MouseUp(Qt::LeftButton, Qt::ControlModifier, c.x(), c.y());
    }
    rightClick(b->Bounds().center());
    EXPECT_EQ(shown(), std::vector<Kind>{Kind::MultiFigure});
    menu(Kind::MultiFigure).hide();
}

TEST_F(ContextMenusTest, shouldTurnTheArrowItemsOwnMarkAndTheSelectedLinksWithIt)
{
    place("tbtnNewComputer", {100, 100});
    place("tbtnNewComputer", {300, 100});
    frm->findChild<QToolButton*>(QStringLiteral("tbtnNewLink"))->click();
    sheet().MouseDown(Qt::LeftButton, Qt::NoModifier, 120, 100);
    sheet().MouseMove(Qt::NoModifier, 280, 100);
    sheet().MouseUp(Qt::LeftButton, Qt::NoModifier, 280, 100);
    TFlowline* link = desktop().Links().at(0);
    link->SetArrowA(true);  // on already, but the item's mark is off

    rightClick({200, 100});
    QAction* arrowA = Item(menu(Kind::Link), "mnuArrowA");
    // The mark goes from off to on and the arrow, on already, stays on. A command that flipped the
    // link's own arrow would have switched it off here.
    arrowA->trigger();
    EXPECT_TRUE(arrowA->isChecked());
    EXPECT_TRUE(link->ArrowA());
    // Now the mark goes off and the arrow follows it.
    arrowA->trigger();
    EXPECT_FALSE(arrowA->isChecked());
    EXPECT_FALSE(link->ArrowA());
    menu(Kind::Link).hide();

    // Without a link to act on the mark stays as it is.
    frm->Controller().SetContextItem({});
    // Triggering a checkable QAction flips its mark by itself, so the unchecked state below has to
    // hold in spite of that when the command does nothing.
    arrowA->trigger();
    EXPECT_FALSE(arrowA->isChecked());
    EXPECT_FALSE(link->ArrowA());
}

TEST_F(ContextMenusTest, shouldForwardItemsToTheirCommandsAndEnableWhatIsPluggedIn)
{
    TFlowchart* a = place("tbtnNewComputer", {100, 100});
    std::vector<TDrawingItem> properties;
    std::vector<TFlowchart*> signalled;
    frm->Controller().SetShowProperties([&](TDrawingItem item) { properties.push_back(item); });
    frm->Controller().SetShowSignal([&](TFlowchart& f) { signalled.push_back(&f); });

    // Comes after both handlers are set: the items that are off in a fresh window must be enabled
    // by the time the menu is open.
    rightClick({100, 100});
    QMenu& m = menu(Kind::Figure);
    EXPECT_TRUE(Item(m, "Text1")->isEnabled());
    EXPECT_TRUE(Item(m, "miShowSignal")->isEnabled());
    Item(m, "Text1")->trigger();
    Item(m, "miShowSignal")->trigger();
    EXPECT_EQ(properties, std::vector<TDrawingItem>{a});
    EXPECT_EQ(signalled, std::vector<TFlowchart*>{a});

    // The item's tag, 5, arrives at the command as the new border width. The right click has made
    // the figure both selected and context item, so no further setup is needed.
    Item(m, "mnuBorder5")->trigger();
    EXPECT_EQ(a->Border().Width, 5);
    Item(m, "mnuToBack")->trigger();
    EXPECT_EQ(sheet().IndexOf(a), 1);  // just above the desktop

    // Removal asks even for a single figure, so the answer must be waiting before the item is
    // triggered.
    ui->answerMessage(mbYes);
    Item(m, "mnuFigureRemove")->trigger();
    EXPECT_TRUE(desktop().Figures().empty());
    m.hide();
}

TEST_F(ContextMenusTest, shouldFreeTheSignalWindowsOfADeletedFigure)
{
    TFlowchart* comp = place("tbtnNewComputer", {100, 100});
    TFlowchart* hub = place("tbtnNewHub", {300, 100});
    std::vector<QPointer<QWidget>> windows;
    // The computer comes twice, so windows 0 and 2 belong to it and window 1, between them, to the
    // hub.
    for (TFlowchart* f : {comp, hub, comp}) {
        auto w = std::make_unique<QWidget>();
        w->show();
        // Taken before the window is moved away. A QPointer turns null when its widget is
        // destroyed, so the checks below can tell a freed window without touching it.
        windows.emplace_back(w.get());
        frm->AddSignalWindow(std::move(w), f);
    }
    ASSERT_EQ(frm->SignalWindows().Showing(comp).size(), 2u);

    comp->SetSelected(true);
    ui->answerMessage(mbYes);
    desktop().DeleteSelected();
    // Both windows of the computer are gone by the time DeleteSelected returns, with no event loop
    // run in between.
    EXPECT_FALSE(windows[0]);
    EXPECT_TRUE(windows[1]);
    EXPECT_FALSE(windows[2]);
    // The gaps are closed: the hub's window, added second, now stands at index 0.
    ASSERT_EQ(frm->SignalWindows().size(), 1u);
    EXPECT_EQ(frm->SignalWindows().At(0), windows[1].data());

    // A hub's go the same way; the list is empty and packed.
    hub->SetSelected(true);
    ui->answerMessage(mbYes);
    desktop().DeleteSelected();
    EXPECT_FALSE(windows[1]);
    EXPECT_EQ(frm->SignalWindows().size(), 0u);
}

}  // namespace
}  // namespace qvx
