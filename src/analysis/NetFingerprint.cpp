/*
 * Reduces a drawing to hashes that describe its structure, so that two drawings can be compared
 * whatever the order or captions of their figures. Each figure starts with a label for its kind,
 * and every round mixes in the labels of its neighbours and cables, as in Weisfeiler-Lehman
 * refinement. The labels of the early rounds become Features, which Similarity compares, and the
 * final ones are folded into Network. Equal hashes suggest equal networks but do not prove it.
 */
#include "analysis/NetFingerprint.h"

#include "analysis/HashMix.h"
#include "analysis/NetGraph.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"

#include <algorithm>
#include <cmath>

namespace qvx {

namespace {

// The first number keeps the kinds apart, so a hub and a switch with the same DeviceID still
// differ. Groups are tested before the kind and are told apart by their Count; single computers
// all share one label.
std::uint64_t FigureLabel(const TFlowchart* f, TNodeKind kind)
{
    if (const auto* group = dynamic_cast<const TCompGroup*>(f))
        return HashMix(2, std::uint64_t(std::uint32_t(group->Count)));
    switch (kind) {
        case TNodeKind::Computer:
            return HashMix(1, 0);
        case TNodeKind::Hub:
            return HashMix(3, std::uint32_t(f->DeviceID()));
        case TNodeKind::Switch:
            return HashMix(4, std::uint32_t(f->DeviceID()));
        case TNodeKind::Other:
            break;
    }
    return HashMix(5, std::uint32_t(f->DeviceID()));
}

std::uint64_t CableLabel(const TFlowline& link)
{
    // Lengths to the centimetre: what a student types, without the noise of sums.
    const double cm = std::isfinite(link.Length) ? std::round(link.Length * 100.0) : 0.0;
    // Converting a double outside the integer's range is undefined, hence the clamp before the
    // cast. A length of 12.344 m becomes 1234, the same as 12.34 m.
    const std::uint64_t length = std::uint64_t(std::int64_t(std::clamp(cm, -9.0e15, 9.0e15)));
    return HashMix(HashMix(0xCAB1E, std::uint64_t(link.CableKind()) << 8 | link.CableMark()), length);
}

// Takes a copy, because sorting the caller's vector would break its indexing by figure.
std::size_t DistinctCount(std::vector<std::uint64_t> labels)
{
    std::sort(labels.begin(), labels.end());
    return std::size_t(std::unique(labels.begin(), labels.end()) - labels.begin());
}

}  // namespace

TNetFingerprint FingerprintOf(const TDrawingDesktop& desktop)
{
    const TNetGraph graph(desktop);
    const int n = graph.FigureCount();
    TNetFingerprint print;
    print.Figures = n;
    std::vector<std::uint64_t> cable(std::size_t(graph.LinkCount()), 0);
    for (int l = 0; l < graph.LinkCount(); ++l)
        if (graph.LinkLive(l)) {
            cable[std::size_t(l)] = CableLabel(*graph.Link(l));
            ++print.Links;
        }

    std::vector<std::uint64_t> label(static_cast<std::size_t>(n));
    for (int f = 0; f < n; ++f)
        label[std::size_t(f)] = FigureLabel(graph.Figure(f), graph.Kind(f));
    // The round number is mixed in, so a label counts as a shared feature only within the same
    // round.
    auto keepFeatures = [&](int round) {
        for (std::uint64_t x : label)
            print.Features.push_back(HashMix(std::uint64_t(round), x));
    };
    keepFeatures(0);

    std::size_t distinct = DistinctCount(label);
    std::vector<std::uint64_t> next(label.size());
    std::vector<std::uint64_t> around;
    // A refinement that no longer splits any class never will: at most n rounds.
    for (int round = 1; round <= std::max(n, kFeatureRounds); ++round) {
        for (int f = 0; f < n; ++f) {
            around.clear();
            for (int l : graph.LinksOf(f)) {
                const int far = graph.FarEnd(l, f);
                // A link with an open end still contributes its cable, with 0 in place of the
                // neighbour's label.
                around.push_back(HashMix(cable[std::size_t(l)], far >= 0 ? label[std::size_t(far)] : 0));
            }
            // Sorting makes the result independent of the order in which the links are listed.
            std::sort(around.begin(), around.end());
            std::uint64_t h = HashMix(label[std::size_t(f)], around.size());
            for (std::uint64_t a : around)
                h = HashMix(h, a);
            // Written to a second buffer so that each figure in the round sees its neighbours'
            // labels from the round before.
            next[std::size_t(f)] = h;
        }
        label.swap(next);
        if (round <= kFeatureRounds)
            keepFeatures(round);
        const std::size_t now = DistinctCount(label);
        // Three computers in a chain with equal cables form one class at first, then two, the ends
        // and the middle, and after that no more. The loop still completes kFeatureRounds, so each
        // figure yields the same number of features in any drawing.
        if (now == distinct && round >= kFeatureRounds)
            break;
        distinct = now;
    }

    std::vector<std::uint64_t> final = label;
    std::sort(final.begin(), final.end());
    std::uint64_t h = HashMix(HashMix(0x9E7, std::uint64_t(n)), std::uint64_t(print.Links));
    for (std::uint64_t x : final)
        h = HashMix(h, x);
    print.Network = h;
    // Similarity walks both lists in step and needs them in ascending order.
    std::sort(print.Features.begin(), print.Features.end());
    return print;
}

// Shared features divided by the size of the union, with duplicates paired off one by one. For
// {5,5,7} and {5,7,7} two are shared, giving 2 / (3 + 3 - 2) = 0.5. Two empty lists count as
// equal, which also avoids dividing by zero.
double Similarity(const TNetFingerprint& a, const TNetFingerprint& b)
{
    const std::vector<std::uint64_t>& x = a.Features;
    const std::vector<std::uint64_t>& y = b.Features;
    if (x.empty() && y.empty())
        return 1.0;
    std::size_t shared = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < x.size() && j < y.size()) {
        if (x[i] == y[j]) {
            ++shared;
            ++i;
            ++j;
        } else if (x[i] < y[j]) {
            ++i;
        } else {
            ++j;
        }
    }
    return double(shared) / double(x.size() + y.size() - shared);
}

}  // namespace qvx
