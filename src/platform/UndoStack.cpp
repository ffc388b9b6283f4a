#include "platform/UndoStack.h"

#include <algorithm>

namespace qvx {

TUndoStack::TUndoStack(TLimits limits) : FLimits(limits)
{
    FLimits.MaxSteps = std::max(FLimits.MaxSteps, 1);
    Reset({});
}

void TUndoStack::SetLimits(TLimits limits)
{
    FLimits = limits;
    FLimits.MaxSteps = std::max(FLimits.MaxSteps, 1);
    Trim();
}

void TUndoStack::Reset(const QByteArray& state)
{
    ResetUnsaved(state);
    MarkClean();
}

void TUndoStack::ResetUnsaved(const QByteArray& state)
{
    FStates.assign(1, state);
    FNames.clear();
    FIndex = 0;
    FBytes = state.size();
    FClean.reset();
}

bool TUndoStack::Push(const QString& name, const QByteArray& state)
{
    if (state == Current())
        return false;
    while (CanRedo()) {
        FBytes -= FStates.back().size();
        FStates.pop_back();
        FNames.pop_back();
    }
    FStates.push_back(state);
    FNames.push_back(name);
    FBytes += state.size();
    ++FIndex;
    Trim();
    return true;
}

void TUndoStack::Trim()
{
    while (FIndex > 0 && (StepCount() > FLimits.MaxSteps || FBytes > FLimits.MaxBytes)) {
        FBytes -= FStates.front().size();
        FStates.pop_front();
        FNames.pop_front();
        --FIndex;
    }
}

QString TUndoStack::UndoName() const
{
    return CanUndo() ? FNames[FIndex - 1] : QString();
}

QString TUndoStack::RedoName() const
{
    return CanRedo() ? FNames[FIndex] : QString();
}

const QByteArray& TUndoStack::Undo()
{
    if (CanUndo())
        --FIndex;
    return Current();
}

const QByteArray& TUndoStack::Redo()
{
    if (CanRedo())
        ++FIndex;
    return Current();
}

}  // namespace qvx
