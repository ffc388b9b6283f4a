#pragma once
// A history of whole states, one step per user action: each state is the
// snapshot its owner wrote (the drawing, the logical model), kept as bytes.
// Undo and redo move between them; a new step drops what could be redone.
// The saved state is remembered by its bytes, so the owner's "modified"
// is exactly "differs from what was saved", however the state got there.
//
// Memory is bounded: beyond MaxSteps steps or MaxBytes bytes of states the
// oldest steps go (the current state always stays).

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <deque>
#include <optional>

namespace qvx {

// How much history is kept, whichever limit comes first.
struct TUndoLimits {
    int MaxSteps = 100;
    qsizetype MaxBytes = qsizetype(64) * 1024 * 1024;
};

class TUndoStack {
public:
    using TLimits = TUndoLimits;

    explicit TUndoStack(TLimits limits = {});

    // Forgets every step; `state` is the current and the saved state.
    void Reset(const QByteArray& state);
    // As Reset, but no state is saved yet: everything counts as modified.
    void ResetUnsaved(const QByteArray& state);

    const QByteArray& Current() const { return FStates[FIndex]; }
    // A step named `name` to `state`, unless it equals the current state.
    // True when one was recorded.
    bool Push(const QString& name, const QByteArray& state);

    bool CanUndo() const { return FIndex > 0; }
    bool CanRedo() const { return FIndex + 1 < FStates.size(); }
    // The name of the step an undo / a redo would take; empty when none.
    QString UndoName() const;
    QString RedoName() const;
    // Moves one step back / forward and answers the state to show.
    const QByteArray& Undo();
    const QByteArray& Redo();

    // The current state is the saved one.
    void MarkClean() { FClean = Current(); }
    bool IsClean() const { return FClean && *FClean == Current(); }

    // Steps that can be undone or redone, and the bytes of the states kept.
    int StepCount() const { return int(FStates.size()) - 1; }
    qsizetype Bytes() const { return FBytes; }
    const TLimits& Limits() const { return FLimits; }
    // New limits; what no longer fits goes at once.
    void SetLimits(TLimits limits);

private:
    void Trim();

    TLimits FLimits;
    // States, oldest first; FNames[i] leads from FStates[i] to FStates[i + 1].
    std::deque<QByteArray> FStates;
    std::deque<QString> FNames;
    std::size_t FIndex = 0;
    qsizetype FBytes = 0;
    std::optional<QByteArray> FClean;
};

}  // namespace qvx
