#pragma once
// The worst pair of every collision domain: of the pairs the complex check
// examines (a computer and another computer or a hub of its domain), the one
// with the largest round trip, and the terms its delay is made of, so the
// student's calculator entries can be set beside the program's own sum.

#include "analysis/DelayCatalogue.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace qvx {
class TDrawingDesktop;
class TFlowchart;
class TFlowline;
}  // namespace qvx

namespace qvx::cli {

struct TDelayTerm {
    enum class TKind : std::uint8_t { Cable, HubEntry, HubExit };
    TKind Kind = TKind::Cable;
    // A cable is walked From -> To along the path; a hub term has the hub as From.
    const TFlowchart* From = nullptr;
    const TFlowchart* To = nullptr;
    const TFlowline* Link = nullptr;  // the cable, or the cable on the hub's port
    bool Known = false;               // the mark or hub model (and port class) is in the catalogue
    QString MarkName;
    double DelayM = 0;     // cable: bit times per metre
    double PortDelay = 0;  // hub: the port's delay
    double Value = 0;      // cable: length x DelayM; hub: PortDelay
    std::int64_t Rounded = 0;
};

struct TDomainWorstPair {
    int Domain = 0;                      // "Domain N" of the domain list
    const TFlowchart* Source = nullptr;  // a computer; null when the domain has no pair
    const TFlowchart* Target = nullptr;  // a computer or a hub
    int Delay = -1;                      // PathDelay of the pair's path
    std::vector<TDelayTerm> Terms;       // filled when asked for
    std::int64_t Sum() const;
};

// In domain order. Ties go to the first pair in component order (source,
// then target), as the complex check meets them.
std::vector<TDomainWorstPair> WorstPairs(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue,
                                         bool withTerms);

// The terms of a path found by FindPath, in path order.
std::vector<TDelayTerm> PathTerms(const TDrawingDesktop& desktop, const TFlowchart* source,
                                  const TFlowchart* target, const TDelayCatalogue& catalogue);

// "Domain N: A - B, 434 bt" with the terms below, two spaces in; one line
// "Domain N: no pair" for a domain without one.
QStringList WorstPairLines(const TDomainWorstPair& pair, bool withTerms);

}  // namespace qvx::cli
