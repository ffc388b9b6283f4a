#include "logical/LogicalHistory.h"

#include "logical/LogicalBlock.h"
#include "logical/LogicalModel.h"
#include "platform/BinaryStream.h"

namespace qvx {

TLogicalHistory::TLogicalHistory(TLogicalModel& model, TUndoLimits limits) : FModel(model), FStack(limits)
{
    FStack.Reset(Snapshot(FModel));
    if (FModel.Modified())
        FStack.ResetUnsaved(FStack.Current());
    FModel.OnChanged = [this] { Record(); };
}

TLogicalHistory::~TLogicalHistory()
{
    FModel.OnChanged = nullptr;
}

QByteArray TLogicalHistory::Snapshot(const TLogicalModel& model)
{
    TBinaryWriter w;
    SaveModelToStream(model, w);
    return w.TakeData();
}

void TLogicalHistory::Sync()
{
    // An unmodified model was just saved, opened or seeded for a new work:
    // what came before it is no step of this design.
    const QByteArray state = Snapshot(FModel);
    if (!FModel.Modified())
        FStack.Reset(state);
    else if (state != FStack.Current())
        FStack.ResetUnsaved(state);
    if (OnChanged)
        OnChanged();
}

void TLogicalHistory::Record()
{
    if (FRestoring)
        return;
    if (FStack.Push(QString(), Snapshot(FModel)) && OnChanged)
        OnChanged();
}

void TLogicalHistory::Show(const QByteArray& state)
{
    FRestoring = true;
    TBinaryReader r(state);
    // The state was written by this program's own writer moments ago.
    LoadModelFromStream(FModel, r, ProjectFileName ? ProjectFileName() : QStringLiteral("Project1"));
    FRestoring = false;
    FModel.SetModified(!FStack.IsClean());
    if (OnChanged)
        OnChanged();
}

bool TLogicalHistory::Undo()
{
    if (!FStack.CanUndo())
        return false;
    Show(FStack.Undo());
    return true;
}

bool TLogicalHistory::Redo()
{
    if (!FStack.CanRedo())
        return false;
    Show(FStack.Redo());
    return true;
}

}  // namespace qvx
