#pragma once
// The objects that domain and computer nodes of the logical tree carry. Plain
// data: the worksheet rules and the file form live elsewhere.

#include <cstdint>

namespace qvx {

// A domain (collision segment) and the student's worksheet inputs for it.
struct TtvSegment {
    long double SegmentLength = 500.0L;  // carried in files, used by no computation
    std::int32_t SegmentSpeed = 10000000;
    long double F1A = 0;
    long double F2C = 0;
    long double F3A = 0;
    long double F4B = 0;
    long double F5A = 0;  // network-wide, written into every domain
    long double F6A = 0;  // network-wide, written into every domain
    std::int32_t F2A = 0;
    std::int32_t F2B = 0;
    std::int32_t F4A = 0;
};

// A workstation and its outgoing traffic.
struct TtvComputer {
    long double FragmentLength = 2.5L;  // carried in files, used by no computation
    std::int32_t Traffic = 10;          // bit/s
    bool Marked = false;                // marked for a move; never stored
};

}  // namespace qvx
