#pragma once
// Undo and redo of the drawing: one step per user action, each a snapshot
// of the whole drawing through its own stream writer (a 2,000-figure drawing
// writes in a few milliseconds and is a few hundred kilobytes), plus the
// z-order of its figures, which the stream does not hold. Undoing reads the
// snapshot back through the stream reader, with the desktop's events quiet;
// the owner then brings the lists up to date once.
//
// A user action is a token from Begin(): the outermost token's end records
// a step when the drawing changed, named after the last named action begun
// inside it (a gesture guesses, a command inside it knows better).
//
// `Modified` of the desktop follows the history: it is set exactly when the
// drawing differs from the state last saved (or opened).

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

    // The drawing's state: its stream, then the z-order of its figures when
    // it is not stream order.
    static QByteArray Snapshot(TDrawingDesktop& desktop);
    // The drawing stream within a state.
    static QByteArray StreamOf(const QByteArray& state);
    // Replaces the drawing by a state; no event of the desktop fires.
    // `cleared` runs between freeing the old items and reading the new ones.
    static void Restore(TDrawingDesktop& desktop, const QByteArray& state,
                        const std::function<void()>& cleared = {});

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
    const TUndoStack& Stack() const { return FStack; }
    void SetLimits(TUndoLimits limits) { FStack.SetLimits(limits); }

    // The undo and redo names or availability may have changed.
    std::function<void()> OnChanged;
    // The drawing was replaced by undo or redo: every item is new. `before`
    // are the figures that were freed, in component order, with what told
    // them apart (their addresses are keys only, never to be followed), for
    // windows that showed them; OnRestored follows once the new ones are read.
    struct TFormerFigure {
        const TFlowchart* Address = nullptr;
        QString Caption;
        const std::type_info* Kind = nullptr;
    };
    std::function<void(const std::vector<TFormerFigure>& before)> OnCleared;
    std::function<void()> OnRestored;
    // A step was recorded, undone or redone.
    std::function<void()> OnStep;

private:
    class TToken;
    void Show(const QByteArray& state);
    void SyncModified();
    void CommitStray();
    void Changed();

    TDrawingDesktop& FDesktop;
    TUndoStack FStack;
    int FDepth = 0;
    QString FName;
    int FChangeCount = 0;
    std::uint64_t FReportsSeen = 0;
};

}  // namespace qvx
