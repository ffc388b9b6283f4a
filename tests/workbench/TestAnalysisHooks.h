#pragma once
// The analysis as a test plugs it into the controller: each hook a function
// the test sets; an unset one does what an unplugged analysis does (admits,
// gives no hint, no list, no user-action token).

#include "workbench/AnalysisHooks.h"

#include <functional>

namespace qvx::test {

struct TTestAnalysisHooks final : IAnalysisHooks {
    std::function<int(TFlowline& link, TFlowchart* gateA, TFlowchart* gateB, bool fresh)> Admit;
    std::function<void()> Rebuild;
    std::function<void(bool keepRows, const TFlowline* except)> Refresh;
    std::function<void(TFlowchart& figure, const TFlowline* except)> Hint;

    // Admit answers the admission's number.
    TLinkError AdmitLink(TFlowline& link, TFlowchart* gateA, TFlowchart* gateB, bool fresh) override
    {
        return Admit ? TLinkError(Admit(link, gateA, gateB, fresh)) : TLinkError::None;
    }
    void RebuildDomainList() override
    {
        if (Rebuild)
            Rebuild();
    }
    void RefreshCableList(bool keepRows, const TFlowline* except) override
    {
        if (Refresh)
            Refresh(keepRows, except);
    }
    void UpdateDeviceHint(TFlowchart& figure, const TFlowline* except) override
    {
        if (Hint)
            Hint(figure, except);
    }
    std::shared_ptr<void> BeginUserAction() override { return nullptr; }
};

}  // namespace qvx::test
