#include "workbench/AnalysisWiring.h"

#include "analysis/AnalysisServices.h"
#include "workbench/WorkbenchController.h"

#include <memory>

namespace qvx {

void WireAnalysis(TWorkbenchController& controller, TAnalysisServices* services)
{
    if (!services) {
        controller.SetAdmitLink({});
        controller.SetRebuildDomainList({});
        controller.SetItemCreated({});
        controller.SetRefreshCableList({});
        controller.SetUpdateDeviceHint({});
        controller.SetBeginUserAction({});
        return;
    }
    TAnalysisServices& s = *services;
    controller.SetAdmitLink([&s](TFlowline& link, TFlowchart* a, TFlowchart* b, bool fresh) {
        return s.AdmitLink(link, a, b, fresh);
    });
    controller.SetRebuildDomainList([&s] { s.DomainListChanged(); });
    controller.SetItemCreated([&s](TDrawingItem item) { s.OnAfterCreateFigure(item); });
    controller.SetRefreshCableList(
        [&s](bool keepRows, const TFlowline* except) { s.RefreshCableList(keepRows, except); });
    controller.SetUpdateDeviceHint(
        [&s](TFlowchart& figure, const TFlowline* except) { s.UpdateDeviceHint(figure, except); });
    controller.SetBeginUserAction(
        [&s] { return std::make_shared<TAnalysisServices::TUserAction>(s.BeginUserAction()); });
}

std::vector<const TFlowchart*> TAnalysisDomainMembers::MembersOfDomainOf(const TFlowchart& figure) const
{
    std::vector<const TFlowchart*> members;
    if (const TDomainNode* domain = FServices.Domains().DomainOf(&figure))
        for (const TDomainNode& member : domain->Children)
            members.push_back(member.Data);
    return members;
}

}  // namespace qvx
