#pragma once
// What the main window's rules ask of the analysis of the drawing: whether a
// link may stay, the device hints, the domain list and the used-cable list
// after an edit, and user actions that rebuild once. The workbench plugs the
// analysis in through it (TAnalysisHooks); tests plug in their own.

#include "drawing/DrawingNotice.h"
#include "drawing/LinkVocabulary.h"

#include <memory>

namespace qvx {

class TFlowchart;
class TFlowline;

class IAnalysisHooks {
public:
    virtual ~IAnalysisHooks() = default;
    // Whether a link may stay and with which cable: its ErrorNo (KeepsLink).
    virtual TLinkError AdmitLink(TFlowline& link, TFlowchart* gateA, TFlowchart* gateB, bool fresh) = 0;
    virtual void RebuildDomainList() = 0;
    // A figure was placed or a pulled link kept: the domains may follow it
    // without a rebuild. Analyses that cannot tell rebuild.
    virtual void ItemCreated(TDrawingItem item)
    {
        (void)item;
        RebuildDomainList();
    }
    // Brings the used-cable list up to date; `except` is a link being deleted that no longer counts.
    virtual void RefreshCableList(bool keepRows, const TFlowline* except) = 0;
    // Renews a figure's hint, leaving out one link (or none).
    virtual void UpdateDeviceHint(TFlowchart& figure, const TFlowline* except) = 0;
    // Opens a user action: events inside it rebuild the analysis once, when
    // the outermost action's token goes.
    virtual std::shared_ptr<void> BeginUserAction() = 0;
};

}  // namespace qvx
