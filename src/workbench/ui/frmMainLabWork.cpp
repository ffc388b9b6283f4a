// The main window's commands of the laboratory work: the work itself, the
// project file, the documents and the about box. The flows are
// TLabWorkFlow's; the window only connects its controls and enables them
// once the windows they show have joined.

#include "labwork/ui/frmLoadVariant.h"
#include "labwork/ui/frmSplash.h"
#include "labwork/ui/frmTaskDescript.h"
#include "labwork/ui/frmUserName.h"
#include "logical/ui/frmNetModel.h"
#include "workbench/LabWorkFlow.h"
#include "workbench/ui/frmMain.h"

#include <QAction>
#include <QLabel>

namespace qvx {

void TfrmMain::ConnectLabWorkCommands()
{
    // Turns a TLabWorkFlow method into a slot. The slot looks up FLabWorkFlow when it is
    // triggered, not when it is connected, so the connections made once here stay valid while
    // JoinLabWork drops or replaces the flow. With no flow the click does nothing.
    auto flow = [this](void (TLabWorkFlow::*handler)()) {
        return [this, handler] {
            if (FLabWorkFlow)
                (FLabWorkFlow.get()->*handler)();
        };
    };
    for (QAction* a : {mnuNewProject, tbtnControl, tbtnNewProject})
        connect(a, &QAction::triggered, this, flow(&TLabWorkFlow::mnuNewProjectClick));
    for (QAction* a : {mnuOpenProject, tbtnLoadProject})
        connect(a, &QAction::triggered, this, flow(&TLabWorkFlow::tbtnLoadProjectClick));
    for (QAction* a : {mnuSaveProject, tbtnSaveProject})
        connect(a, &QAction::triggered, this, [this] {
            if (FLabWorkFlow)
                FLabWorkFlow->DoProjectSaved();
        });
    connect(mnuSaveProjectAs, &QAction::triggered, this, flow(&TLabWorkFlow::mnuSaveProjectAsClick));
    connect(tbtnBackToCalc, &QAction::triggered, this, flow(&TLabWorkFlow::tbtnBackToCalcClick));
    // The document commands go to the window's own methods because they need only the document
    // window, not a flow.
    connect(tbtnTaskDescript, &QAction::triggered, this, &TfrmMain::tbtnTaskDescriptClick);
    connect(tbtnCalcDescript, &QAction::triggered, this, &TfrmMain::tbtnCalcDescriptClick);
    connect(tbtnPhysCalc, &QAction::triggered, this, &TfrmMain::tbtnPhysCalcClick);
    for (QAction* a : {tbtnHelp, mnuHelp})
        connect(a, &QAction::triggered, this, &TfrmMain::tbtnHelpClick);
    for (QAction* a : {mnuAbout, tbtnAbout})
        connect(a, &QAction::triggered, this, &TfrmMain::mnuAboutClick);
}

void TfrmMain::JoinLabWork()
{
    // The old flow goes first, since its callbacks hold pointers to the windows it was built with.
    // If a needed window is absent, FLabWorkFlow stays null.
    FLabWorkFlow.reset();
    const TMainWindows& w = FWindows;
    // All four are required; the task document window is optional.
    if (w.LogicalModel && w.frmNetModel && w.frmLoadVariant && w.frmUserName) {
        TLabWorkWindows windows;
        // The callbacks copy the window pointers as they are now, so a change in FWindows reaches
        // the flow only through another call of this method.
        windows.ShowRegistration = [u = w.frmUserName] { u->ShowModal(); };
        windows.SetRegistrationNames = [u = w.frmUserName](const QString& family, const QString& group) {
            u->SetNames(family, group);
        };
        // Without the document window ShowTaskDocument stays empty.
        if (w.frmTaskDescript)
            windows.ShowTaskDocument = [d = w.frmTaskDescript] { ShowDocument(*d, TDocument::Task); };
        windows.ShowVariantDialog = [v = w.frmLoadVariant] { v->ShowModal(); };
        windows.NetModelVisible = [m = w.frmNetModel] { return m->isVisible(); };
        windows.ShowNetModel = [m = w.frmNetModel] { m->ShowModal(); };
        windows.ShowBackToCalc = [this] { tbtnBackToCalc->setVisible(true); };
        windows.HideStartNotice = [this] {
            if (!lblYellowNotify->isHidden())
                lblYellowNotify->hide();
        };
        windows.InvalidateCaption = [this] { InvalidateCaption(); };
        // The flow gets references to the controller and the logical model, so both must outlive
        // it.
        FLabWorkFlow = std::make_unique<TLabWorkFlow>(*FController, *w.LogicalModel, std::move(windows));
    }
    // Three groups are enabled separately. With only frmTaskDescript present, for example, the
    // document commands work while the project commands stay disabled.
    const bool flow = FLabWorkFlow != nullptr;
    for (QAction* a : {mnuNewProject, tbtnControl, tbtnNewProject, mnuOpenProject, tbtnLoadProject,
                       mnuSaveProject, tbtnSaveProject, mnuSaveProjectAs, tbtnBackToCalc})
        a->setEnabled(flow);
    for (QAction* a : {tbtnTaskDescript, tbtnCalcDescript, tbtnPhysCalc, tbtnHelp, mnuHelp})
        a->setEnabled(w.frmTaskDescript != nullptr);
    for (QAction* a : {mnuAbout, tbtnAbout})
        a->setEnabled(w.frmSplash != nullptr);
}

void TfrmMain::mnuAboutClick()
{
    // The window is looked up at the click, so the check holds even if FWindows has changed since
    // the commands were enabled.
    if (FWindows.frmSplash)
        ShowAboutBox(*FWindows.frmSplash);
}

// This handler and the three after it open the same window and differ only in the TDocument value
// they pass.
void TfrmMain::tbtnTaskDescriptClick()
{
    if (FWindows.frmTaskDescript)
        ShowDocument(*FWindows.frmTaskDescript, TDocument::Task);
}

void TfrmMain::tbtnCalcDescriptClick()
{
    if (FWindows.frmTaskDescript)
        ShowDocument(*FWindows.frmTaskDescript, TDocument::Calc);
}

void TfrmMain::tbtnPhysCalcClick()
{
    if (FWindows.frmTaskDescript)
        ShowDocument(*FWindows.frmTaskDescript, TDocument::PhysCalc);
}

// Serves both the help button and the help menu item; the guide is one more document of that
// window.
void TfrmMain::tbtnHelpClick()
{
    if (FWindows.frmTaskDescript)
        ShowDocument(*FWindows.frmTaskDescript, TDocument::Guide);
}

}  // namespace qvx
