/*
 * Turns the drawing into comparable states and back, and moves the undo stack along with it. Look
 * takes a state, Commit pushes it, and Undo and Redo pass a state from the stack to Show, which
 * restores it and tells the listeners. Tokens count their nesting in FDepth, and no step is
 * recorded, undone or redone while that count is above zero. FReportsSeen keeps the desktop's
 * report counter as last noted, which is how a change made outside any action is noticed later.
 * Recording, showing and resetting a state all write the desktop's modified flag anew from the
 * stack.
 */
#include "workbench/DrawingHistory.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "platform/BinaryStream.h"
#include "platform/Surface.h"

#include <utility>

namespace qvx {

namespace step {
QString Place()
{
    return QStringLiteral("размещение");
}
QString Link()
{
    return QStringLiteral("соединение");
}
QString Move()
{
    return QStringLiteral("перемещение");
}
QString ReshapeLink()
{
    return QStringLiteral("изменение связи");
}
QString Delete()
{
    return QStringLiteral("удаление");
}
QString Properties()
{
    return QStringLiteral("свойства");
}
QString Color()
{
    return QStringLiteral("цвет");
}
QString Width()
{
    return QStringLiteral("толщина линии");
}
QString Font()
{
    return QStringLiteral("шрифт");
}
QString Arrows()
{
    return QStringLiteral("стрелки");
}
QString ZOrder()
{
    return QStringLiteral("порядок фигур");
}
QString Change()
{
    return QStringLiteral("изменение");
}
}  // namespace step

namespace {

// The desktop's events, parked while a state is read back: nothing the
// drawing reports then is a user's doing.
struct TQuietEvents {
    // Must stay the first member: the initialisers below run in order of declaration and read it.
    // Each of them takes a handler and leaves null behind. An event added here also needs its line
    // in the destructor, or it stays silent afterwards.
    TDrawingDesktop& d;
    decltype(d.OnCreateFigure) createFigure = std::exchange(d.OnCreateFigure, nullptr);
    decltype(d.OnAfterCreateFigure) afterCreate = std::exchange(d.OnAfterCreateFigure, nullptr);
    decltype(d.OnAfterDeleteFigure) afterDelete = std::exchange(d.OnAfterDeleteFigure, nullptr);
    decltype(d.OnChangeFigureProp) changeProp = std::exchange(d.OnChangeFigureProp, nullptr);
    decltype(d.OnAfterCreateLink) afterLink = std::exchange(d.OnAfterCreateLink, nullptr);
    decltype(d.OnBeforeDeleteLink) beforeDeleteLink = std::exchange(d.OnBeforeDeleteLink, nullptr);
    decltype(d.OnDesignError) designError = std::exchange(d.OnDesignError, nullptr);
    decltype(d.OnDeleteFigure) deleteFigure = std::exchange(d.OnDeleteFigure, nullptr);
    decltype(d.OnShowCtrlMenu) showMenu = std::exchange(d.OnShowCtrlMenu, nullptr);

    ~TQuietEvents()
    {
        // Runs on an exception too, so a failed load does not leave the desktop without its
        // handlers.
        d.OnCreateFigure = std::move(createFigure);
        d.OnAfterCreateFigure = std::move(afterCreate);
        d.OnAfterDeleteFigure = std::move(afterDelete);
        d.OnChangeFigureProp = std::move(changeProp);
        d.OnAfterCreateLink = std::move(afterLink);
        d.OnBeforeDeleteLink = std::move(beforeDeleteLink);
        d.OnDesignError = std::move(designError);
        d.OnDeleteFigure = std::move(deleteFigure);
        d.OnShowCtrlMenu = std::move(showMenu);
    }
};

// The figures of the desktop on its sheet, bottom to top.
std::vector<TFlowchart*> FiguresInZOrder(TDrawingDesktop& desktop)
{
    std::vector<TFlowchart*> figures;
    // A desktop without a sheet yields no figures. The sheet can hold other controls and figures
    // of another owner, which are filtered out.
    if (TSurface* sheet = desktop.Parent())
        for (TControl* c : sheet->Controls())
            if (auto* f = dynamic_cast<TFlowchart*>(c); f && &f->Owner() == &desktop)
                figures.push_back(f);
    return figures;
}

}  // namespace

class TDrawingHistory::TToken {
public:
    // Holds a reference to the history, which therefore has to outlive its tokens.
    explicit TToken(TDrawingHistory& h) : FHistory(h) { ++h.FDepth; }
    ~TToken()
    {
        // The depth reaches zero before Commit is called, since Commit does nothing inside an
        // action. The name is read only now, so one given by a nested action counts.
        if (--FHistory.FDepth == 0)
            FHistory.Commit(FHistory.FName);
    }
    TToken(const TToken&) = delete;
    TToken& operator=(const TToken&) = delete;

private:
    TDrawingHistory& FHistory;
};

TDrawingHistory::TDrawingHistory(TDrawingDesktop& desktop, TUndoLimits limits)
    : FDesktop(desktop), FStack(limits)
{
    // The state the first recorded step is compared with and undone to.
    FStack.Reset(Look(FDesktop));
}

// ----- states -----

TDrawingState::TDrawingState() : FData(std::make_shared<const TData>()) {}

TDrawingState::TDrawingState(TDrawingRecords records, std::vector<std::int32_t> zorder)
    : FData(std::make_shared<const TData>(TData{std::move(records), std::move(zorder)}))
{
}

namespace {

bool SameRecords(const std::vector<TRecordPtr>& a, const std::vector<TRecordPtr>& b)
{
    if (a.size() != b.size())
        return false;
    // Records shared by both states are equal by pointer, so bytes are compared only for items
    // written anew.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && a[i]->Bytes != b[i]->Bytes)
            return false;
    return true;
}

QByteArray WithLength(QByteArray stream, const std::vector<std::int32_t>& zorder)
{
    // Stream length, stream, then the stream indexes bottom to top when the
    // figures are not stacked in stream order (a reader stacks them so).
    TBinaryWriter w;
    w.WriteU32(std::uint32_t(stream.size()));
    QByteArray state = w.TakeData() + stream;
    // The z-order carries no count of its own: it is whatever follows the stream, and nothing
    // follows when the figures lie in stream order.
    if (!zorder.empty()) {
        TBinaryWriter z;
        for (std::int32_t index : zorder)
            z.WriteI32(index);
        state += z.TakeData();
    }
    return state;
}

// The stream indexes of the figures bottom to top; none when in stream order.
std::vector<std::int32_t> ZOrderOf(TDrawingDesktop& desktop)
{
    const std::vector<TFlowchart*> stacked = FiguresInZOrder(desktop);
    bool inOrder = true;
    // Figures stacked with stream indexes 0, 1, 2 give an empty list. Stacked as 0, 2, 1 they fail
    // at the second place and the whole list 0, 2, 1 is kept.
    for (std::size_t i = 0; i < stacked.size() && inOrder; ++i)
        inOrder = stacked[i]->StreamIndex == std::int32_t(i);
    std::vector<std::int32_t> zorder;
    if (!inOrder)
        for (TFlowchart* f : stacked)
            zorder.push_back(f->StreamIndex);
    return zorder;
}

}  // namespace

bool TDrawingState::operator==(const TDrawingState& other) const
{
    // States sharing their data are equal without a look inside. FreshBytes is left out of the
    // comparison, being a measure of cost and not part of the drawing.
    return FData == other.FData ||
           (SameRecords(Records().Figures, other.Records().Figures) &&
            SameRecords(Records().Links, other.Records().Links) && ZOrder() == other.ZOrder());
}

qsizetype UndoBytes(const TDrawingState& state)
{
    const TDrawingRecords& r = state.Records();
    // Records taken over from an earlier state count only as pointers here; their bytes are not
    // charged again. Ten items with five z-order entries cost FreshBytes plus ten pointers plus 20
    // bytes.
    return r.FreshBytes + qsizetype(sizeof(TRecordPtr)) * qsizetype(r.Figures.size() + r.Links.size()) +
           qsizetype(sizeof(std::int32_t)) * qsizetype(state.ZOrder().size());
}

QByteArray TDrawingState::Bytes() const
{
    QByteArray stream;
    for (const auto* list : {&Records().Figures, &Records().Links})
        for (const TRecordPtr& r : *list)
            stream += r->Bytes;
    return WithLength(stream, ZOrder());
}

// ----- the drawing and its states -----

QByteArray TDrawingHistory::Snapshot(TDrawingDesktop& desktop)
{
    TBinaryWriter w;
    desktop.SaveToStream(w);
    return WithLength(w.TakeData(), ZOrderOf(desktop));
}

QByteArray TDrawingHistory::StreamOf(const QByteArray& state)
{
    if (state.size() < 4)
        return {};
    std::uint32_t length = 0;
    // Lowest byte first: 2C 01 00 00 gives 44 + 256 = 300, and the 300 bytes after the prefix are
    // the stream. The cast to an unsigned byte keeps values from 80 hex up from being
    // sign-extended. A length beyond the end is cut by mid().
    for (int i = 0; i < 4; ++i)
        length |= std::uint32_t(std::uint8_t(state[i])) << (8 * i);
    return state.mid(4, qsizetype(length));
}

TDrawingState TDrawingHistory::Look(TDrawingDesktop& desktop)
{
    // Records() numbers the figures, which the z-order names.
    TDrawingRecords records = desktop.Records();
    // Records() has its own statement above because the arguments of one call may be evaluated in
    // any order.
    return TDrawingState(std::move(records), ZOrderOf(desktop));
}

std::vector<TDrawingDesktop::TReplacedFigure> TDrawingHistory::Restore(TDrawingDesktop& desktop,
                                                                       const TDrawingState& state)
{
    std::vector<TDrawingDesktop::TReplacedFigure> replaced;
    {
        // Quiet only for the load itself: the handlers are back before the stacking below.
        const TQuietEvents quiet{desktop};
        replaced = desktop.LoadRecords(state.Records());
    }
    // Figures made anew lie on top: the state's stacking, in one pass.
    const std::vector<TFlowchart*> figures = desktop.Figures();
    std::vector<TControl*> wanted;
    wanted.reserve(figures.size());
    if (state.ZOrder().empty()) {
        wanted.assign(figures.begin(), figures.end());
    } else {
        // The indexes refer to positions in the desktop's figure list after the load; one out of
        // range is skipped.
        for (std::int32_t index : state.ZOrder())
            if (index >= 0 && std::size_t(index) < figures.size())
                wanted.push_back(figures[std::size_t(index)]);
    }
    const std::vector<TFlowchart*> stacked = FiguresInZOrder(desktop);
    // The sheet is restacked only when the order really differs. The comparison with both ends
    // also treats lists of unequal length as different.
    if (TSurface* sheet = desktop.Parent();
        sheet && !std::equal(stacked.begin(), stacked.end(), wanted.begin(), wanted.end()))
        sheet->Restack(wanted);
    // The desktop never covers a figure.
    desktop.SendToBack();
    desktop.Invalidate();
    return replaced;
}

std::shared_ptr<void> TDrawingHistory::Begin(const QString& name)
{
    // The outermost action sets the name even when it is empty, which clears the one left from the
    // action before. A nested one replaces it only with a real name: Move, then an unnamed action,
    // stays Move; Move, then Color, becomes Color.
    if (FDepth == 0 || !name.isEmpty())
        FName = name;
    return std::make_shared<TToken>(*this);
}

void TDrawingHistory::Commit(const QString& name)
{
    // Halfway through an action the drawing is not a step yet; the end of the outermost token
    // records it.
    if (InAction())
        return;
    FReportsSeen = FDesktop.ChangeReports();
    if (FStack.Push(name.isEmpty() ? step::Change() : name, Look(FDesktop))) {
        ++FChangeCount;
        // Comes before OnStep, so that its listener finds the modified flag already up to date.
        Changed();
        if (OnStep)
            OnStep();
    } else {
        // An action that changed nothing (a refused link, a drag back to
        // where it began) leaves the drawing as modified as it was.
        SyncModified();
    }
}

void TDrawingHistory::Show(TDrawingState state)
{
    const std::vector<TDrawingDesktop::TReplacedFigure> replaced = Restore(FDesktop, state);
    FReportsSeen = FDesktop.ChangeReports();
    ++FChangeCount;
    // Told first, so that windows let go of the freed figures before the other listeners run.
    if (OnRestored)
        OnRestored(replaced);
    Changed();
    if (OnStep)
        OnStep();
}

bool TDrawingHistory::Undo()
{
    if (InAction())
        return false;
    // Has to come before the question whether there is anything to undo, as it may itself add the
    // step to be undone.
    CommitStray();
    if (!FStack.CanUndo())
        return false;
    Show(FStack.Undo());
    return true;
}

bool TDrawingHistory::Redo()
{
    if (InAction())
        return false;
    // A stray change is recorded first here too, so availability is asked of the stack as it
    // stands afterwards.
    CommitStray();
    if (!FStack.CanRedo())
        return false;
    Show(FStack.Redo());
    return true;
}

void TDrawingHistory::CommitStray()
{
    // A change no action recorded is the latest one: it is undone first. A
    // drawing that reported no change since the last look needs no snapshot.
    if (FDesktop.ChangeReports() != FReportsSeen)
        Commit(step::Change());
}

void TDrawingHistory::Reset()
{
    // Earlier reports belong to the drawing now taken as the starting point, so they must not
    // count as a stray change.
    FReportsSeen = FDesktop.ChangeReports();
    FStack.Reset(Look(FDesktop));
    Changed();
}

void TDrawingHistory::ResetUnsaved()
{
    FReportsSeen = FDesktop.ChangeReports();
    // Leaves the stack not clean, so the drawing counts as modified although there is no step to
    // undo.
    FStack.ResetUnsaved(Look(FDesktop));
    Changed();
}

void TDrawingHistory::Forget()
{
    // Brings in a change not yet recorded, so that Modified() answers for the drawing as it stands
    // before the steps go.
    Commit(step::Change());
    if (Modified())
        ResetUnsaved();
    else
        Reset();
}

void TDrawingHistory::MarkSaved()
{
    // A change no action recorded is part of what was saved.
    Commit(step::Change());
    // Follows the commit so that the clean mark falls on the state that was saved and not on the
    // step before it.
    FStack.MarkClean();
    Changed();
}

void TDrawingHistory::SyncModified()
{
    // Right after a look at the whole drawing: this report is no change.
    FDesktop.SetModified(Modified());
    // Read after SetModified, which counts as a report itself; otherwise the next undo would take
    // it for a stray change and look at the whole drawing for nothing.
    FReportsSeen = FDesktop.ChangeReports();
}

void TDrawingHistory::Changed()
{
    SyncModified();
    if (OnChanged)
        OnChanged();
}

}  // namespace qvx
