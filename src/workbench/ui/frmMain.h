#pragma once
// The physical design workbench: the drawing desktop on a scrolling white
// sheet, the standard toolbar, the component toolbar that switches the
// desktop between design and placing, the main menu and the opening screen's
// timed wait. The window lays out and forwards; its rules (placing, the close
// question) are TWorkbenchController's.

#include "workbench/PlacingDefaults.h"
#include "workbench/StartupClock.h"
#include "workbench/WorkbenchController.h"
#include "workbench/ui/SignalWindowList.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace qvx {

class TAdminSettings;
class TContextCommands;
class TContextMenus;
class TDrawingDesktop;
class TFlowchart;
class TImageList;
class TMarginWatch;
class TModelPrint;
class TSheetZoom;
class TSurface;
class TSurfaceWidget;
class TWorkbenchJoin;

// What the main window needs from outside, fixed at its creation.
struct TMainSetup {
    // Makes the opening screen; empty: the window shows none (tests).
    std::function<std::unique_ptr<QWidget>()> MakeSplash;
    // Clock of the opening screen's wait; null: a Qt timer.
    std::shared_ptr<IStartupClock> Clock;
    // Traffic values of new computers; null: the values at creation.
    std::shared_ptr<IPlacingDefaults> PlacingDefaults;
    // The per-user settings: the work area is read from them at creation and
    // kept there by "Настройки"; null: none read (tests).
    std::shared_ptr<const TAdminSettings> Settings;

    // The program's own setup: the splash picture and a real timer.
    static TMainSetup Program();
};

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kSplashMs = 4000;      // the opening screen stays at least this long
    static constexpr int kHintPauseMs = 10000;  // how long a hint stays up

    explicit TfrmMain(TMainSetup setup = {});
    ~TfrmMain() override;

    // The rules behind the window; modules that join later plug in there.
    TWorkbenchController& Controller() const { return *FController; }
    TDrawingDesktop& DrawingDesktop1() const { return *FDesktop; }
    const TAdminSettings* Settings() const { return FSetup.Settings.get(); }
    // A menu item or toolbar button by its name (controls are found by their
    // objectName, as the window lays them out); null when there is none.
    QAction* Command(const char* name) const;

    // ----- handlers -----
    void InvalidateCaption();
    void mnuExitClick();
    void mnuShowBarNetItemsClick();
    void mnuShowMainBarClick();
    void HideStartNotice();

    // The windows made after this one, while they are joined (TWorkbenchJoin
    // joins and leaves); null before and after.
    TWorkbenchJoin* Joined() const { return FJoined; }
    void SetJoined(TWorkbenchJoin* join) { FJoined = join; }
    // The properties dialog of the context item; the context menu's
    // "Свойства ..." calls it. True when confirmed.
    bool ShowItemProperties();

    // Signal windows, owned here, each with the figure it shows. Windows
    // closed meanwhile are freed first; a deleted figure's windows go with it.
    void AddSignalWindow(std::unique_ptr<QWidget> window, const TFlowchart* figure = nullptr)
    {
        FSignalWindows.FreeHidden();
        FSignalWindows.Add(std::move(window), figure);
    }
    const TSignalWindowList& SignalWindows() const { return FSignalWindows; }
    void FreeHiddenSignalWindows() { FSignalWindows.FreeHidden(); }

    // The margin to the limits the status bar shows (lblMargin); null until the analysis joined.
    TMarginWatch* MarginWatch() const;
    void ShowMarginText(const QString& text, bool over);
    // The visible part of the sheet, where tool windows are placed.
    QWidget& SheetView() const;

    // The zoom of the sheet ("Окна", "Масштаб"; Ctrl+wheel).
    TSheetZoom& SheetZoom() const { return *FZoom; }
    // The context menus of the drawing and the commands behind them.
    TContextMenus& ContextMenus() const { return *FContextMenus; }
    TContextCommands& ContextCommands() const { return *FContextCommands; }
    // The opening screen while it is up; closing it early leaves the timed wait nothing to do.
    QWidget* Splash() const { return FSplash.get(); }
    void CloseSplash();

    // No toolbar menu of its own: the toolbars are shown from "Окна" only.
    QMenu* createPopupMenu() override;

signals:
    // The close question allowed closing: the program ends.
    void Closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormPaint();
    void CreateCommands();
    void CreateSheet();
    void WireDesktop();
    void ShowDownTool();

    // ----- controls (the commands are found by name, see Command) -----
    QToolBar* tbMain = nullptr;
    QToolBar* tbRightMenu = nullptr;
    // The placing buttons, top to bottom, with the tool each stands for.
    std::vector<std::pair<QToolButton*, TPlacingTool>> FPlacingButtons;
    QScrollArea* ScrollBox1 = nullptr;
    TSurfaceWidget* Panel2 = nullptr;
    QLabel* lblYellowNotify = nullptr;
    QLabel* lblMargin = nullptr;
    TSheetZoom* FZoom = nullptr;  // owned by ScrollBox1

    // Destroyed bottom to top: the signal windows, the print, the menus and
    // the controller go before the desktop they use; the desktop frees its
    // figures while the sheet still exists, and the sheet's widget (in Panel1)
    // goes before the sheet.
    TMainSetup FSetup;
    std::unique_ptr<TImageList> FImages;
    std::unique_ptr<TSurface> FSheet;  // what Panel2 shows; figures lie on it
    std::unique_ptr<QFrame> Panel1;    // the central widget, holding the sheet's widget
    std::unique_ptr<TDrawingDesktop> FDesktop;
    std::unique_ptr<TWorkbenchController> FController;
    std::unique_ptr<TContextCommands> FContextCommands;
    std::unique_ptr<TContextMenus> FContextMenus;
    std::unique_ptr<TModelPrint> FModelPrint;  // printer setup, preview, print, PDF, picture
    TSignalWindowList FSignalWindows;
    std::unique_ptr<QWidget> FSplash;
    TWorkbenchJoin* FJoined = nullptr;
    bool FFirstPaint = true;
};

}  // namespace qvx
