#pragma once
// A history of whole states, one step per user action: each state is the
// snapshot its owner wrote (the drawing, the logical model). Undo and redo
// move between them; a new step drops what could be redone. The saved state
// is remembered as a state, so the owner's "modified" is exactly "differs
// from what was saved", however the state got there.
//
// A state is any value with == and a size for the memory bound,
// UndoBytes(state): bytes (TUndoStack), or a value that shares its parts
// with the states around it and counts what it holds of its own.
//
// Memory is bounded: beyond MaxSteps steps or MaxBytes bytes of states the
// oldest steps go (the current state always stays).

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <deque>
#include <optional>

namespace qvx {

// How much history is kept, whichever limit comes first.
struct TUndoLimits {
    int MaxSteps = 100;
    qsizetype MaxBytes = qsizetype(64) * 1024 * 1024;
};

inline qsizetype UndoBytes(const QByteArray& state)
{
    return state.size();
}

template <class TState>
class TUndoStackOf {
public:
    using TLimits = TUndoLimits;

    explicit TUndoStackOf(TLimits limits = {}) : FLimits(limits)
    {
        FLimits.MaxSteps = std::max(FLimits.MaxSteps, 1);
        Reset(TState());
    }

    // Forgets every step; `state` is the current and the saved state.
    void Reset(const TState& state)
    {
        ResetUnsaved(state);
        MarkClean();
    }
    // As Reset, but no state is saved yet: everything counts as modified.
    void ResetUnsaved(const TState& state)
    {
        FStates.assign(1, state);
        FNames.clear();
        FIndex = 0;
        FBytes = UndoBytes(state);
        FClean.reset();
    }

    const TState& Current() const { return FStates[FIndex]; }
    // A step named `name` to `state`, unless it equals the current state.
    // True when one was recorded.
    bool Push(const QString& name, const TState& state)
    {
        if (state == Current())
            return false;
        while (CanRedo()) {
            FBytes -= UndoBytes(FStates.back());
            FStates.pop_back();
            FNames.pop_back();
        }
        FStates.push_back(state);
        FNames.push_back(name);
        FBytes += UndoBytes(state);
        ++FIndex;
        Trim();
        return true;
    }

    bool CanUndo() const { return FIndex > 0; }
    bool CanRedo() const { return FIndex + 1 < FStates.size(); }
    // The name of the step an undo / a redo would take; empty when none.
    QString UndoName() const { return CanUndo() ? FNames[FIndex - 1] : QString(); }
    QString RedoName() const { return CanRedo() ? FNames[FIndex] : QString(); }
    // Moves one step back / forward and answers the state to show.
    const TState& Undo()
    {
        if (CanUndo())
            --FIndex;
        return Current();
    }
    const TState& Redo()
    {
        if (CanRedo())
            ++FIndex;
        return Current();
    }

    // The current state is the saved one.
    void MarkClean() { FClean = Current(); }
    bool IsClean() const { return FClean && *FClean == Current(); }

    // Steps that can be undone or redone, and the bytes of the states kept.
    int StepCount() const { return int(FStates.size()) - 1; }
    qsizetype Bytes() const { return FBytes; }
    const TLimits& Limits() const { return FLimits; }
    // New limits; what no longer fits goes at once.
    void SetLimits(TLimits limits)
    {
        FLimits = limits;
        FLimits.MaxSteps = std::max(FLimits.MaxSteps, 1);
        Trim();
    }

private:
    void Trim()
    {
        while (FIndex > 0 && (StepCount() > FLimits.MaxSteps || FBytes > FLimits.MaxBytes)) {
            FBytes -= UndoBytes(FStates.front());
            FStates.pop_front();
            FNames.pop_front();
            --FIndex;
        }
    }

    TLimits FLimits;
    // States, oldest first; FNames[i] leads from FStates[i] to FStates[i + 1].
    std::deque<TState> FStates;
    std::deque<QString> FNames;
    std::size_t FIndex = 0;
    qsizetype FBytes = 0;
    std::optional<TState> FClean;
};

// States kept as bytes.
using TUndoStack = TUndoStackOf<QByteArray>;

}  // namespace qvx
