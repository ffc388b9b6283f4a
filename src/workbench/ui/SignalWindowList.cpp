#include "workbench/ui/SignalWindowList.h"

namespace qvx {

void TSignalWindowList::Add(std::unique_ptr<QWidget> window, const TFlowchart* figure)
{
    if (window)
        FEntries.push_back({std::move(window), figure});
}

int TSignalWindowList::FreeIf(const std::function<bool(const TEntry&)>& test)
{
    // The list is whole again before any window is destroyed, so whatever a
    // closing window triggers sees no half-removed entry.
    std::vector<TEntry> gone;
    for (auto it = FEntries.begin(); it != FEntries.end();) {
        if (test(*it)) {
            gone.push_back(std::move(*it));
            it = FEntries.erase(it);
        } else {
            ++it;
        }
    }
    return int(gone.size());
}

void TSignalWindowList::FreeHidden()
{
    FreeIf([](const TEntry& e) { return !e.Window->isVisible(); });
}

int TSignalWindowList::FreeShowing(const TFlowchart* figure)
{
    if (!figure)
        return 0;
    return FreeIf([figure](const TEntry& e) { return e.Figure == figure; });
}

std::vector<QWidget*> TSignalWindowList::Showing(const TFlowchart* figure) const
{
    std::vector<QWidget*> out;
    for (const TEntry& e : FEntries)
        if (figure && e.Figure == figure)
            out.push_back(e.Window.get());
    return out;
}

}  // namespace qvx
