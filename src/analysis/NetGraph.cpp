/*
 * Numbers the drawing's figures and links in component order and answers path, delay and domain
 * questions on those numbers. The constructor lays out gates and per-figure link lists first,
 * because BuildDomains walks them. FindPath and WalkFrom both run Search and differ in two
 * callbacks: one decides when to stop, the other which figures are still worth reaching. Search
 * marks the links of its current path in onPath_, and Reaches reads those marks to rule out
 * hopeless branches. These scratch arrays change inside const methods, so a graph serves one
 * search at a time.
 */
#include "analysis/NetGraph.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <typeinfo>

namespace qvx {

TNodeKind NodeKindOf(const TFlowchart* figure)
{
    // typeid of a dereferenced null pointer throws, so null has to leave first.
    if (!figure)
        return TNodeKind::Other;
    // The exact classes first: a graph asks this of every figure of the
    // drawing, and a failed cross-cast walks the whole class tree.
    const std::type_info& type = typeid(*figure);
    if (type == typeid(TComputer) || type == typeid(TCompGroup))
        return TNodeKind::Computer;
    if (type == typeid(THub))
        return TNodeKind::Hub;
    if (type == typeid(TSwitch))
        return TNodeKind::Switch;
    if (type == typeid(TRepeater))
        return TNodeKind::Other;
    // The exact tests above miss subclasses; the casts catch them.
    if (dynamic_cast<const TComputer*>(figure))
        return TNodeKind::Computer;
    if (dynamic_cast<const THub*>(figure))
        return TNodeKind::Hub;
    if (dynamic_cast<const TSwitch*>(figure))
        return TNodeKind::Switch;
    return TNodeKind::Other;
}

TNetGraph::TNetGraph(const TDrawingDesktop& desktop)
{
    const auto& components = desktop.Components();
    figures_.reserve(components.size());
    kinds_.reserve(components.size());
    links_.reserve(components.size());
    // At most half full, so a probe ends soon.
    indexMask_ = std::bit_ceil(2 * components.size() + 2) - 1;
    // For 5 components, 2 * 5 + 2 = 12 rounds up to 16 slots with mask 15. An empty drawing still
    // gets 2 slots, so a probe finds a free one and ends. The -1 of a free slot is what IndexOf
    // answers for a stranger.
    index_.assign(indexMask_ + 1, {nullptr, -1});
    for (const TDrawingItem& item : components) {
        if (item.Figure) {
            // A figure listed twice keeps its first place.
            auto& slot = index_[Slot(item.Figure)];
            if (!slot.first)
                slot = {item.Figure, int(figures_.size())};
            figures_.push_back(item.Figure);
            kinds_.push_back(NodeKindOf(item.Figure));
        } else if (item.Link) {
            links_.push_back(item.Link);
        }
    }
    const std::size_t n = figures_.size();
    gateA_.resize(links_.size());
    gateB_.resize(links_.size());
    live_.resize(links_.size());
    // First pass of a counting layout: the number of live links at each figure fixes the size of
    // its slice in adjacency_.
    std::vector<int> degree(n + 1, 0);
    for (std::size_t l = 0; l < links_.size(); ++l) {
        const TFlowline* link = links_[l];
        gateA_[l] = IndexOf(link->GateA);
        gateB_[l] = IndexOf(link->GateB);
        live_[l] = link->Live;
        if (!link->Live)
            continue;
        if (gateA_[l] >= 0)
            ++degree[std::size_t(gateA_[l])];
        // A cable with both ends on one figure counts once. The filling pass below repeats this
        // test; if the two differed, slices would overrun or keep gaps.
        if (gateB_[l] >= 0 && gateB_[l] != gateA_[l])
            ++degree[std::size_t(gateB_[l])];
    }
    // Degrees 2, 0, 1 give starts 0, 2, 2, 3: figure 0 owns entries 0 and 1, figure 1 none, figure
    // 2 entry 2. The extra last start closes the final slice.
    adjStart_.assign(n + 1, 0);
    for (std::size_t f = 0; f < n; ++f)
        adjStart_[f + 1] = adjStart_[f] + degree[f];
    adjacency_.resize(std::size_t(adjStart_[n]));
    // Write cursors, one per figure. Links are visited in rising order, so each slice ends up in
    // component order, which decides the path Search finds first.
    std::vector<int> fill(adjStart_.begin(), adjStart_.end() - 1);
    for (std::size_t l = 0; l < links_.size(); ++l) {
        if (!live_[l])
            continue;
        if (gateA_[l] >= 0)
            adjacency_[std::size_t(fill[std::size_t(gateA_[l])]++)] = int(l);
        if (gateB_[l] >= 0 && gateB_[l] != gateA_[l])
            adjacency_[std::size_t(fill[std::size_t(gateB_[l])]++)] = int(l);
    }
    onPath_.assign(links_.size(), 0);
    seen_.assign(n, 0);
    BuildDomains();
}

int TNetGraph::IndexOf(const TFlowchart* figure) const
{
    if (!figure)
        return -1;
    // The probe stops at the figure or at a free slot, so both cases can read the index directly.
    return index_[Slot(figure)].second;
}

std::size_t TNetGraph::Slot(const TFlowchart* figure) const
{
    // Addresses of heap objects share their low bits; the multiply spreads the rest.
    std::size_t i =
        std::size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(figure)) * 0x9E3779B97F4A7C15u) >> 20) &
        indexMask_;
    // Linear probing, wrapped by the mask. Nothing is ever removed from the table, so a free slot
    // proves the figure is absent.
    while (index_[i].first && index_[i].first != figure)
        i = (i + 1) & indexMask_;
    return i;
}

void TNetGraph::BuildDomains()
{
    // The search passes computers and hubs only, both ways alike, so what it
    // reaches from a computer or hub is its connected part among them.
    const int n = FigureCount();
    domain_.assign(std::size_t(n), -1);
    std::vector<int> stack;
    for (int s = 0; s < n; ++s) {
        if (!IsComputerOrHub(Kind(s)) || domain_[std::size_t(s)] >= 0)
            continue;
        const int d = int(members_.size());
        members_.emplace_back();
        // Marked when pushed, not when popped, so a figure reached over several cables enters the
        // stack and the member list once.
        domain_[std::size_t(s)] = d;
        stack.assign(1, s);
        while (!stack.empty()) {
            const int f = stack.back();
            stack.pop_back();
            members_.back().push_back(f);
            for (int l : LinksOf(f)) {
                const int far = FarEnd(l, f);
                if (far >= 0 && IsComputerOrHub(Kind(far)) && domain_[std::size_t(far)] < 0) {
                    domain_[std::size_t(far)] = d;
                    stack.push_back(far);
                }
            }
        }
        // The stack yields members in depth-first order; sorting the indices restores component
        // order.
        std::sort(members_.back().begin(), members_.back().end());
    }
}

// Breadth-first over a queue that grows while it is read, hence the loop by index. It tests the
// starting figure too. Visiting each figure once is enough, since a shortest route repeats no
// link.
template <class Wanted>
bool TNetGraph::Reaches(int from, Wanted&& wanted) const
{
    // A new stamp makes all earlier marks stale without clearing the array. When the counter wraps
    // to 0, old marks could match again, so they are wiped and counting restarts at 1.
    if (++seenStamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        seenStamp_ = 1;
    }
    queue_.clear();
    queue_.push_back(from);
    seen_[std::size_t(from)] = seenStamp_;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        const int f = queue_[i];
        if (wanted(f))
            return true;
        for (int l : LinksOf(f)) {
            if (onPath_[std::size_t(l)])
                continue;
            const int far = FarEnd(l, f);
            if (far < 0 || !IsComputerOrHub(Kind(far)) || seen_[std::size_t(far)] == seenStamp_)
                continue;
            seen_[std::size_t(far)] = seenStamp_;
            queue_.push_back(far);
        }
    }
    return false;
}

// Depth-first search on an explicit stack: the frames are the current path, and each remembers
// which link to try next. Links are marked on entry and unmarked on retreat, so onPath_ is all
// zero before and after every search.
template <class OnEnter, class Wanted>
bool TNetGraph::Search(int start, const TDelayCatalogue* catalogue, OnEnter&& onEnter, Wanted&& wanted) const
{
    std::vector<TFrame> frames;
    frames.push_back(TFrame{start, -1, 0, 0});
    // The start is offered as well, so a search for the start itself succeeds with a path of one
    // figure.
    if (onEnter(frames))
        return true;
    bool stopped = false;
    while (!frames.empty()) {
        TFrame& top = frames.back();
        const std::span<const int> links = LinksOf(top.Figure);
        int taken = -1;
        int far = -1;
        while (top.Next < links.size()) {
            // Next moves on before the link is judged, so a return to this frame resumes with the
            // following link.
            const int l = links[top.Next++];
            if (onPath_[std::size_t(l)])
                continue;
            far = FarEnd(l, top.Figure);
            // A far end that is missing or no computer or hub ends the branch.
            if (far < 0 || !IsComputerOrHub(Kind(far)))
                continue;
            // The branch can only find what a trail from its far end reaches
            // without the links on the path: where that is nothing wanted,
            // the search would go all through it and come back with nothing.
            // Skipping it leaves the order of everything found as it was,
            // and keeps loops from making the search exponential.
            if (!wanted(far)) {
                // The candidate link counts as used during the probe. Otherwise Reaches could go
                // back over it and approve a branch that only leads out again through this figure.
                onPath_[std::size_t(l)] = 1;
                const bool worth = Reaches(far, wanted);
                onPath_[std::size_t(l)] = 0;
                if (!worth)
                    continue;
            }
            taken = l;
            break;
        }
        if (taken < 0) {
            // Retreat frees the link for other branches; the start has none to free.
            if (top.Arrival >= 0)
                onPath_[std::size_t(top.Arrival)] = 0;
            frames.pop_back();
            continue;
        }
        std::int64_t sum = top.Sum;
        if (catalogue) {
            const TFlowline* link = links_[std::size_t(taken)];
            const TCableKind kind = link->CableKind();
            // A hub costs one port term where the path leaves it and one where it enters. For
            // computer, hub, computer the sum is link, entry port, exit port, link.
            if (Kind(top.Figure) == TNodeKind::Hub)
                sum += catalogue->PortTerm(figures_[std::size_t(top.Figure)]->DeviceID(), kind);
            sum += catalogue->LinkTerm(kind, link->CableMark(), link->Length);
            if (Kind(far) == TNodeKind::Hub)
                sum += catalogue->PortTerm(figures_[std::size_t(far)]->DeviceID(), kind);
        }
        onPath_[std::size_t(taken)] = 1;
        // May move the frames in memory, so top must not be used after this.
        frames.push_back(TFrame{far, taken, 0, sum});
        if (onEnter(frames)) {
            stopped = true;
            break;
        }
    }
    // An early stop leaves the path's links marked; they are released here for the next search.
    for (const TFrame& f : frames)
        if (f.Arrival >= 0)
            onPath_[std::size_t(f.Arrival)] = 0;
    return stopped;
}

bool TNetGraph::FindPath(const TFlowchart* start, const TFlowchart* target, TNetSignal& path) const
{
    path.clear();
    const int s = IndexOf(start);
    const int t = IndexOf(target);
    if (s < 0 || t < 0)
        return false;
    // Nothing outside the start's domain can be reached: no need to search.
    if (IsComputerOrHub(Kind(s)) && DomainOf(s) != DomainOf(t))
        return false;
    const auto found = [&](const std::vector<TFrame>& frames) {
        if (frames.back().Figure != t)
            return false;
        path.reserve(frames.size() * 2);
        // Each link goes before the figure it leads to. Three frames give start, link, figure,
        // link, target.
        for (const TFrame& f : frames) {
            if (f.Arrival >= 0)
                path.emplace_back(links_[std::size_t(f.Arrival)]);
            path.emplace_back(figures_[std::size_t(f.Figure)]);
        }
        return true;
    };
    return Search(s, nullptr, found, [t](int f) { return f == t; });
}

void TNetGraph::WalkFrom(int start, const TDelayCatalogue& catalogue, TSourceWalk& walk) const
{
    // A walk can be reused between calls: arrays are rebuilt only when the figure count changes,
    // otherwise the new stamp invalidates the old results.
    if (walk.Reached.size() != figures_.size()) {
        walk.Reached.assign(figures_.size(), 0);
        walk.Delay.assign(figures_.size(), 0);
        walk.Stamp = 0;
    }
    if (++walk.Stamp == 0) {
        std::fill(walk.Reached.begin(), walk.Reached.end(), 0);
        walk.Stamp = 1;
    }
    const int d = DomainOf(start);
    // A start without a domain waits for one figure, itself, so the search ends at once.
    const std::size_t wanted = d >= 0 ? Members(d).size() : 1;
    std::size_t reached = 0;
    const auto entered = [&](const std::vector<TFrame>& frames) {
        const TFrame& f = frames.back();
        // Loops can enter a figure again by another path; only the first entry sets its delay.
        if (walk.Reached[std::size_t(f.Figure)] != walk.Stamp) {
            walk.Reached[std::size_t(f.Figure)] = walk.Stamp;
            walk.Delay[std::size_t(f.Figure)] = DoubleDelay(f.Sum);
            ++reached;
        }
        return reached >= wanted;
    };
    // The answer changes as figures are entered, so branches leading only to known figures are
    // skipped.
    Search(start, &catalogue, entered, [&walk](int f) { return !walk.Has(f); });
}

// Adds the same terms as Search does on the way, but from a finished path. A hub at either end of
// the path has one neighbouring link and so gets one port term.
int TNetGraph::PathDelay(const TNetSignal& path, const TDelayCatalogue& catalogue)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const TDrawingItem& item = path[i];
        if (item.Link) {
            sum += catalogue.LinkTerm(item.Link->CableKind(), item.Link->CableMark(), item.Link->Length);
        } else if (item.Figure && NodeKindOf(item.Figure) == TNodeKind::Hub) {
            const std::int32_t hid = item.Figure->DeviceID();
            if (i > 0 && path[i - 1].Link)
                sum += catalogue.PortTerm(hid, path[i - 1].Link->CableKind());
            if (i + 1 < path.size() && path[i + 1].Link)
                sum += catalogue.PortTerm(hid, path[i + 1].Link->CableKind());
        }
    }
    return DoubleDelay(sum);
}

int TNetGraph::CheckNodePair(const TFlowchart* a, const TFlowchart* b) const
{
    const TNodeKind ka = NodeKindOf(a);
    const TNodeKind kb = NodeKindOf(b);
    // Tested before identity, so the same hub or switch given twice answers 1, not 3.
    if (!a || !b || ka == TNodeKind::Switch || kb == TNodeKind::Switch ||
        (ka == TNodeKind::Hub && kb == TNodeKind::Hub))
        return 1;
    if (a == b)
        return 3;
    // A hub in the pair becomes the target, so the search starts at the other figure.
    const TFlowchart* source = ka == TNodeKind::Hub ? b : a;
    const TFlowchart* target = ka == TNodeKind::Hub ? a : b;
    TNetSignal path;
    FindPath(source, target, path);
    return std::find(path.begin(), path.end(), TDrawingItem(const_cast<TFlowchart*>(target))) == path.end()
               ? 2
               : 0;
}

// Builds a whole graph for one question; for several questions on an unchanged drawing, keep one
// TNetGraph.
bool FindPath(const TDrawingDesktop& desktop, const TFlowchart* start, const TFlowchart* target,
              TNetSignal& path)
{
    return TNetGraph(desktop).FindPath(start, target, path);
}

int CheckNodePair(const TDrawingDesktop& desktop, const TFlowchart* a, const TFlowchart* b)
{
    return TNetGraph(desktop).CheckNodePair(a, b);
}

}  // namespace qvx
