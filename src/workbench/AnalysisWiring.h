#pragma once
// Plugs the analysis of the drawing into the main window's rules: pulled
// links are admitted, device hints, the domain list and the used-cable list
// follow every edit, and a deletion of many figures rebuilds once.

#include "analysis/SignalLevel.h"
#include "workbench/AnalysisHooks.h"

namespace qvx {

class TAnalysisServices;

// The analysis as the controller asks it (TWorkbenchController::SetAnalysis).
class TAnalysisHooks final : public IAnalysisHooks {
public:
    explicit TAnalysisHooks(TAnalysisServices& services) : FServices(services) {}
    TLinkError AdmitLink(TFlowline& link, TFlowchart* gateA, TFlowchart* gateB, bool fresh) override;
    void RebuildDomainList() override;
    void ItemCreated(TDrawingItem item) override;
    void RefreshCableList(bool keepRows, const TFlowline* except) override;
    void UpdateDeviceHint(TFlowchart& figure, const TFlowline* except) override;
    std::shared_ptr<void> BeginUserAction() override;

private:
    TAnalysisServices& FServices;
};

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
