#include "workbench/LabWorkFlow.h"

#include "drawing/DrawingDesktop.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalBlock.h"
#include "logical/LogicalModel.h"
#include "platform/TextEscape.h"
#include "workbench/Recovery.h"
#include "workbench/WorkbenchController.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace qvx {

namespace {

void Run(const std::function<void()>& f)
{
    if (f)
        f();
}

// Files of other systems may carry the extension in small letters.
const QString kProjectPattern = QStringLiteral(" (*.NPR *.npr)");

}  // namespace

TLabWorkFlow::TLabWorkFlow(TWorkbenchController& controller, TLogicalModel& model, TLabWorkWindows windows)
    : FController(controller), FModel(model), FWindows(std::move(windows))
{
    FController.SetSaveProject([this] { return DoProjectSaved(); });
    FController.SetLogicalModel(&FModel);
}

TLabWorkFlow::~TLabWorkFlow()
{
    // A clean exit: the recovery file goes with the writer.
    if (FRecovery)
        FController.History().OnStep = nullptr;
    FRecovery.reset();
    FController.SetLogicalModel(nullptr);
    FController.SetSaveProject({});
}

FileDialogRequest TLabWorkFlow::SaveDialog1(const QString& fileName)
{
    FileDialogRequest request;
    request.caption = QStringLiteral("Сохранить проект");
    request.fileName = fileName;
    request.filter = QStringLiteral("Проект сети") + kProjectPattern;
    request.defaultSuffix = QStringLiteral("NPR");
    return request;
}

FileDialogRequest TLabWorkFlow::OpenDialog1(const QString& fileName)
{
    FileDialogRequest request;
    request.caption = QStringLiteral("Открыть проект");
    request.fileName = fileName;
    request.filter = QStringLiteral("Схема сети") + kProjectPattern;
    request.defaultSuffix = QStringLiteral("NPR");
    return request;
}

void TLabWorkFlow::ShowError(const QString& text) const
{
    ShowMessage(QCoreApplication::applicationName(), text, MsgIcon::Error);
}

void TLabWorkFlow::RebuildLists()
{
    FController.RebuildDomainList();
    FController.RefreshCableList(false);
    // Device hints are not renewed here: a drawing read keeps the hints its
    // file holds, so opening and saving again writes the same bytes.
}

void TLabWorkFlow::ForgetHistoryAfterFailedRead()
{
    // What a failed read left is no file's content, unless nothing is left.
    if (FController.Desktop().ComponentCount() == 0)
        FController.History().Reset();
    else
        FController.History().ResetUnsaved();
}

// ----- the laboratory work -----

void TLabWorkFlow::mnuNewProjectClick()
{
    if (!FController.CheckOldProject())
        return;
    TLabSession& session = FController.Session();
    TDrawingDesktop& desktop = FController.Desktop();
    session.SetProjectSaved(false);
    desktop.SetModified(false);
    {
        // Every deleted item fires its events: the lists follow once, at the end.
        const auto action = FController.BeginUserAction();
        desktop.Clear();
        // The empty drawing of a new work is nothing to save yet.
        FController.History().Reset();
        RebuildLists();
    }
    UpdateRecovery();

    // No cancel from here on: a dialog closed by its window button goes on
    // with the texts and the record as they are.
    Run(FWindows.ShowRegistration);
    session.StartLabWork();
    Run(FWindows.ShowBackToCalc);
    Run(FWindows.ShowTaskDocument);
    Run(FWindows.ShowVariantDialog);
    FModel.LoadTaskVariant(-1);
    FModel.BuildInitialTree(session.StudentFamily());
    // Like the empty drawing, the seeded tree is nothing of the student's yet.
    FModel.SetModified(false);
    if (!FWindows.NetModelVisible || !FWindows.NetModelVisible())
        Run(FWindows.ShowNetModel);
    // The project keeps its name: the first save proposes it.
}

void TLabWorkFlow::tbtnBackToCalcClick()
{
    if (!FController.Session().LabWorkActive())
        return;
    if (!FWindows.NetModelVisible || !FWindows.NetModelVisible())
        Run(FWindows.ShowNetModel);
}

// ----- the project file -----

bool TLabWorkFlow::WriteProjectFile(const QString& name)
{
    const TProjectFileResult result =
        qvx::WriteProjectFile(name, FController.Desktop(), FController.Session(), FModel);
    if (!result.ok)
        ShowError(result.message);
    else
        FController.History().MarkSaved();
    UpdateRecovery();
    return result.ok;
}

bool TLabWorkFlow::DoProjectSaved()
{
    TLabSession& session = FController.Session();
    if (session.ProjectSaved())
        // A file that could not be written is not saved: the caller keeps the drawing.
        return WriteProjectFile(session.ProjectFileName());
    const std::optional<QString> name = UiServices().saveFileName(SaveDialog1(session.ProjectFileName()));
    if (!name)
        return false;
    if (!WriteProjectFile(*name))
        return false;
    session.SetProjectFileName(*name);
    Run(FWindows.InvalidateCaption);
    return true;
}

void TLabWorkFlow::mnuSaveProjectAsClick()
{
    TLabSession& session = FController.Session();
    const std::optional<QString> name = UiServices().saveFileName(SaveDialog1(session.ProjectFileName()));
    if (!name || !WriteProjectFile(*name))
        return;
    session.SetProjectFileName(*name);
    Run(FWindows.InvalidateCaption);
}

void TLabWorkFlow::tbtnLoadProjectClick()
{
    if (!FController.CheckOldProject())
        return;
    const std::optional<QString> name =
        UiServices().openFileName(OpenDialog1(FController.Session().ProjectFileName()));
    if (name)
        LoadProject(*name);
}

void TLabWorkFlow::OpenGivenFile(const QString& name)
{
    // A logical model goes to the logical design window, anything else is a project.
    const QString suffix = QFileInfo(name).suffix().toUpper();
    if (suffix == QLatin1String("NNC") || suffix == QLatin1String("NNM")) {
        const TModelFileResult loaded =
            LoadModelFromFile(FModel, name, FController.Session().ProjectFileName());
        if (!loaded.ok) {
            ShowError(loaded.message);
            return;
        }
        if (!FWindows.NetModelVisible || !FWindows.NetModelVisible())
            Run(FWindows.ShowNetModel);
        return;
    }
    if (!FController.CheckOldProject())
        return;
    LoadProject(name);
}

void TLabWorkFlow::LoadProject(const QString& fileName)
{
    TLabSession& session = FController.Session();
    const std::optional<QString> name = fileName;
    Run(FWindows.HideStartNotice);
    // Clearing and reading fire an event per item: the lists are rebuilt once, at the end.
    const auto action = FController.BeginUserAction();
    TDrawingDesktop& desktop = FController.Desktop();
    desktop.Clear();

    QFile file;
    if (const TProjectFileResult opened = OpenProjectFile(file, *name); !opened.ok) {
        // The drawing is gone already; the lists follow it.
        ForgetHistoryAfterFailedRead();
        RebuildLists();
        ShowError(opened.message);
        return;
    }
    std::optional<TProjectFileResult> failed;
    {
        const TLabSession::TLoadingScope loading(session);
        TBinaryReader reader(file);
        TProjectReader project(reader);
        try {
            project.ReadDrawing(desktop);
            if (project.HasTail()) {
                session.StartLabWork();
                Run(FWindows.ShowBackToCalc);
                const TProjectNames names = project.ReadNames();
                if (FWindows.SetRegistrationNames)
                    FWindows.SetRegistrationNames(names.family, names.group);
                else
                    session.SetStudentNames(names.family, names.group);
                // The student sees the names and may correct them.
                Run(FWindows.ShowRegistration);
                project.ReadLogical(FModel, session.ProjectFileName());
            }
        } catch (const TStreamError& e) {
            failed = ProjectReadError(e);
        }
    }
    file.close();
    if (failed) {
        // What was read stays, but it is no file's content: the project keeps its name.
        ForgetHistoryAfterFailedRead();
        RebuildLists();
        ShowError(failed->message);
        return;
    }
    session.SetProjectFileName(*name);
    session.SetProjectSaved(true);
    Run(FWindows.InvalidateCaption);
    FController.History().Reset();
    FModel.SetModified(false);
    RebuildLists();
    UpdateRecovery();
}

// ----- recovery -----

void TLabWorkFlow::StartRecovery(const QString& folder)
{
    OfferRecovery(folder);
    TLabSession& session = FController.Session();
    FRecovery = std::make_unique<TRecoveryWriter>(
        folder, [this, &session] { return ProjectFileBytes(FController.Desktop(), session, FModel); },
        [&session] {
            TRecoveryFacts facts;
            facts.ProjectFileName = session.ProjectFileName();
            facts.ProjectSaved = session.ProjectSaved();
            facts.Family = session.TypedFamily();
            facts.Group = session.TypedGroup();
            return facts;
        },
        [this] { return FController.ProjectModified(); });
    FController.History().OnStep = [this] { FRecovery->Step(); };
    // Restored work is unsaved work of this run from the start.
    UpdateRecovery();
}

void TLabWorkFlow::UpdateRecovery()
{
    if (FRecovery)
        FRecovery->Update();
}

bool TLabWorkFlow::RecoveryReadable(const TRecoveryEntry& entry) const
{
    if (entry.Facts.ProjectFileName.isEmpty())
        return false;
    // Read whole into a scratch drawing and model first: a damaged file is never opened half.
    TDrawingDesktop scratch;
    TLogicalModel model;
    model.TaskTable = FModel.TaskTable;
    TProjectContents contents;
    return ReadProjectFile(entry.ProjectPath(), scratch, model, contents, entry.Facts.ProjectFileName).ok;
}

void TLabWorkFlow::OfferRecovery(const QString& folder)
{
    const std::vector<TRecoveryEntry> leftovers = TRecoveryWriter::Leftovers(folder);
    if (!leftovers.empty())
        Run(FWindows.CloseOpeningScreen);
    for (const TRecoveryEntry& entry : leftovers) {
        if (!RecoveryReadable(entry)) {
            const QString aside = TRecoveryWriter::SetAside(entry);
            ShowError(QStringLiteral("Файл восстановления работы повреждён и не открыт. Он сохранён как ") +
                      EscapeUnprintable(aside) + QStringLiteral("."));
            continue;
        }
        const MsgButton answer = ShowMessage(QCoreApplication::applicationName(),
                                             RecoveryQuestion(entry.Facts), MsgIcon::Question, mbYes | mbNo);
        if (answer == mbYes) {
            if (!FController.CheckOldProject())
                continue;
            RestoreRecovery(entry);
        }
        TRecoveryWriter::Discard(entry);
    }
}

void TLabWorkFlow::RestoreRecovery(const TRecoveryEntry& entry)
{
    LoadProject(entry.ProjectPath());
    TLabSession& session = FController.Session();
    // The work goes on under its own name, as unsaved as it was.
    session.SetProjectFileName(entry.Facts.ProjectFileName);
    session.SetProjectSaved(entry.Facts.ProjectSaved);
    FController.History().ResetUnsaved();
    FModel.SetModified(true);
    Run(FWindows.InvalidateCaption);
    UpdateRecovery();
}

}  // namespace qvx
