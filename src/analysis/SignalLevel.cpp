/*
 * Estimates the load of a figure's collision domain from the traffic of its computers and maps a
 * load to a level of at most 100. SignalLoad reseeds the random source first, then draws once per
 * computer at the Medium and Low levels. With TClockSignalRandom, equal clock readings therefore
 * repeat the same draws.
 */
#include "analysis/SignalLevel.h"

#include "drawing/FlowChart.h"
#include "platform/NumberFormat.h"

#include <QDateTime>
#include <algorithm>

namespace qvx {

namespace {

constexpr std::int64_t kCapacity10 = 10'000'000;
constexpr std::int64_t kCapacity100 = 100'000'000;
constexpr std::int64_t kCapacity1000 = 1'000'000'000;
// Draws run from 0 to 39, so below 30 means 75 percent and below 10 means 25 percent.
constexpr int kDrawRange = 40;
constexpr int kMediumBelow = 30;
constexpr int kLowBelow = 10;
constexpr long double kTrafficScale = 10000;
constexpr long double kPositionScale = 114.2857L;
constexpr int kMaxPosition = 100;

}  // namespace

TClockSignalRandom::TClockSignalRandom(TClock clock) : FClock(std::move(clock))
{
    // Must precede Reseed, since calling an empty std::function throws.
    if (!FClock)
        FClock = [] { return std::uint64_t(QDateTime::currentMSecsSinceEpoch()); };
    Reseed();
}

void TClockSignalRandom::Reseed()
{
    const std::uint64_t t = FClock();
    // Folds the upper half into the 32 bits the seed takes.
    FEngine.seed(std::uint32_t(t ^ (t >> 32)));
}

int TClockSignalRandom::Next(int range)
{
    // The distribution needs its lower bound not above its upper one.
    if (range <= 1)
        return 0;
    return std::uniform_int_distribution<int>(0, range - 1)(FEngine);
}

std::int64_t DomainCapacity(int speedIndex)
{
    switch (speedIndex) {
        case 1:
            return kCapacity100;
        case 2:
            return kCapacity1000;
        default:
            return kCapacity10;
    }
}

std::int64_t SignalLoad(const IDomainMembers& domains, const TFlowchart& figure, TTrafficLevel level,
                        std::int64_t capacity, ISignalRandom& random)
{
    const std::vector<const TFlowchart*> members = domains.MembersOfDomainOf(figure);
    if (members.empty() || capacity <= 0)
        return 0;
    random.Reseed();
    long double sum = 0;
    for (const TFlowchart* member : members) {
        const auto* computer = dynamic_cast<const TComputer*>(member);
        if (!computer)
            continue;
        bool sends = true;
        if (level == TTrafficLevel::Medium)
            sends = random.Next(kDrawRange) < kMediumBelow;
        else if (level == TTrafficLevel::Low)
            sends = random.Next(kDrawRange) < kLowBelow;
        // Rounded after each computer, so the sum stays a whole number.
        if (sends)
            sum = static_cast<long double>(RoundHalfEven(sum + computer->Traffic * kTrafficScale));
    }
    return RoundHalfEven(sum / capacity);
}

int SignalPosition(std::int64_t load)
{
    // Load 0 gives 1; load 5000 gives 57.14, rounded to 57, plus 1 is 58. The cap comes before the
    // cast, so large positions still fit an int.
    const std::int64_t position = RoundHalfEven(load * kPositionScale / 10000) + 1;
    return int(std::min<std::int64_t>(position, kMaxPosition));
}

}  // namespace qvx
