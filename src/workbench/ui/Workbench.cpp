#include "workbench/ui/Workbench.h"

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
#include "platform/DataFolders.h"
#include "report/ui/frmCalcReport.h"
#include "workbench/AnalysisWiring.h"
#include "workbench/ElementPlacingDefaults.h"
#include "workbench/StartupClock.h"
#include "workbench/ui/WorkbenchJoin.h"
#include "workbench/ui/frmItemProperty.h"
#include "workbench/ui/frmMain.h"

#include <QDir>

namespace qvx {

namespace {

// Where the data of this run comes from, for the about box.
QString DataFolderText(const TDataFolder& catalogue, const TDataFolder& documents, bool catalogueWritable)
{
    QString text = QStringLiteral("Каталог: %1 (%2%3)")
                       .arg(QDir::toNativeSeparators(catalogue.path),
                            DataFolderSourceText(TDataKind::Catalogue, catalogue.source),
                            catalogueWritable ? QString() : QStringLiteral(", только чтение"));
    text += QStringLiteral("\nДокументы: %1 (%2)")
                .arg(QDir::toNativeSeparators(documents.path),
                     DataFolderSourceText(TDataKind::Documents, documents.source));
    return text;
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

// The main window comes first: the catalogue does not exist while it is
// built. Then the properties dialog, the catalogue editor, the catalogue (and
// the analysis over it), the options window, the logical model and its
// window, the variant dialog, the document viewer, the registration dialog,
// the check-result, used-cable, password and domain-list windows, the final
// report, the round-trip calculator and the about box; then they join.
TWorkbench::TWorkbench()
{
    TMainSetup setup = TMainSetup::Program();
    const std::shared_ptr<const TAdminSettings> settings = setup.Settings;
    // New computers take their traffic from the logical model once it exists.
    auto placingDefaults = std::make_shared<TElementPlacingDefaults>();
    setup.PlacingDefaults = placingDefaults;
    frmMain = std::make_unique<TfrmMain>(std::move(setup));
    TfrmMain* main = frmMain.get();
    frmItemProperty = std::make_unique<TfrmItemProperty>(main);
    frmCompBase = std::make_unique<TfrmCompBase>(main);
    // The catalogue opens its six tables (creating missing ones) where it was
    // found: named by the user or the lab, beside the program, or installed.
    const TDataFolder catalogueFolder = FindDataFolder(TDataKind::Catalogue);
    dmComponents = std::make_unique<TdmComponents>(QString(), catalogueFolder.path);
    FAnalysis = std::make_unique<TAnalysisServices>(main->DrawingDesktop1(), *dmComponents);
    frmOptions = std::make_unique<TfrmOptions>(*dmComponents, ElementOptions(), main);

    FLogicalModel = std::make_unique<TLogicalModel>();
    FLogicalModel->TaskTable = &dmComponents->tblTask;
    TLabSession& session = main->Controller().Session();
    TNetModelSetup netModelSetup;
    netModelSetup.ShowAbout = [this] {
        if (FJoin)
            FJoin->mnuAboutClick();
    };
    // The document viewer is made after the logical window and reached through it.
    netModelSetup.ShowDocument = [this](const QString& suffix, const QString& fileName) {
        if (frmTaskDescript)
            frmTaskDescript->ShowDocument(suffix, fileName);
    };
    netModelSetup.ProjectFileName = [&session] { return session.ProjectFileName(); };
    // The logical check lists its findings in the shared check-result window.
    netModelSetup.ShowCheckLines = [this](const QStringList& lines) {
        if (frmLogError)
            ShowLogicalCheckLines(*frmLogError, lines);
    };
    frmNetModel = std::make_unique<TfrmNetModel>(*FLogicalModel, std::move(netModelSetup), main);
    frmLoadVariant = std::make_unique<TfrmLoadVariant>(dmComponents->dsTask, main);
    frmTaskDescript = std::make_unique<TfrmTaskDescript>(main);
    frmUserName = std::make_unique<TfrmUserName>(session, main);
    frmLogError = std::make_unique<TfrmLogError>(main);
    frmUsedCable = std::make_unique<TfrmUsedCable>(FAnalysis->CableList(), main);
    frmInputPassword = std::make_unique<TfrmInputPassword>(main);
    frmChangePassword = std::make_unique<TfrmChangePassword>(main);
    frmDomainList = std::make_unique<TfrmDomainList>(FAnalysis->DomainTreeModel(), main);
    frmCompBase->SetPasswordChange(frmChangePassword.get(), settings.get());
    frmCalcReport = std::make_unique<TfrmCalcReport>(main);
    frmLogCalc = std::make_unique<TfrmLogCalc>(main->DrawingDesktop1(), main);
    frmSplash = std::make_unique<TfrmSplash>();
    frmSplash->SetDataFolderText(
        DataFolderText(catalogueFolder, FindDataFolder(TDataKind::Documents), !dmComponents->ReadOnly()));

    TMainWindows windows;
    windows.dmComponents = dmComponents.get();
    windows.frmItemProperty = frmItemProperty.get();
    windows.frmCompBase = frmCompBase.get();
    windows.frmOptions = frmOptions.get();
    windows.frmInputPassword = frmInputPassword.get();
    windows.frmChangePassword = frmChangePassword.get();
    windows.LogicalModel = FLogicalModel.get();
    windows.PlacingDefaults = placingDefaults.get();
    windows.frmNetModel = frmNetModel.get();
    windows.frmLoadVariant = frmLoadVariant.get();
    windows.frmTaskDescript = frmTaskDescript.get();
    windows.frmUserName = frmUserName.get();
    windows.frmSplash = frmSplash.get();
    windows.Analysis = FAnalysis.get();
    windows.frmLogError = frmLogError.get();
    windows.frmUsedCable = frmUsedCable.get();
    windows.frmDomainList = frmDomainList.get();
    windows.frmLogCalc = frmLogCalc.get();
    windows.frmCalcReport = frmCalcReport.get();
    // The signal view follows the domains of the analysis.
    windows.DomainMembers = std::make_shared<TAnalysisDomainMembers>(*FAnalysis);
    FJoin = std::make_unique<TWorkbenchJoin>(*main, std::move(windows));
}

// Members go in reverse order: the join, then the windows last made first.
TWorkbench::~TWorkbench() = default;

}  // namespace qvx
