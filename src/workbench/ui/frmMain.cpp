/*
 * Builds the main window and ties its widgets to the controller, which decides what placing, keys
 * and closing do. Construction runs in a fixed order: named commands, the sheet in its scroll
 * area, the status bar, the desktop with its controller, then the start-up state. From then on
 * input goes down to the controller, and the controller answers through callbacks that update the
 * tool buttons, the start notice, the menus and the signal windows. The first paint starts the
 * wait that ends the opening screen. Whatever depends on the joined windows goes through one
 * pointer, which may be null.
 */
#include "workbench/ui/frmMain.h"

#include "catalogue/AdminSettings.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/DrawingExtent.h"
#include "icons/FigureImages.h"
#include "labwork/ui/ModelPrint.h"
#include "platform/Colors.h"
#include "platform/ImageList.h"
#include "platform/Surface.h"
#include "platform/ui/SheetAutoScroll.h"
#include "platform/ui/SheetZoom.h"
#include "platform/ui/SurfaceWidget.h"
#include "workbench/ContextCommands.h"
#include "workbench/ElementPlacingDefaults.h"
#include "workbench/MarginWatch.h"
#include "workbench/ui/CommandBars.h"
#include "workbench/ui/ContextMenus.h"
#include "workbench/ui/MarginLabel.h"
#include "workbench/ui/StartNotice.h"
#include "workbench/ui/WorkbenchJoin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qvx {

namespace {

constexpr int kSheetSize = 1200;

}  // namespace

// The order of the steps matters. Commands are connected by name, so they are created first; the
// zoom label needs the FZoom that CreateSheet makes; WireDesktop draws on the surface of Panel2;
// and FormCreate already uses the controller and the desktop.
TfrmMain::TfrmMain(TMainSetup setup) : FSetup(std::move(setup))
{
    // Filled in once here, so FormPaint can use the clock without a null check.
    if (!FSetup.Clock)
        FSetup.Clock = std::make_shared<TTimerStartupClock>();
    if (!FSetup.PlacingDefaults)
        FSetup.PlacingDefaults = std::make_shared<TElementPlacingDefaults>();

    setObjectName(QStringLiteral("frmMain"));
    resize(922, 636);
    // The size set above is then the one the window takes when it leaves the maximized state.
    setWindowState(Qt::WindowMaximized);

    CreateCommands();
    CreateSheet();
    QStatusBar* StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    lblMargin = MakeMarginLabel([this] {
        // The pair the margin names selected and in view, its source first.
        TMarginWatch* watch = MarginWatch();
        // Does nothing before the analysis has joined, when SelectPair returns false, or when the
        // margin has no source. Otherwise the source's centre is brought into view: Left 100 and
        // Width 60 give x = 130.
        if (watch && watch->SelectPair())
            if (const TFlowchart* f = watch->Info().Source)
                FZoom->ShowSheetPoint(QPoint(f->Left() + f->Width() / 2, f->Top() + f->Height() / 2));
    });
    // The stretch of 1 gives the margin text the free width, while the permanent zoom label keeps
    // its place at the right end.
    StatusBar1->addWidget(lblMargin, 1);
    QLabel* lblZoom = FZoom->MakeZoomLabel(StatusBar1);
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    StatusBar1->addPermanentWidget(lblZoom);
    // FDesktop is still null at this point. The handlers read it only when a command is triggered,
    // so they may be connected before WireDesktop.
    ConnectCommands(*this, {{"mnuZoomIn", [this] { FZoom->ZoomIn(); }},
                            {"mnuZoomOut", [this] { FZoom->ZoomOut(); }},
                            {"mnuZoomReset", [this] { FZoom->ZoomReset(); }},
                            // "по размеру рисунка": the whole drawing in the view.
                            {"mnuZoomFit", [this] { FZoom->FitTo(DrawingExtent(*FDesktop)); }}});
    WireDesktop();
    FormCreate();
}

// The body runs while the members are still alive, so Leave can still reach the controller and the
// desktop. FJoined is not owned and is not deleted here.
TfrmMain::~TfrmMain()
{
    // A join still in place leaves first: its windows stop reporting here.
    if (FJoined)
        FJoined->Leave();
}

// Searches the window's children at each call, nested ones included. The toolbar handlers below
// use the result without a null check, so their names must match those of the created actions.
QAction* TfrmMain::Command(const char* name) const
{
    return findChild<QAction*>(QLatin1String(name));
}

// ----- layout -----

void TfrmMain::CreateCommands()
{
    TCommandBars bars = BuildCommandBars(*this, kHintPauseMs);
    tbMain = bars.Main;
    tbRightMenu = bars.Placing;
    // Kept as a member because ShowDownTool walks the same pairs. The loop below copies each tool
    // into its handler, which outlives the loop variable.
    FPlacingButtons = std::move(bars.PlacingButtons);
    // Each placing button stands for its tool: the controller's tbtnDesignClick does the rest.
    for (const auto& [button, tool] : FPlacingButtons)
        connect(button, &QToolButton::clicked, this, [this, t = tool] { FController->tbtnDesignClick(t); });
    ConnectCommands(*this, {{"mnuExit", [this] { mnuExitClick(); }},
                            {"tbtnExit", [this] { mnuExitClick(); }},
                            {"mnuShowBarNetItems", [this] { mnuShowBarNetItemsClick(); }},
                            {"mnuShowMainBar", [this] { mnuShowMainBarClick(); }}});
}

void TfrmMain::CreateSheet()
{
    // Panel1 has both a Qt parent and a unique_ptr. That works because members are destroyed
    // before the QMainWindow base: the pointer deletes the panel first, and the panel then removes
    // itself from its parent's children.
    Panel1 = std::make_unique<QFrame>(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(Panel1.get());
    layout->setContentsMargins(1, 1, 1, 1);

    ScrollBox1 = new QScrollArea(Panel1.get());
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // Panel2 keeps its own size instead of being stretched to the view, so a sheet larger than the
    // view gets scroll bars.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->horizontalScrollBar()->setTracking(true);
    ScrollBox1->verticalScrollBar()->setTracking(true);
    layout->addWidget(ScrollBox1);

    // The sheet has its colour and size before Panel2 takes a reference to it, and it must outlive
    // that widget.
    FSheet = std::make_unique<TSurface>();
    FSheet->SetColor(clWhite);
    FSheet->SetSize(kSheetSize, kSheetSize);
    Panel2 = new TSurfaceWidget(*FSheet);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    ScrollBox1->setWidget(Panel2);
    FZoom = new TSheetZoom(*ScrollBox1, *Panel2);
    new TSheetAutoScroll(*ScrollBox1, *Panel2);  // owned by ScrollBox1

    lblYellowNotify = MakeStartNotice(Panel2);
    setCentralWidget(Panel1.get());
}

void TfrmMain::WireDesktop()
{
    FImages = LoadFigureImages();
    FDesktop = std::make_unique<TDrawingDesktop>(&Panel2->Surface());
    FDesktop->SetImageList(FImages.get());
    // 900 by 600 is the size passed to ReadWorkArea below, and it stays in force when there are no
    // settings.
    FDesktop->SetScrWidth(900);
    FDesktop->SetScrHeight(600);
    FController = std::make_unique<TWorkbenchController>(*FDesktop, FSetup.PlacingDefaults);
    // The work area is configuration: the size the catalogue editor left last time.
    if (FSetup.Settings)
        FController->ApplyWorkArea(
            FSetup.Settings->ReadWorkArea(QSize(FDesktop->ScrWidth(), FDesktop->ScrHeight())));
    FController->SetToolsChanged([this] { ShowDownTool(); });
    FController->SetHideStartNotice([this] { HideStartNotice(); });
    FContextCommands = std::make_unique<TContextCommands>(*FController);
    FContextMenus = std::make_unique<TContextMenus>(*FContextCommands);
    FController->SetShowContextMenu([this](TDrawingItem item, int x, int y, bool isMulti) {
        FContextMenus->Popup(ContextMenuFor(*FDesktop, item, isMulti), QPoint(x, y));
    });
    FController->SetItemDeleted([this](TDrawingItem item) { FSignalWindows.FreeShowing(item.Figure); });
    // When figures are replaced, the map leads the open signal windows from the old figures to the
    // new ones, so that none goes on referring to a figure that is gone.
    FController->SetFiguresReplaced([this](const auto& map) { RepointSignalWindows(FSignalWindows, map); });
    // The context item is set first because ShowItemProperties takes no argument and works on
    // whatever item is the context item.
    FController->SetShowProperties([this](TDrawingItem item) {
        FController->SetContextItem(item);
        ShowItemProperties();
    });
    FModelPrint = std::make_unique<TModelPrint>(*FDesktop, this);
    const bool enable = true;
    ConnectCommands(*this,
                    {{"mnuPrinterSetup", [this] { FModelPrint->miPrinterSetupClick(); }},
                     {"mnuPreview", [this] { FModelPrint->miPreviewPrintClick(); }},
                     {"tbtnNetReport", [this] { FModelPrint->miPreviewPrintClick(); }},
                     {"mnuPrint", [this] { FModelPrint->miPrintModelClick(); }},
                     {"mnuExportPdf", [this] { FModelPrint->miExportPdfClick(); }},
                     {"mnuExportPicture", [this] { FModelPrint->miExportPictureClick(); }}},
                    enable);
    ConnectCommands(*this, {{"mnuUndo", [this] { FController->mnuUndoClick(); }},
                            {"mnuRedo", [this] { FController->mnuRedoClick(); }},
                            // Enabled once the domains are joined.
                            {"tbtnShowTraffic", [this] { FController->tbtnShowTrafficClick(); }}});
    // The edit menu follows the drawing's history.
    FController->History().OnChanged = [this] { ShowUndoCommands(*this, FController->History()); };
    // OnChanged reports later changes only, so the undo commands and, below, the tool buttons are
    // brought to their first state by hand.
    ShowUndoCommands(*this, FController->History());
    ShowDownTool();
}

void TfrmMain::HideStartNotice()
{
    // isHidden tells whether the notice itself was hidden, not whether it is on screen. With
    // isVisible, a call made before the window is shown would leave the notice to appear later.
    if (!lblYellowNotify->isHidden())
        lblYellowNotify->hide();
}

// ----- start-up -----

void TfrmMain::FormCreate()
{
    FSignalWindows.Clear();
    InvalidateCaption();
    FController->SetContextItem({});
    FDesktop->SetCreateMode(TDrawingDesktop::kDesignMode);
    // An empty MakeSplash leaves FSplash null, and CloseSplash then has nothing to release. One
    // that is set must return a widget, since it is shown at once.
    if (!FSplash && FSetup.MakeSplash) {
        FSplash = FSetup.MakeSplash();
        FSplash->show();
        // Let the opening screen appear before the main window is built up.
        QCoreApplication::processEvents();
    }
}

void TfrmMain::InvalidateCaption()
{
    setWindowTitle(QApplication::applicationName() + QStringLiteral(": физическое проектирование сети"));
}

// The first paint serves as the sign that the window has really appeared; the constructor would be
// too early to start the wait.
void TfrmMain::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    FormPaint();
}

void TfrmMain::CloseSplash()
{
    FSplash.reset();
}

void TfrmMain::FormPaint()
{
    if (!FFirstPaint)
        return;
    // Cleared before the wait starts, so the many later paints start no second one.
    FFirstPaint = false;
    // The opening screen stays a while after the window first shows; the
    // window goes on working meanwhile.
    FSetup.Clock->SingleShot(kSplashMs, this, [this] {
        // Pending events, repaints among them, are handled before the opening screen goes.
        QCoreApplication::processEvents();
        CloseSplash();
    });
}

// ----- closing -----

void TfrmMain::mnuExitClick()
{
    // Goes through closeEvent, so the exit commands ask the same question as the window's own
    // close button.
    close();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    // The controller refuses by setting canClose to false. A refused close returns before the
    // history is forgotten and before Closed is emitted, so work goes on with undo intact.
    FController->FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    FController->History().Forget();
    emit Closed();
}

QMenu* TfrmMain::createPopupMenu()
{
    // The toolbars are shown and hidden from the "Окна" menu only, so its
    // check marks stay true.
    return nullptr;
}

// ----- tool buttons and placing -----

void TfrmMain::ShowDownTool()
{
    // setChecked emits toggled but not clicked, so showing the state does not run tbtnDesignClick
    // again.
    for (const auto& [button, tool] : FPlacingButtons)
        button->setChecked(FController->IsDown(tool));
}

// ----- toolbars and keys -----

void TfrmMain::mnuShowBarNetItemsClick()
{
    // The menu item has toggled its own check mark by now.
    tbRightMenu->setVisible(Command("mnuShowBarNetItems")->isChecked());
}

void TfrmMain::mnuShowMainBarClick()
{
    tbMain->setVisible(Command("mnuShowMainBar")->isChecked());
}

void TfrmMain::keyPressEvent(QKeyEvent* event)
{
    // The controller sees the key first, and the base class gets it in every case. Keys that a
    // focused child widget has accepted do not arrive here.
    FController->FormKeyDown(event->key(), event->modifiers());
    QMainWindow::keyPressEvent(event);
}

// ----- joined windows -----

bool TfrmMain::ShowItemProperties()
{
    // False means either that nothing is joined or that the dialog was not confirmed.
    return FJoined && FJoined->ShowItemProperties();
}

TMarginWatch* TfrmMain::MarginWatch() const
{
    // Asked anew at each call, since the watch comes and goes with the join; callers should not
    // keep the pointer.
    return FJoined ? FJoined->MarginWatch() : nullptr;
}

void TfrmMain::ShowMarginText(const QString& text, bool over)
{
    ShowMargin(*lblMargin, text, over);
}

QWidget& TfrmMain::SheetView() const
{
    // The viewport leaves out the scroll bars, so positions taken from it lie over the sheet area
    // itself.
    return *ScrollBox1->viewport();
}

}  // namespace qvx
