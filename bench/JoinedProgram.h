#pragma once
// The program as its start-up builds it, for the benchmarks that time what a
// user meets: the main window, then the windows and the data module in the
// start-up order, each joined to the main window as the program joins it,
// over a catalogue in a folder of the caller's choosing. Freed in reverse
// order. The opening screen's wait goes to the clock given.

#include "analysis/AnalysisServices.h"
#include "analysis/ui/frmDomainList.h"
#include "analysis/ui/frmLogCalc.h"
#include "analysis/ui/frmLogError.h"
#include "analysis/ui/frmUsedCable.h"
#include "catalogue/AdminSettings.h"
#include "catalogue/DmComponents.h"
#include "catalogue/ElementOptions.h"
#include "catalogue/ui/frmChangePassword.h"
#include "catalogue/ui/frmCompBase.h"
#include "catalogue/ui/frmInputPassword.h"
#include "catalogue/ui/frmOptions.h"
#include "labwork/ui/frmLoadVariant.h"
#include "labwork/ui/frmSplash.h"
#include "labwork/ui/frmTaskDescript.h"
#include "labwork/ui/frmUserName.h"
#include "logical/LogicalModel.h"
#include "logical/ui/frmNetModel.h"
#include "report/ui/frmCalcReport.h"
#include "workbench/AnalysisWiring.h"
#include "workbench/ElementPlacingDefaults.h"
#include "workbench/ui/frmItemProperty.h"
#include "workbench/ui/frmMain.h"

#include <memory>

namespace qvx::bench {

struct TJoinedProgram {
    std::shared_ptr<TElementPlacingDefaults> placingDefaults = std::make_shared<TElementPlacingDefaults>();
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TfrmItemProperty> frmItemProperty;
    std::unique_ptr<TfrmCompBase> frmCompBase;
    std::unique_ptr<TdmComponents> dmComponents;
    std::unique_ptr<TAnalysisServices> analysis;
    std::unique_ptr<TfrmOptions> frmOptions;
    std::unique_ptr<TLogicalModel> logicalModel;
    std::unique_ptr<TfrmTaskDescript> frmTaskDescript;
    std::unique_ptr<TfrmNetModel> frmNetModel;
    std::unique_ptr<TfrmLoadVariant> frmLoadVariant;
    std::unique_ptr<TfrmUserName> frmUserName;
    std::unique_ptr<TfrmLogError> frmLogError;
    std::unique_ptr<TfrmUsedCable> frmUsedCable;
    std::unique_ptr<TfrmInputPassword> frmInputPassword;
    std::unique_ptr<TfrmChangePassword> frmChangePassword;
    std::unique_ptr<TfrmDomainList> frmDomainList;
    std::unique_ptr<TfrmCalcReport> frmCalcReport;
    std::unique_ptr<TfrmLogCalc> frmLogCalc;
    std::unique_ptr<TfrmSplash> frmSplash;

    // programFolder holds BASE and the documents.
    TJoinedProgram(const QString& programFolder, std::shared_ptr<IStartupClock> clock)
    {
        TMainSetup setup = TMainSetup::Program();
        setup.Clock = std::move(clock);
        setup.PlacingDefaults = placingDefaults;
        const std::shared_ptr<const TAdminSettings> settings = setup.Settings;
        frmMain = std::make_unique<TfrmMain>(std::move(setup));
        frmItemProperty = std::make_unique<TfrmItemProperty>(frmMain.get());
        frmCompBase = std::make_unique<TfrmCompBase>(frmMain.get());
        dmComponents =
            std::make_unique<TdmComponents>(programFolder, programFolder + QStringLiteral("/BASE"));
        frmItemProperty->SetDataModule(dmComponents.get());
        frmCompBase->SetDataModule(dmComponents.get());
        analysis = std::make_unique<TAnalysisServices>(frmMain->DrawingDesktop1(), *dmComponents);
        frmOptions = std::make_unique<TfrmOptions>(*dmComponents, ElementOptions(), frmMain.get());
        logicalModel = std::make_unique<TLogicalModel>();
        logicalModel->TaskTable = &dmComponents->tblTask;
        placingDefaults->SetLogicalModel(logicalModel.get());
        TLabSession& session = frmMain->Controller().Session();
        TNetModelSetup netModelSetup;
        netModelSetup.ShowAbout = [this] { frmMain->mnuAboutClick(); };
        netModelSetup.ShowDocument = [this](const QString& suffix, const QString& fileName) {
            if (frmTaskDescript)
                frmTaskDescript->ShowDocument(suffix, fileName);
        };
        netModelSetup.ProjectFileName = [&session] { return session.ProjectFileName(); };
        netModelSetup.ShowCheckLines = frmMain->LogicalCheckLines();
        frmNetModel = std::make_unique<TfrmNetModel>(*logicalModel, std::move(netModelSetup), frmMain.get());
        frmLoadVariant = std::make_unique<TfrmLoadVariant>(dmComponents->dsTask, frmMain.get());
        frmTaskDescript = std::make_unique<TfrmTaskDescript>(frmMain.get());
        frmTaskDescript->SetProgramFolder(programFolder);
        frmUserName = std::make_unique<TfrmUserName>(session, frmMain.get());
        frmLogError = std::make_unique<TfrmLogError>(frmMain.get());
        frmUsedCable = std::make_unique<TfrmUsedCable>(analysis->CableList(), frmMain.get());
        frmInputPassword = std::make_unique<TfrmInputPassword>(frmMain.get());
        frmChangePassword = std::make_unique<TfrmChangePassword>(frmMain.get());
        frmDomainList = std::make_unique<TfrmDomainList>(analysis->DomainTreeModel(), frmMain.get());
        frmCompBase->SetPasswordChange(frmChangePassword.get(), settings.get());
        frmCalcReport = std::make_unique<TfrmCalcReport>(frmMain.get());
        frmLogCalc = std::make_unique<TfrmLogCalc>(frmMain->DrawingDesktop1(), frmMain.get());
        frmMain->JoinCalcWindows(frmLogCalc.get(), frmCalcReport.get());
        frmMain->SetReportModels(logicalModel.get(), &analysis->CableList());
        frmSplash = std::make_unique<TfrmSplash>();

        TMainWindows windows;
        windows.dmComponents = dmComponents.get();
        windows.frmItemProperty = frmItemProperty.get();
        windows.frmCompBase = frmCompBase.get();
        windows.frmOptions = frmOptions.get();
        windows.frmInputPassword = frmInputPassword.get();
        windows.frmChangePassword = frmChangePassword.get();
        windows.LogicalModel = logicalModel.get();
        windows.frmNetModel = frmNetModel.get();
        windows.frmLoadVariant = frmLoadVariant.get();
        windows.frmTaskDescript = frmTaskDescript.get();
        windows.frmUserName = frmUserName.get();
        windows.frmSplash = frmSplash.get();
        windows.Analysis = analysis.get();
        windows.frmLogError = frmLogError.get();
        windows.frmUsedCable = frmUsedCable.get();
        windows.frmDomainList = frmDomainList.get();
        frmMain->JoinWindows(windows);
        frmMain->SetDomainMembers(std::make_shared<TAnalysisDomainMembers>(*analysis), {});
    }

    ~TJoinedProgram()
    {
        frmMain->SetDomainMembers({}, {});
        frmMain->JoinWindows({});
        frmSplash.reset();
        frmMain->JoinCalcWindows(nullptr, nullptr);
        frmLogCalc.reset();
        frmCalcReport.reset();
        frmDomainList.reset();
        frmChangePassword.reset();
        frmInputPassword.reset();
        frmUsedCable.reset();
        frmLogError.reset();
        frmUserName.reset();
        frmTaskDescript.reset();
        frmLoadVariant.reset();
        frmNetModel.reset();
        placingDefaults->SetLogicalModel(nullptr);
        logicalModel.reset();
        frmOptions.reset();
        analysis.reset();
        frmCompBase->SetDataModule(nullptr);
        frmItemProperty->SetDataModule(nullptr);
        dmComponents.reset();
        frmCompBase.reset();
        frmItemProperty.reset();
        frmMain.reset();
    }
    TJoinedProgram(const TJoinedProgram&) = delete;
    TJoinedProgram& operator=(const TJoinedProgram&) = delete;
};

}  // namespace qvx::bench
