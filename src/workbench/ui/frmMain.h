#pragma once
// The physical design workbench: the drawing desktop on a scrolling white
// sheet, the standard toolbar, the component toolbar that switches the
// desktop between design and placing, the main menu and the opening screen's
// timed wait. The window lays out and forwards; its rules (placing, the close
// question) are TWorkbenchController's.

#include "drawing/DrawingNotice.h"
#include "workbench/PlacingDefaults.h"
#include "workbench/StartupClock.h"
#include "workbench/WorkbenchController.h"
#include "workbench/ui/SignalWindowList.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace qvx {

class IDomainMembers;
class ISignalRandom;
class TAdminSettings;
class TModelPrint;
class TAnalysisServices;
class TContextCommands;
class TContextMenus;
class TDrawingDesktop;
class TFlowchart;
class TdmComponents;
class TCableList;
class TLogicalModel;
class TfrmCalcReport;
class TfrmChangePassword;
class TfrmLogCalc;
class TfrmCompBase;
class TfrmInputPassword;
class TfrmItemProperty;
class TfrmLoadVariant;
class TfrmNetModel;
class TfrmLogError;
class TfrmDomainList;
class TfrmUsedCable;
class TfrmOptions;
class TfrmSplash;
class TfrmTaskDescript;
class TfrmUserName;
class TLabWorkFlow;
class TLogicalModel;
class TMarginWatch;
class TImageList;
class TSheetZoom;
class TSurface;
class TSurfaceWidget;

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

// Windows and the data module the main window opens, made after it in the
// start-up order and owned by the program; absent ones leave their commands off.
struct TMainWindows {
    TdmComponents* dmComponents = nullptr;
    TfrmItemProperty* frmItemProperty = nullptr;
    TfrmCompBase* frmCompBase = nullptr;
    TfrmOptions* frmOptions = nullptr;
    TfrmInputPassword* frmInputPassword = nullptr;
    TfrmChangePassword* frmChangePassword = nullptr;
    // The laboratory work: the logical model and the windows of its flow.
    TLogicalModel* LogicalModel = nullptr;
    TfrmNetModel* frmNetModel = nullptr;
    TfrmLoadVariant* frmLoadVariant = nullptr;
    TfrmTaskDescript* frmTaskDescript = nullptr;
    TfrmUserName* frmUserName = nullptr;
    TfrmSplash* frmSplash = nullptr;
    // The analysis of the drawing and its windows.
    TAnalysisServices* Analysis = nullptr;
    TfrmLogError* frmLogError = nullptr;
    TfrmUsedCable* frmUsedCable = nullptr;
    TfrmDomainList* frmDomainList = nullptr;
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
    // Controls are found by their names (objectName), as the window lays them out.

    // ----- handlers -----
    void InvalidateCaption();
    void mnuExitClick();
    void tbtnDesignClick(QToolButton* Sender);
    void mnuShowBarNetItemsClick();
    void mnuShowMainBarClick();

    // The windows made after this one join here (start-up order).
    void JoinWindows(const TMainWindows& windows);
    // "Настройки": the administrator password, then the catalogue editor.
    void miVariantBaseClick();
    // The work area the editor left: the desktop's page frame, and the sheet
    // grown to hold it.
    void ApplyWorkArea(QSize size);
    // "Начальные параметры", reachable only through the hidden controls.
    void tbtnOptionsClick();
    // The properties dialog of the context item; the context menu's
    // "Свойства ..." calls it. True when confirmed.
    bool ShowItemProperties();

    // The round-trip calculator and the final report join here (start-up
    // order: the report 10th, the calculator 12th); null leaves their commands off.
    void JoinCalcWindows(TfrmLogCalc* frmLogCalc, TfrmCalcReport* frmCalcReport);
    // What the report reads besides the drawing, the names and the calculator:
    // the logical model and the used-cable list (null: their sections stay empty).
    void SetReportModels(const TLogicalModel* logical, const TCableList* usedCables);
    // "Вычисления" and tbtnCalcTwoRepeat: the calculator shown or hidden, the
    // check mark following it.
    void mnuShowLogCalcClick();
    // "Отчет": the final report in its preview.
    void tbtnCalcReportClick();
    // The laboratory work and its project file; null until its windows joined.
    TLabWorkFlow* LabWorkFlow() const { return FLabWorkFlow.get(); }
    // "О программе": the about box with its e-mail line.
    void mnuAboutClick();
    // The document buttons, as the logical design window has them.
    void tbtnTaskDescriptClick();
    void tbtnCalcDescriptClick();
    void tbtnPhysCalcClick();
    // "Помощь": the user's guide in the document viewer.
    void tbtnHelpClick();
    // ----- analysis -----
    // The joined analysis, for the commands that read or replace the drawing:
    // a project read runs `auto a = Analysis()->BeginUserAction();
    // ...; Analysis()->ProjectLoaded();`, a new work DrawingCleared().
    TAnalysisServices* Analysis() const { return FWindows.Analysis; }
    // The complex check: the check-result window with its lines, or "Модель корректна.".
    void tbtnFullCheckClick();
    // The delay between the two selected nodes ("Окна", "Задержка между двумя узлами").
    void tbtnCheckClick();
    // "Используются кабели" and "Список доменов": the item's mark shows or hides its window.
    void mnuShowUsedCableClick();
    void mnuShowDomainListClick();
    // What the logical design window shows its check in: the shared
    // check-result window (TNetModelSetup::ShowCheckLines).
    std::function<void(const QStringList& lines)> LogicalCheckLines();

    // Signal windows, owned here, each with the figure it shows. Windows
    // closed meanwhile are freed first; a deleted figure's windows go with it.
    void AddSignalWindow(std::unique_ptr<QWidget> window, const TFlowchart* figure = nullptr);
    const TSignalWindowList& SignalWindows() const { return FSignalWindows; }
    // The domains the signal windows read (those of the last rebuild of the
    // domain list): from now on "Сигнал" and "Показать траффик" open signal
    // windows; null random: each window seeds from the clock.
    void SetDomainMembers(std::shared_ptr<const IDomainMembers> domains,
                          std::shared_ptr<ISignalRandom> random = {});
    // A new signal window watching a computer or hub, shown (not modal).
    void miShowSignalClick(TFlowchart& figure);

    // The margin to the limits the status bar shows (lblMargin); null until the analysis joined.
    TMarginWatch* MarginWatch() const { return FMarginWatch.get(); }

    // Printer setup, preview, print, PDF and picture export and help of the physical model.
    TModelPrint& ModelPrint() const { return *FModelPrint; }
    // The zoom of the sheet ("Окна", "Масштаб"; Ctrl+wheel).
    TSheetZoom& SheetZoom() const { return *FZoom; }
    // "по размеру рисунка": the whole drawing in the view.
    void mnuZoomFitClick();

    // The context menus of the drawing and the commands behind them.
    TContextMenus& ContextMenus() const { return *FContextMenus; }
    TContextCommands& ContextCommands() const { return *FContextCommands; }

    // The opening screen while it is up.
    QWidget* Splash() const { return FSplash.get(); }
    const TImageList* FigureImages() const { return FImages.get(); }

    // No toolbar menu of its own: the toolbars are shown from "Окна" only.
    QMenu* createPopupMenu() override;

signals:
    // The close question allowed closing: the program ends.
    void Closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormPaint();
    void CreateMenu();
    void CreateMainBar();
    void CreateRightBar();
    void CreateSheet();
    void WireDesktop();
    void ShowDownTool();
    void ShowUndoState();
    void ConnectLabWorkCommands();
    void JoinLabWork();
    void JoinAnalysis(const TMainWindows& before);
    void CreateMarginLabel();
    void JoinMargin();
    QAction* AddMainButton(const char* name, const QString& hint, const char* icon);
    QToolButton* AddPlacingButton(const char* name, const QString& hint, const char* icon, TPlacingTool tool);

    // ----- controls -----
    QToolBar* tbMain = nullptr;
    QAction* tbtnNewProject = nullptr;
    QAction* tbtnLoadProject = nullptr;
    QAction* tbtnSaveProject = nullptr;
    QAction* tbtnControl = nullptr;
    QAction* tbtnBackToCalc = nullptr;
    QAction* tbtnNetReport = nullptr;
    QAction* tbtnCalcReport = nullptr;
    QAction* tbtnTaskDescript = nullptr;
    QAction* tbtnCalcDescript = nullptr;
    QAction* tbtnPhysCalc = nullptr;
    QAction* tbtnShowTraffic = nullptr;
    QAction* tbtnCalcTwoRepeat = nullptr;
    QAction* tbtnFullCheck = nullptr;
    QAction* tbtnOptions = nullptr;
    QAction* tbtnHelp = nullptr;
    QAction* tbtnAbout = nullptr;
    QAction* tbtnExit = nullptr;

    QToolBar* tbRightMenu = nullptr;
    // The placing buttons, top to bottom, with the tool each stands for.
    std::vector<std::pair<QToolButton*, TPlacingTool>> FPlacingButtons;

    QFrame* Panel1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TSurfaceWidget* Panel2 = nullptr;
    QLabel* lblYellowNotify = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* lblMargin = nullptr;

    QMenu* mnuFile = nullptr;
    QAction* mnuNewProject = nullptr;
    QAction* mnuOpenProject = nullptr;
    QAction* mnuSaveProject = nullptr;
    QAction* mnuSaveProjectAs = nullptr;
    QAction* mnuPrinterSetup = nullptr;
    QAction* mnuPreview = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuExportPdf = nullptr;
    QAction* mnuExportPicture = nullptr;
    QAction* miVariantBase = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuUndo = nullptr;
    QAction* mnuRedo = nullptr;
    QMenu* mnuNet = nullptr;
    QAction* mnuFirstNetInfo = nullptr;
    QMenu* mnuWindows = nullptr;
    QAction* mnuShowBarNetItems = nullptr;
    QAction* mnuUsedCable = nullptr;
    QAction* mnuCalculations = nullptr;
    QAction* mnuDomainList = nullptr;
    QAction* mnuTwoNodeCheck = nullptr;
    QAction* mnuShowMainBar = nullptr;
    QMenu* mnuZoom = nullptr;
    QAction* mnuZoomIn = nullptr;
    QAction* mnuZoomOut = nullptr;
    QAction* mnuZoomReset = nullptr;
    QAction* mnuZoomFit = nullptr;
    QLabel* lblZoom = nullptr;
    TSheetZoom* FZoom = nullptr;  // owned by ScrollBox1
    QMenu* mnuHelpMenu = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;

    TMainSetup FSetup;
    std::unique_ptr<TImageList> FImages;
    std::unique_ptr<TSurface> FSheet;  // what Panel2 shows; figures lie on it
    std::unique_ptr<TDrawingDesktop> FDesktop;
    std::unique_ptr<TWorkbenchController> FController;  // goes before the desktop it handles
    std::unique_ptr<TContextCommands> FContextCommands;
    std::unique_ptr<TContextMenus> FContextMenus;
    std::unique_ptr<QWidget> FSplash;
    TMainWindows FWindows;
    TfrmLogCalc* FLogCalc = nullptr;
    TfrmCalcReport* FCalcReport = nullptr;
    const TLogicalModel* FReportLogical = nullptr;
    const TCableList* FReportCables = nullptr;
    std::unique_ptr<TLabWorkFlow> FLabWorkFlow;
    TSignalWindowList FSignalWindows;
    // Tool windows show where the user last left them; the first time in a
    // column at the sheet's right edge, below the menu and the toolbars (slot
    // 0 at the top). Signal windows come and go: the next takes the last's place.
    void PlaceToolWindow(QWidget& window, int slot);
    std::optional<QPoint> FSignalPlace;
    std::shared_ptr<const IDomainMembers> FDomainMembers;
    std::shared_ptr<ISignalRandom> FSignalRandom;
    std::unique_ptr<TModelPrint> FModelPrint;
    std::unique_ptr<TMarginWatch> FMarginWatch;
    bool FFirstPaint = true;
};

}  // namespace qvx
