/*
 * Ties the windows and services handed in through TMainWindows to the main window's commands, and
 * takes the ties apart again. The constructor works out a mask of the parts present, joins
 * catalogue, analysis, laboratory work and calculator, then connects the commands and enables them
 * by that mask. After that a triggered command runs a handler here, which tests for what it needs
 * before using it. Leave() clears the callbacks and raw pointers given to others before the
 * objects behind them go, and may be reached from the main window or from the destructor.
 */
#include "workbench/ui/WorkbenchJoin.h"

#include "analysis/AnalysisServices.h"
#include "analysis/CatalogueNotes.h"
#include "analysis/ui/frmDomainList.h"
#include "analysis/ui/frmLogCalc.h"
#include "analysis/ui/frmLogError.h"
#include "analysis/ui/frmShowSignal.h"
#include "analysis/ui/frmUsedCable.h"
#include "catalogue/ElementOptions.h"
#include "catalogue/ui/frmCompBase.h"
#include "catalogue/ui/frmOptions.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "labwork/ui/frmLoadVariant.h"
#include "labwork/ui/frmSplash.h"
#include "labwork/ui/frmTaskDescript.h"
#include "labwork/ui/frmUserName.h"
#include "logical/ui/frmNetModel.h"
#include "platform/Surface.h"
#include "platform/UiServices.h"
#include "platform/ui/SurfaceWidget.h"
#include "report/ui/frmCalcReport.h"
#include "workbench/AnalysisWiring.h"
#include "workbench/ElementPlacingDefaults.h"
#include "workbench/LabWorkFlow.h"
#include "workbench/MarginWatch.h"
#include "workbench/ReportSources.h"
#include "workbench/ui/ToolWindowPlace.h"
#include "workbench/ui/frmItemProperty.h"
#include "workbench/ui/frmMain.h"

#include <QAction>
#include <QEvent>

namespace qvx {

namespace {

// Sets a part's bit only when everything that part needs is there. With frmInputPassword and
// frmCompBase present but no settings, jpCatalogueEditor stays off; miVariantBaseClick tests just
// that bit and then dereferences all three. A new pointer used under a bit must therefore be added
// to the bit's condition here.
TJoinedParts PartsOf(const TMainWindows& w, bool settings)
{
    TJoinedParts parts = 0;
    auto add = [&parts](bool present, TJoinedPart part) {
        if (present)
            parts |= part;
    };
    add(w.Analysis, jpAnalysis);
    add(w.frmLogError, jpCheckWindow);
    add(w.frmUsedCable, jpUsedCableWindow);
    add(w.frmDomainList, jpDomainListWindow);
    add(w.frmInputPassword && w.frmCompBase && settings, jpCatalogueEditor);
    add(w.frmOptions, jpOptionsWindow);
    add(w.LogicalModel && w.frmNetModel && w.frmLoadVariant && w.frmUserName, jpLabWork);
    add(w.frmTaskDescript, jpDocuments);
    add(w.frmSplash, jpAboutBox);
    add(w.frmLogCalc, jpCalculator);
    add(w.frmCalcReport, jpFinalReport);
    add(bool(w.DomainMembers), jpDomainMembers);
    return parts;
}

// Calls back at a mouse release or key release on the watched widget.
class TReleaseWatch final : public QObject {
public:
    // The watched object does not own this one. Qt drops an event filter when the filter object is
    // destroyed, so freeing FSheetWatch is enough to end the callbacks.
    TReleaseWatch(QObject* watched, std::function<void()> onRelease) : FOnRelease(std::move(onRelease))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter sees the event before the widget's own handler does, so the callback must not
        // count on the release having been handled yet.
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease)
            FOnRelease();
        // The base answers false, which lets the event go on to the widget; true would swallow the
        // click or key.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FOnRelease;
};

// Runs twice in a join's life: with the real mask at the end of the constructor and with 0 in
// Leave(). A rule naming a command the main window lacks is passed over.
void EnableCommands(const TfrmMain& main, TJoinedParts parts)
{
    for (const TCommandNeeds& command : JoinedCommands())
        if (QAction* a = main.Command(command.Command))
            a->setEnabled(CommandEnabled(command, parts));
}

}  // namespace

// The mask is taken from FWindows, since the parameter has been moved from by then. This relies on
// FWindows being declared before FParts in the class, because members are initialised in that
// order. FConnections must exist before ConnectCommands(), which uses it as the context of each
// connection.
TWorkbenchJoin::TWorkbenchJoin(TfrmMain& main, TMainWindows windows)
    : FMain(&main),
      FWindows(std::move(windows)),
      FParts(PartsOf(FWindows, main.Settings() != nullptr)),
      FConnections(std::make_unique<QObject>())
{
    FMain->SetJoined(this);
    JoinCatalogue();
    JoinAnalysis();
    JoinLabWork();
    JoinCalculator();
    // The function given to the controller holds this, so Leave() replaces it with an empty one.
    if (FWindows.DomainMembers)
        FMain->Controller().SetShowSignal([this](TFlowchart& figure) { miShowSignalClick(figure); });
    ConnectCommands();
    EnableCommands(*FMain, FParts);
}

TWorkbenchJoin::~TWorkbenchJoin()
{
    Leave();
}

void TWorkbenchJoin::Leave()
{
    // A null FMain means the join is already undone, which makes a second call, such as the
    // destructor's after the main window's, do nothing.
    if (!FMain)
        return;
    TfrmMain& main = *FMain;
    // Deleting the context object disconnects the commands at once, so no handler can start while
    // the parts below are taken away.
    FConnections.reset();
    FLabWorkFlow.reset();
    // Goes before FMarginWatch, because its callback dereferences that pointer without a test.
    FSheetWatch.reset();
    // FMarginWatch exists exactly when JoinMargin() got past its test for the analysis, so it also
    // tells whether a hint function may have been set. That function holds the analysis pointer
    // and has to go with the join.
    if (FMarginWatch) {
        if (TSurface* sheet = main.DrawingDesktop1().Parent())
            sheet->OnHintAt = nullptr;
        FMarginWatch.reset();
        main.ShowMarginText({}, false);
    }
    TWorkbenchController& controller = main.Controller();
    controller.SetShowSignal({});
    // The controller holds a plain pointer to the hooks, so it is cleared before FHooks frees
    // them.
    controller.SetAnalysis(nullptr);
    FHooks.reset();
    // Windows that leave no longer report to the main window.
    if (FWindows.frmUsedCable)
        FWindows.frmUsedCable->OnVisibilityChanged = nullptr;
    if (FWindows.frmDomainList)
        FWindows.frmDomainList->OnVisibilityChanged = nullptr;
    if (FWindows.frmLogCalc) {
        FWindows.frmLogCalc->OnHidden = nullptr;
        main.removeDockWidget(FWindows.frmLogCalc);
    }
    if (FWindows.dmComponents) {
        if (FWindows.frmCompBase)
            FWindows.frmCompBase->SetDataModule(nullptr);
        if (FWindows.frmItemProperty)
            FWindows.frmItemProperty->SetDataModule(nullptr);
    }
    if (FWindows.PlacingDefaults)
        FWindows.PlacingDefaults->SetLogicalModel(nullptr);
    // Applies the command rules as if no part had joined.
    EnableCommands(main, 0);
    // The windows' callbacks are gone by now and can no longer move the marks, so they are cleared
    // by hand.
    for (const char* mark : {"mnuUsedCable", "mnuDomainList", "mnuCalculations"})
        main.Command(mark)->setChecked(false);
    main.SetJoined(nullptr);
    FMain = nullptr;
}

// ----- joining -----

void TWorkbenchJoin::JoinCatalogue()
{
    if (TdmComponents* dm = FWindows.dmComponents) {
        if (FWindows.frmCompBase)
            FWindows.frmCompBase->SetDataModule(dm);
        if (FWindows.frmItemProperty)
            FWindows.frmItemProperty->SetDataModule(dm);
    }
    if (FWindows.PlacingDefaults && FWindows.LogicalModel)
        FWindows.PlacingDefaults->SetLogicalModel(FWindows.LogicalModel);
}

void TWorkbenchJoin::JoinAnalysis()
{
    // FHooks owns the hooks and the controller only borrows them. Without an analysis the
    // controller is left as it was.
    if (FWindows.Analysis) {
        FHooks = std::make_unique<TAnalysisHooks>(*FWindows.Analysis);
        FMain->Controller().SetAnalysis(FHooks.get());
    }
    // The marks follow the windows, also when a close box hides one.
    auto follow = [this](const char* name, TToolWindow* window) {
        // The mark is first set from the window's present state, as the callback tells only of
        // later changes; a missing window gives an unchecked mark. setChecked() does not emit
        // triggered, so moving the mark here does not run the command that shows or hides the
        // window.
        QAction* item = FMain->Command(name);
        item->setChecked(window && window->isVisible());
        if (window)
            window->OnVisibilityChanged = [item](bool visible) { item->setChecked(visible); };
    };
    follow("mnuUsedCable", FWindows.frmUsedCable);
    follow("mnuDomainList", FWindows.frmDomainList);
    JoinMargin();
    if (FWindows.Analysis) {
        // The lists show the drawing as it is now.
        FWindows.Analysis->RefreshCableList(false);
        FWindows.Analysis->DomainListChanged();
    }
}

void TWorkbenchJoin::JoinMargin()
{
    TAnalysisServices* analysis = FWindows.Analysis;
    if (!analysis)
        return;
    TfrmMain* main = FMain;
    TDrawingDesktop& desktop = main->DrawingDesktop1();
    FMarginWatch = std::make_unique<TMarginWatch>(desktop, *analysis);
    // The callback is stored in the watch it reads, so it cannot outlive it. It captures main
    // directly instead of going through FMain, which Leave() clears.
    FMarginWatch->OnChanged = [this, main] {
        main->ShowMarginText(FMarginWatch->Text(), FMarginWatch->Over());
    };
    // The sheet's hints say what the catalogue lacks.
    if (TSurface* sheet = desktop.Parent())
        sheet->OnHintAt = [&desktop, analysis](const TControl* control, int x, int y, const QString& hint) {
            // The catalogue is asked for at each hint, not kept from the time of joining.
            return HintWithCatalogueNotes(desktop, analysis->Catalogue(), control, x, y, hint);
        };
    // The panel is found by object name and type. If either changes, no watch is made and mouse or
    // key releases on the sheet stop refreshing the margin.
    if (auto* panel = main->findChild<TSurfaceWidget*>(QStringLiteral("Panel2")))
        FSheetWatch = std::make_unique<TReleaseWatch>(panel, [this] { FMarginWatch->Invalidate(); });
}

void TWorkbenchJoin::JoinLabWork()
{
    // The bit vouches for LogicalModel, frmNetModel, frmLoadVariant and frmUserName, so these are
    // used below without tests. frmTaskDescript is not part of it and gets its own test; without
    // that window ShowTaskDocument stays unset.
    if (!(FParts & jpLabWork))
        return;
    const TMainWindows& w = FWindows;
    TfrmMain* main = FMain;
    TLabWorkWindows windows;
    // Each callback copies the window pointer it needs, since w and windows are local names that
    // end with this method.
    windows.ShowRegistration = [u = w.frmUserName] { u->ShowModal(); };
    windows.SetRegistrationNames = [u = w.frmUserName](const QString& family, const QString& group) {
        u->SetNames(family, group);
    };
    if (w.frmTaskDescript)
        windows.ShowTaskDocument = [d = w.frmTaskDescript] { ShowDocument(*d, TDocument::Task); };
    windows.ShowVariantDialog = [v = w.frmLoadVariant] { v->ShowModal(); };
    windows.NetModelVisible = [m = w.frmNetModel] { return m->isVisible(); };
    windows.ShowNetModel = [m = w.frmNetModel] { m->ShowModal(); };
    windows.ShowBackToCalc = [main] { main->Command("tbtnBackToCalc")->setVisible(true); };
    windows.HideStartNotice = [main] { main->HideStartNotice(); };
    windows.InvalidateCaption = [main] { main->InvalidateCaption(); };
    windows.CloseOpeningScreen = [main] { main->CloseSplash(); };
    FLabWorkFlow = std::make_unique<TLabWorkFlow>(FMain->Controller(), *w.LogicalModel, std::move(windows));
}

void TWorkbenchJoin::JoinCalculator()
{
    if (TfrmLogCalc* calc = FWindows.frmLogCalc) {
        // Floating over the main window until the student docks it.
        FMain->addDockWidget(Qt::BottomDockWidgetArea, calc);
        // The order matters: a docked window gets its size from the main window's layout, so it is
        // floated before it is resized. It is hidden before OnHidden is set, so this first hiding
        // is not reported.
        calc->setFloating(true);
        calc->resize(388, 172);
        calc->hide();
        QAction* mark = FMain->Command("mnuCalculations");
        calc->OnHidden = [mark] { mark->setChecked(false); };
    }
    // Also covers the case of no calculator, where the mark would otherwise keep whatever state it
    // had.
    FMain->Command("mnuCalculations")->setChecked(false);
}

void TWorkbenchJoin::Connect(const char* command, std::function<void()> handler)
{
    // FConnections is the context object, so the connection ends when it is deleted. The signal is
    // triggered, not toggled: user actions run the handler, while setChecked() elsewhere in this
    // class does not.
    QObject::connect(FMain->Command(command), &QAction::triggered, FConnections.get(), std::move(handler));
}

void TWorkbenchJoin::ConnectCommands()
{
    Connect("tbtnFullCheck", [this] { tbtnFullCheckClick(); });
    Connect("mnuTwoNodeCheck", [this] { tbtnCheckClick(); });
    Connect("mnuUsedCable", [this] { mnuShowUsedCableClick(); });
    Connect("mnuDomainList", [this] { mnuShowDomainListClick(); });
    Connect("miVariantBase", [this] { miVariantBaseClick(); });
    Connect("tbtnOptions", [this] { tbtnOptionsClick(); });
    Connect("mnuFirstNetInfo", [this] { tbtnOptionsClick(); });
    Connect("mnuCalculations", [this] { mnuShowLogCalcClick(); });
    // Shares the handler of mnuCalculations but does not toggle that item's mark, which is why the
    // handler sets the mark itself.
    Connect("tbtnCalcTwoRepeat", [this] { mnuShowLogCalcClick(); });
    Connect("tbtnCalcReport", [this] { tbtnCalcReportClick(); });
    for (const char* about : {"mnuAbout", "tbtnAbout"})
        Connect(about, [this] { mnuAboutClick(); });
    const std::pair<const char*, TDocument> documents[] = {{"tbtnTaskDescript", TDocument::Task},
                                                           {"tbtnCalcDescript", TDocument::Calc},
                                                           {"tbtnPhysCalc", TDocument::PhysCalc},
                                                           {"tbtnHelp", TDocument::Guide},
                                                           {"mnuHelp", TDocument::Guide}};
    // The init-capture copies the value into the handler. The array is gone once this method
    // returns, and a structured binding cannot be captured by plain name before C++20.
    for (const auto& [name, document] : documents)
        Connect(name, [this, document = document] {
            if (FWindows.frmTaskDescript)
                ShowDocument(*FWindows.frmTaskDescript, document);
        });

    // Turns a TLabWorkFlow method into a command handler. The flow is looked up at each click, not
    // when connecting, so the command does nothing if the laboratory work did not join.
    auto flow = [this](void (TLabWorkFlow::*handler)()) {
        return [this, handler] {
            if (FLabWorkFlow)
                (FLabWorkFlow.get()->*handler)();
        };
    };
    for (const char* name : {"mnuNewProject", "tbtnControl", "tbtnNewProject"})
        Connect(name, flow(&TLabWorkFlow::mnuNewProjectClick));
    for (const char* name : {"mnuOpenProject", "tbtnLoadProject"})
        Connect(name, flow(&TLabWorkFlow::tbtnLoadProjectClick));
    for (const char* name : {"mnuSaveProject", "tbtnSaveProject"})
        Connect(name, [this] {
            if (FLabWorkFlow)
                FLabWorkFlow->DoProjectSaved();
        });
    Connect("mnuSaveProjectAs", flow(&TLabWorkFlow::mnuSaveProjectAsClick));
    Connect("tbtnBackToCalc", flow(&TLabWorkFlow::tbtnBackToCalcClick));
}

// ----- commands -----

void TWorkbenchJoin::tbtnFullCheckClick()
{
    if (!FWindows.Analysis || !FWindows.frmLogError)
        return;
    const TFullCheckResult result = FWindows.Analysis->FullCheck();
    // A passed check ends with a message alone; the result window is filled and opened only for a
    // failed one.
    if (!result.Failed) {
        UiServices().messageBox(TAnalysisServices::FullCheckMessage());
        return;
    }
    FWindows.frmLogError->SetLines(result.Lines);
    FWindows.frmLogError->ShowModal();
}

void TWorkbenchJoin::tbtnCheckClick()
{
    if (FWindows.Analysis)
        UiServices().messageBox(TAnalysisServices::TwoNodeMessage(FWindows.Analysis->TwoNodeCheck()));
}

void TWorkbenchJoin::mnuShowUsedCableClick()
{
    // The item has toggled its own mark by now.
    if (FWindows.frmUsedCable) {
        // The window is placed before it is shown. The last argument tells the tool windows apart:
        // 0 here, 1 for the domain list, 2 for the calculator.
        PlaceToolWindow(*FWindows.frmUsedCable, FMain->SheetView(), 0);
        FWindows.frmUsedCable->setVisible(FMain->Command("mnuUsedCable")->isChecked());
    }
}

void TWorkbenchJoin::mnuShowDomainListClick()
{
    if (FWindows.frmDomainList) {
        PlaceToolWindow(*FWindows.frmDomainList, FMain->SheetView(), 1);
        FWindows.frmDomainList->setVisible(FMain->Command("mnuDomainList")->isChecked());
    }
}

void TWorkbenchJoin::miVariantBaseClick()
{
    if (!(FParts & jpCatalogueEditor))
        return;
    TWorkbenchController& controller = FMain->Controller();
    const TDrawingDesktop& desktop = controller.Desktop();
    // The drawing's present size goes in with the request, and a size chosen there comes back
    // through the callback to the controller.
    qvx::OpenCatalogueEditor(*FWindows.frmInputPassword, *FWindows.frmCompBase, *FMain->Settings(),
                             QSize(desktop.ScrWidth(), desktop.ScrHeight()),
                             [&controller](QSize size) { controller.ApplyWorkArea(size); });
}

void TWorkbenchJoin::tbtnOptionsClick()
{
    if (FWindows.frmOptions)
        qvx::EditElementOptions(*FWindows.frmOptions, ElementOptions());
}

bool TWorkbenchJoin::ShowItemProperties()
{
    // The qvx:: prefix is needed: inside the class the plain name finds this method, which hides
    // the free function. A missing dialog gives false, the same as a cancelled one.
    const bool done =
        FWindows.frmItemProperty && qvx::ShowItemProperties(*FWindows.frmItemProperty, FMain->Controller());
    // A hub's new model reaches the analysis through its hint only.
    if (done && FMarginWatch)
        FMarginWatch->Invalidate();
    return done;
}

void TWorkbenchJoin::mnuShowLogCalcClick()
{
    TfrmLogCalc* calc = FWindows.frmLogCalc;
    if (!calc)
        return;
    // Decided by the window and not by the mark, because tbtnCalcTwoRepeat leaves the mark
    // untouched. With the calculator hidden, isVisible() is false, so show is true: the mark goes
    // on and the window opens. The next trigger of either command reverses both.
    const bool show = !calc->isVisible();
    FMain->Command("mnuCalculations")->setChecked(show);
    // A docked calculator has its place from the main window's layout; only a floating one is
    // moved.
    if (calc->isFloating())
        PlaceToolWindow(*calc, FMain->SheetView(), 2);
    calc->setVisible(show);
    if (show)
        calc->raise();
}

void TWorkbenchJoin::tbtnCalcReportClick()
{
    if (!FWindows.frmCalcReport)
        return;
    const TWorkbenchController& controller = FMain->Controller();
    TReportInputs inputs;
    inputs.Session = &controller.Session();
    inputs.Desktop = &controller.Desktop();
    inputs.Logical = FWindows.LogicalModel;
    // Absent parts are passed on as null, and CalcLines stays as initialised when there is no
    // calculator, so the report can be asked for with only some parts joined.
    inputs.Cables = FWindows.Analysis ? &FWindows.Analysis->CableList() : nullptr;
    inputs.Catalogue = FWindows.dmComponents;
    if (FWindows.frmLogCalc)
        inputs.CalcLines = FWindows.frmLogCalc->Log().Lines();
    // Handed over empty to ReportSources; being a local, it stays alive until the report call has
    // returned.
    std::optional<TEquipmentCatalogue> equipment;
    FWindows.frmCalcReport->tbtnCalcReportClick(controller.Session().LabWorkActive(),
                                                ReportSources(inputs, equipment));
}

void TWorkbenchJoin::mnuAboutClick()
{
    if (FWindows.frmSplash)
        ShowAboutBox(*FWindows.frmSplash);
}

void TWorkbenchJoin::miShowSignalClick(TFlowchart& figure)
{
    if (!FWindows.DomainMembers)
        return;
    // The window's callbacks hold main and not this, since the main window owns signal windows and
    // one may still be open after the join has gone.
    TfrmMain* main = FMain;
    // Windows the user has closed are cleared away before another is added.
    main->FreeHiddenSignalWindows();
    auto window = std::make_unique<TfrmShowSignal>(FWindows.DomainMembers, FWindows.SignalRandom, main);
    window->setWindowTitle(QStringLiteral("Форма сигнала на узле ") + figure.Caption());
    window->SetFigure(&figure);
    window->OnCleanup = [main] { main->FreeHiddenSignalWindows(); };
    // The plain pointer is taken before ownership moves to the main window on the next line;
    // window is null after that.
    TfrmShowSignal* shown = window.get();
    main->AddSignalWindow(std::move(window), &figure);
    if (*FSignalPlace) {
        shown->move(**FSignalPlace);
        shown->setProperty("qvxPlaced", true);
    } else {
        PlaceToolWindow(*shown, main->SheetView(), 1);
    }
    // The place outlives the join: a window moved after the join has gone
    // (at the end of the run) must not write into it.
    shown->OnMoved = [place = FSignalPlace](QPoint at) { *place = at; };
    shown->show();
}

}  // namespace qvx
