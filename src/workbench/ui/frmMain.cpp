#include "workbench/ui/frmMain.h"

#include "analysis/ui/frmShowSignal.h"
#include "catalogue/AdminSettings.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/DrawingExtent.h"
#include "icons/FigureImages.h"
#include "labwork/ui/ModelPrint.h"
#include "labwork/ui/frmSplash.h"
#include "platform/Colors.h"
#include "platform/ImageList.h"
#include "platform/Surface.h"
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

QString CaptionSuffix()
{
    return QStringLiteral(": физическое проектирование сети");
}

}  // namespace

TfrmMain::TfrmMain(TMainSetup setup) : FSetup(std::move(setup))
{
    if (!FSetup.Clock)
        FSetup.Clock = std::make_shared<TTimerStartupClock>();
    if (!FSetup.PlacingDefaults)
        FSetup.PlacingDefaults = std::make_shared<TElementPlacingDefaults>();

    setObjectName(QStringLiteral("frmMain"));
    resize(922, 636);
    setWindowState(Qt::WindowMaximized);

    CreateCommands();
    CreateSheet();
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    lblMargin = MakeMarginLabel([this] { ShowMarginPair(); });
    StatusBar1->addWidget(lblMargin, 1);
    lblZoom = new QLabel(TSheetZoom::ZoomText(FZoom->Zoom()), StatusBar1);
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    StatusBar1->addPermanentWidget(lblZoom);
    connect(FZoom, &TSheetZoom::ZoomChanged, lblZoom,
            [this](double zoom) { lblZoom->setText(TSheetZoom::ZoomText(zoom)); });
    connect(Command("mnuZoomIn"), &QAction::triggered, FZoom, &TSheetZoom::ZoomIn);
    connect(Command("mnuZoomOut"), &QAction::triggered, FZoom, &TSheetZoom::ZoomOut);
    connect(Command("mnuZoomReset"), &QAction::triggered, FZoom, &TSheetZoom::ZoomReset);
    connect(Command("mnuZoomFit"), &QAction::triggered, this, &TfrmMain::mnuZoomFitClick);
    WireDesktop();
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // A join still in place leaves first: its windows stop reporting here.
    if (FJoined)
        FJoined->Leave();
}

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
    FPlacingButtons = std::move(bars.PlacingButtons);
    for (const auto& [button, tool] : FPlacingButtons)
        connect(button, &QToolButton::clicked, this, [this, b = button] { tbtnDesignClick(b); });
    for (const char* exit : {"mnuExit", "tbtnExit"})
        connect(Command(exit), &QAction::triggered, this, &TfrmMain::mnuExitClick);
    connect(Command("mnuShowBarNetItems"), &QAction::triggered, this, &TfrmMain::mnuShowBarNetItemsClick);
    connect(Command("mnuShowMainBar"), &QAction::triggered, this, &TfrmMain::mnuShowMainBarClick);
}

void TfrmMain::CreateSheet()
{
    Panel1 = std::make_unique<QFrame>(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(Panel1.get());
    layout->setContentsMargins(1, 1, 1, 1);

    ScrollBox1 = new QScrollArea(Panel1.get());
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->horizontalScrollBar()->setTracking(true);
    ScrollBox1->verticalScrollBar()->setTracking(true);
    layout->addWidget(ScrollBox1);

    FSheet = std::make_unique<TSurface>();
    FSheet->SetColor(clWhite);
    FSheet->SetSize(kSheetSize, kSheetSize);
    Panel2 = new TSurfaceWidget(*FSheet);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    ScrollBox1->setWidget(Panel2);
    FZoom = new TSheetZoom(*ScrollBox1, *Panel2);

    lblYellowNotify = MakeStartNotice(Panel2);
    setCentralWidget(Panel1.get());
}

void TfrmMain::mnuZoomFitClick()
{
    FZoom->FitTo(DrawingExtent(*FDesktop));
}

void TfrmMain::WireDesktop()
{
    FImages = LoadFigureImages();
    FDesktop = std::make_unique<TDrawingDesktop>(&Panel2->Surface());
    FDesktop->SetImageList(FImages.get());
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
    FController->SetFiguresReplaced([this](const std::unordered_map<const TFlowchart*, TFlowchart*>& map) {
        FSignalWindows.Repoint(map, [](QWidget* window, const TFlowchart* figure) {
            if (auto* signal = qobject_cast<TfrmShowSignal*>(window))
                signal->SetFigure(figure);
        });
    });
    FController->SetFiguresReplaced([this](const std::unordered_map<const TFlowchart*, TFlowchart*>& map) {
        FSignalWindows.Repoint(map, [](QWidget* window, const TFlowchart* figure) {
            if (auto* signal = qobject_cast<TfrmShowSignal*>(window))
                signal->SetFigure(figure);
        });
    });
    FController->SetShowProperties([this](TDrawingItem item) {
        FController->SetContextItem(item);
        ShowItemProperties();
    });
    FModelPrint = std::make_unique<TModelPrint>(*FDesktop, this);
    const std::pair<const char*, std::function<void()>> print[] = {
        {"mnuPrinterSetup", [this] { FModelPrint->miPrinterSetupClick(); }},
        {"mnuPreview", [this] { FModelPrint->miPreviewPrintClick(); }},
        {"tbtnNetReport", [this] { FModelPrint->miPreviewPrintClick(); }},
        {"mnuPrint", [this] { FModelPrint->miPrintModelClick(); }},
        {"mnuExportPdf", [this] { FModelPrint->miExportPdfClick(); }},
        {"mnuExportPicture", [this] { FModelPrint->miExportPictureClick(); }}};
    for (const auto& [name, handler] : print) {
        QAction* a = Command(name);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
    }
    // The edit menu follows the drawing's history.
    connect(Command("mnuUndo"), &QAction::triggered, this, [this] { FController->mnuUndoClick(); });
    connect(Command("mnuRedo"), &QAction::triggered, this, [this] { FController->mnuRedoClick(); });
    FController->History().OnChanged = [this] { ShowUndoState(); };
    ShowUndoState();
    // Enabled once the domains are joined.
    connect(Command("tbtnShowTraffic"), &QAction::triggered, this,
            [this] { FController->tbtnShowTrafficClick(); });
    ShowDownTool();
}

void TfrmMain::HideStartNotice()
{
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
    if (!FSplash && FSetup.MakeSplash) {
        FSplash = FSetup.MakeSplash();
        FSplash->show();
        // Let the opening screen appear before the main window is built up.
        QCoreApplication::processEvents();
    }
}

void TfrmMain::InvalidateCaption()
{
    setWindowTitle(QApplication::applicationName() + CaptionSuffix());
}

void TfrmMain::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    FormPaint();
}

void TfrmMain::FormPaint()
{
    if (!FFirstPaint)
        return;
    FFirstPaint = false;
    // The opening screen stays a while after the window first shows; the
    // window goes on working meanwhile.
    FSetup.Clock->SingleShot(kSplashMs, this, [this] {
        QCoreApplication::processEvents();
        FSplash.reset();
    });
}

// ----- closing -----

void TfrmMain::mnuExitClick()
{
    close();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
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

void TfrmMain::ShowUndoState()
{
    const TDrawingHistory& history = FController->History();
    const QString undo = history.UndoName();
    const QString redo = history.RedoName();
    QAction* mnuUndo = Command("mnuUndo");
    mnuUndo->setEnabled(!undo.isEmpty());
    mnuUndo->setText(undo.isEmpty() ? QStringLiteral("Отменить") : QStringLiteral("Отменить: ") + undo);
    QAction* mnuRedo = Command("mnuRedo");
    mnuRedo->setEnabled(!redo.isEmpty());
    mnuRedo->setText(redo.isEmpty() ? QStringLiteral("Повторить") : QStringLiteral("Повторить: ") + redo);
}

// ----- tool buttons and placing -----

void TfrmMain::tbtnDesignClick(QToolButton* Sender)
{
    for (const auto& [button, tool] : FPlacingButtons)
        if (button == Sender)
            FController->tbtnDesignClick(tool);
}

void TfrmMain::ShowDownTool()
{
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

// ----- keys -----

void TfrmMain::keyPressEvent(QKeyEvent* event)
{
    FController->FormKeyDown(event->key(), event->modifiers());
    QMainWindow::keyPressEvent(event);
}

// ----- joined windows -----

bool TfrmMain::ShowItemProperties()
{
    return FJoined && FJoined->ShowItemProperties();
}

TMarginWatch* TfrmMain::MarginWatch() const
{
    return FJoined ? FJoined->MarginWatch() : nullptr;
}

void TfrmMain::ShowMarginText(const QString& text, bool over)
{
    ShowMargin(*lblMargin, text, over);
}

void TfrmMain::ShowMarginPair()
{
    TMarginWatch* watch = MarginWatch();
    if (!watch || !watch->SelectPair())
        return;
    // The pair in view, its source first, at the sheet's zoom.
    if (const TFlowchart* f = watch->Info().Source) {
        const double zoom = FZoom->Zoom();
        ScrollBox1->ensureVisible(int((f->Left() + f->Width() / 2) * zoom),
                                  int((f->Top() + f->Height() / 2) * zoom));
    }
}

void TfrmMain::PlaceToolWindow(QWidget& window, int slot)
{
    // Once placed, Qt keeps the window where the user moves it, hidden or not.
    static const char* const kPlaced = "qvxPlaced";
    if (window.property(kPlaced).toBool())
        return;
    window.setProperty(kPlaced, true);
    const QRect sheet(ScrollBox1->viewport()->mapToGlobal(QPoint(0, 0)), ScrollBox1->viewport()->size());
    constexpr int kMargin = 12;
    const QSize size = window.frameGeometry().size().expandedTo(window.size());
    int top = sheet.top() + kMargin;
    for (int i = 0; i < slot; ++i)
        top += 200 + kMargin;
    window.move(std::max(sheet.left(), sheet.right() - size.width() - kMargin),
                std::min(top, sheet.bottom()));
}

// ----- signal windows -----

void TfrmMain::AddSignalWindow(std::unique_ptr<QWidget> window, const TFlowchart* figure)
{
    FSignalWindows.FreeHidden();
    FSignalWindows.Add(std::move(window), figure);
}

}  // namespace qvx
