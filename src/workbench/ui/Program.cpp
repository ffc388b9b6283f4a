#include "workbench/ui/Program.h"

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
#include "platform/QtTranslations.h"
#include "platform/TextEscape.h"
#include "platform/ui/QtUiServices.h"
#include "report/ui/frmCalcReport.h"
#include "workbench/AnalysisWiring.h"
#include "workbench/ElementPlacingDefaults.h"
#include "workbench/LabWorkFlow.h"
#include "workbench/Recovery.h"
#include "workbench/ui/frmItemProperty.h"
#include "workbench/ui/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

namespace qvx {

namespace {

constexpr const char* kUsage =
    "Usage: quorvex [FILE]\n"
    "Quorvex, a training program for designing small Ethernet LANs.\n"
    "\n"
    "  FILE       a project (.npr) to open, or a logical model (.nnc, .nnm)\n"
    "             to open in the logical design window\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The catalogue is looked up in QUORVEX_BASE, then in the lab-wide setting\n"
    "Lab/BaseFolder of /etc/xdg/Tessaly Software/Quorvex.conf, then in BASE beside\n"
    "the program, then in the installed share/quorvex/BASE; the documents likewise\n"
    "(QUORVEX_DOCS, Lab/DocFolder, beside the program, share/quorvex).\n";

// The file the user named, if any (options were checked before).
QString GivenFile(const QStringList& arguments)
{
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (options && a == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && a.startsWith(u'-'))
            continue;
        return a;
    }
    return {};
}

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

std::optional<int> AnswerProgramOptions(int argc, char** argv)
{
    bool options = true;
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (options && std::strcmp(a, "--") == 0) {
            options = false;
        } else if (options && (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0)) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (options && std::strcmp(a, "--version") == 0) {
            std::printf("quorvex %s\n", QVX_VERSION);
            return 0;
        } else if (options && a[0] == '-' && a[1] != '\0') {
            // Qt's own platform options (-platform, -style ...) are for Qt's parser.
            static const char* const qtOptions[] = {"-platform", "-style",           "-display",
                                                    "-geometry", "-qwindowgeometry", "-platformtheme",
                                                    "-plugin",   "-qwindowtitle"};
            bool known = false;
            for (const char* q : qtOptions)
                if (std::strcmp(a, q) == 0)
                    known = true;
            if (!known) {
                std::fprintf(stderr, "quorvex: unknown option %s (see quorvex --help)\n",
                             EscapeUnprintableUtf8(QByteArrayView(a)).toUtf8().constData());
                return 2;
            }
            ++i;  // its value
        } else if (++files > 1) {
            std::fprintf(stderr, "quorvex: only one file can be opened at a time\n");
            return 2;
        }
    }
    return std::nullopt;
}

int RunProgram(QApplication& app, std::function<void(TfrmMain&)> whenShown)
{
    QApplication::setApplicationName(QStringLiteral("Quorvex"));
    // Message-box buttons and Qt's own dialogs speak the program's language.
    InstallQtTranslations(app);
    SetUiServices(std::make_shared<TQtUiServices>());
    // The program ends with the main window, not with the last window: the
    // opening screen and tool windows may still be up.
    QApplication::setQuitOnLastWindowClosed(false);

    // The windows and the data module, created in this order and kept for the
    // whole run. The main window comes first: the catalogue does not exist
    // while it is built. Each entry joins in its place once its window exists:
    //   1  TfrmMain
    //   2  TfrmFirstData
    //   3  TfrmItemProperty
    //   4  TfrmCompBase
    //   5  TdmComponents
    //   6  TfrmOptions
    //   7  TfrmNetModel
    //   8  TfrmLoadVariant
    //   9  TfrmTaskDescript
    //  10  TfrmCalcReport
    //  11  TfrmLogError
    //  12  TfrmLogCalc
    //  13  TfrmUserName
    //  14  TfrmUsedCable
    //  15  TfrmInputPassword
    //  16  TfrmChangePassword
    //  17  TfrmDomainList
    //  18  TqrReportA
    //  19  TfrmSplash
    TMainSetup setup = TMainSetup::Program();
    const std::shared_ptr<const TAdminSettings> settings = setup.Settings;
    // New computers take their traffic from the logical model once it exists.
    auto placingDefaults = std::make_shared<TElementPlacingDefaults>();
    setup.PlacingDefaults = placingDefaults;
    auto frmMain = std::make_unique<TfrmMain>(std::move(setup));
    auto frmItemProperty = std::make_unique<TfrmItemProperty>(frmMain.get());
    auto frmCompBase = std::make_unique<TfrmCompBase>(frmMain.get());
    // The catalogue opens its six tables (creating missing ones) where it was
    // found: named by the user or the lab, beside the program, or installed.
    const TDataFolder catalogueFolder = FindDataFolder(TDataKind::Catalogue);
    auto dmComponents = std::make_unique<TdmComponents>(QString(), catalogueFolder.path);
    frmItemProperty->SetDataModule(dmComponents.get());
    frmCompBase->SetDataModule(dmComponents.get());
    // The analysis of the drawing, whose lists the tool windows show.
    auto analysis = std::make_unique<TAnalysisServices>(frmMain->DrawingDesktop1(), *dmComponents);
    auto frmOptions = std::make_unique<TfrmOptions>(*dmComponents, ElementOptions(), frmMain.get());

    // The logical model lives beside its window for the whole run.
    auto logicalModel = std::make_unique<TLogicalModel>();
    logicalModel->TaskTable = &dmComponents->tblTask;
    placingDefaults->SetLogicalModel(logicalModel.get());
    TLabSession& session = frmMain->Controller().Session();
    std::unique_ptr<TfrmTaskDescript> frmTaskDescript;  // made after the logical window, reached through it
    TNetModelSetup netModelSetup;
    netModelSetup.ShowAbout = [&frmMain] { frmMain->mnuAboutClick(); };
    netModelSetup.ShowDocument = [&frmTaskDescript](const QString& suffix, const QString& fileName) {
        if (frmTaskDescript)
            frmTaskDescript->ShowDocument(suffix, fileName);
    };
    netModelSetup.ProjectFileName = [&session] { return session.ProjectFileName(); };
    // The logical check lists its findings in the shared check-result window.
    netModelSetup.ShowCheckLines = frmMain->LogicalCheckLines();
    auto frmNetModel = std::make_unique<TfrmNetModel>(*logicalModel, std::move(netModelSetup), frmMain.get());
    auto frmLoadVariant = std::make_unique<TfrmLoadVariant>(dmComponents->dsTask, frmMain.get());
    frmTaskDescript = std::make_unique<TfrmTaskDescript>(frmMain.get());
    auto frmUserName = std::make_unique<TfrmUserName>(session, frmMain.get());
    auto frmLogError = std::make_unique<TfrmLogError>(frmMain.get());
    auto frmUsedCable = std::make_unique<TfrmUsedCable>(analysis->CableList(), frmMain.get());
    auto frmInputPassword = std::make_unique<TfrmInputPassword>(frmMain.get());
    auto frmChangePassword = std::make_unique<TfrmChangePassword>(frmMain.get());
    auto frmDomainList = std::make_unique<TfrmDomainList>(analysis->DomainTreeModel(), frmMain.get());
    frmCompBase->SetPasswordChange(frmChangePassword.get(), settings.get());
    // 10th and 12th: the final report and the round-trip calculator.
    auto frmCalcReport = std::make_unique<TfrmCalcReport>(frmMain.get());
    auto frmLogCalc = std::make_unique<TfrmLogCalc>(frmMain->DrawingDesktop1(), frmMain.get());
    frmMain->JoinCalcWindows(frmLogCalc.get(), frmCalcReport.get());
    frmMain->SetReportModels(logicalModel.get(), &analysis->CableList());
    // The program's own splash instance, the about box (hidden until asked for).
    auto frmSplash = std::make_unique<TfrmSplash>();
    frmSplash->SetDataFolderText(DataFolderText(catalogueFolder, FindDataFolder(TDataKind::Documents),
                                                FolderWritable(catalogueFolder.path)));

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
    // The signal view follows the domains of the analysis.
    frmMain->SetDomainMembers(std::make_shared<TAnalysisDomainMembers>(*analysis), {});

    QObject::connect(frmMain.get(), &TfrmMain::Closed, &app, &QApplication::quit);
    frmMain->show();
    // A file given on the command line (a double click in the file manager)
    // opens once the window is up, as the open command would open it.
    if (whenShown)
        QTimer::singleShot(0, frmMain.get(), [&frmMain, &whenShown] { whenShown(*frmMain); });
    else
        QTimer::singleShot(0, frmMain.get(), [&frmMain, given = GivenFile(QCoreApplication::arguments())] {
            TLabWorkFlow* flow = frmMain->LabWorkFlow();
            if (!flow)
                return;
            // Work a crash left unsaved is offered first; from now on this
            // run's unsaved work is kept recoverable too.
            flow->StartRecovery(TRecoveryWriter::DefaultFolder());
            if (!given.isEmpty())
                flow->OpenGivenFile(given);
        });
    const int code = app.exec();

    // Freed in reverse order of creation.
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
    return code;
}

}  // namespace qvx
