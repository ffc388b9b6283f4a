/*
 * Turns the drawing desktop's events into tool changes, new figures, questions to the user and
 * calls to the analysis. Attach installs callbacks that hold this object's address and the
 * destructor clears them, so the desktop has to outlive the controller. A placing press runs
 * through several handlers in turn: the key state is stored, the figure is made for the tool that
 * is down, and then the tool is released unless Shift was held. Edits are bracketed by tokens, one
 * for the undo step and one for the analysis, and each bracket ends when its token is released.
 * Calls to the analysis do nothing while no hooks are set.
 */
#include "workbench/WorkbenchController.h"

#include "catalogue/AdminSettings.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "logical/LogicalModel.h"
#include "platform/Surface.h"
#include "platform/UiServices.h"

#include <QCoreApplication>
#include <algorithm>

namespace qvx {

TWorkbenchController::TWorkbenchController(TDrawingDesktop& desktop,
                                           std::shared_ptr<IPlacingDefaults> defaults)
    : FDesktop(desktop),
      FHistory(std::make_unique<TDrawingHistory>(desktop)),
      FPlacingDefaults(std::move(defaults))
{
    // Placing a computer dereferences the defaults unchecked, so a null argument is replaced here.
    if (!FPlacingDefaults)
        FPlacingDefaults = std::make_shared<TCreationPlacingDefaults>();
    Attach();
    // Matches FDownTool, which starts as Design.
    FDesktop.SetCreateMode(TDrawingDesktop::kDesignMode);
    // Undone items may be new objects: nothing may keep the old ones.
    FHistory->OnRestored = [this](const std::vector<TDrawingDesktop::TReplacedFigure>& replaced) {
        // The remembered item goes first because it may point to a replaced figure; then the
        // windows follow, and last the lists are rebuilt from the restored drawing.
        FContextItem = {};
        FollowReplacedFigures(replaced);
        RebuildDomainList();
        RefreshCableList(false);
    };
}

// Tells the window which figures an undo or redo exchanged. If A became C and B went, the map
// holds A to C and B to null; without a map handler, A and B are both reported as deleted, so
// their windows close.
void TWorkbenchController::FollowReplacedFigures(
    const std::vector<TDrawingDesktop::TReplacedFigure>& replaced)
{
    if (replaced.empty())
        return;
    std::unordered_map<const TFlowchart*, TFlowchart*> map;
    for (const TDrawingDesktop::TReplacedFigure& r : replaced)
        map.emplace(r.Before, r.After);
    if (FFiguresReplaced) {
        FFiguresReplaced(map);
    } else if (FItemDeleted) {
        // The const_cast only wraps the former address as an item; it is there to be compared, not
        // to be read through.
        for (const TDrawingDesktop::TReplacedFigure& r : replaced)
            FItemDeleted(TDrawingItem(const_cast<TFlowchart*>(r.Before)));
    }
}

TWorkbenchController::~TWorkbenchController()
{
    // The sheet and the desktop live on, and a callback left in place would call into a destroyed
    // controller.
    WatchGestures(false);
    FDesktop.OnMouseDown = nullptr;
    FDesktop.OnCreateFigure = nullptr;
    FDesktop.OnAfterCreateFigure = nullptr;
    FDesktop.OnAfterCreateLink = nullptr;
    FDesktop.OnChangeFigureProp = nullptr;
    FDesktop.OnBeforeDeleteLink = nullptr;
    FDesktop.OnAfterDeleteFigure = nullptr;
    FDesktop.OnDeleteFigure = nullptr;
    FDesktop.OnShowCtrlMenu = nullptr;
    FDesktop.OnDesignError = nullptr;
}

void TWorkbenchController::WatchGestures(bool on)
{
    // A desktop without a sheet has no gestures to watch; Attach asks only once, from the
    // constructor.
    TSurface* sheet = FDesktop.Parent();
    if (!sheet)
        return;
    if (!on) {
        sheet->OnGestureBegin = nullptr;
        sheet->OnGestureEnd = nullptr;
        return;
    }
    // The token kept in FGesture makes everything between press and release one undo step. The
    // name is taken at the start because placing a figure can switch the desktop back to design
    // mode before the gesture ends.
    sheet->OnGestureBegin = [this](TControl* target) { FGesture = BeginStep(GestureStepName(target)); };
    sheet->OnGestureEnd = [this] { FGesture.reset(); };
}

QString TWorkbenchController::GestureStepName(const TControl* target) const
{
    // The mode is tested before the target: with NewLink down, a press on a figure starts a link
    // and must not be called a move.
    if (FDesktop.CreateMode() == TDrawingDesktop::kPlacingMode)
        return IsDown(TPlacingTool::NewLink) ? step::Link() : step::Place();
    if (dynamic_cast<const TFlowchart*>(target))
        return step::Move();
    // A link's line or one of its handles; a press on the bare sheet changes nothing.
    return step::ReshapeLink();
}

void TWorkbenchController::mnuUndoClick()
{
    // Held until the method returns, so the list rebuilds that OnRestored asks for fall within one
    // user action.
    const std::shared_ptr<void> action = BeginUserAction();
    FHistory->Undo();
}

void TWorkbenchController::mnuRedoClick()
{
    const std::shared_ptr<void> action = BeginUserAction();
    FHistory->Redo();
}

void TWorkbenchController::Attach()
{
    WatchGestures(true);
    FDesktop.OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        DrawingDesktop1MouseDown(button, shift, x, y);
    };
    FDesktop.OnCreateFigure = [this](TDrawingDesktop&, int x, int y) { DrawingDesktop1CreateFigure(x, y); };
    FDesktop.OnAfterCreateFigure = [this](TDrawingItem sender) { DrawingDesktop1AfterCreateFigure(sender); };
    // The error number is passed by reference: the verdict of the analysis goes back to the
    // desktop through it.
    FDesktop.OnAfterCreateLink = [this](TFlowline& sender, TFlowchart* a, TFlowchart* b,
                                        TLinkError& errorNo) {
        DrawingDesktop1AfterCreateLink(sender, a, b, errorNo);
    };
    FDesktop.OnChangeFigureProp = [this](TDrawingItem sender) { DrawingDesktop1ChangeFigureProp(sender); };
    FDesktop.OnBeforeDeleteLink = [this](TFlowline& sender, TFlowchart* a, TFlowchart* b) {
        DrawingDesktop1BeforeDeleteLink(sender, a, b);
    };
    FDesktop.OnAfterDeleteFigure = [this](TDrawingItem sender) { DrawingDesktop1AfterDeleteFigure(sender); };
    FDesktop.OnDeleteFigure = [this](TDrawingDesktop&, bool& confirm, std::uint16_t count) {
        DrawingDesktop1DeleteFigure(confirm, count);
    };
    FDesktop.OnShowCtrlMenu = [this](TDrawingItem sender, int x, int y, bool isMulti) {
        DrawingDesktop1ShowCtrlMenu(sender, x, y, isMulti);
    };
    FDesktop.OnDesignError = [this](TDrawingItem sender, TLinkError code, const QString& descript) {
        DrawingDesktop1DesignError(sender, code, descript);
    };
}

// ----- placing tools -----

void TWorkbenchController::tbtnDesignClick(TPlacingTool Sender)
{
    // Read before the reset, which would lose it. From Design, a click on NewHub puts NewHub down
    // and turns to placing; a second click leaves no tool down while the mode stays placing.
    const bool wasDown = IsDown(Sender);
    FDownTool.reset();
    if (!wasDown)
        FDownTool = Sender;
    FDesktop.SetCreateMode(Sender == TPlacingTool::Design ? TDrawingDesktop::kDesignMode
                                                          : TDrawingDesktop::kPlacingMode);
    if (FToolsChanged)
        FToolsChanged();
}

void TWorkbenchController::ApplyWorkArea(QSize size)
{
    // Room the sheet keeps beyond the page frame's edges.
    constexpr int kSheetMargin = 20;
    // The clamp has to come before the casts below: a negative side or one above 65535 would wrap
    // in 16 bits.
    const int width = ClampWorkAreaSide(size.width());
    const int height = ClampWorkAreaSide(size.height());
    FDesktop.SetScrWidth(std::uint16_t(width));
    FDesktop.SetScrHeight(std::uint16_t(height));
    // With a clamped width of 1000, a sheet 900 wide grows to 1020, while one 1500 wide stays as
    // it is.
    if (TSurface* sheet = FDesktop.Parent())
        sheet->SetSize(std::max(sheet->Width(), width + kSheetMargin),
                       std::max(sheet->Height(), height + kSheetMargin));
}

// ----- the desktop's events -----

void TWorkbenchController::DrawingDesktop1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers Shift, int, int)
{
    // Kept because the creation events that follow carry no key state.
    FLastClickShift = Shift;
}

void TWorkbenchController::DrawingDesktop1CreateFigure(int X, int Y)
{
    if (FHideStartNotice)
        FHideStartNotice();
    // In design mode the press still removes the start notice but creates nothing.
    if (FDesktop.CreateMode() != TDrawingDesktop::kPlacingMode)
        return;

    if (IsDown(TPlacingTool::NewLink)) {
        // The desktop owns the link from its construction on.
        auto* link = new TFlowline(FDesktop, TFlowline::Pull);
        // The link gets its defaults after construction, and neither the press position nor a hint
        // is needed here.
        FLinkDefaults.ApplyTo(*link);
        return;
    }

    // Placed, valued and hinted before the desktop announces it.
    const auto place = [this, X, Y](TFlowchart& figure) {
        figure.SetParent(FDesktop.Parent());
        // Centres the figure on the press: one of 40 by 30 pressed at (100, 80) gets its corner at
        // (80, 65).
        figure.SetBounds(X - figure.Width() / 2, Y - figure.Height() / 2, figure.Width(), figure.Height());
        RenewHint(&figure, nullptr);
    };
    if (IsDown(TPlacingTool::NewComputer)) {
        // The traffic values are set before place, which renews the hint, so the hint is asked for
        // on a computer that already has them. The defaults are asked anew for each computer.
        FDesktop.CreateFigure<TComputer>([this, &place](TComputer& computer) {
            computer.Traffic = FPlacingDefaults->DefComputerTraffic();
            computer.MinTraffic = FPlacingDefaults->OptionMinTraffic();
            place(computer);
        });
    } else if (IsDown(TPlacingTool::NewHub)) {
        FDesktop.CreateFigure<THub>(place);
    } else if (IsDown(TPlacingTool::NewSwitch)) {
        FDesktop.CreateFigure<TSwitch>(place);
    }
}

void TWorkbenchController::DrawingDesktop1AfterCreateFigure(TDrawingItem Sender)
{
    // Figures read from a project were not placed by hand: they must neither change the tool nor
    // be announced one by one.
    if (FSession.LoadingProject())
        return;
    // Shift held at the press places several in a row.
    if (!(FLastClickShift & Qt::ShiftModifier))
        tbtnDesignClick(TPlacingTool::Design);
    if (FAnalysis)
        FAnalysis->ItemCreated(Sender);
}

void TWorkbenchController::DrawingDesktop1AfterCreateLink(TFlowline& Sender, TFlowchart* GateA,
                                                          TFlowchart* GateB, TLinkError& ErrorNo)
{
    // Without an analysis, ErrorNo keeps the value the desktop passed in.
    if (FAnalysis)
        ErrorNo = FAnalysis->AdmitLink(Sender, GateA, GateB, true);
}

void TWorkbenchController::DrawingDesktop1ChangeFigureProp(TDrawingItem Sender)
{
    // Cables and hints are renewed here for links only; a changed figure needs neither from this
    // handler.
    if (!Sender.IsLink())
        return;
    RefreshCableList(false);
    // A link with a free end joins no two devices yet, so no hint is renewed.
    if (Sender.Link->GateA && Sender.Link->GateB) {
        RenewHint(Sender.Link->GateA, nullptr);
        RenewHint(Sender.Link->GateB, nullptr);
    }
}

void TWorkbenchController::DrawingDesktop1BeforeDeleteLink(TFlowline& Sender, TFlowchart* GateA,
                                                           TFlowchart* GateB)
{
    // The link is still live while this event runs; it no longer counts.
    if (FAnalysis)
        FAnalysis->RefreshCableList(false, &Sender);
    // The hooks get the link to leave out, which the shorter RefreshCableList wrapper cannot pass.
    // A null gate is skipped by RenewHint.
    RenewHint(GateA, &Sender);
    RenewHint(GateB, &Sender);
}

void TWorkbenchController::DrawingDesktop1AfterDeleteFigure(TDrawingItem Sender)
{
    // Only the deleted item is forgotten; a context item that is still on the sheet stays.
    if (FContextItem == Sender)
        FContextItem = {};
    RebuildDomainList();
    if (FItemDeleted)
        FItemDeleted(Sender);
}

void TWorkbenchController::DrawingDesktop1DeleteFigure(bool& ConfirmDelete, std::uint16_t SelCount)
{
    // Forgotten whatever the answer, so after a No the context item is empty too.
    FContextItem = {};
    const MsgButton answer = ShowMessage(
        QStringLiteral("Удаление"),
        QStringLiteral("Вы хотите удалить ") + QString::number(SelCount) + QStringLiteral(" фигур[у,ы]?"),
        MsgIcon::Question, mbYes | mbNo);
    // Any answer but Yes keeps the figures.
    ConfirmDelete = answer == mbYes;
    RefreshCableList(false);
}

void TWorkbenchController::DrawingDesktop1ShowCtrlMenu(TDrawingItem Sender, int X, int Y, bool IsMulti)
{
    // Stored before the menu opens, so that its commands can ask ContextItem for their target.
    FContextItem = Sender;
    if (FShowContextMenu)
        FShowContextMenu(Sender, X, Y, IsMulti);
}

void TWorkbenchController::DrawingDesktop1DesignError(TDrawingItem, TLinkError Code, const QString& Descript)
{
    // A replaced cable is a notice: the link stays.
    if (ReplacesCable(Code))
        ShowMessage(QStringLiteral("Уведомление"), Descript, MsgIcon::Warning, mbOK);
    else
        ShowMessage(QStringLiteral("Ошибка"), Descript, MsgIcon::Error, mbOK);
}

TLinkError TWorkbenchController::AdmitLink(TFlowline& link, TFlowchart* gateA, TFlowchart* gateB, bool fresh)
{
    return FAnalysis ? FAnalysis->AdmitLink(link, gateA, gateB, fresh) : TLinkError::None;
}

void TWorkbenchController::RefreshCableList(bool keepRows)
{
    if (FAnalysis)
        FAnalysis->RefreshCableList(keepRows, nullptr);
}

void TWorkbenchController::RebuildDomainList()
{
    if (FAnalysis)
        FAnalysis->RebuildDomainList();
}

void TWorkbenchController::RenewHint(TFlowchart* figure, const TFlowline* except)
{
    // Both checks sit here so that callers may pass a link's gates as they are, null included.
    if (figure && FAnalysis)
        FAnalysis->UpdateDeviceHint(*figure, except);
}

// ----- keys and closing -----

void TWorkbenchController::FormKeyDown(int Key, Qt::KeyboardModifiers)
{
    // While a placing tool is in use, the Delete key is ignored.
    if (Key == Qt::Key_Delete && FDesktop.CreateMode() == TDrawingDesktop::kDesignMode)
        DeleteSelected();
}

void TWorkbenchController::DeleteSelected()
{
    // Declared before the action token and so released after it: the analysis action ends while
    // the undo step is still open.
    const std::shared_ptr<void> edit = BeginStep(step::Delete());
    // N figures fire N deletion events: the analysis follows once, at the end.
    const std::shared_ptr<void> action = BeginUserAction();
    FDesktop.DeleteSelected();
}

bool TWorkbenchController::ProjectModified() const
{
    // With no logical model set, the drawing alone decides.
    return FDesktop.Modified() || (FLogicalModel && FLogicalModel->Modified());
}

// Yes gives the result of the save, so a failed or cancelled save also keeps the project; No drops
// the changes; Cancel or any other answer keeps the project.
bool TWorkbenchController::CheckOldProject()
{
    if (!ProjectModified())
        return true;
    const MsgButton answer = ShowMessage(QCoreApplication::applicationName(),
                                         QStringLiteral("Проект ") + FSession.ProjectFileName() +
                                             QStringLiteral(" был изменен. Сохранить его?"),
                                         MsgIcon::Question, mbYes | mbNo | mbCancel);
    switch (answer) {
        case mbYes:
            // Nothing can save yet while no project file is wired in: the project stays.
            return FSaveProject ? FSaveProject() : false;
        case mbNo:
            return true;
        default:
            return false;
    }
}

void TWorkbenchController::tbtnShowTrafficClick()
{
    TFlowchart* selected = nullptr;
    // Both counts must be 1, so a figure selected together with something else is turned down. The
    // loop then finds it by its own flag.
    if (FDesktop.SelectedCount() == 1 && FDesktop.SelectedFigureCount() == 1)
        for (TFlowchart* figure : FDesktop.Figures())
            if (figure->Selected()) {
                selected = figure;
                break;
            }
    // A switch gets the same warning as a wrong selection, and the context item is left unchanged.
    if (!selected || dynamic_cast<TSwitch*>(selected)) {
        ShowMessage(QCoreApplication::applicationName(),
                    QStringLiteral("Для отображения траффика надо выбрать один компьютер или один хаб!"),
                    MsgIcon::Warning);
        return;
    }
    FContextItem = selected;
    // As "Сигнал" of the context menu: only a computer or a hub has a signal.
    if (FShowSignal && (dynamic_cast<TComputer*>(selected) || dynamic_cast<THub*>(selected)))
        FShowSignal(*selected);
}

void TWorkbenchController::FormCloseQuery(bool& CanClose)
{
    // Overwrites whatever the caller put in CanClose; false keeps the window open.
    CanClose = CheckOldProject();
}

}  // namespace qvx
