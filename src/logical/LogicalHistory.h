#pragma once
// Undo and redo of the logical design, a history of its own: each change of
// the model (a tree edit, a node's text, a payload or worksheet value, a read
// model) is one step, a snapshot through the logical block writer; undoing
// reads the snapshot back through the block reader. The model's Modified
// follows the history from the state it had when the history last synced.

#include "platform/UndoStack.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace qvx {

class TLogicalModel;

class TLogicalHistory {
public:
    // Records every change the model reports from now on (its OnChanged).
    explicit TLogicalHistory(TLogicalModel& model, TUndoLimits limits = {});
    ~TLogicalHistory();
    TLogicalHistory(const TLogicalHistory&) = delete;
    TLogicalHistory& operator=(const TLogicalHistory&) = delete;

    // The model's stored form: the logical block.
    static QByteArray Snapshot(const TLogicalModel& model);

    // Before the window shows: an unmodified model (saved, opened, a new
    // work) starts a new history from the saved state; a model changed
    // outside the window starts one from an unsaved state; otherwise the
    // steps of earlier openings stay.
    void Sync();

    bool CanUndo() const { return FStack.CanUndo(); }
    bool CanRedo() const { return FStack.CanRedo(); }
    bool Undo();
    bool Redo();
    const TUndoStack& Stack() const { return FStack; }

    // The window's project name for a root that names none.
    std::function<QString()> ProjectFileName;
    // Availability of undo and redo may have changed.
    std::function<void()> OnChanged;

private:
    void Record();
    void Show(const QByteArray& state);

    TLogicalModel& FModel;
    TUndoStack FStack;
    bool FRestoring = false;
};

}  // namespace qvx
