#pragma once
// Undo and redo of the drawing: one step per user action, each a state of
// the whole drawing as the records of its items (drawing/StreamRecord.h)
// plus the z-order of its figures, which the stream does not hold. A state
// shares the records of the items a step left alone with the state before,
// so recording a step costs what it changed. Undoing makes anew only the
// items whose records differ from the state shown, with the desktop's
// events quiet; the owner then brings the lists up to date once.
//
// A user action is a token from Begin(): the outermost token's end records
// a step when the drawing changed, named after the last named action begun
// inside it (a gesture guesses, a command inside it knows better).
//
// `Modified` of the desktop follows the history: it is set exactly when the
// drawing differs from the state last saved (or opened).

#include "drawing/DrawingDesktop.h"
#include "drawing/StreamRecord.h"
#include "platform/UndoStack.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace qvx {

class TDrawingDesktop;
class TFlowchart;

// One state of the drawing: the records of its items and the z-order of
// its figures (stream indexes bottom to top; none when that is stream
// order). A value that shares what it holds.
class TDrawingState {
public:
    TDrawingState();
    TDrawingState(TDrawingRecords records, std::vector<std::int32_t> zorder);
    const TDrawingRecords& Records() const { return FData->Records; }
    const std::vector<std::int32_t>& ZOrder() const { return FData->ZOrder; }
    // As TDrawingHistory::Snapshot writes the drawing in this state.
    QByteArray Bytes() const;
    bool operator==(const TDrawingState& other) const;
    // What this state holds of its own: the records written for it and its lists.
    friend qsizetype UndoBytes(const TDrawingState& state);

private:
    struct TData {
        TDrawingRecords Records;
        std::vector<std::int32_t> ZOrder;
    };
    std::shared_ptr<const TData> FData;
};

// Names of the steps, as the edit menu shows them after "Отменить: ".
namespace step {
QString Place();
QString Link();
QString Move();
QString ReshapeLink();
QString Delete();
QString Properties();
QString Color();
QString Width();
QString Font();
QString Arrows();
QString ZOrder();
QString Change();
}  // namespace step

class TDrawingHistory {
public:
    explicit TDrawingHistory(TDrawingDesktop& desktop, TUndoLimits limits = {});
    TDrawingHistory(const TDrawingHistory&) = delete;
    TDrawingHistory& operator=(const TDrawingHistory&) = delete;

    // The drawing's state written whole: the length of its stream, the
    // stream, then the z-order of its figures when it is not stream order.
    static QByteArray Snapshot(TDrawingDesktop& desktop);
    // The drawing stream within such bytes.
    static QByteArray StreamOf(const QByteArray& state);
    // The drawing's state now, writing only the items changed since their last record.
    static TDrawingState Look(TDrawingDesktop& desktop);
    // Makes the drawing the state's; no event of the desktop fires. Answers
    // the figures freed, each with the one made in its place (or none).
    static std::vector<TDrawingDesktop::TReplacedFigure> Restore(TDrawingDesktop& desktop,
                                                                 const TDrawingState& state);

    // ----- user actions -----
    [[nodiscard]] std::shared_ptr<void> Begin(const QString& name);
    bool InAction() const { return FDepth > 0; }
    // Records what changed since the last step under `name` (outside any action).
    void Commit(const QString& name);

    // ----- undo and redo: false when nothing was done -----
    bool CanUndo() const { return !InAction() && FStack.CanUndo(); }
    bool CanRedo() const { return !InAction() && FStack.CanRedo(); }
    QString UndoName() const { return FStack.UndoName(); }
    QString RedoName() const { return FStack.RedoName(); }
    bool Undo();
    bool Redo();

    // ----- the project's file -----
    // The drawing as it stands was just opened, cleared for a new work or
    // is being left: no steps, and it counts as saved.
    void Reset();
    // As Reset, but the drawing is no file's content (a read that failed).
    void ResetUnsaved();
    // No steps any more; the drawing stays as modified as it was.
    void Forget();
    // The drawing as it stands was just saved.
    void MarkSaved();
    // The drawing differs from the saved state.
    bool Modified() const { return !FStack.IsClean(); }

    // Steps recorded, undone or redone since the start: the recovery writer
    // saves after every so many.
    int ChangeCount() const { return FChangeCount; }
    const TUndoStackOf<TDrawingState>& Stack() const { return FStack; }
    void SetLimits(TUndoLimits limits) { FStack.SetLimits(limits); }

    // The undo and redo names or availability may have changed.
    std::function<void()> OnChanged;
    // Undo or redo changed the drawing: `replaced` are the figures freed
    // (their addresses are keys only, never to be followed), each with the
    // one made in its place or none, for windows that showed them. Every
    // other figure stayed.
    std::function<void(const std::vector<TDrawingDesktop::TReplacedFigure>& replaced)> OnRestored;
    // A step was recorded, undone or redone.
    std::function<void()> OnStep;

private:
    class TToken;
    void Show(TDrawingState state);
    void SyncModified();
    void CommitStray();
    void Changed();

    TDrawingDesktop& FDesktop;
    TUndoStackOf<TDrawingState> FStack;
    int FDepth = 0;
    QString FName;
    int FChangeCount = 0;
    std::uint64_t FReportsSeen = 0;
};

}  // namespace qvx
