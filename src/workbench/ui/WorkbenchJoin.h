#pragma once
// Joins the windows and modules made after the main window (in the start-up
// order) to it: their commands connected and enabled as CommandRules says, the
// analysis plugged into the controller, the tool windows' check marks
// following them, the calculator docked, the laboratory work's flow made.
// Going, the join undoes all of it; it goes before any window it joined.

#include "workbench/CommandRules.h"

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace qvx {

class IDomainMembers;
class ISignalRandom;
class TAnalysisHooks;
class TAnalysisServices;
class TElementPlacingDefaults;
class TFlowchart;
class TLabWorkFlow;
class TLogicalModel;
class TMarginWatch;
class TdmComponents;
class TfrmCalcReport;
class TfrmChangePassword;
class TfrmCompBase;
class TfrmDomainList;
class TfrmInputPassword;
class TfrmItemProperty;
class TfrmLoadVariant;
class TfrmLogCalc;
class TfrmLogError;
class TfrmMain;
class TfrmNetModel;
class TfrmOptions;
class TfrmSplash;
class TfrmTaskDescript;
class TfrmUsedCable;
class TfrmUserName;

// What joins; an absent part leaves its commands off.
struct TMainWindows {
    TdmComponents* dmComponents = nullptr;
    TfrmItemProperty* frmItemProperty = nullptr;
    TfrmCompBase* frmCompBase = nullptr;
    TfrmOptions* frmOptions = nullptr;
    TfrmInputPassword* frmInputPassword = nullptr;
    TfrmChangePassword* frmChangePassword = nullptr;
    // The laboratory work: the logical model and the windows of its flow.
    TLogicalModel* LogicalModel = nullptr;
    // New computers take their traffic from the logical model once it joined.
    TElementPlacingDefaults* PlacingDefaults = nullptr;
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
    // The round-trip calculator and the final report.
    TfrmLogCalc* frmLogCalc = nullptr;
    TfrmCalcReport* frmCalcReport = nullptr;
    // What the signal windows read: from now on "Сигнал" and "Показать
    // траффик" open them; null random: each window seeds from the clock.
    std::shared_ptr<const IDomainMembers> DomainMembers;
    std::shared_ptr<ISignalRandom> SignalRandom;
};

class TWorkbenchJoin {
public:
    TWorkbenchJoin(TfrmMain& main, TMainWindows windows);
    ~TWorkbenchJoin();
    TWorkbenchJoin(const TWorkbenchJoin&) = delete;
    TWorkbenchJoin& operator=(const TWorkbenchJoin&) = delete;
    // Undoes the join now (the main window calls it if it goes first).
    void Leave();

    const TMainWindows& Windows() const { return FWindows; }
    TJoinedParts Parts() const { return FParts; }
    // The laboratory work and its project file; null when its windows did not join.
    TLabWorkFlow* LabWorkFlow() const { return FLabWorkFlow.get(); }
    // The joined analysis, for the commands that read or replace the drawing.
    TAnalysisServices* Analysis() const { return FWindows.Analysis; }
    // The margin the status bar shows; null without the analysis.
    TMarginWatch* MarginWatch() const { return FMarginWatch.get(); }

    // ----- the joined windows' commands -----
    // The complex check: the check-result window with its lines, or "Модель корректна.".
    void tbtnFullCheckClick();
    // The delay between the two selected nodes ("Окна", "Задержка между двумя узлами").
    void tbtnCheckClick();
    // "Используются кабели" and "Список доменов": the item's mark shows or hides its window.
    void mnuShowUsedCableClick();
    void mnuShowDomainListClick();
    // "Настройки": the administrator password, then the catalogue editor.
    void miVariantBaseClick();
    // "Начальные параметры", reachable only through the hidden controls.
    void tbtnOptionsClick();
    bool ShowItemProperties();
    // "Вычисления" and tbtnCalcTwoRepeat: the calculator shown or hidden, the
    // check mark following it.
    void mnuShowLogCalcClick();
    // "Отчет": the final report in its preview.
    void tbtnCalcReportClick();
    // "О программе": the about box with its e-mail line.
    void mnuAboutClick();
    // A new signal window watching a computer or hub, shown (not modal).
    void miShowSignalClick(TFlowchart& figure);

private:
    void JoinAnalysis();
    void JoinMargin();
    void JoinCatalogue();
    void JoinLabWork();
    void JoinCalculator();
    void ConnectCommands();
    void Connect(const char* command, std::function<void()> handler);

    TfrmMain* FMain;
    TMainWindows FWindows;
    TJoinedParts FParts = 0;
    std::unique_ptr<TAnalysisHooks> FHooks;
    std::unique_ptr<TLabWorkFlow> FLabWorkFlow;
    std::unique_ptr<TMarginWatch> FMarginWatch;
    // Signal windows come and go: the next opens where the last was left.
    std::optional<QPoint> FSignalPlace;
    // Watches the sheet's widget: a click, a drag or a key may have changed the selection.
    std::unique_ptr<QObject> FSheetWatch;
    // The connections to the main window's commands go with it.
    std::unique_ptr<QObject> FConnections;
};

}  // namespace qvx
