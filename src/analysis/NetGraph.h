#pragma once
// The drawing as a graph for one analysis run: the figures and links in
// component order and, per figure, its live links in component order (built
// in one pass over the component list), with the path search, the path
// delay, the pair check and the collision domains on top.
//
// The search is the program's depth-first search: from a figure it tries the
// figure's live links in component order that are not on the path yet,
// enters the far end only when it is a computer or a hub, and pops what
// failed. It takes the first path in that order, not the shortest; figures
// may stand on a path twice around a loop, links never. Branches that
// cannot reach what is sought without a link of the path are not entered,
// which changes no result and keeps every search polynomial on loops.
//
// Everything here reads the drawing as it was when the graph was built; a
// graph is made for one run and thrown away.

#include "analysis/DelayCatalogue.h"
#include "drawing/NetSignal.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace qvx {

class TDrawingDesktop;
class TFlowchart;
class TFlowline;

enum class TNodeKind : std::uint8_t { Other, Computer, Hub, Switch };
// Computer for TComputer and TCompGroup; Other for repeaters and none.
TNodeKind NodeKindOf(const TFlowchart* figure);
inline bool IsComputerOrHub(TNodeKind k)
{
    return k == TNodeKind::Computer || k == TNodeKind::Hub;
}
inline bool IsHubOrSwitch(TNodeKind k)
{
    return k == TNodeKind::Hub || k == TNodeKind::Switch;
}

class TNetGraph {
public:
    explicit TNetGraph(const TDrawingDesktop& desktop);

    int FigureCount() const { return int(figures_.size()); }
    int LinkCount() const { return int(links_.size()); }
    TFlowchart* Figure(int f) const { return figures_[std::size_t(f)]; }
    TFlowline* Link(int l) const { return links_[std::size_t(l)]; }
    TNodeKind Kind(int f) const { return kinds_[std::size_t(f)]; }
    // Index of a figure of the drawing, -1 for none or a stranger.
    int IndexOf(const TFlowchart* figure) const;
    // End figures of a link (-1 when missing).
    int GateA(int l) const { return gateA_[std::size_t(l)]; }
    int GateB(int l) const { return gateB_[std::size_t(l)]; }
    // The end of a link other than `from`: GateA, or GateB when GateA is `from`.
    int FarEnd(int l, int from) const
    {
        return gateA_[std::size_t(l)] == from ? gateB_[std::size_t(l)] : gateA_[std::size_t(l)];
    }
    // Live links of a figure in component order.
    std::span<const int> LinksOf(int f) const
    {
        return {adjacency_.data() + adjStart_[std::size_t(f)],
                adjacency_.data() + adjStart_[std::size_t(f) + 1]};
    }
    bool LinkLive(int l) const { return live_[std::size_t(l)]; }

    // Collision domain (connected computers and hubs) of a figure, -1 for
    // other figures; the members of each, in component order.
    int DomainOf(int f) const { return domain_[std::size_t(f)]; }
    int DomainCount() const { return int(members_.size()); }
    const std::vector<int>& Members(int domain) const { return members_[std::size_t(domain)]; }

    // FindPath(Start, Target, Path): fills Path (start, link, figure, ...,
    // target) and answers whether Target was reached; Path stays empty when not.
    bool FindPath(const TFlowchart* start, const TFlowchart* target, TNetSignal& path) const;
    // Round-trip delay of a path found by FindPath: 2 x the rounded terms of
    // its links and of the hub ports on it.
    static int PathDelay(const TNetSignal& path, const TDelayCatalogue& catalogue);
    // 0 same domain, 1 kinds not allowed, 2 different domains, 3 same figure.
    int CheckNodePair(const TFlowchart* a, const TFlowchart* b) const;

    // One search from a computer or hub with no target, in the order of the
    // search above: for every figure, the round-trip delay of the path the
    // search holds when it first enters it, which is the path FindPath would
    // answer for that target (the search only looks at the target when it
    // enters a figure). It stops once every member of the start's domain has
    // been entered. Delay[f] is valid where Reached[f] == stamp.
    struct TSourceWalk {
        std::vector<int> Delay;
        std::vector<std::uint32_t> Reached;
        std::uint32_t Stamp = 0;
        bool Has(int f) const { return Reached[std::size_t(f)] == Stamp; }
    };
    void WalkFrom(int start, const TDelayCatalogue& catalogue, TSourceWalk& walk) const;

private:
    // The search; `onEnter(f, sum)` answers true to stop. Answers whether it stopped.
    struct TFrame {
        int Figure;
        int Arrival;             // link by which the figure was entered, -1 for the start
        std::uint32_t Next = 0;  // position in LinksOf(Figure) to try next
        std::int64_t Sum = 0;    // delay terms up to and including the entry port
    };
    // `wanted(f)` tells the figures still worth entering: a branch from
    // which no trail avoiding the path reaches one of them is not entered.
    template <class OnEnter, class Wanted>
    bool Search(int start, const TDelayCatalogue* catalogue, OnEnter&& onEnter, Wanted&& wanted) const;
    // Whether a wanted figure is reached from `from` over live links off the
    // path, through computers and hubs.
    template <class Wanted>
    bool Reaches(int from, Wanted&& wanted) const;
    void BuildDomains();

    std::vector<TFlowchart*> figures_;
    std::vector<TNodeKind> kinds_;
    // Figure -> index: open addressing over a power-of-two table (a slot
    // with a null figure is free), built once per graph without a node
    // allocation per figure.
    std::vector<std::pair<const TFlowchart*, int>> index_;
    std::size_t indexMask_ = 0;
    std::size_t Slot(const TFlowchart* figure) const;
    std::vector<TFlowline*> links_;
    std::vector<int> gateA_, gateB_;
    std::vector<bool> live_;
    std::vector<int> adjStart_;
    std::vector<int> adjacency_;
    std::vector<int> domain_;
    std::vector<std::vector<int>> members_;
    mutable std::vector<std::uint8_t> onPath_;
    mutable std::vector<std::uint32_t> seen_;
    mutable std::uint32_t seenStamp_ = 0;
    mutable std::vector<int> queue_;
};

// One search on the current drawing (the graph is built for it).
bool FindPath(const TDrawingDesktop& desktop, const TFlowchart* start, const TFlowchart* target,
              TNetSignal& path);
int CheckNodePair(const TDrawingDesktop& desktop, const TFlowchart* a, const TFlowchart* b);

}  // namespace qvx
