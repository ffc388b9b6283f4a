#pragma once
// How near the drawing stands to its limits while the student draws: the
// largest round trip of a collision domain and its margin to the limit, the
// length of a coaxial segment, and which parts of a domain the catalogue
// knows nothing of (they add 0 to every delay, so a sum may look smaller than
// it is). Nothing here changes what the complex check reports; it says the
// same thing earlier.

#include "analysis/DelayCatalogue.h"
#include "analysis/NetGraph.h"

#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qvx {

class TDrawingDesktop;
class TFlowchart;

// The pair with the largest round trip among the pairs the complex check
// examines (a computer and another computer or a hub of its domain). Ties
// go to the first pair in component order, source first, then target.
struct TWorstPair {
    int Source = -1;  // figure indexes of the graph; -1: the domain has no pair
    int Target = -1;
    int Delay = -1;
    bool HasPair() const { return Source >= 0; }
};
TWorstPair WorstPairOf(const TNetGraph& graph, const TDelayCatalogue& catalogue, int domain,
                       TNetGraph::TSourceWalk& walk);

// Links and hubs whose record the catalogue lacks (a cable type or mark, a
// hub model): graph indexes in component order.
struct TMissingRecords {
    std::vector<int> Links;
    std::vector<int> Hubs;
    bool Any() const { return !Links.empty() || !Hubs.empty(); }
};
// Of one domain: the links a path inside it can take and its hubs.
TMissingRecords MissingRecordsOf(const TNetGraph& graph, const TDelayCatalogue& catalogue, int domain);
// Of the whole drawing: every live link and every hub.
TMissingRecords MissingRecords(const TNetGraph& graph, const TDelayCatalogue& catalogue);
bool MarkMissing(const TDelayCatalogue& catalogue, const TFlowline& link);
bool HubModelMissing(const TDelayCatalogue& catalogue, const TFlowchart& hub);

// The coaxial segment a coaxial link belongs to: the chain of coaxial links
// joined through figures that are neither hubs nor switches, walked both
// ways as the complex check walks it.
struct TCoaxSegment {
    double Length = 0;
    int Links = 0;
};
TCoaxSegment CoaxSegmentOf(const TNetGraph& graph, int link);

// What the status bar shows after a user action.
struct TMarginInfo {
    int Domain = -1;  // the number of "Domain N"; -1: nothing to show
    const TFlowchart* Source = nullptr;
    const TFlowchart* Target = nullptr;
    int Delay = -1;  // -1: the domain has no pair
    int MissingLinks = 0;
    int MissingHubs = 0;
    bool HasSegment = false;  // a coaxial link is selected
    double SegmentLength = 0;

    bool HasPair() const { return Source != nullptr; }
    bool DelayOver() const;
    bool SegmentOver() const;
    bool Over() const { return DelayOver() || SegmentOver(); }
};

// "Домен 2: двойной оборот 846 bt (ПК1 – ПК7), запас 154 bt" and what
// follows it; empty for nothing to show.
QString MarginText(const TMarginInfo& info);

// The margin of the drawing as it stands: for the first selected item in
// component order that lies in a collision domain (a link by its ends), that
// domain; otherwise the domain with the largest round trip. The worst pair
// of a domain whose members, links and catalogue are unchanged since the
// last run is kept, so an action searches only the domains it touched.
class TDomainMargins {
public:
    // `catalogueStamp` changes whenever the catalogue was read again.
    TMarginInfo Compute(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue,
                        std::uint64_t catalogueStamp);
    int Computations() const { return computations_; }
    // Domains searched by the last Compute.
    int DomainsSearched() const { return searched_; }

private:
    struct TKept {
        const TFlowchart* Source = nullptr;
        const TFlowchart* Target = nullptr;
        int Delay = -1;
    };
    std::unordered_map<std::uint64_t, TKept> kept_;
    int computations_ = 0;
    int searched_ = 0;
};

}  // namespace qvx
