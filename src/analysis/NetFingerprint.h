#pragma once
// A fingerprint of the network a drawing holds, for finding copied work: it
// does not change when figures are moved, renamed, or drawn and cabled in
// another order, and it changes with anything that makes another network
// (a figure's kind or model, a cable's kind, mark or length, which figures a
// cable joins).
//
// Built by Weisfeiler-Lehman refinement over the figures as nodes and the
// live cables as labelled edges: each round gives every figure a new label
// from its own and the multiset of (cable, neighbour) labels around it.
// Refined until the partition of the figures stops growing, the multiset of
// labels is the network's hash: isomorphic networks always get the same one
// (WL is not a complete test of isomorphism, but with cable lengths and models
// in the labels two different networks meeting by chance is far-fetched).
//
// For near copies the labels of rounds 0 and 1 are kept as features: a
// figure's round-1 label is the figure with its cables and their far ends,
// so one changed or added cable changes the features of its two ends only.
// Two networks are compared by the weighted Jaccard index of their feature
// multisets (shared features over all features). Later rounds would make one
// change reach every figure within a few cables, which in a class-sized
// network is most of it.

#include <cstdint>
#include <vector>

namespace qvx {

class TDrawingDesktop;

struct TNetFingerprint {
    std::uint64_t Network = 0;
    // Round-tagged labels of rounds 0 to kFeatureRounds of every figure, sorted.
    std::vector<std::uint64_t> Features;
    int Figures = 0;
    int Links = 0;  // live links
    bool operator==(const TNetFingerprint&) const = default;
};

constexpr int kFeatureRounds = 1;

TNetFingerprint FingerprintOf(const TDrawingDesktop& desktop);

// |A ∩ B| / |A ∪ B| of the two feature multisets, 1 for two empty ones.
double Similarity(const TNetFingerprint& a, const TNetFingerprint& b);

}  // namespace qvx
