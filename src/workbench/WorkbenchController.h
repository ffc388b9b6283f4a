#pragma once
// The main window's rules without its widgets: the handlers of the drawing
// desktop's events (placing, after-creation, property changes, deletions,
// design errors), the group of placing tools, the Delete key and the close
// question. The window lays out controls and forwards to it; tests drive it
// with a desktop alone. It asks the user only through the UI services.
//
// Modules that join later plug in through the Set… extension points below
// (an unset one is skipped), the analysis through IAnalysisHooks.

#include "drawing/DrawingNotice.h"
#include "labwork/LabSession.h"
#include "workbench/AnalysisHooks.h"
#include "workbench/DrawingHistory.h"
#include "workbench/LinkDefaults.h"
#include "workbench/PlacingDefaults.h"

#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qvx {

class TControl;
class TDrawingDesktop;
class TFlowchart;
class TFlowline;
class TLogicalModel;

// The five buttons of the component toolbar, top to bottom.
enum class TPlacingTool { Design, NewLink, NewHub, NewComputer, NewSwitch };

class TWorkbenchController {
public:
    // Handles the desktop's events from now on; null defaults: the values at creation.
    explicit TWorkbenchController(TDrawingDesktop& desktop, std::shared_ptr<IPlacingDefaults> defaults = {});
    // Leaves the desktop's events unhandled again.
    ~TWorkbenchController();
    TWorkbenchController(const TWorkbenchController&) = delete;
    TWorkbenchController& operator=(const TWorkbenchController&) = delete;

    TDrawingDesktop& Desktop() const { return FDesktop; }
    TLabSession& Session() { return FSession; }
    const TLabSession& Session() const { return FSession; }
    TLinkDefaults& LinkDefaults() { return FLinkDefaults; }
    const TLinkDefaults& LinkDefaults() const { return FLinkDefaults; }

    // The work area: the desktop's page frame, the sides clamped, and the sheet
    // the desktop lies on grown to hold it with a margin (it never shrinks:
    // figures beyond a smaller frame stay reachable).
    void ApplyWorkArea(QSize size);

    // ----- placing tools: at most one is down, Design at start -----
    std::optional<TPlacingTool> DownTool() const { return FDownTool; }
    bool IsDown(TPlacingTool tool) const { return FDownTool == tool; }
    // A click on a tool: it goes down unless it was down, every other comes
    // up; the desktop designs for Design and places for any other.
    void tbtnDesignClick(TPlacingTool Sender);

    // ----- the desktop's events -----
    void DrawingDesktop1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void DrawingDesktop1CreateFigure(int X, int Y);
    void DrawingDesktop1AfterCreateFigure(TDrawingItem Sender);
    void DrawingDesktop1AfterCreateLink(TFlowline& Sender, TFlowchart* GateA, TFlowchart* GateB,
                                        TLinkError& ErrorNo);
    void DrawingDesktop1ChangeFigureProp(TDrawingItem Sender);
    void DrawingDesktop1BeforeDeleteLink(TFlowline& Sender, TFlowchart* GateA, TFlowchart* GateB);
    void DrawingDesktop1AfterDeleteFigure(TDrawingItem Sender);
    void DrawingDesktop1DeleteFigure(bool& ConfirmDelete, std::uint16_t SelCount);
    void DrawingDesktop1ShowCtrlMenu(TDrawingItem Sender, int X, int Y, bool IsMulti);
    void DrawingDesktop1DesignError(TDrawingItem Sender, TLinkError Code, const QString& Descript);

    // The figure or link of the last context menu; none at start.
    TDrawingItem ContextItem() const { return FContextItem; }
    void SetContextItem(TDrawingItem item) { FContextItem = item; }
    // Key state of the last press on the desktop.
    Qt::KeyboardModifiers LastClickShift() const { return FLastClickShift; }

    // ----- keys and closing -----
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    // The desktop's DeleteSelected as one user action (the Delete key, the context menu).
    void DeleteSelected();
    // True when the current project may be dropped: unchanged, or the
    // student answered No, or Yes and it was saved.
    bool CheckOldProject();
    // The project is the drawing and the logical design: a change of either counts.
    bool ProjectModified() const;
    void SetLogicalModel(const TLogicalModel* model) { FLogicalModel = model; }
    void FormCloseQuery(bool& CanClose);

    // ----- undo and redo -----
    // Every user action on the drawing is one step of this history: the
    // gestures on the sheet, deletion, the context commands, the properties
    // dialog. Opening, a new work and closing reset it.
    TDrawingHistory& History() { return *FHistory; }
    const TDrawingHistory& History() const { return *FHistory; }
    // Opens a user action named for the edit menu; its step is recorded when
    // the outermost action's token goes.
    [[nodiscard]] std::shared_ptr<void> BeginStep(const QString& name) { return FHistory->Begin(name); }
    // "Отменить" / "Повторить": the drawing as before / after the step, the
    // lists rebuilt once, windows of figures that went closed.
    void mnuUndoClick();
    void mnuRedoClick();

    // ----- extension points of the window -----
    // The tools changed: the window shows DownTool() on its buttons.
    void SetToolsChanged(std::function<void()> f) { FToolsChanged = std::move(f); }
    // A placing click came: the start notice goes.
    void SetHideStartNotice(std::function<void()> f) { FHideStartNotice = std::move(f); }
    // The context menu of an item at a screen point.
    using TShowMenu = std::function<void(TDrawingItem item, int x, int y, bool isMulti)>;
    void SetShowContextMenu(TShowMenu f) { FShowContextMenu = std::move(f); }
    // A figure or link was freed: windows that show it go.
    void SetItemDeleted(std::function<void(TDrawingItem)> f) { FItemDeleted = std::move(f); }
    // Undo or redo replaced figures: each former figure (an address to
    // compare only) with the one made in its place, or none (then it went);
    // figures not named stayed. Unset: as freed items.
    using TFiguresReplaced =
        std::function<void(const std::unordered_map<const TFlowchart*, TFlowchart*>& map)>;
    void SetFiguresReplaced(TFiguresReplaced f) { FFiguresReplaced = std::move(f); }

    // ----- the analysis -----
    // From now on the rules ask `hooks` (not owned); null unplugs the analysis.
    void SetAnalysis(IAnalysisHooks* hooks) { FAnalysis = hooks; }
    // What other rules (the properties dialog) ask of the analysis through
    // the same hooks; unplugged: admitted (0), no hint, no list, no token
    // (every event rebuilds).
    TLinkError AdmitLink(TFlowline& link, TFlowchart* gateA, TFlowchart* gateB, bool fresh);
    void UpdateDeviceHint(TFlowchart* figure, const TFlowline* except) { RenewHint(figure, except); }
    void RefreshCableList(bool keepRows);
    void RebuildDomainList();
    std::shared_ptr<void> BeginUserAction() const
    {
        return FAnalysis ? FAnalysis->BeginUserAction() : nullptr;
    }

    // ----- extension points of the editing commands and the project -----
    // The properties dialog of a figure or link ("Свойства ..."); unset, that item stays disabled.
    using TShowProperties = std::function<void(TDrawingItem item)>;
    void SetShowProperties(TShowProperties f) { FShowProperties = std::move(f); }
    const TShowProperties& ShowProperties() const { return FShowProperties; }
    // The signal window of a computer or hub ("Сигнал"); unset, that item stays disabled.
    using TShowSignal = std::function<void(TFlowchart& figure)>;
    void SetShowSignal(TShowSignal f) { FShowSignal = std::move(f); }
    const TShowSignal& ShowSignal() const { return FShowSignal; }
    // "Показать траффик": the one selected figure, unless a switch, becomes the
    // context item and shows its signal; any other selection is warned about.
    void tbtnShowTrafficClick();
    // Saves the project (asking for a name when it has none); true when saved.
    void SetSaveProject(std::function<bool()> f) { FSaveProject = std::move(f); }

private:
    void Attach();
    void WatchGestures(bool on);
    void FollowReplacedFigures(const std::vector<TDrawingDesktop::TReplacedFigure>& replaced);
    QString GestureStepName(const TControl* target) const;
    void RenewHint(TFlowchart* figure, const TFlowline* except);

    TDrawingDesktop& FDesktop;
    std::unique_ptr<TDrawingHistory> FHistory;
    std::shared_ptr<void> FGesture;  // the step of the gesture under way
    std::shared_ptr<IPlacingDefaults> FPlacingDefaults;
    TLabSession FSession;
    TLinkDefaults FLinkDefaults;
    std::optional<TPlacingTool> FDownTool = TPlacingTool::Design;
    TDrawingItem FContextItem;
    Qt::KeyboardModifiers FLastClickShift;

    std::function<void()> FToolsChanged;
    std::function<void()> FHideStartNotice;
    TShowMenu FShowContextMenu;
    std::function<void(TDrawingItem)> FItemDeleted;
    IAnalysisHooks* FAnalysis = nullptr;
    TFiguresReplaced FFiguresReplaced;
    TShowProperties FShowProperties;
    TShowSignal FShowSignal;
    std::function<bool()> FSaveProject;
    const TLogicalModel* FLogicalModel = nullptr;
};

}  // namespace qvx
