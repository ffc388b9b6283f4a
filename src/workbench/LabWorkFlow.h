#pragma once
// The laboratory work and its project file as the main window runs them:
// a new work (registration, task text, variant, the logical design), going
// back to the logical design, opening, saving and saving a copy. The flows
// ask the user only through the UI services; the windows they show are
// reached through TLabWorkWindows, so tests run them with live windows or
// with none.

#include "platform/UiServices.h"

#include <QString>
#include <functional>
#include <memory>

namespace qvx {

class TLogicalModel;
class TRecoveryWriter;
class TWorkbenchController;
struct TRecoveryEntry;

// What the flows show and change outside the model; an unset one is skipped.
struct TLabWorkWindows {
    // The registration dialog, modally; the session has the names when it closes.
    std::function<void()> ShowRegistration;
    // The names an opened project brings, put into the registration edits.
    std::function<void(const QString& family, const QString& group)> SetRegistrationNames;
    // The task text in the document viewer, modally.
    std::function<void()> ShowTaskDocument;
    // The variant dialog over the task table, modally.
    std::function<void()> ShowVariantDialog;
    // The logical design window.
    std::function<bool()> NetModelVisible;
    std::function<void()> ShowNetModel;
    // "Вернуться к рассчетам" appears.
    std::function<void()> ShowBackToCalc;
    // The start notice goes.
    std::function<void()> HideStartNotice;
    std::function<void()> InvalidateCaption;
    // The opening screen goes before a question at start-up: it stays on top
    // of every window and would hide the question.
    std::function<void()> CloseOpeningScreen;
};

class TLabWorkFlow {
public:
    // Plugs the save into the controller's close question.
    TLabWorkFlow(TWorkbenchController& controller, TLogicalModel& model, TLabWorkWindows windows);
    ~TLabWorkFlow();
    TLabWorkFlow(const TLabWorkFlow&) = delete;
    TLabWorkFlow& operator=(const TLabWorkFlow&) = delete;

    TLogicalModel& Model() const { return FModel; }

    // "Лабораторная работа".
    void mnuNewProjectClick();
    // "Вернуться к рассчетам": the logical design as it was left.
    void tbtnBackToCalcClick();
    // "Открыть работу".
    void tbtnLoadProjectClick();
    // A file named on the command line: a project as "Открыть работу" opens it
    // after its dialog (the same question first, the same errors), a logical
    // model file (.NNC, .NNM) into the logical design window.
    void OpenGivenFile(const QString& name);
    // "Сохранить работу": to the project's file, or to one the student picks;
    // false when cancelled or when the file could not be written.
    bool DoProjectSaved();
    // "Сохранить копию".
    void mnuSaveProjectAsClick();

    // ----- recovery -----
    // Offers what programs that are no longer running left in `folder`
    // (a damaged one is reported and set aside), then keeps this run's
    // unsaved work recoverable there until a save or a clean exit.
    void StartRecovery(const QString& folder);
    TRecoveryWriter* Recovery() const { return FRecovery.get(); }

    // The file dialogs as the flows ask them.
    static FileDialogRequest SaveDialog1(const QString& fileName);
    static FileDialogRequest OpenDialog1(const QString& fileName);

private:
    // Steps 3 on of "Открыть работу": the drawing cleared, the file read.
    void LoadProject(const QString& fileName);
    // Writes name; reports a failure. True when written.
    bool WriteProjectFile(const QString& name);
    void ShowError(const QString& text) const;
    void RebuildLists();
    void ForgetHistoryAfterFailedRead();
    void OfferRecovery(const QString& folder);
    bool RecoveryReadable(const TRecoveryEntry& entry) const;
    void RestoreRecovery(const TRecoveryEntry& entry);
    // The recovery file follows the project's modified state.
    void UpdateRecovery();

    TWorkbenchController& FController;
    TLogicalModel& FModel;
    TLabWorkWindows FWindows;
    std::unique_ptr<TRecoveryWriter> FRecovery;
};

}  // namespace qvx
