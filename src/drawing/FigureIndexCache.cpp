#include "drawing/FigureIndexCache.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"

namespace qvx {

namespace {
// Everything runs on the user-interface thread; readings may nest only for
// different desktops, so the caches form a short stack.
TFigureIndexCache* gCurrent = nullptr;
}  // namespace

TFigureIndexCache::TFigureIndexCache(TDrawingDesktop& desktop) : FDesktop(desktop), FPrevious(gCurrent)
{
    gCurrent = this;
}

TFigureIndexCache::~TFigureIndexCache()
{
    gCurrent = FPrevious;
}

void TFigureIndexCache::Build()
{
    // The same order as the broadcast of "find by index": the figures of this
    // desktop on its parent surface, bottom first, visible ones only; the first
    // with an index answers.
    FByIndex.clear();
    if (TSurface* sheet = FDesktop.Parent()) {
        for (TControl* c : sheet->Controls()) {
            auto* f = dynamic_cast<TFlowchart*>(c);
            if (f && &f->Owner() == &FDesktop && f->Visible())
                FByIndex.try_emplace(f->StreamIndex, f);
        }
    }
    FValid = true;
}

TFlowchart* TFigureIndexCache::Find(TDrawingDesktop& desktop, std::int32_t index)
{
    for (TFigureIndexCache* c = gCurrent; c; c = c->FPrevious) {
        if (&c->FDesktop != &desktop)
            continue;
        if (!c->FValid)
            c->Build();
        const auto it = c->FByIndex.find(index);
        return it == c->FByIndex.end() ? nullptr : it->second;
    }
    return desktop.FindFigureByIndex(index);
}

}  // namespace qvx
