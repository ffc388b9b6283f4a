#pragma once
// The open signal windows of the main window, each with the figure it
// shows. The list owns the windows: they go when they have been hidden and
// room is made, when their figure is deleted, or with the list.

#include <QWidget>
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qvx {

class TFlowchart;

class TSignalWindowList {
public:
    TSignalWindowList() = default;
    TSignalWindowList(const TSignalWindowList&) = delete;
    TSignalWindowList& operator=(const TSignalWindowList&) = delete;

    // Takes a window that shows `figure` (none: it shows no figure yet).
    void Add(std::unique_ptr<QWidget> window, const TFlowchart* figure);
    // Frees every window that is no longer visible.
    void FreeHidden();
    // Frees every window that shows `figure`; answers how many went.
    int FreeShowing(const TFlowchart* figure);
    // The figures were replaced: each window shows the figure its former
    // one maps to (through `show`), or goes when that is none or unknown.
    void Repoint(const std::unordered_map<const TFlowchart*, TFlowchart*>& map,
                 const std::function<void(QWidget* window, const TFlowchart* figure)>& show);
    // The windows that show `figure`, in the order they were opened.
    std::vector<QWidget*> Showing(const TFlowchart* figure) const;
    void Clear()
    {
        auto gone = std::move(FEntries);
        FEntries.clear();
    }

    std::size_t size() const { return FEntries.size(); }
    QWidget* At(std::size_t i) const { return FEntries.at(i).Window.get(); }

private:
    struct TEntry {
        std::unique_ptr<QWidget> Window;
        const TFlowchart* Figure = nullptr;
    };
    int FreeIf(const std::function<bool(TEntry&)>& test);

    std::vector<TEntry> FEntries;
};

// The figures were replaced (undo, redo): each signal window of the list
// shows the figure its former one maps to.
void RepointSignalWindows(TSignalWindowList& list,
                          const std::unordered_map<const TFlowchart*, TFlowchart*>& map);

}  // namespace qvx
