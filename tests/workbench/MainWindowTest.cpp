// The main window under the offscreen platform: layout, tool buttons, what
// it forwards to its controller, closing and the opening screen's wait. The
// rules themselves are held by WorkbenchControllerTest.

#include "ScriptedUiServices.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "labwork/ui/frmSplash.h"
#include "platform/Colors.h"
#include "platform/ImageList.h"
#include "platform/Surface.h"
#include "platform/ui/SurfaceWidget.h"
#include "workbench/ui/frmMain.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace qvx {
namespace {

using test::ScopedScriptedUi;

// A clock the test fires by hand.
class TManualClock final : public IStartupClock {
public:
    // One recorded call: the delay asked for and the work to run when it is over.
    struct Request {
        int ms;
        std::function<void()> action;
    };
    std::vector<Request> requests;
    // Stores the call instead of starting a timer. Time stands still for the window until a test
    // runs the stored action itself, so no test has to sit out the real delay.
    void SingleShot(int ms, QObject*, std::function<void()> action) override
    {
        requests.push_back({ms, std::move(action)});
    }
};

// The scripted services are declared before the window, so they are in place when it is built and
// are still there when it is destroyed. A test that needs a fresh window assigns a new one to frm;
// the helpers look controls up through frm at each call and so follow the replacement, but
// pointers taken earlier do not.
class MainWindowTest : public ::testing::Test {
protected:
    ScopedScriptedUi ui;
    std::unique_ptr<TfrmMain> frm = std::make_unique<TfrmMain>();

    TDrawingDesktop& desktop() { return frm->DrawingDesktop1(); }
    TSurface& sheet() { return panel2()->Surface(); }
    // A control of the window by its name.
    template <class T = QWidget>
    T* ctl(const char* name)
    {
        T* c = frm->findChild<T*>(QLatin1String(name));
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns a pointer. A wrong name is reported here and the caller then gets
        // null.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QToolButton* tool(const char* name) { return ctl<QToolButton>(name); }
    QAction* action(const char* name) { return ctl<QAction>(name); }
    QToolBar* bar(const char* name) { return ctl<QToolBar>(name); }
    // The cast is unchecked: ctl() only proves that a widget of this name exists, not that it is a
    // TSurfaceWidget.
    TSurfaceWidget* panel2() { return static_cast<TSurfaceWidget*>(ctl("Panel2")); }
    QLabel* notice() { return ctl<QLabel>("lblYellowNotify"); }

    // Talks to the surface directly, in sheet coordinates, so no Qt mouse event is involved and
    // the window need not be shown.
    void click(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        sheet().MouseDown(Qt::LeftButton, mods, x, y);
        sheet().MouseUp(Qt::LeftButton, mods, x, y);
    }
    // Moves in two steps, by way of the midpoint, so the code under test sees a pull under way
    // before its end. From (100, 100) to (160, 140) the first move is at (130, 120).
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        sheet().MouseDown(Qt::LeftButton, mods, from.x(), from.y());
        sheet().MouseMove(mods, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        sheet().MouseMove(mods, to.x(), to.y());
        sheet().MouseUp(Qt::LeftButton, mods, to.x(), to.y());
    }
    std::vector<TFlowchart*> figures() { return desktop().Figures(); }
    // The order matters to the tests: downButtons() lists names in this order and they are
    // compared as lists.
    std::vector<QToolButton*> placingButtons()
    {
        return {tool("tbtnDesign"), tool("tbtnNewLink"), tool("tbtnNewHub"), tool("tbtnNewComputer"),
                tool("tbtnNewSwitch")};
    }
    // Names of the placing buttons that are down.
    QStringList downButtons()
    {
        // An empty list is a valid answer, since clicking a button that is down can raise it and
        // leave none.
        QStringList names;
        for (QToolButton* b : placingButtons())
            if (b->isChecked())
                names << b->objectName();
        return names;
    }
    // Closes as a user would and answers whether the window let itself close.
    bool userCloses()
    {
        bool closed = false;
        // The lambda holds a reference to the local flag, so the connection has to be cut before
        // this function returns. The flag is read right after the trigger, which relies on Closed
        // being emitted during the call.
        auto c = QObject::connect(frm.get(), &TfrmMain::Closed, [&] { closed = true; });
        action("mnuExit")->trigger();
        QObject::disconnect(c);
        return closed;
    }
};

TEST_F(MainWindowTest, shouldBuildTheWindowOfTheWorkbench)
{
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Quorvex: физическое проектирование сети"));
    // The window is not shown yet, so this is the size it was given, even though its state already
    // says maximized.
    EXPECT_EQ(frm->size(), QSize(922, 636));
    EXPECT_TRUE(frm->windowState() & Qt::WindowMaximized);

    EXPECT_EQ(bar("tbMain")->windowTitle(), QStringLiteral("Стандартная"));
    EXPECT_EQ(frm->toolBarArea(bar("tbMain")), Qt::TopToolBarArea);
    EXPECT_EQ(bar("tbRightMenu")->windowTitle(), QStringLiteral("Компоненты"));
    EXPECT_EQ(frm->toolBarArea(bar("tbRightMenu")), Qt::RightToolBarArea);
    // The loop variable hides the helper bar() inside the body only; the list in the loop header
    // still calls the helper.
    for (QToolBar* bar : {bar("tbMain"), bar("tbRightMenu")}) {
        EXPECT_TRUE(bar->isMovable());
        EXPECT_TRUE(bar->isFloatable());
        EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);
    }
    // QMainWindow's default popup menu lists the toolbars and can hide them. A null menu turns
    // that off.
    EXPECT_EQ(frm->createPopupMenu(), nullptr);

    // The sheet: a 1200×1200 white surface in the scroll box, the desktop on it.
    EXPECT_EQ(ctl<QScrollArea>("ScrollBox1")->widget(), panel2());
    EXPECT_EQ(panel2()->size(), QSize(1200, 1200));
    EXPECT_EQ(sheet().Color(), clWhite);
    EXPECT_EQ(desktop().Parent(), &sheet());
    // The desktop must cover the whole sheet, while the page frame checked below, 900 by 600, is
    // smaller than both.
    EXPECT_EQ(desktop().Bounds(), QRect(0, 0, 1200, 1200));
    EXPECT_EQ(desktop().ScrWidth(), 900);
    EXPECT_EQ(desktop().ScrHeight(), 600);
    EXPECT_EQ(desktop().CreateMode(), TDrawingDesktop::kDesignMode);
    // The image list is dereferenced right below, so a missing one has to end the test here.
    ASSERT_NE(desktop().ImageList(), nullptr);
    EXPECT_EQ(desktop().ImageList()->Count(), 6);
    EXPECT_LE(desktop().ImageList()->Width(), 32);
    EXPECT_LE(desktop().ImageList()->Height(), 32);
    EXPECT_EQ(frm->statusBar(), ctl<QStatusBar>("StatusBar1"));

    // The local hides the helper of the same name, hence the explicit this.
    QLabel* notice = this->notice();
    EXPECT_EQ(notice->parentWidget(), panel2());
    EXPECT_EQ(notice->pos(), QPoint(8, 8));
    // Lower bounds, not exact sizes: the label may be larger where the substituted font needs more
    // room, as the line checks below demand.
    EXPECT_GE(notice->width(), 252);
    EXPECT_GE(notice->height(), 64);
    // Whatever font stands in for the classic one, no line is cut.
    const QFontMetrics metrics(notice->font());
    for (const QString& line : notice->text().split(QLatin1Char('\n')))
        EXPECT_LE(metrics.horizontalAdvance(line), notice->contentsRect().width()) << line.toStdString();
    // The text checked below has four lines, so four font heights must fit.
    EXPECT_LE(4 * metrics.height(), notice->contentsRect().height());
    EXPECT_EQ(notice->text(), QStringLiteral("Чтобы начать работу, \n"
                                             "нажми кнопку \"Лабораторная работа\".\n"
                                             "Описание программы смотри в меню \n"
                                             "(пункт \"Помощь\\Справка\") или F1"));
    EXPECT_EQ(notice->font().pixelSize(), 13);
    EXPECT_EQ(notice->font().families().value(0), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(notice->palette().color(QPalette::WindowText), ColorToQColor(1344423));
    EXPECT_EQ(notice->palette().color(QPalette::Window), ColorToQColor(clInfoBk));
    EXPECT_TRUE(notice->autoFillBackground());
    // Asks isHidden() because the window has not been shown: isVisible() would be false here even
    // for a label that is meant to appear.
    EXPECT_FALSE(notice->isHidden());
}

TEST_F(MainWindowTest, shouldShowTheToolButtonsInOrderWithTheirHints)
{
    // One expected toolbar entry. An empty name stands for a separator, for which the other fields
    // are not compared.
    struct Row {
        const char* name;
        QString toolTip;
        bool visible;
        bool enabled;
    };
    // The rows are in toolbar order and are compared by index. No other windows are joined here,
    // so apart from the separators just the network report and the exit are enabled. Hidden
    // buttons are listed as disabled because Qt reports a hidden action as off.
    const std::vector<Row> rows = {
        {"tbtnNewProject", "Новый проект", false, false},
        {"tbtnLoadProject", "Открыть проект", false, false},
        {"tbtnSaveProject", "Сохранить проект", false, false},
        {"tbtnControl", "Лабораторная работа", true, false},
        {"tbtnBackToCalc", "Вернуться к рассчетам", false, false},
        {"tbtnNetReport", "Отчет по физической\nмодели", true, true},
        {"tbtnCalcReport", "Отчет", true, false},
        {"tbtnTaskDescript", "Описание задания", true, false},
        {"tbtnCalcDescript", "Логическое проектирование.\nПорядок расчета.", true, false},
        {"tbtnPhysCalc", "Физическое проектирование.\nПорядок расчета.", true, false},
        {"", "", true, true},
        {"tbtnShowTraffic", "Показать траффик", true, false},
        {"tbtnCalcTwoRepeat", "Расчет двойного оборота", true, false},
        {"tbtnFullCheck", "Комплексная\n   проверка", true, false},
        {"", "", true, true},
        {"tbtnOptions", "Начальные параметры", false, false},
        {"tbtnHelp", "Помощь", true, false},
        {"tbtnAbout", "О программе", true, false},
        {"tbtnExit", "Выход", true, true},
    };
    const QList<QAction*> actions = bar("tbMain")->actions();
    // Both lists are indexed together below, so a difference in length must stop the test before
    // the loop.
    ASSERT_EQ(actions.size(), qsizetype(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        QAction* a = actions[qsizetype(i)];
        if (!*rows[i].name) {
            EXPECT_TRUE(a->isSeparator());
            continue;
        }
        EXPECT_EQ(a->objectName(), QLatin1String(rows[i].name));
        EXPECT_EQ(a->toolTip(), rows[i].toolTip);
        EXPECT_EQ(a->isVisible(), rows[i].visible);
        EXPECT_EQ(a->isEnabled(), rows[i].enabled);
        EXPECT_FALSE(a->icon().isNull());
        // The action carries name, hint and state, but size and hint duration belong to the button
        // the toolbar made for it.
        QWidget* button = bar("tbMain")->widgetForAction(a);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->size(), QSize(50, 50));
        EXPECT_EQ(button->toolTipDuration(), 10000);
    }

    const std::vector<std::pair<QToolButton*, QString>> placing = {
        {tool("tbtnDesign"), "Дизайн"},
        {tool("tbtnNewLink"), "Добавить кабель"},
        {tool("tbtnNewHub"), "Добавить повторитель"},
        {tool("tbtnNewComputer"), "Добавить компьютер"},
        {tool("tbtnNewSwitch"), "Добавить коммутатор"},
    };
    const QList<QAction*> right = bar("tbRightMenu")->actions();
    ASSERT_EQ(right.size(), 5);
    for (std::size_t i = 0; i < placing.size(); ++i) {
        auto [button, hint] = placing[i];
        // Compares pointers: the button found by name must be the very widget that sits at this
        // place in the bar.
        EXPECT_EQ(bar("tbRightMenu")->widgetForAction(right[qsizetype(i)]), button);
        EXPECT_EQ(button->toolTip(), hint);
        EXPECT_EQ(button->size(), QSize(50, 50));
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_TRUE(button->isEnabled());
    }
    EXPECT_EQ(downButtons(), QStringList{"tbtnDesign"});
}

TEST_F(MainWindowTest, shouldOfferTheMenuWithOnlyTheBuiltCommandsEnabled)
{
    // A row with a caption alone expects a disabled, unchecked item, so the enabled commands stand
    // out in the table.
    struct Item {
        QString caption;  // "-" for a separator
        bool enabled = false;
        bool checked = false;
    };
    const std::vector<std::pair<QString, std::vector<Item>>> menus = {
        {"Файл",
         {{"Лабораторная работа"},
          {"Открыть работу"},
          {"Сохранить работу"},
          {"Сохранить копию"},
          {"-"},
          {"Настройки принтера", true},
          {"Просмотр", true},
          {"Печать ", true},
          {"Экспорт в PDF…", true},
          {"Экспорт рисунка…", true},
          {"-"},
          {"Настройки"},
          {"-"},
          {"Выход", true}}},
        {"Правка", {{"Отменить"}, {"Повторить"}}},
        {"Сеть", {{"Начальные параметры"}}},
        {"Окна",
         {{"Сетевые компоненты", true, true},
          {"Используются кабели"},
          {"Вычисления"},
          {"Список доменов"},
          {"Меню", true, true},
          {"Масштаб", true},
          {"-"},
          {"Задержка между двумя узлами"}}},
        {"Помощь", {{"Справка"}, {"-"}, {"О программе"}}},
    };
    // Hides the helper bar() for the rest of this test; here it is the list of top-level menus.
    const QList<QAction*> bar = frm->menuBar()->actions();
    ASSERT_EQ(bar.size(), qsizetype(menus.size()));
    for (std::size_t m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(menus[m].first.toStdString());
        EXPECT_EQ(bar[qsizetype(m)]->text(), menus[m].first);
        // One menu is built but hidden. Its items are still compared below, so it has to stay
        // complete.
        EXPECT_EQ(bar[qsizetype(m)]->isVisible(), menus[m].first != QStringLiteral("Сеть"));
        const QList<QAction*> items = bar[qsizetype(m)]->menu()->actions();
        ASSERT_EQ(items.size(), qsizetype(menus[m].second.size()));
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Item& want = menus[m].second[std::size_t(i)];
            QAction* a = items[i];
            SCOPED_TRACE(want.caption.toStdString());
            if (want.caption == QStringLiteral("-")) {
                EXPECT_TRUE(a->isSeparator());
                continue;
            }
            EXPECT_EQ(a->text(), want.caption);
            EXPECT_EQ(a->isEnabled(), want.enabled);
            EXPECT_EQ(a->isChecked(), want.checked);
        }
    }
    // shortcut() returns the first key of the list, so Alt+F4 must stay ahead of the Ctrl+Q that
    // the table below also expects for this command.
    EXPECT_EQ(action("mnuExit")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    // The usual keys of the project commands and of the edit menu.
    const std::vector<std::pair<const char*, QKeySequence>> keys = {
        {"mnuExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"mnuOpenProject", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"mnuSaveProject", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"mnuSaveProjectAs", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"mnuPrint", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"mnuUndo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"mnuRedo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {"mnuRedo", QKeySequence(Qt::CTRL | Qt::Key_Y)},
    };
    // Looks through all keys of the action, not just the first, because a command may have
    // several: mnuRedo has two rows.
    for (const auto& [name, key] : keys)
        EXPECT_TRUE(action(name)->shortcuts().contains(key)) << name << " " << key.toString().toStdString();
    // F1 is promised by the notice.
    EXPECT_EQ(action("mnuHelp")->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(MainWindowTest, shouldNameTheProjectCommandsOfTheFileMenu)
{
    const QList<QAction*> items = frm->menuBar()->actions().at(0)->menu()->actions();
    QStringList names;
    // The second bound keeps a menu that is too short from being read past its end; the comparison
    // below then fails with the names found.
    for (qsizetype i = 0; i < 4 && i < items.size(); ++i)
        names << items[i]->objectName();
    EXPECT_EQ(names, (QStringList{"mnuNewProject", "mnuOpenProject", "mnuSaveProject", "mnuSaveProjectAs"}));
}

TEST_F(MainWindowTest, shouldKeepAtMostOnePlacingButtonDown)
{
    // One click sequence with the buttons expected down afterwards and the desktop's resulting
    // mode.
    struct Case {
        const char* name;
        std::vector<const char*> clicks;
        QStringList down;
        std::uint8_t mode;
    };
    // Button state and desktop mode are separate. Clicking the cable tool twice leaves no button
    // down, yet the desktop stays in placing mode; raising the design button likewise leaves
    // design mode on. Code that needs the current tool must therefore look at both.
    const std::vector<Case> cases = {
        {"placing tool", {"tbtnNewComputer"}, {"tbtnNewComputer"}, TDrawingDesktop::kPlacingMode},
        {"another tool", {"tbtnNewHub", "tbtnNewSwitch"}, {"tbtnNewSwitch"}, TDrawingDesktop::kPlacingMode},
        {"same tool twice raises it", {"tbtnNewLink", "tbtnNewLink"}, {}, TDrawingDesktop::kPlacingMode},
        {"design while down raises it", {"tbtnDesign"}, {}, TDrawingDesktop::kDesignMode},
        {"design twice", {"tbtnDesign", "tbtnDesign"}, {"tbtnDesign"}, TDrawingDesktop::kDesignMode},
        {"back to design", {"tbtnNewComputer", "tbtnDesign"}, {"tbtnDesign"}, TDrawingDesktop::kDesignMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window per case, so that each sequence begins with the design button down and the
        // desktop in design mode.
        frm = std::make_unique<TfrmMain>();
        for (const char* button : c.clicks)
            QTest::mouseClick(tool(button), Qt::LeftButton);
        EXPECT_EQ(downButtons(), c.down);
        EXPECT_EQ(desktop().CreateMode(), c.mode);
    }
}

TEST_F(MainWindowTest, shouldPlaceAComputerCentredOnTheClickAndGoBackToDesign)
{
    tool("tbtnNewComputer")->click();
    click(200, 150);

    ASSERT_EQ(figures().size(), 1u);
    auto* computer = dynamic_cast<TComputer*>(figures()[0]);
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->Parent(), &sheet());
    // The figure is 52 by 50 and centred on the click: 200 - 26 = 174 and 150 - 25 = 125.
    EXPECT_EQ(computer->Bounds(), QRect(174, 125, 52, 50));
    EXPECT_EQ(computer->Caption(), QStringLiteral("Comp0"));
    EXPECT_EQ(computer->Traffic, 10);
    EXPECT_EQ(computer->MinTraffic, 0);
    EXPECT_TRUE(notice()->isHidden());
    // The click was made without Shift, so one placed figure ends the placing and puts the design
    // button down again.
    EXPECT_EQ(downButtons(), QStringList{"tbtnDesign"});
    EXPECT_EQ(desktop().CreateMode(), TDrawingDesktop::kDesignMode);
}

TEST_F(MainWindowTest, shouldKeepThePlacingToolWhileShiftIsHeld)
{
    tool("tbtnNewComputer")->click();
    click(100, 100, Qt::ShiftModifier);
    click(200, 100, Qt::ShiftModifier);
    click(300, 100, Qt::ShiftModifier);
    ASSERT_EQ(figures().size(), 3u);
    // Numbering starts at 0 and runs on through the series, so the third computer is Comp2.
    EXPECT_EQ(figures()[2]->Caption(), QStringLiteral("Comp2"));
    EXPECT_EQ(downButtons(), QStringList{"tbtnNewComputer"});
    EXPECT_EQ(desktop().CreateMode(), TDrawingDesktop::kPlacingMode);

    // Without Shift the next one ends the series.
    click(400, 100);
    EXPECT_EQ(figures().size(), 4u);
    EXPECT_EQ(downButtons(), QStringList{"tbtnDesign"});
}

TEST_F(MainWindowTest, shouldCreateNothingWithNoPlacingToolDown)
{
    tool("tbtnNewComputer")->click();
    tool("tbtnNewComputer")->click();  // raises it, the desktop stays in placing mode
    ASSERT_EQ(desktop().CreateMode(), TDrawingDesktop::kPlacingMode);
    click(100, 100);
    EXPECT_EQ(desktop().ComponentCount(), 0);
    // The click still clears the notice.
    EXPECT_TRUE(notice()->isHidden());

    // In design mode a click places nothing either.
    frm = std::make_unique<TfrmMain>();
    // A new window starts in design mode, so this covers the other state in which no placing tool
    // is active.
    click(100, 100);
    EXPECT_EQ(desktop().ComponentCount(), 0);
}

TEST_F(MainWindowTest, shouldPlaceOverAnExistingFigure)
{
    tool("tbtnNewComputer")->click();
    click(100, 100, Qt::ShiftModifier);
    click(110, 110, Qt::ShiftModifier);  // on the first figure: the click reaches the desktop
    ASSERT_EQ(figures().size(), 2u);
    // The second click at (110, 110) gives 110 - 26 = 84 and 110 - 25 = 85: the figure is centred
    // on the click and not shifted away from the one beneath it.
    EXPECT_EQ(figures()[1]->Bounds().topLeft(), QPoint(84, 85));
}

TEST_F(MainWindowTest, shouldPullALinkWithTheControllersDefaultCable)
{
    // Set before the pull, since the new link takes its length and cable kind from these defaults.
    frm->Controller().LinkDefaults().Set(12.5, TCableKind::ThinCoaxial, 3);
    tool("tbtnNewComputer")->click();
    click(100, 100, Qt::ShiftModifier);
    click(300, 100, Qt::ShiftModifier);
    tool("tbtnNewLink")->click();
    // Computers centred at x 100 and 300 cover 74 to 125 and 274 to 325, so both ends of the pull
    // lie just inside the facing sides.
    drag({120, 100}, {280, 100});  // right side of the first to left side of the second
    ASSERT_EQ(desktop().Links().size(), 1u);
    EXPECT_EQ(desktop().Links()[0]->CableKind(), TCableKind::ThinCoaxial);
    EXPECT_EQ(desktop().Links()[0]->Length, 12.5);
    // The kept link ends the placing (no Shift at its press).
    EXPECT_EQ(downButtons(), QStringList{"tbtnDesign"});
}

TEST_F(MainWindowTest, shouldKeepTheLinkToolForAPullStartedWithShift)
{
    tool("tbtnNewComputer")->click();
    click(100, 100, Qt::ShiftModifier);
    click(300, 100, Qt::ShiftModifier);
    click(300, 300, Qt::ShiftModifier);
    tool("tbtnNewLink")->click();
    // The presses land on figures, which hand them to the desktop.
    drag({120, 100}, {280, 100}, Qt::ShiftModifier);
    // Runs downwards between the computers at (300, 100) and (300, 300); they cover y 75 to 124
    // and 275 to 324, so 120 and 280 are again inside them.
    drag({300, 120}, {300, 280}, Qt::ShiftModifier);
    EXPECT_EQ(desktop().Links().size(), 2u);
    EXPECT_EQ(downButtons(), QStringList{"tbtnNewLink"});

    // A pull that ends on no figure is dropped and leaves the tool as it was.
    drag({120, 100}, {120, 400});
    // This pull had no Shift, yet the cable tool stays down: it takes a link that is kept, not
    // merely a finished pull, to return to design.
    EXPECT_EQ(desktop().Links().size(), 2u);
    EXPECT_EQ(downButtons(), QStringList{"tbtnNewLink"});
}

TEST_F(MainWindowTest, shouldDeleteTheSelectionWithTheDeleteKeyInDesignOnly)
{
    tool("tbtnNewComputer")->click();
    click(100, 100);
    ASSERT_EQ(figures().size(), 1u);

    // A placing tool is down: the key leaves the selected figure alone.
    tool("tbtnNewHub")->click();
    // Selected by code, because with the repeater tool down a click would place a figure instead
    // of selecting this one.
    figures()[0]->SetSelected(true);
    // No answer is queued for this key press: with a placing tool down the window must not get as
    // far as asking.
    QTest::keyClick(frm.get(), Qt::Key_Delete);
    EXPECT_EQ(figures().size(), 1u);

    tool("tbtnDesign")->click();
    click(100, 100);  // selects the computer
    ASSERT_TRUE(figures()[0]->Selected());
    // Typed over the sheet, the key reaches the window.
    ui->answerMessage(mbYes);
    // Sent to the sheet and not to the window: Qt passes a key that the focused widget leaves
    // unhandled up to its parents. The answer queued above is for the question asked before
    // deletion.
    QTest::keyClick(panel2(), Qt::Key_Delete);
    EXPECT_TRUE(figures().empty());
}

TEST_F(MainWindowTest, shouldCloseAnUnchangedDrawingWithoutAsking)
{
    tool("tbtnNewComputer")->click();
    click(100, 100);
    // Placing the computer counts as a change, so the mark is cleared to leave painting as the one
    // thing that could set it again.
    desktop().SetModified(false);
    // Painting alone is no change.
    (void)sheet().Render();
    // Paints the widget as well as the surface, so both drawing paths run before the close.
    panel2()->grab();
    EXPECT_TRUE(userCloses());
    EXPECT_TRUE(ui->messages.empty());
}

// The answers and the save are the controller's rule, tested with all its cases
// there; the window forwards the close to it and keeps its verdict.
TEST_F(MainWindowTest, shouldAskBeforeClosingAMovedDrawing)
{
    // Counts calls of the save function. It must still be 0 after a cancelled close.
    int saves = 0;
    frm->Controller().SetSaveProject([&] {
        ++saves;
        return true;
    });
    tool("tbtnNewComputer")->click();
    click(100, 100);
    desktop().SetModified(false);
    drag({100, 100}, {160, 140});
    // Proves the drag moved the figure by (60, 40), from (74, 75) to (134, 115). Without that the
    // close would have nothing to ask about.
    ASSERT_EQ(figures()[0]->Bounds().topLeft(), QPoint(134, 115));

    ui->answerMessage(mbCancel);
    EXPECT_FALSE(userCloses());
    ASSERT_EQ(ui->messages.size(), 1u);
    const MessageRequest& q = ui->messages[0];
    EXPECT_EQ(q.caption, QStringLiteral("Quorvex"));
    EXPECT_EQ(q.text, QStringLiteral("Проект Project1 был изменен. Сохранить его?"));
    EXPECT_EQ(q.icon, MsgIcon::Question);
    EXPECT_EQ(q.buttons, MsgButtons(mbYes | mbNo | mbCancel));
    EXPECT_EQ(saves, 0);
    // A refused close leaves the drawing as it was.
    EXPECT_EQ(figures().size(), 1u);
    // The change mark must survive the refusal, or the next close would drop the moved drawing
    // without a question.
    EXPECT_TRUE(desktop().Modified());
}

TEST_F(MainWindowTest, shouldShowAndHideTheToolbarsFromTheWindowsMenu)
{
    // The checks below use isVisible(), which is false for any child of a window that is not
    // shown, so the window has to be on screen first.
    frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    action("mnuShowMainBar")->trigger();
    EXPECT_FALSE(action("mnuShowMainBar")->isChecked());
    EXPECT_FALSE(bar("tbMain")->isVisible());
    // The two bars are switched separately: hiding one must leave the other alone.
    EXPECT_TRUE(bar("tbRightMenu")->isVisible());
    action("mnuShowMainBar")->trigger();
    EXPECT_TRUE(action("mnuShowMainBar")->isChecked());
    EXPECT_TRUE(bar("tbMain")->isVisible());

    action("mnuShowBarNetItems")->trigger();
    EXPECT_FALSE(action("mnuShowBarNetItems")->isChecked());
    EXPECT_FALSE(bar("tbRightMenu")->isVisible());
    action("mnuShowBarNetItems")->trigger();
    EXPECT_TRUE(bar("tbRightMenu")->isVisible());
    frm->hide();
}

TEST_F(MainWindowTest, shouldKeepTheOpeningScreenUntilTheWaitAfterTheFirstPaint)
{
    auto clock = std::make_shared<TManualClock>();
    // A guarded pointer that turns null when the widget is deleted. It lets the test watch the
    // opening screen without owning it.
    QPointer<QWidget> splash;
    TMainSetup setup;
    setup.Clock = clock;
    // The window calls this to get its opening screen and becomes the owner of the result; the
    // test keeps just the guarded pointer.
    setup.MakeSplash = [&] {
        auto w = std::make_unique<TfrmSplash>();
        splash = w.get();
        return w;
    };
    frm = std::make_unique<TfrmMain>(std::move(setup));
    // The opening screen is there as soon as the constructor returns, before the main window
    // itself is shown.
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(frm->Splash(), splash.data());
    // No wait has been asked for yet: it is counted from the first paint, not from construction.
    EXPECT_TRUE(clock->requests.empty());

    frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    // Polls while events are processed, since the first paint may arrive a little after the window
    // is reported as exposed.
    QTRY_COMPARE(clock->requests.size(), std::size_t(1));
    EXPECT_EQ(clock->requests[0].ms, 4000);
    // Forces another paint; a second request here would mean that the wait is started again by
    // later paints.
    frm->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(clock->requests.size(), 1u);  // later paints wait for nothing
    EXPECT_TRUE(splash);

    clock->requests[0].action();
    // Checked straight after the action, with no event loop in between, so the opening screen has
    // to be deleted at once and not queued for deletion.
    EXPECT_FALSE(splash);
    EXPECT_EQ(frm->Splash(), nullptr);
    frm->hide();
}

TEST(SplashTest, shouldBeABorderlessPictureOnTop)
{
    TfrmSplash splash;
    EXPECT_EQ(splash.size(), QSize(402, 249));
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("Quorvex"));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    // Closing the opening screen must not count as closing the application's last window, which
    // would make Qt quit.
    EXPECT_FALSE(splash.testAttribute(Qt::WA_QuitOnClose));
    // The picture fills it: no pixel keeps the plain window background.
    const QImage image = splash.grab().toImage();
    const QColor background = splash.palette().color(QPalette::Window);
    int plain = 0;
    // Samples every seventh pixel both ways, 58 by 36 points on a 402 by 249 image. Each sample
    // equal to the background adds one, so a single bare spot among them fails the test.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            plain += image.pixelColor(x, y) == background;
    EXPECT_EQ(plain, 0);
}

TEST_F(MainWindowTest, shouldFreeClosedSignalWindowsBeforeANewOne)
{
    auto first = std::make_unique<QWidget>();
    first->show();
    // Taken before the window is moved away: after the move the unique_ptr is null and the guarded
    // pointer is the one way left to follow the widget.
    QPointer<QWidget> closed = first.get();
    frm->AddSignalWindow(std::move(first));
    auto second = std::make_unique<QWidget>();
    second->show();
    QPointer<QWidget> open = second.get();
    frm->AddSignalWindow(std::move(second));
    ASSERT_EQ(frm->SignalWindows().size(), 2u);

    // close() hides the widget but does not delete it, so the closed window is still owned by the
    // main window at this point.
    closed->close();
    EXPECT_TRUE(closed);  // only a new window makes room
    frm->AddSignalWindow(std::make_unique<QWidget>());
    EXPECT_FALSE(closed);
    EXPECT_TRUE(open);
    // The closed window has gone and the new one has come in, while the open one was kept, so the
    // count is 2 again.
    EXPECT_EQ(frm->SignalWindows().size(), 2u);

    // Destroying the main window must free the signal windows that are still open, as it owns
    // them.
    frm.reset();
    EXPECT_FALSE(open);
}

}  // namespace
}  // namespace qvx
