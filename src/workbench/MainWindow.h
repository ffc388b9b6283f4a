#pragma once
// The physical design workbench: the drawing desktop on a scrolling white
// sheet, the standard toolbar, the component toolbar that switches the
// desktop between design and placing, the main menu, the close question and
// the opening screen's timed wait.

#include "drawing/DrawingNotice.h"
#include "workbench/PlacingDefaults.h"
#include "workbench/StartupClock.h"

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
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

class TDrawingDesktop;
class TFlowchart;
class TImageList;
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
    QToolButton* tbtnDesign = nullptr;
    QToolButton* tbtnNewLink = nullptr;
    QToolButton* tbtnNewHub = nullptr;
    QToolButton* tbtnNewComputer = nullptr;
    QToolButton* tbtnNewSwitch = nullptr;

    QFrame* Panel1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TSurfaceWidget* Panel2 = nullptr;
    QLabel* lblYellowNotify = nullptr;
    TDrawingDesktop* DrawingDesktop1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    QMenu* mnuFile = nullptr;
    QAction* mnuLabWork = nullptr;
    QAction* mnuOpenWork = nullptr;
    QAction* mnuSaveWork = nullptr;
    QAction* mnuSaveCopy = nullptr;
    QAction* mnuPrinterSetup = nullptr;
    QAction* mnuPreview = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuSettings = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuNet = nullptr;
    QAction* mnuOptions = nullptr;
    QMenu* mnuWindows = nullptr;
    QAction* mnuShowBarNetItems = nullptr;
    QAction* mnuUsedCable = nullptr;
    QAction* mnuCalculations = nullptr;
    QAction* mnuDomainList = nullptr;
    QAction* mnuShowMainBar = nullptr;
    QMenu* mnuHelpMenu = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;

    // ----- state -----
    // The figure or link of the last context menu; none at start.
    TDrawingItem ContextItem;
    Qt::KeyboardModifiers LastClickShift;
    // Cable of the next link; the properties dialog of a link updates them.
    double DefaultLinkLength = 0;
    std::uint8_t DefaultCableKind = 0;
    std::uint8_t DefaultCableMark = 0;
    // Name shown in the close question until a project is saved under another.
    QString ProjectFileName = QStringLiteral("Project1");
    // True while a drawing is read from a file: new figures are not handled then.
    bool LoadingProject = false;

    // Hooks of the modules that join later; unset ones are skipped.
    std::function<void()> RebuildDomainList;
    std::function<void(TFlowchart&)> UpdateDeviceHint;
    // Saves the project and answers whether it was saved; unset: nothing can be saved.
    std::function<bool()> SaveProject;

    // ----- handlers -----
    void InvalidateCaption();
    bool CheckOldProject();
    void mnuExitClick();
    void FormCloseQuery(bool& CanClose);
    void tbtnDesignClick(QToolButton* Sender);
    void DrawingDesktop1CreateFigure(int X, int Y);
    void DrawingDesktop1AfterCreateFigure(TDrawingItem Sender);
    void DrawingDesktop1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void mnuShowBarNetItemsClick();
    void mnuShowMainBarClick();
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);

    // Signal windows, owned here. Windows closed meanwhile are freed first.
    void AddSignalWindow(std::unique_ptr<QWidget> window);
    const std::vector<std::unique_ptr<QWidget>>& SignalWindows() const { return FSignalWindows; }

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

private:
    void FormCreate();
    void FormPaint();
    void CreateMenu();
    void CreateMainBar();
    void CreateRightBar();
    void CreateSheet();
    void WireDesktop();
    QAction* AddMainButton(const char* name, const QString& hint, const char* icon);
    QToolButton* AddPlacingButton(const char* name, const QString& hint, const char* icon);
    std::vector<QToolButton*> PlacingButtons() const;

    TMainSetup FSetup;
    std::unique_ptr<TImageList> FImages;
    std::unique_ptr<TSurface> FSheet;  // what Panel2 shows; figures lie on it
    std::unique_ptr<TDrawingDesktop> FDesktop;
    std::unique_ptr<QWidget> FSplash;
    std::vector<std::unique_ptr<QWidget>> FSignalWindows;
    bool FFirstPaint = true;
};

}  // namespace qvx
