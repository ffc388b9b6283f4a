#pragma once
// Random drawings for comparing the fast analysis with the literal one: hub
// rings, parallel paths between hubs, coaxial buses through computers and
// domains separated by switches, in a shuffled component order.

#include "AnalysisFixture.h"

#include <random>

namespace qvx::test {

// Fills `d` with one random drawing; the catalogue gets delays that make
// round trips cross the limit now and then, with ties at halves.
void RandomDrawing(std::mt19937& rng, TDrawing& d, TDelayCatalogue& catalogue);

}  // namespace qvx::test
