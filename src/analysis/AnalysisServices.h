#pragma once
// What the physical design needs from the analysis while the student draws,
// one entry point per desktop event, for the workbench controller to call
// from the desktop's handlers. It owns the domain tree and the used-cable
// list that the two tool windows show, and the admission of links.
//
// The workbench asks it through the controller's analysis hooks
// (TAnalysisHooks): admission of a pulled link, the device hint of a figure
// placed or edited, the domain and used-cable lists after an edit, and user
// actions. Also, at these moments:
//   a project read (LoadingProject cleared again): ProjectLoaded()
//   a new laboratory work, after Clear(): DrawingCleared()
//   tbtnFullCheckClick: FullCheck(), then TfrmLogError or "Модель корректна." (FullCheckMessage)
//   tbtnCheckClick: UiServices().messageBox(TwoNodeMessage(TwoNodeCheck()))
//
// One rebuild per user action: a user action that may fire many events (the
// delete command over a selection, clearing the drawing, reading a project)
// is run inside `auto action = services.BeginUserAction();`. A pulled link
// fires one domain event whether kept or refused, and its admission
// refreshes the cable list once however many link setters fired. Events
// inside an action only mark the domain tree and the used-cable list stale
// and note the figures whose hints are to be renewed; the outermost action
// brings all three up to date once when it ends (the hints of figures still
// there), so clearing or replacing a drawing costs what the drawing holds.
// Outside any action an event does its work at once. Reading the tree
// through Domains() first rebuilds a stale tree, so every reader sees what
// rebuilding at every event would have shown.

#include "analysis/CableList.h"
#include "analysis/DomainTree.h"
#include "analysis/LinkAdmission.h"
#include "analysis/ModelCheck.h"
#include "drawing/DrawingNotice.h"
#include "drawing/LinkVocabulary.h"
#include "platform/UiServices.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qvx {

class TDrawingDesktop;
class TFlowchart;
class TFlowline;
class TdmComponents;
class TDelayCatalogue;

class TAnalysisServices {
public:
    TAnalysisServices(TDrawingDesktop& desktop, TdmComponents& dm);
    ~TAnalysisServices();
    TAnalysisServices(const TAnalysisServices&) = delete;
    TAnalysisServices& operator=(const TAnalysisServices&) = delete;

    // ----- desktop events -----
    // A figure was created or a pulled link kept (not while a project is read).
    // Where the new domains are plain to see (a figure made last stands
    // alone; a link joins the last one's domain to another, or leaves the
    // domains as they are) the tree follows without a rebuild.
    void OnAfterCreateFigure(TDrawingItem sender);
    // A figure or a link was deleted.
    void OnAfterDeleteFigure(TDrawingItem sender);
    // errorNo := AdmitLink(sender, gateA, gateB, true).
    void OnAfterCreateLink(TFlowline& sender, TFlowchart* gateA, TFlowchart* gateB, TLinkError& errorNo);
    // For a link only: the used-cable list is rebuilt and the hints of both ends renewed.
    void OnChangeFigureProp(TDrawingItem sender);
    // The used-cable list is rebuilt and the end hints renewed, both without the link.
    void OnBeforeDeleteLink(TFlowline& sender, TFlowchart* gateA, TFlowchart* gateB);
    // The box of OnDesignError: "Ошибка" with the error icon, "Уведомление"
    // with the warning icon for a replaced cable; OK only.
    static MessageRequest DesignErrorMessage(TLinkError code, const QString& descript);

    // ----- moments -----
    void UpdateDeviceHint(TFlowchart& figure) { UpdateDeviceHint(figure, nullptr); }
    // The hint of a hub or switch without one link (or none); inside a user
    // action once, when it ends, if the figure is still there.
    void UpdateDeviceHint(TFlowchart& figure, const TFlowline* except);
    // After a project was read: the domain tree and the used-cable list anew,
    // the hints of every hub and switch.
    void ProjectLoaded();
    // A new laboratory work after the drawing was cleared.
    void DrawingCleared();

    // ----- one rebuild per user action -----
    class TUserAction {
    public:
        explicit TUserAction(TAnalysisServices& s) : s_(&s) { ++s.actionDepth_; }
        TUserAction(TUserAction&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
        TUserAction(const TUserAction&) = delete;
        TUserAction& operator=(const TUserAction&) = delete;
        TUserAction& operator=(TUserAction&&) = delete;
        ~TUserAction();

    private:
        TAnalysisServices* s_;
    };
    [[nodiscard]] TUserAction BeginUserAction() { return TUserAction(*this); }
    // The drawing changed in a way the domains depend on.
    void DomainListChanged();
    bool DomainListStale() const { return stale_; }
    int DomainRebuildCount() const { return rebuilds_; }
    int CableListRefreshCount() const { return cableRefreshes_; }

    // ----- what the windows and commands read -----
    const TDomainTree& Domains();
    TDomainTree& DomainTreeModel() { return tree_; }
    TCableList& CableList() { return cables_; }
    TLinkAdmission& Admission() { return admission_; }
    // AdmitLink of the admission with the used-cable list brought up to date
    // once at its end, however many link setters fired meanwhile.
    TLinkError AdmitLink(TFlowline& link, TFlowchart* gateA, TFlowchart* gateB, bool fresh);
    // The delays and names of the catalogue, read again only after its
    // cable, mark or hub tables changed.
    const TDelayCatalogue& Catalogue();
    int CatalogueReads() const { return catalogueReads_; }
    void RefreshCableList(bool keepRows, const TFlowline* except = nullptr);

    // Called whenever something the analysis reads may have changed (the
    // drawing, a hint, the catalogue), for views that follow the drawing as
    // it is drawn; such a view computes once the user action is over.
    std::function<void()> OnChanged;

    TFullCheckResult FullCheck();
    // The box after a check without findings.
    static MessageRequest FullCheckMessage();
    TTwoNodeResult TwoNodeCheck();
    static MessageRequest TwoNodeMessage(const TTwoNodeResult& result);

private:
    class TCatalogueWatch;
    void RebuildNow();
    // The tree after one new item without a rebuild; false where it needs one.
    bool ExtendDomains(TDrawingItem item);
    // What the outermost user action left to do.
    void ActionEnded();
    void RefreshCableListNow(bool keepRows, const TFlowline* except);
    void Changed()
    {
        if (OnChanged)
            OnChanged();
    }

    TDrawingDesktop& desktop_;
    TdmComponents& dm_;
    TDomainTree tree_;
    TCableList cables_;
    TLinkAdmission admission_;
    int actionDepth_ = 0;
    bool stale_ = false;
    int rebuilds_ = 0;
    std::unique_ptr<TDelayCatalogue> catalogue_;
    std::unique_ptr<TCatalogueWatch> watch_;
    int catalogueReads_ = 0;
    int cableHold_ = 0;
    bool cablePending_ = false;
    bool cableKeepRows_ = true;
    int cableRefreshes_ = 0;
    // Hints to renew when the action ends, each figure once, in the order asked.
    std::vector<std::pair<TFlowchart*, std::weak_ptr<void>>> hintsPending_;
    std::unordered_set<const TFlowchart*> hintsAsked_;
};

}  // namespace qvx
