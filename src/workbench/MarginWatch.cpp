/*
 * Recomputes the margin lazily. Invalidate marks it stale and starts a zero-delay timer; Refresh,
 * run by that timer or called directly, computes it, stores the text and calls OnChanged. The
 * watch occupies the services' OnChanged from constructor to destructor, so the services must
 * outlive it.
 */
#include "workbench/MarginWatch.h"

#include "analysis/AnalysisServices.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"

namespace qvx {

TMarginWatch::TMarginWatch(TDrawingDesktop& desktop, TAnalysisServices& services)
    : FDesktop(desktop), FServices(services)
{
    FTimer.setSingleShot(true);
    FTimer.setInterval(0);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Refresh(); });
    FServices.OnChanged = [this] { Invalidate(); };
    Invalidate();
}

TMarginWatch::~TMarginWatch()
{
    FServices.OnChanged = nullptr;
}

void TMarginWatch::Invalidate()
{
    // Reading the catalogue for a computation may be heard as a change of it.
    if (FComputing)
        return;
    FStale = true;
    if (!FTimer.isActive())
        FTimer.start();
}

void TMarginWatch::Refresh()
{
    if (!FStale)
        return;
    FTimer.stop();
    FComputing = true;
    const TDelayCatalogue& catalogue = FServices.Catalogue();
    FInfo = FMargins.Compute(FDesktop, catalogue, std::uint64_t(FServices.CatalogueReads()));
    FComputing = false;
    // Cleared before OnChanged, so a handler that calls Refresh returns at once.
    FStale = false;
    FText = MarginText(FInfo);
    if (OnChanged)
        OnChanged();
}

bool TMarginWatch::SelectPair()
{
    Refresh();
    if (!FInfo.HasPair())
        return false;
    // FInfo's pointers may name figures deleted since; they are only compared here, and only a
    // pointer found in Figures() is used.
    TFlowchart* source = nullptr;
    TFlowchart* target = nullptr;
    // The figures the text names, if they are still there.
    for (TFlowchart* f : FDesktop.Figures()) {
        if (f == FInfo.Source)
            source = f;
        if (f == FInfo.Target)
            target = f;
    }
    if (!source || !target)
        return false;
    FDesktop.DeselectAll();
    source->SetSelected(true);
    target->SetSelected(true);
    Invalidate();
    return true;
}

}  // namespace qvx
