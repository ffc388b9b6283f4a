#pragma once
// The level the signal view shows for a node: the share of its collision
// domain's capacity taken by the computers that send in this tick.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace qvx {

class TFlowchart;

// The domains of the last rebuild of the domain list, as the signal view
// reads them.
class IDomainMembers {
public:
    virtual ~IDomainMembers() = default;
    // The members of the first domain (in list order) that holds `figure`
    // among its members, in order; empty when no domain holds it.
    virtual std::vector<const TFlowchart*> MembersOfDomainOf(const TFlowchart& figure) const = 0;
};

// The random generator of the level computation, reseeded from the clock
// before each tick's draw.
class ISignalRandom {
public:
    virtual ~ISignalRandom() = default;
    virtual void Reseed() = 0;
    // A random integer from 0 to range - 1.
    virtual int Next(int range) = 0;
};

// Seeds from a clock (milliseconds; the system clock when none is given).
class TClockSignalRandom : public ISignalRandom {
public:
    using TClock = std::function<std::uint64_t()>;
    explicit TClockSignalRandom(TClock clock = {});
    void Reseed() override;
    int Next(int range) override;

private:
    TClock FClock;
    std::mt19937 FEngine;
};

// Item order of rgTraffic.
enum class TTrafficLevel { Low = 0, Medium = 1, High = 2 };

// Capacity in bit/s of the item index of cbDomainSpeed; 10 Mbit/s for any other.
std::int64_t DomainCapacity(int speedIndex);

// Load = Round(Sum / Capacity), Sum the traffic × 10000 of the members that
// are computers (groups too) and send in this tick. Reseeds once when the
// figure is found in a domain; draws only for computers at the two lower levels.
std::int64_t SignalLoad(const IDomainMembers& domains, const TFlowchart& figure, TTrafficLevel level,
                        std::int64_t capacity, ISignalRandom& random);

// The scope position of a load: Round(Load × 114.2857 / 10000) + 1, at most 100.
int SignalPosition(std::int64_t load);

}  // namespace qvx
