#pragma once
// One step of a 64-bit hash over a sequence of values (splitmix64's
// finaliser over the running value): the same on every platform and run, so
// what is hashed on one day compares with what is hashed on another.

#include <cstdint>

namespace qvx {

constexpr std::uint64_t HashMix(std::uint64_t h, std::uint64_t v)
{
    std::uint64_t x = h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
}

}  // namespace qvx
