#include "workbench/Program.h"

#include "analysis/AnalysisServices.h"
#include "analysis/frmDomainList.h"
#include "analysis/frmLogError.h"
#include "analysis/frmUsedCable.h"
#include "catalogue/AdminSettings.h"
#include "catalogue/ChangePasswordForm.h"
#include "catalogue/CompBaseForm.h"
#include "catalogue/DmComponents.h"
#include "catalogue/ElementOptions.h"
#include "catalogue/InputPasswordForm.h"
#include "catalogue/OptionsForm.h"
#include "labwork/Splash.h"
#include "platform/QtTranslations.h"
#include "platform/QtUiServices.h"
#include "workbench/ItemProperty.h"
#include "workbench/MainWindow.h"

#include <QApplication>
#include <memory>

namespace qvx {

int RunProgram(QApplication& app)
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
    auto frmMain = std::make_unique<TfrmMain>(std::move(setup));
    auto frmItemProperty = std::make_unique<TfrmItemProperty>(frmMain.get());
    auto frmCompBase = std::make_unique<TfrmCompBase>(frmMain.get());
    // The catalogue opens its six tables (creating missing ones) beside the program.
    auto dmComponents = std::make_unique<TdmComponents>();
    frmItemProperty->SetDataModule(dmComponents.get());
    frmCompBase->SetDataModule(dmComponents.get());
    // The analysis of the drawing, whose lists the tool windows show.
    auto analysis = std::make_unique<TAnalysisServices>(frmMain->DrawingDesktop1(), *dmComponents);
    auto frmOptions = std::make_unique<TfrmOptions>(*dmComponents, ElementOptions(), frmMain.get());
    auto frmLogError = std::make_unique<TfrmLogError>(frmMain.get());
    auto frmUsedCable = std::make_unique<TfrmUsedCable>(analysis->CableList(), frmMain.get());
    auto frmInputPassword = std::make_unique<TfrmInputPassword>(frmMain.get());
    auto frmChangePassword = std::make_unique<TfrmChangePassword>(frmMain.get());
    auto frmDomainList = std::make_unique<TfrmDomainList>(analysis->DomainTreeModel(), frmMain.get());
    frmCompBase->SetPasswordChange(frmChangePassword.get(), settings.get());
    TMainWindows joined{dmComponents.get(), frmItemProperty.get(),  frmCompBase.get(),
                        frmOptions.get(),   frmInputPassword.get(), frmChangePassword.get()};
    joined.Analysis = analysis.get();
    joined.frmLogError = frmLogError.get();
    joined.frmUsedCable = frmUsedCable.get();
    joined.frmDomainList = frmDomainList.get();
    frmMain->JoinWindows(joined);
    // The program's own splash instance, the about box (hidden until asked for).
    auto frmSplash = std::make_unique<TfrmSplash>();

    QObject::connect(frmMain.get(), &TfrmMain::Closed, &app, &QApplication::quit);
    frmMain->show();
    const int code = app.exec();

    // Freed in reverse order of creation.
    frmSplash.reset();
    frmMain->JoinWindows({});
    frmDomainList.reset();
    frmChangePassword.reset();
    frmInputPassword.reset();
    frmUsedCable.reset();
    frmLogError.reset();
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
