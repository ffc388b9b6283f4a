#pragma once
// Plugs the analysis of the drawing into the main window's rules: pulled
// links are admitted, device hints, the domain list and the used-cable list
// follow every edit, and a deletion of many figures rebuilds once.

#include "analysis/SignalLevel.h"

namespace qvx {

class TAnalysisServices;
class TWorkbenchController;

// From now on the controller's analysis extension points call `services`;
// null unplugs them again (the controller then admits every link).
void WireAnalysis(TWorkbenchController& controller, TAnalysisServices* services);

// What the signal view reads: the members of a figure's collision domain in
// the domain list as the analysis keeps it (rebuilt when stale).
class TAnalysisDomainMembers : public IDomainMembers {
public:
    explicit TAnalysisDomainMembers(TAnalysisServices& services) : FServices(services) {}
    std::vector<const TFlowchart*> MembersOfDomainOf(const TFlowchart& figure) const override;

private:
    TAnalysisServices& FServices;
};

}  // namespace qvx
