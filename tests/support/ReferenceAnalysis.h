#pragma once
// The algorithms of the analysis written out literally, step by step: one
// search per pair, every visit scanning the component list in order, the
// desktop's own queries. The fast versions are compared with these.

#include "analysis/DelayCatalogue.h"
#include "analysis/DomainTree.h"
#include "analysis/ModelCheck.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/NetSignal.h"

namespace qvx::test::ref {

bool FindPath(const TDrawingDesktop& desktop, TFlowchart* start, TFlowchart* target, TNetSignal& path);
int PathDelay(const TNetSignal& path, const TDelayCatalogue& catalogue);
int CheckNodePair(const TDrawingDesktop& desktop, TFlowchart* a, TFlowchart* b);
void RebuildDomainList(const TDrawingDesktop& desktop, TDomainTree& tree);
// The complex check; a segment walk longer than the drawing has links throws.
TFullCheckResult FullCheck(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue);

}  // namespace qvx::test::ref
