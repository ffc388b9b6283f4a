/*
 * Keeps each owned window beside the address of its figure; figures are compared by address and
 * not dereferenced in the list. Selective removal goes through FreeIf, whose test may also change
 * an entry, which is how Repoint updates the list in the same walk.
 */
#include "workbench/ui/SignalWindowList.h"

#include "analysis/ui/frmShowSignal.h"

namespace qvx {

// A null window is dropped, so the other methods can use Window unchecked.
void TSignalWindowList::Add(std::unique_ptr<QWidget> window, const TFlowchart* figure)
{
    if (window)
        FEntries.push_back({std::move(window), figure});
}

int TSignalWindowList::FreeIf(const std::function<bool(TEntry&)>& test)
{
    // The list is whole again before any window is destroyed, so whatever a
    // closing window triggers sees no half-removed entry.
    std::vector<TEntry> gone;
    // erase returns the next entry, so the iterator advances only when one is kept. The test must
    // not add or remove entries, as that would invalidate it.
    for (auto it = FEntries.begin(); it != FEntries.end();) {
        if (test(*it)) {
            gone.push_back(std::move(*it));
            it = FEntries.erase(it);
        } else {
            ++it;
        }
    }
    // The count is taken first; the windows are destroyed as `gone` leaves scope.
    return int(gone.size());
}

void TSignalWindowList::FreeHidden()
{
    // A window added but not yet shown also counts as hidden.
    FreeIf([](const TEntry& e) { return !e.Window->isVisible(); });
}

int TSignalWindowList::FreeShowing(const TFlowchart* figure)
{
    // Without this, null would match the windows that show no figure yet and free them.
    if (!figure)
        return 0;
    return FreeIf([figure](const TEntry& e) { return e.Figure == figure; });
}

void TSignalWindowList::Repoint(const std::unordered_map<const TFlowchart*, TFlowchart*>& map,
                                const std::function<void(QWidget* window, const TFlowchart* figure)>& show)
{
    // One pass: a new figure may have the address a former one had.
    FreeIf([&map, &show](TEntry& e) {
        if (!e.Figure)
            return false;
        const auto it = map.find(e.Figure);
        if (it == map.end() || !it->second)
            return it != map.end();
        // With a map of A to B and B to C, a window on A ends at B, because each entry is looked
        // up once.
        e.Figure = it->second;
        show(e.Window.get(), e.Figure);
        return false;
    });
}

std::vector<QWidget*> TSignalWindowList::Showing(const TFlowchart* figure) const
{
    std::vector<QWidget*> out;
    // A null figure gives an empty result, not the windows without one.
    for (const TEntry& e : FEntries)
        if (figure && e.Figure == figure)
            out.push_back(e.Window.get());
    return out;
}

void RepointSignalWindows(TSignalWindowList& list,
                          const std::unordered_map<const TFlowchart*, TFlowchart*>& map)
{
    list.Repoint(map, [](QWidget* window, const TFlowchart* figure) {
        // Windows of another type get the new figure in their entry but are not told of it.
        if (auto* signal = qobject_cast<TfrmShowSignal*>(window))
            signal->SetFigure(figure);
    });
}

}  // namespace qvx
