/*
 * Works out how much room a drawing has before its round-trip and coaxial limits, and puts the
 * answer into words. Compute builds a fresh graph from the desktop, picks a domain and a coaxial
 * link from the selection, and gets the domain's worst pair from WorstPairOf or from results kept
 * under a signature of everything the search reads. MissingRecordsOf and CoaxSegmentOf complete
 * the TMarginInfo, which MarginText renders. The only state carried from one run to the next is
 * the kept results and the counters.
 */
#include "analysis/DomainMargin.h"

#include "analysis/HashMix.h"
#include "analysis/ModelCheck.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/NumberFormat.h"
#include "platform/TextEscape.h"

#include <algorithm>
#include <bit>

namespace qvx {

namespace {

std::uint64_t Address(const void* p)
{
    return std::uint64_t(reinterpret_cast<std::uintptr_t>(p));
}

// Everything the searches of one domain read: its members in order, their
// kinds and models, each member's links in order with cable, mark, length
// and far end, and the catalogue.
std::uint64_t DomainSignature(const TNetGraph& graph, int domain, std::uint64_t catalogueStamp)
{
    // Each step mixes into the running value, so the order of members and links counts as well as
    // their content. Whatever a search comes to depend on must be added here, or an outdated pair
    // would be reused. Captions are left out because they do not affect delays, and MarginText
    // reads them afresh from the figures.
    std::uint64_t h = HashMix(0x51ED2701u, catalogueStamp);
    for (int f : graph.Members(domain)) {
        const TFlowchart* figure = graph.Figure(f);
        h = HashMix(h, Address(figure));
        h = HashMix(h, std::uint64_t(graph.Kind(f)) << 32 | std::uint32_t(figure->DeviceID()));
        for (int l : graph.LinksOf(f)) {
            const TFlowline* link = graph.Link(l);
            const int far = graph.FarEnd(l, f);
            h = HashMix(h, Address(link));
            h = HashMix(h, std::uint64_t(link->CableKind()) << 8 | link->CableMark());
            // The exact bits of the length are hashed, so even a change too small to show in the
            // text leads to a new search.
            h = HashMix(h, std::bit_cast<std::uint64_t>(link->Length));
            // A link without a far end still adds two values, 0 and 0xFF, so connecting or
            // disconnecting it changes the signature.
            h = HashMix(h, far >= 0 ? Address(graph.Figure(far)) : 0);
            h = HashMix(h, far >= 0 ? std::uint64_t(graph.Kind(far)) : 0xFF);
        }
    }
    return h;
}

QString Caption(const TFlowchart* f)
{
    return f ? EscapeUnprintable(f->Caption()) : QString();
}

// Russian count forms: 1 связь, 2 связи, 5 связей.
QString Counted(int n, const char* one, const char* few, const char* many)
{
    const int tens = n % 100;
    const int units = n % 10;
    const char* word = many;
    // Numbers ending in 11 to 14 keep the "many" form whatever their last digit: 21 takes the
    // first form and 22 the second, but 11 and 112 take the third.
    if (tens < 11 || tens > 14) {
        if (units == 1)
            word = one;
        else if (units >= 2 && units <= 4)
            word = few;
    }
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(word);
}

// The domain a selected item stands in, -1 for none.
int DomainOfItem(const TNetGraph& graph, const TDrawingItem& item)
{
    if (item.Figure) {
        const int f = graph.IndexOf(item.Figure);
        return f >= 0 ? graph.DomainOf(f) : -1;
    }
    if (!item.Link)
        return -1;
    // Both ends are tried because one may stand in no domain; the first end that has a domain
    // decides.
    for (const TFlowchart* end : {item.Link->GateA.Get(), item.Link->GateB.Get()}) {
        const int f = graph.IndexOf(end);
        if (f >= 0 && graph.DomainOf(f) >= 0)
            return graph.DomainOf(f);
    }
    return -1;
}

}  // namespace

TWorstPair WorstPairOf(const TNetGraph& graph, const TDelayCatalogue& catalogue, int domain,
                       TNetGraph::TSourceWalk& walk)
{
    TWorstPair worst;
    const std::vector<int>& members = graph.Members(domain);
    if (members.size() < 2)
        return worst;
    for (int s : members) {
        // Only computers serve as sources, but hubs remain among the targets below, so a domain
        // made of hubs alone yields no pair.
        if (graph.Kind(s) != TNodeKind::Computer)
            continue;
        graph.WalkFrom(s, catalogue, walk);
        for (int t : members) {
            if (t == s || !walk.Has(t))
                continue;
            const int delay = walk.Delay[std::size_t(t)];
            // The strict comparison leaves a tie with the pair found first. Delay starts at -1, so
            // a pair whose delay is 0, for instance because no record is known, still counts as a
            // pair.
            if (delay > worst.Delay) {
                worst.Delay = delay;
                worst.Source = s;
                worst.Target = t;
            }
        }
    }
    return worst;
}

bool MarkMissing(const TDelayCatalogue& catalogue, const TFlowline& link)
{
    return catalogue.Mark(link.CableKind(), link.CableMark()) == nullptr;
}

bool HubModelMissing(const TDelayCatalogue& catalogue, const TFlowchart& hub)
{
    return catalogue.Hub(hub.DeviceID()) == nullptr;
}

TMissingRecords MissingRecordsOf(const TNetGraph& graph, const TDelayCatalogue& catalogue, int domain)
{
    TMissingRecords missing;
    for (int f : graph.Members(domain)) {
        if (graph.Kind(f) == TNodeKind::Hub && HubModelMissing(catalogue, *graph.Figure(f)))
            missing.Hubs.push_back(f);
        for (int l : graph.LinksOf(f)) {
            const int far = graph.FarEnd(l, f);
            // A link to a switch lies on no path of the domain.
            if (far < 0 || graph.DomainOf(far) != domain)
                continue;
            if (MarkMissing(catalogue, *graph.Link(l)))
                missing.Links.push_back(l);
        }
    }
    // A link inside the domain is met once from each of its ends, so it may have been listed
    // twice. Sorting brings the copies together for unique and restores component order.
    std::sort(missing.Links.begin(), missing.Links.end());
    missing.Links.erase(std::unique(missing.Links.begin(), missing.Links.end()), missing.Links.end());
    return missing;
}

TMissingRecords MissingRecords(const TNetGraph& graph, const TDelayCatalogue& catalogue)
{
    TMissingRecords missing;
    // No domain is asked for here, so links to switches are counted too, unlike in
    // MissingRecordsOf. Each index is visited once, which makes removing duplicates unnecessary.
    for (int l = 0; l < graph.LinkCount(); ++l)
        if (graph.LinkLive(l) && MarkMissing(catalogue, *graph.Link(l)))
            missing.Links.push_back(l);
    for (int f = 0; f < graph.FigureCount(); ++f)
        if (graph.Kind(f) == TNodeKind::Hub && HubModelMissing(catalogue, *graph.Figure(f)))
            missing.Hubs.push_back(f);
    return missing;
}

TCoaxSegment CoaxSegmentOf(const TNetGraph& graph, int link)
{
    TCoaxSegment segment;
    if (link < 0 || link >= graph.LinkCount() || !graph.LinkLive(link) ||
        !IsCoaxial(graph.Link(link)->CableKind()))
        return segment;
    // Shared by both directions of the walk, so a circle closed from one side is not measured
    // again from the other. Starting at the middle link of a chain of 50, 100 and 30 m, the two
    // directions add 50 and 30 to give 180 m and 3 links.
    std::vector<int> taken{link};
    segment.Length = graph.Link(link)->Length;
    segment.Links = 1;
    for (int far : {graph.GateA(link), graph.GateB(link)}) {
        int from = link;
        // Through every figure that passes the segment on, as the check's walk
        // goes; a link met again closes a circle (a damaged drawing) and ends it.
        while (far >= 0 && !IsHubOrSwitch(graph.Kind(far)) && graph.LinksOf(far).size() > 1) {
            int next = -1;
            // Takes the first link other than the one the walk came by. At a figure with three or
            // more links the others are not tried, even if this one turns out not to be coaxial.
            for (int n : graph.LinksOf(far))
                if (n != from) {
                    next = n;
                    break;
                }
            if (next < 0 || !IsCoaxial(graph.Link(next)->CableKind()) ||
                std::find(taken.begin(), taken.end(), next) != taken.end())
                break;
            taken.push_back(next);
            segment.Length += graph.Link(next)->Length;
            ++segment.Links;
            // Crosses the link just added: far moves to its other end, and from remembers the link
            // so that the next step does not turn back.
            far = graph.FarEnd(next, far);
            from = next;
        }
    }
    return segment;
}

bool TMarginInfo::DelayOver() const
{
    // A delay exactly at the limit is not over; MarginText then reports a margin of 0.
    return HasPair() && Delay > kRoundTripLimit;
}

bool TMarginInfo::SegmentOver() const
{
    return HasSegment && SegmentLength > kCoaxSegmentLimit;
}

QString MarginText(const TMarginInfo& info)
{
    QStringList parts;
    if (info.Domain >= 0) {
        QString text = QStringLiteral("Домен %1: ").arg(info.Domain);
        if (!info.HasPair()) {
            text += QStringLiteral("нет пары узлов для двойного оборота");
        } else {
            // The number goes in first and the two captions together in one call, which replaces
            // both places in a single pass, so a caption that itself contains "%3" is not
            // expanded.
            text += QStringLiteral("двойной оборот %1 bt (%2 – %3), ")
                        .arg(info.Delay)
                        .arg(Caption(info.Source), Caption(info.Target));
            text += info.DelayOver() ? QStringLiteral("превышение на %1 bt").arg(info.Delay - kRoundTripLimit)
                                     : QStringLiteral("запас %1 bt").arg(kRoundTripLimit - info.Delay);
        }
        if (info.MissingLinks > 0 || info.MissingHubs > 0) {
            QStringList what;
            if (info.MissingLinks > 0)
                what << Counted(info.MissingLinks, "связь", "связи", "связей");
            if (info.MissingHubs > 0)
                what << Counted(info.MissingHubs, "концентратор", "концентратора", "концентраторов");
            text += QStringLiteral(" (без данных: ") + what.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        parts << text;
    }
    if (info.HasSegment) {
        // Negative when the segment is too long, hence the change of sign where the excess is
        // printed.
        const double rest = kCoaxSegmentLimit - info.SegmentLength;
        QString text = QStringLiteral("сегмент коаксиала %1 м из %2 м, ")
                           .arg(FormatGrouped2(info.SegmentLength), FormatGrouped2(kCoaxSegmentLimit));
        text += info.SegmentOver() ? QStringLiteral("превышение на %1 м").arg(FormatGrouped2(-rest))
                                   : QStringLiteral("запас %1 м").arg(FormatGrouped2(rest));
        parts << text;
    }
    return parts.join(QStringLiteral("; "));
}

TMarginInfo TDomainMargins::Compute(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue,
                                    std::uint64_t catalogueStamp)
{
    ++computations_;
    searched_ = 0;
    const TNetGraph graph(desktop);
    TMarginInfo info;

    int selectedDomain = -1;
    int link = -1;
    int coaxLink = -1;
    for (const TDrawingItem& item : desktop.Components()) {
        // Counted before unselected items are skipped, because this number is later used as the
        // graph's link index and must advance for every link in component order.
        if (item.Link)
            ++link;
        const bool isSelected = item.Figure ? item.Figure->Selected() : item.Link && item.Link->Selected();
        if (!isSelected)
            continue;
        // A selected item outside any domain leaves this at -1, so the next selected item gets its
        // turn. The coaxial link is chosen independently and may come from another item.
        if (selectedDomain < 0)
            selectedDomain = DomainOfItem(graph, item);
        if (coaxLink < 0 && item.Link && item.Link->Live && IsCoaxial(item.Link->CableKind()))
            coaxLink = link;
    }

    // The worst pair of every domain the answer needs, kept ones reused.
    std::unordered_map<std::uint64_t, TKept> kept;
    TNetGraph::TSourceWalk walk;
    auto worstOf = [&](int d) {
        const std::uint64_t key = DomainSignature(graph, d, catalogueStamp);
        if (auto it = kept_.find(key); it != kept_.end()) {
            kept.emplace(key, it->second);
            return it->second;
        }
        ++searched_;
        const TWorstPair w = WorstPairOf(graph, catalogue, d, walk);
        // Figure pointers are kept rather than graph indexes, since the graph lives only for this
        // call and the indexes may differ next time. A domain without a pair is kept as well, with
        // null figures, so it is not searched again in vain.
        TKept k;
        if (w.HasPair())
            k = TKept{graph.Figure(w.Source), graph.Figure(w.Target), w.Delay};
        kept.emplace(key, k);
        return k;
    };

    int shown = selectedDomain;
    TKept worst;
    if (shown >= 0) {
        worst = worstOf(shown);
    } else {
        for (int d = 0; d < graph.DomainCount(); ++d) {
            const TKept w = worstOf(d);
            // The first domain is taken even if it has no pair, so a drawing with domains always
            // shows one. After that only a larger delay wins, and ties stay with the lower number.
            if (shown < 0 || w.Delay > worst.Delay) {
                shown = d;
                worst = w;
            }
        }
    }
    // Done after the last worstOf call, which still reads the old results. Replacing the whole map
    // drops entries this run did not use, so signatures of changed domains do not pile up.
    kept_ = std::move(kept);

    if (shown >= 0) {
        info.Domain = shown;
        info.Source = worst.Source;
        info.Target = worst.Target;
        info.Delay = worst.Delay;
        // Counted anew on every run, even when the pair itself was reused.
        const TMissingRecords missing = MissingRecordsOf(graph, catalogue, shown);
        info.MissingLinks = int(missing.Links.size());
        info.MissingHubs = int(missing.Hubs.size());
    }
    if (coaxLink >= 0) {
        info.HasSegment = true;
        info.SegmentLength = CoaxSegmentOf(graph, coaxLink).Length;
    }
    return info;
}

}  // namespace qvx
