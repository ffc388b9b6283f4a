#pragma once
// While a desktop reads a drawing stream, each link record names its two end
// figures by StreamIndex. Asking the desktop (a broadcast to every link and
// figure) once per end makes reading a large drawing quadratic; this cache
// answers the same question — the bottom-most visible figure of the desktop
// with that index — from a table built once per run of figure items.

#include <cstdint>
#include <unordered_map>

namespace qvx {

class TDrawingDesktop;
class TFlowchart;

class TFigureIndexCache {
public:
    // Serves lookups for `desktop` until destroyed.
    explicit TFigureIndexCache(TDrawingDesktop& desktop);
    ~TFigureIndexCache();
    TFigureIndexCache(const TFigureIndexCache&) = delete;
    TFigureIndexCache& operator=(const TFigureIndexCache&) = delete;

    // Figures were added or removed: rebuild before the next lookup.
    void Invalidate() { FValid = false; }

    // The figure with the index, through the cache when one serves the
    // desktop, else by the desktop's own FindFigureByIndex.
    static TFlowchart* Find(TDrawingDesktop& desktop, std::int32_t index);

private:
    void Build();

    TDrawingDesktop& FDesktop;
    TFigureIndexCache* FPrevious;
    bool FValid = false;
    std::unordered_map<std::int32_t, TFlowchart*> FByIndex;
};

}  // namespace qvx
