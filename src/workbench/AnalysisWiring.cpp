/*
 * Passes the main window's requests on to the analysis services, one call for one call, and reads
 * a domain's members back for the signal view. Both adapters keep only a reference, so the
 * services must outlive them.
 */
#include "workbench/AnalysisWiring.h"

#include "analysis/AnalysisServices.h"

#include <memory>

namespace qvx {

TLinkError TAnalysisHooks::AdmitLink(TFlowline& link, TFlowchart* gateA, TFlowchart* gateB, bool fresh)
{
    return FServices.AdmitLink(link, gateA, gateB, fresh);
}

void TAnalysisHooks::RebuildDomainList()
{
    FServices.DomainListChanged();
}

void TAnalysisHooks::ItemCreated(TDrawingItem item)
{
    FServices.OnAfterCreateFigure(item);
}

void TAnalysisHooks::RefreshCableList(bool keepRows, const TFlowline* except)
{
    FServices.RefreshCableList(keepRows, except);
}

void TAnalysisHooks::UpdateDeviceHint(TFlowchart& figure, const TFlowline* except)
{
    // Inside a user action once, when it ends.
    FServices.UpdateDeviceHint(figure, except);
}

std::shared_ptr<void> TAnalysisHooks::BeginUserAction()
{
    // The void pointer still destroys the real TUserAction, so the action lasts until the last
    // copy of the pointer goes.
    return std::make_shared<TAnalysisServices::TUserAction>(FServices.BeginUserAction());
}

std::vector<const TFlowchart*> TAnalysisDomainMembers::MembersOfDomainOf(const TFlowchart& figure) const
{
    std::vector<const TFlowchart*> members;
    // A figure that belongs to no domain gives an empty list.
    if (const TDomainNode* domain = FServices.Domains().DomainOf(&figure))
        for (const TDomainNode& member : domain->Children)
            members.push_back(member.Data);
    return members;
}

}  // namespace qvx
