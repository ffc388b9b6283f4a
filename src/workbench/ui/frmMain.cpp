#include "workbench/ui/frmMain.h"

#include "analysis/AnalysisServices.h"
#include "analysis/ui/frmDomainList.h"
#include "analysis/ui/frmLogCalc.h"
#include "analysis/ui/frmLogError.h"
#include "analysis/ui/frmShowSignal.h"
#include "analysis/ui/frmUsedCable.h"
#include "catalogue/AdminSettings.h"
#include "catalogue/DmComponents.h"
#include "catalogue/ElementOptions.h"
#include "catalogue/ui/frmCompBase.h"
#include "catalogue/ui/frmOptions.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/DrawingExtent.h"
#include "drawing/FlowChart.h"
#include "icons/FigureImages.h"
#include "icons/Icons.h"
#include "labwork/ui/ModelPrint.h"
#include "labwork/ui/frmSplash.h"
#include "platform/Colors.h"
#include "platform/ImageList.h"
#include "platform/Surface.h"
#include "platform/UiServices.h"
#include "platform/ui/SheetZoom.h"
#include "platform/ui/SurfaceWidget.h"
#include "report/ui/frmCalcReport.h"
#include "workbench/AnalysisWiring.h"
#include "workbench/ContextCommands.h"
#include "workbench/ElementPlacingDefaults.h"
#include "workbench/Hints.h"
#include "workbench/LabWorkFlow.h"
#include "workbench/MarginWatch.h"
#include "workbench/ui/ContextMenus.h"
#include "workbench/ui/frmItemProperty.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qvx {

namespace {

constexpr int kButtonSize = 50;
constexpr int kButtonIconSize = 36;
constexpr int kBarBorder = 2;
constexpr int kSheetSize = 1200;
// Room the sheet keeps beyond the page frame's edges.
constexpr int kSheetMargin = 20;
constexpr TColor kNoticeTextColor = 1344423;

// A tool button whose down state only its click handler sets, as a speed
// button of a group: a click alone never toggles it.
class TGroupToolButton final : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void nextCheckState() override {}
};

// The platform's key for a command, or the usual one where it has none.
void StandardKeys(QAction* action, QKeySequence::StandardKey key, const QKeySequence& usual)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty())
        keys = {usual};
    action->setShortcuts(keys);
}

QString CaptionSuffix()
{
    return QStringLiteral(": физическое проектирование сети");
}

}  // namespace

TMainSetup TMainSetup::Program()
{
    TMainSetup setup;
    setup.MakeSplash = [] { return std::make_unique<TfrmSplash>(); };
    setup.Clock = std::make_shared<TTimerStartupClock>();
    setup.PlacingDefaults = std::make_shared<TElementPlacingDefaults>();
    setup.Settings = std::make_shared<TAdminSettings>();
    return setup;
}

TfrmMain::TfrmMain(TMainSetup setup) : FSetup(std::move(setup))
{
    if (!FSetup.Clock)
        FSetup.Clock = std::make_shared<TTimerStartupClock>();
    if (!FSetup.PlacingDefaults)
        FSetup.PlacingDefaults = std::make_shared<TElementPlacingDefaults>();

    setObjectName(QStringLiteral("frmMain"));
    resize(922, 636);
    setWindowState(Qt::WindowMaximized);

    CreateMenu();
    CreateMainBar();
    CreateRightBar();
    CreateSheet();
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    CreateMarginLabel();
    lblZoom = new QLabel(TSheetZoom::ZoomText(FZoom->Zoom()), StatusBar1);
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    StatusBar1->addPermanentWidget(lblZoom);
    connect(FZoom, &TSheetZoom::ZoomChanged, lblZoom,
            [this](double zoom) { lblZoom->setText(TSheetZoom::ZoomText(zoom)); });
    connect(mnuZoomIn, &QAction::triggered, FZoom, &TSheetZoom::ZoomIn);
    connect(mnuZoomOut, &QAction::triggered, FZoom, &TSheetZoom::ZoomOut);
    connect(mnuZoomReset, &QAction::triggered, FZoom, &TSheetZoom::ZoomReset);
    connect(mnuZoomFit, &QAction::triggered, this, &TfrmMain::mnuZoomFitClick);
    WireDesktop();
    ConnectLabWorkCommands();
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    FMarginWatch.reset();
    if (FWindows.Analysis || FWindows.frmUsedCable || FWindows.frmDomainList)
        JoinWindows({});
    FSignalWindows.Clear();
    FModelPrint.reset();
    FLabWorkFlow.reset();
    FContextMenus.reset();
    FContextCommands.reset();
    FController.reset();
    // The desktop frees its figures and links while the sheet still exists,
    // and the sheet's widget goes before the sheet.
    FDesktop.reset();
    delete Panel1;
}

// ----- layout -----

void TfrmMain::CreateMenu()
{
    auto command = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        // Commands whose modules join later stay visible and disabled.
        a->setEnabled(false);
        return a;
    };
    auto menu = [this](const char* name, const QString& caption) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));

    mnuFile = menu("mnuFile", QStringLiteral("Файл"));
    mnuNewProject = command(mnuFile, "mnuNewProject", QStringLiteral("Лабораторная работа"));
    mnuOpenProject = command(mnuFile, "mnuOpenProject", QStringLiteral("Открыть работу"));
    mnuSaveProject = command(mnuFile, "mnuSaveProject", QStringLiteral("Сохранить работу"));
    mnuSaveProjectAs = command(mnuFile, "mnuSaveProjectAs", QStringLiteral("Сохранить копию"));
    mnuFile->addSeparator();
    mnuPrinterSetup = command(mnuFile, "mnuPrinterSetup", QStringLiteral("Настройки принтера"));
    mnuPreview = command(mnuFile, "mnuPreview", QStringLiteral("Просмотр"));
    mnuPrint = command(mnuFile, "mnuPrint", QStringLiteral("Печать "));
    mnuExportPdf = command(mnuFile, "mnuExportPdf", QStringLiteral("Экспорт в PDF…"));
    mnuExportPicture = command(mnuFile, "mnuExportPicture", QStringLiteral("Экспорт рисунка…"));
    mnuFile->addSeparator();
    miVariantBase = command(mnuFile, "miVariantBase", QStringLiteral("Настройки"));
    connect(miVariantBase, &QAction::triggered, this, &TfrmMain::miVariantBaseClick);
    mnuFile->addSeparator();
    mnuExit = command(mnuFile, "mnuExit", QStringLiteral("Выход"));
    mnuExit->setEnabled(true);
    StandardKeys(mnuExit, QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The classic key first, as the menu shows it.
    mnuExit->setShortcuts(QList<QKeySequence>{QKeySequence(Qt::ALT | Qt::Key_F4)} + mnuExit->shortcuts());
    connect(mnuExit, &QAction::triggered, this, &TfrmMain::mnuExitClick);

    mnuEdit = menu("mnuEdit", QStringLiteral("Правка"));
    mnuUndo = command(mnuEdit, "mnuUndo", QStringLiteral("Отменить"));
    mnuUndo->setShortcut(QKeySequence::Undo);
    mnuRedo = command(mnuEdit, "mnuRedo", QStringLiteral("Повторить"));
    mnuRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    StandardKeys(mnuOpenProject, QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
    StandardKeys(mnuSaveProject, QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    StandardKeys(mnuSaveProjectAs, QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    StandardKeys(mnuPrint, QKeySequence::Print, QKeySequence(Qt::CTRL | Qt::Key_P));

    mnuNet = menu("mnuNet", QStringLiteral("Сеть"));
    mnuNet->menuAction()->setVisible(false);
    mnuFirstNetInfo = command(mnuNet, "mnuFirstNetInfo", QStringLiteral("Начальные параметры"));
    connect(mnuFirstNetInfo, &QAction::triggered, this, &TfrmMain::tbtnOptionsClick);

    mnuWindows = menu("mnuWindows", QStringLiteral("Окна"));
    mnuShowBarNetItems = command(mnuWindows, "mnuShowBarNetItems", QStringLiteral("Сетевые компоненты"));
    mnuShowBarNetItems->setEnabled(true);
    mnuShowBarNetItems->setCheckable(true);
    mnuShowBarNetItems->setChecked(true);
    connect(mnuShowBarNetItems, &QAction::triggered, this, &TfrmMain::mnuShowBarNetItemsClick);
    mnuUsedCable = command(mnuWindows, "mnuUsedCable", QStringLiteral("Используются кабели"));
    mnuCalculations = command(mnuWindows, "mnuCalculations", QStringLiteral("Вычисления"));
    mnuCalculations->setCheckable(true);
    connect(mnuCalculations, &QAction::triggered, this, &TfrmMain::mnuShowLogCalcClick);
    mnuDomainList = command(mnuWindows, "mnuDomainList", QStringLiteral("Список доменов"));
    for (QAction* toggle : {mnuUsedCable, mnuDomainList})
        toggle->setCheckable(true);
    connect(mnuUsedCable, &QAction::triggered, this, &TfrmMain::mnuShowUsedCableClick);
    connect(mnuDomainList, &QAction::triggered, this, &TfrmMain::mnuShowDomainListClick);
    mnuShowMainBar = command(mnuWindows, "mnuShowMainBar", QStringLiteral("Меню"));
    mnuShowMainBar->setEnabled(true);
    mnuShowMainBar->setCheckable(true);
    mnuShowMainBar->setChecked(true);
    connect(mnuShowMainBar, &QAction::triggered, this, &TfrmMain::mnuShowMainBarClick);
    mnuZoom = mnuWindows->addMenu(QStringLiteral("Масштаб"));
    mnuZoom->setObjectName(QStringLiteral("mnuZoom"));
    mnuZoomIn = command(mnuZoom, "mnuZoomIn", QStringLiteral("Увеличить"));
    mnuZoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    mnuZoomOut = command(mnuZoom, "mnuZoomOut", QStringLiteral("Уменьшить"));
    mnuZoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    mnuZoomReset = command(mnuZoom, "mnuZoomReset", QStringLiteral("100 %"));
    mnuZoomReset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    mnuZoomFit = command(mnuZoom, "mnuZoomFit", QStringLiteral("по размеру рисунка"));
    for (QAction* a : {mnuZoomIn, mnuZoomOut, mnuZoomReset, mnuZoomFit})
        a->setEnabled(true);
    // The two-node check has no control of its own in the layout; "Сеть" is hidden.
    mnuWindows->addSeparator();
    mnuTwoNodeCheck = command(mnuWindows, "mnuTwoNodeCheck", QStringLiteral("Задержка между двумя узлами"));
    connect(mnuTwoNodeCheck, &QAction::triggered, this, &TfrmMain::tbtnCheckClick);

    mnuHelpMenu = menu("mnuHelpMenu", QStringLiteral("Помощь"));
    mnuHelp = command(mnuHelpMenu, "mnuHelp", QStringLiteral("Справка"));
    // The notice label promises F1; the key belongs to help and works when help does.
    mnuHelp->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelpMenu->addSeparator();
    mnuAbout = command(mnuHelpMenu, "mnuAbout", QStringLiteral("О программе"));
}

QAction* TfrmMain::AddMainButton(const char* name, const QString& hint, const char* icon)
{
    QAction* a = tbMain->addAction(QIcon(IconPath(QString::fromLatin1(icon))), QString());
    a->setObjectName(QLatin1String(name));
    a->setToolTip(ShortHint(hint));
    a->setEnabled(false);
    if (QWidget* w = tbMain->widgetForAction(a)) {
        w->setObjectName(QLatin1String(name));
        w->setFixedSize(kButtonSize, kButtonSize);
        w->setToolTipDuration(kHintPauseMs);
    }
    return a;
}

void TfrmMain::CreateMainBar()
{
    tbMain = new QToolBar(QStringLiteral("Стандартная"), this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    tbMain->setContentsMargins(kBarBorder, kBarBorder, kBarBorder, kBarBorder);
    tbMain->setMovable(true);
    tbMain->setFloatable(true);
    addToolBar(Qt::TopToolBarArea, tbMain);

    tbtnNewProject = AddMainButton("tbtnNewProject", QStringLiteral("Новый проект"), "new-project");
    tbtnLoadProject = AddMainButton("tbtnLoadProject", QStringLiteral("Открыть проект"), "load-project");
    tbtnSaveProject = AddMainButton("tbtnSaveProject", QStringLiteral("Сохранить проект"), "save-project");
    tbtnControl = AddMainButton("tbtnControl", QStringLiteral("Лабораторная работа"), "lab-work");
    tbtnBackToCalc = AddMainButton("tbtnBackToCalc", QStringLiteral("Вернуться к рассчетам"), "back-to-calc");
    tbtnNetReport =
        AddMainButton("tbtnNetReport", QStringLiteral("Отчет по физической\rмодели|"), "net-report");
    tbtnCalcReport = AddMainButton("tbtnCalcReport", QStringLiteral("Отчет"), "calc-report");
    tbtnTaskDescript = AddMainButton("tbtnTaskDescript", QStringLiteral("Описание задания"), "task-descript");
    tbtnCalcDescript = AddMainButton(
        "tbtnCalcDescript", QStringLiteral("Логическое проектирование.\rПорядок расчета.|"), "calc-descript");
    tbtnPhysCalc = AddMainButton(
        "tbtnPhysCalc", QStringLiteral("Физическое проектирование.\rПорядок расчета.|"), "phys-calc");
    tbMain->addSeparator();
    tbtnShowTraffic = AddMainButton("tbtnShowTraffic", QStringLiteral("Показать траффик"), "show-traffic");
    tbtnCalcTwoRepeat =
        AddMainButton("tbtnCalcTwoRepeat", QStringLiteral("Расчет двойного оборота"), "calc-two-repeat");
    tbtnFullCheck = AddMainButton("tbtnFullCheck", QStringLiteral("Комплексная\r   проверка|"), "full-check");
    tbMain->addSeparator();
    tbtnOptions = AddMainButton("tbtnOptions", QStringLiteral("Начальные параметры"), "options");
    tbtnHelp = AddMainButton("tbtnHelp", QStringLiteral("Помощь"), "help");
    tbtnAbout = AddMainButton("tbtnAbout", QStringLiteral("О программе"), "about");
    tbtnExit = AddMainButton("tbtnExit", QStringLiteral("Выход"), "exit");
    tbtnExit->setEnabled(true);
    connect(tbtnExit, &QAction::triggered, this, &TfrmMain::mnuExitClick);
    connect(tbtnOptions, &QAction::triggered, this, &TfrmMain::tbtnOptionsClick);
    connect(tbtnCalcTwoRepeat, &QAction::triggered, this, &TfrmMain::mnuShowLogCalcClick);
    connect(tbtnCalcReport, &QAction::triggered, this, &TfrmMain::tbtnCalcReportClick);
    connect(tbtnFullCheck, &QAction::triggered, this, &TfrmMain::tbtnFullCheckClick);

    for (QAction* hidden : {tbtnNewProject, tbtnLoadProject, tbtnSaveProject, tbtnBackToCalc, tbtnOptions})
        hidden->setVisible(false);
}

QToolButton* TfrmMain::AddPlacingButton(const char* name, const QString& hint, const char* icon,
                                        TPlacingTool tool)
{
    auto* b = new TGroupToolButton(tbRightMenu);
    b->setObjectName(QLatin1String(name));
    b->setIcon(QIcon(IconPath(QString::fromLatin1(icon))));
    b->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    b->setFixedSize(kButtonSize, kButtonSize);
    b->setAutoRaise(true);
    b->setCheckable(true);
    b->setToolTip(ShortHint(hint));
    b->setToolTipDuration(kHintPauseMs);
    tbRightMenu->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, b] { tbtnDesignClick(b); });
    FPlacingButtons.emplace_back(b, tool);
    return b;
}

void TfrmMain::CreateRightBar()
{
    tbRightMenu = new QToolBar(QStringLiteral("Компоненты"), this);
    tbRightMenu->setObjectName(QStringLiteral("tbRightMenu"));
    tbRightMenu->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    tbRightMenu->setContentsMargins(kBarBorder, kBarBorder, kBarBorder, kBarBorder);
    tbRightMenu->setMovable(true);
    tbRightMenu->setFloatable(true);
    addToolBar(Qt::RightToolBarArea, tbRightMenu);

    AddPlacingButton("tbtnDesign", QStringLiteral("Дизайн"), "design", TPlacingTool::Design);
    AddPlacingButton("tbtnNewLink", QStringLiteral("Добавить кабель"), "cable", TPlacingTool::NewLink);
    AddPlacingButton("tbtnNewHub", QStringLiteral("Добавить повторитель"), "hub", TPlacingTool::NewHub);
    AddPlacingButton("tbtnNewComputer", QStringLiteral("Добавить компьютер"), "computer",
                     TPlacingTool::NewComputer);
    AddPlacingButton("tbtnNewSwitch", QStringLiteral("Добавить коммутатор"), "switch",
                     TPlacingTool::NewSwitch);
}

void TfrmMain::CreateSheet()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(1, 1, 1, 1);

    ScrollBox1 = new QScrollArea(Panel1);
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

    lblYellowNotify = new QLabel(Panel2);
    lblYellowNotify->setObjectName(QStringLiteral("lblYellowNotify"));
    lblYellowNotify->setGeometry(8, 8, 252, 64);
    lblYellowNotify->setText(
        QStringLiteral("Чтобы начать работу, \n"
                       "нажми кнопку \"Лабораторная работа\".\n"
                       "Описание программы смотри в меню \n"
                       "(пункт \"Помощь\\Справка\") или F1"));
    lblYellowNotify->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font(QStringLiteral("MS Sans Serif"));
    // Where the classic font is missing, a sans font with Cyrillic letters,
    // the narrower first.
    font.setFamilies(
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    lblYellowNotify->setFont(font);
    // The notice sizes itself to its text, as the classic label does; in a
    // wider fallback font it grows beyond its 252×64 rather than cut lines.
    lblYellowNotify->resize(lblYellowNotify->size().expandedTo(lblYellowNotify->sizeHint()));
    QPalette palette = lblYellowNotify->palette();
    palette.setColor(QPalette::Window, ColorToQColor(clInfoBk));
    palette.setColor(QPalette::WindowText, ColorToQColor(kNoticeTextColor));
    lblYellowNotify->setPalette(palette);
    lblYellowNotify->setAutoFillBackground(true);
    // Clicks on the notice reach the sheet beneath, like clicks anywhere else on it.
    lblYellowNotify->setAttribute(Qt::WA_TransparentForMouseEvents);

    setCentralWidget(Panel1);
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
    // The work area is configuration: the size the catalogue editor left last time.
    if (FSetup.Settings)
        ApplyWorkArea(FSetup.Settings->ReadWorkArea(QSize(FDesktop->ScrWidth(), FDesktop->ScrHeight())));
    FController = std::make_unique<TWorkbenchController>(*FDesktop, FSetup.PlacingDefaults);
    FController->SetToolsChanged([this] { ShowDownTool(); });
    FController->SetHideStartNotice([this] {
        if (!lblYellowNotify->isHidden())
            lblYellowNotify->hide();
    });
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
    FController->SetShowProperties([this](TDrawingItem item) {
        FController->SetContextItem(item);
        ShowItemProperties();
    });
    FModelPrint = std::make_unique<TModelPrint>(*FDesktop, this);
    for (QAction* a : {mnuPrinterSetup, mnuPreview, mnuPrint, mnuExportPdf, mnuExportPicture, tbtnNetReport})
        a->setEnabled(true);
    connect(mnuPrinterSetup, &QAction::triggered, this, [this] { FModelPrint->miPrinterSetupClick(); });
    connect(mnuPreview, &QAction::triggered, this, [this] { FModelPrint->miPreviewPrintClick(); });
    connect(tbtnNetReport, &QAction::triggered, this, [this] { FModelPrint->miPreviewPrintClick(); });
    connect(mnuPrint, &QAction::triggered, this, [this] { FModelPrint->miPrintModelClick(); });
    connect(mnuExportPdf, &QAction::triggered, this, [this] { FModelPrint->miExportPdfClick(); });
    connect(mnuExportPicture, &QAction::triggered, this, [this] { FModelPrint->miExportPictureClick(); });
    // The edit menu follows the drawing's history.
    connect(mnuUndo, &QAction::triggered, this, [this] { FController->mnuUndoClick(); });
    connect(mnuRedo, &QAction::triggered, this, [this] { FController->mnuRedoClick(); });
    FController->History().OnChanged = [this] { ShowUndoState(); };
    ShowUndoState();
    // Enabled once the domains are plugged in (SetDomainMembers).
    connect(tbtnShowTraffic, &QAction::triggered, this, [this] { FController->tbtnShowTrafficClick(); });
    ShowDownTool();
}

void TfrmMain::SetDomainMembers(std::shared_ptr<const IDomainMembers> domains,
                                std::shared_ptr<ISignalRandom> random)
{
    FDomainMembers = std::move(domains);
    FSignalRandom = std::move(random);
    const bool on = bool(FDomainMembers);
    tbtnShowTraffic->setEnabled(on);
    if (on)
        FController->SetShowSignal([this](TFlowchart& figure) { miShowSignalClick(figure); });
    else
        FController->SetShowSignal({});
}

void TfrmMain::miShowSignalClick(TFlowchart& figure)
{
    if (!FDomainMembers)
        return;
    FSignalWindows.FreeHidden();
    auto window = std::make_unique<TfrmShowSignal>(FDomainMembers, FSignalRandom, this);
    window->setWindowTitle(QStringLiteral("Форма сигнала на узле ") + figure.Caption());
    window->SetFigure(&figure);
    window->OnCleanup = [this] { FSignalWindows.FreeHidden(); };
    TfrmShowSignal* shown = window.get();
    AddSignalWindow(std::move(window), &figure);
    if (FSignalPlace) {
        shown->move(*FSignalPlace);
        shown->setProperty("qvxPlaced", true);
    } else {
        PlaceToolWindow(*shown, 1);
    }
    // The last place a signal window was left is where the next one opens.
    shown->OnMoved = [this](QPoint at) { FSignalPlace = at; };
    shown->show();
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
    mnuUndo->setEnabled(!undo.isEmpty());
    mnuUndo->setText(undo.isEmpty() ? QStringLiteral("Отменить") : QStringLiteral("Отменить: ") + undo);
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
    tbRightMenu->setVisible(mnuShowBarNetItems->isChecked());
}

void TfrmMain::mnuShowMainBarClick()
{
    tbMain->setVisible(mnuShowMainBar->isChecked());
}

// ----- analysis -----

void TfrmMain::JoinAnalysis(const TMainWindows& before)
{
    // Windows that leave no longer report to this one.
    if (before.frmUsedCable && before.frmUsedCable != FWindows.frmUsedCable)
        before.frmUsedCable->OnVisibilityChanged = nullptr;
    if (before.frmDomainList && before.frmDomainList != FWindows.frmDomainList)
        before.frmDomainList->OnVisibilityChanged = nullptr;
    WireAnalysis(*FController, FWindows.Analysis);
    JoinMargin();

    tbtnFullCheck->setEnabled(FWindows.Analysis && FWindows.frmLogError);
    mnuTwoNodeCheck->setEnabled(FWindows.Analysis != nullptr);
    // The marks follow the windows, also when a close box hides one.
    auto follow = [](QAction* item, QWidget* window) {
        item->setEnabled(window != nullptr);
        item->setChecked(window && window->isVisible());
        return [item](bool visible) { item->setChecked(visible); };
    };
    const auto cableMark = follow(mnuUsedCable, FWindows.frmUsedCable);
    if (FWindows.frmUsedCable)
        FWindows.frmUsedCable->OnVisibilityChanged = cableMark;
    const auto domainMark = follow(mnuDomainList, FWindows.frmDomainList);
    if (FWindows.frmDomainList)
        FWindows.frmDomainList->OnVisibilityChanged = domainMark;
    if (FWindows.Analysis) {
        // The lists show the drawing as it is now.
        FWindows.Analysis->RefreshCableList(false);
        FWindows.Analysis->DomainListChanged();
    }
}

void TfrmMain::tbtnFullCheckClick()
{
    if (!FWindows.Analysis || !FWindows.frmLogError)
        return;
    const TFullCheckResult result = FWindows.Analysis->FullCheck();
    if (!result.Failed) {
        UiServices().messageBox(TAnalysisServices::FullCheckMessage());
        return;
    }
    FWindows.frmLogError->SetLines(result.Lines);
    FWindows.frmLogError->ShowModal();
}

void TfrmMain::tbtnCheckClick()
{
    if (FWindows.Analysis)
        UiServices().messageBox(TAnalysisServices::TwoNodeMessage(FWindows.Analysis->TwoNodeCheck()));
}

void TfrmMain::mnuShowUsedCableClick()
{
    // The item has toggled its own mark by now.
    if (FWindows.frmUsedCable) {
        PlaceToolWindow(*FWindows.frmUsedCable, 0);
        FWindows.frmUsedCable->setVisible(mnuUsedCable->isChecked());
    }
}

void TfrmMain::mnuShowDomainListClick()
{
    if (FWindows.frmDomainList) {
        PlaceToolWindow(*FWindows.frmDomainList, 1);
        FWindows.frmDomainList->setVisible(mnuDomainList->isChecked());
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

std::function<void(const QStringList& lines)> TfrmMain::LogicalCheckLines()
{
    return [this](const QStringList& lines) {
        if (FWindows.frmLogError)
            ShowLogicalCheckLines(*FWindows.frmLogError, lines);
    };
}

void TfrmMain::keyPressEvent(QKeyEvent* event)
{
    FController->FormKeyDown(event->key(), event->modifiers());
    QMainWindow::keyPressEvent(event);
}

// ----- windows of the catalogue and the properties dialog -----

void TfrmMain::JoinWindows(const TMainWindows& windows)
{
    const TMainWindows before = FWindows;
    FWindows = windows;
    JoinAnalysis(before);
    miVariantBase->setEnabled(FWindows.frmInputPassword && FWindows.frmCompBase && FSetup.Settings);
    // Hidden, as the two controls stay; they work for whoever shows them.
    tbtnOptions->setEnabled(FWindows.frmOptions != nullptr);
    mnuFirstNetInfo->setEnabled(FWindows.frmOptions != nullptr);
    JoinLabWork();
}

void TfrmMain::miVariantBaseClick()
{
    if (!FWindows.frmInputPassword || !FWindows.frmCompBase || !FSetup.Settings)
        return;
    qvx::miVariantBaseClick(*FWindows.frmInputPassword, *FWindows.frmCompBase, *FSetup.Settings,
                            QSize(FDesktop->ScrWidth(), FDesktop->ScrHeight()),
                            [this](QSize size) { ApplyWorkArea(size); });
}

void TfrmMain::ApplyWorkArea(QSize size)
{
    const int width = ClampWorkAreaSide(size.width());
    const int height = ClampWorkAreaSide(size.height());
    FDesktop->SetScrWidth(std::uint16_t(width));
    FDesktop->SetScrHeight(std::uint16_t(height));
    // The sheet only grows: figures beyond a smaller frame stay reachable.
    FSheet->SetSize(std::max(FSheet->Width(), width + kSheetMargin),
                    std::max(FSheet->Height(), height + kSheetMargin));
}

void TfrmMain::tbtnOptionsClick()
{
    if (FWindows.frmOptions)
        qvx::tbtnOptionsClick(*FWindows.frmOptions, ElementOptions());
}

bool TfrmMain::ShowItemProperties()
{
    const bool done =
        FWindows.frmItemProperty && qvx::ShowItemProperties(*FWindows.frmItemProperty, *FController);
    // A hub's new model reaches the analysis through its hint only.
    if (done && FMarginWatch)
        FMarginWatch->Invalidate();
    return done;
}

// ----- calculator and final report -----

void TfrmMain::JoinCalcWindows(TfrmLogCalc* frmLogCalc, TfrmCalcReport* frmCalcReport)
{
    if (FLogCalc && FLogCalc != frmLogCalc) {
        FLogCalc->OnHidden = nullptr;
        removeDockWidget(FLogCalc);
    }
    FLogCalc = frmLogCalc;
    FCalcReport = frmCalcReport;
    if (FLogCalc) {
        // Floating over the main window until the student docks it.
        addDockWidget(Qt::BottomDockWidgetArea, FLogCalc);
        FLogCalc->setFloating(true);
        FLogCalc->resize(388, 172);
        FLogCalc->hide();
        FLogCalc->OnHidden = [this] { mnuCalculations->setChecked(false); };
    }
    mnuCalculations->setChecked(false);
    mnuCalculations->setEnabled(FLogCalc != nullptr);
    tbtnCalcTwoRepeat->setEnabled(FLogCalc != nullptr);
    tbtnCalcReport->setEnabled(FCalcReport != nullptr);
}

void TfrmMain::SetReportModels(const TLogicalModel* logical, const TCableList* usedCables)
{
    FReportLogical = logical;
    FReportCables = usedCables;
}

void TfrmMain::mnuShowLogCalcClick()
{
    if (!FLogCalc)
        return;
    const bool show = !FLogCalc->isVisible();
    mnuCalculations->setChecked(show);
    if (FLogCalc->isFloating())
        PlaceToolWindow(*FLogCalc, 2);
    FLogCalc->setVisible(show);
    if (show)
        FLogCalc->raise();
}

void TfrmMain::tbtnCalcReportClick()
{
    if (!FCalcReport)
        return;
    const TLabSession& session = FController->Session();
    TReportSources sources;
    sources.StudFamily = session.StudentFamily();
    sources.StudGroup = session.StudentGroup();
    sources.Logical = FReportLogical;
    if (FLogCalc)
        sources.CalcLines = FLogCalc->Log().Lines();
    sources.Desktop = FDesktop.get();
    std::optional<TEquipmentCatalogue> equipment;
    if (session.LabWorkActive() && FWindows.dmComponents) {
        equipment.emplace(*FWindows.dmComponents);
        sources.Equipment = &*equipment;
    }
    sources.Cables = FReportCables;
    FCalcReport->tbtnCalcReportClick(session.LabWorkActive(), std::move(sources));
}

// ----- signal windows -----

void TfrmMain::AddSignalWindow(std::unique_ptr<QWidget> window, const TFlowchart* figure)
{
    FSignalWindows.FreeHidden();
    FSignalWindows.Add(std::move(window), figure);
}

}  // namespace qvx
