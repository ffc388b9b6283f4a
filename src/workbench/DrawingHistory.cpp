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
    if (TSurface* sheet = desktop.Parent())
        for (TControl* c : sheet->Controls())
            if (auto* f = dynamic_cast<TFlowchart*>(c); f && &f->Owner() == &desktop)
                figures.push_back(f);
    return figures;
}

}  // namespace

class TDrawingHistory::TToken {
public:
    explicit TToken(TDrawingHistory& h) : FHistory(h) { ++h.FDepth; }
    ~TToken()
    {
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
    FStack.Reset(Snapshot(FDesktop));
}

QByteArray TDrawingHistory::Snapshot(TDrawingDesktop& desktop)
{
    // Stream length, stream, then the stream indexes bottom to top when the
    // figures are not stacked in stream order (a reader stacks them so).
    TBinaryWriter w;
    w.WriteU32(0);
    desktop.SaveToStream(w);
    QByteArray state = w.TakeData();
    const std::uint32_t length = std::uint32_t(state.size() - 4);
    for (int i = 0; i < 4; ++i)
        state[i] = char((length >> (8 * i)) & 0xFF);
    const std::vector<TFlowchart*> stacked = FiguresInZOrder(desktop);
    bool inOrder = true;
    for (std::size_t i = 0; i < stacked.size() && inOrder; ++i)
        inOrder = stacked[i]->StreamIndex == std::int32_t(i);
    if (!inOrder) {
        TBinaryWriter z;
        for (TFlowchart* f : stacked)
            z.WriteI32(f->StreamIndex);
        state += z.TakeData();
    }
    return state;
}

QByteArray TDrawingHistory::StreamOf(const QByteArray& state)
{
    if (state.size() < 4)
        return {};
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= std::uint32_t(std::uint8_t(state[i])) << (8 * i);
    return state.mid(4, qsizetype(length));
}

void TDrawingHistory::Restore(TDrawingDesktop& desktop, const QByteArray& state,
                              const std::function<void()>& cleared)
{
    const QByteArray stream = StreamOf(state);
    {
        const TQuietEvents quiet{desktop};
        desktop.Clear();
        if (cleared)
            cleared();
        TBinaryReader r(stream);
        // The state was written by this program's own writer moments ago.
        desktop.LoadFromStream(r);
    }
    const qsizetype zorder = 4 + stream.size();
    if (state.size() > zorder) {
        const std::vector<TFlowchart*> figures = desktop.Figures();
        TBinaryReader z(state.mid(zorder));
        while (z.Remaining() >= 4) {
            const std::int32_t index = z.ReadI32();
            if (index >= 0 && std::size_t(index) < figures.size())
                figures[std::size_t(index)]->TControl::BringToFront();
        }
        desktop.SendToBack();
    }
    desktop.Invalidate();
}

std::shared_ptr<void> TDrawingHistory::Begin(const QString& name)
{
    if (FDepth == 0 || !name.isEmpty())
        FName = name;
    return std::make_shared<TToken>(*this);
}

void TDrawingHistory::Commit(const QString& name)
{
    if (InAction())
        return;
    FReportsSeen = FDesktop.ChangeReports();
    if (FStack.Push(name.isEmpty() ? step::Change() : name, Snapshot(FDesktop))) {
        ++FChangeCount;
        Changed();
        if (OnStep)
            OnStep();
    } else {
        // An action that changed nothing (a refused link, a drag back to
        // where it began) leaves the drawing as modified as it was.
        SyncModified();
    }
}

void TDrawingHistory::Show(const QByteArray& state)
{
    std::vector<TFormerFigure> gone;
    for (TFlowchart* f : FDesktop.Figures())
        gone.push_back({f, f->Caption(), &typeid(*f)});
    Restore(FDesktop, state, [&] {
        if (OnCleared)
            OnCleared(gone);
    });
    FReportsSeen = FDesktop.ChangeReports();
    ++FChangeCount;
    if (OnRestored)
        OnRestored();
    Changed();
    if (OnStep)
        OnStep();
}

bool TDrawingHistory::Undo()
{
    if (InAction())
        return false;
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
    FReportsSeen = FDesktop.ChangeReports();
    FStack.Reset(Snapshot(FDesktop));
    Changed();
}

void TDrawingHistory::ResetUnsaved()
{
    FReportsSeen = FDesktop.ChangeReports();
    FStack.ResetUnsaved(Snapshot(FDesktop));
    Changed();
}

void TDrawingHistory::Forget()
{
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
    FStack.MarkClean();
    Changed();
}

void TDrawingHistory::SyncModified()
{
    // Right after a look at the whole drawing: this report is no change.
    FDesktop.SetModified(Modified());
    FReportsSeen = FDesktop.ChangeReports();
}

void TDrawingHistory::Changed()
{
    SyncModified();
    if (OnChanged)
        OnChanged();
}

}  // namespace qvx
