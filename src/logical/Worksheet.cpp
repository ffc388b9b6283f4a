/*
 * Turns the worksheet's numbers into throughput results and puts its typed inputs into the model.
 * The formulas F1 to F6 are plain functions that touch no shared state. The Store overloads write
 * one row into the current domain, whereas StoreF5 and StoreF6 write one value into all domains.
 * Both kinds compare before writing and call TLogicalModel::Changed at most once per call, and not
 * at all when the values were already there.
 */
#include "logical/Worksheet.h"

#include "platform/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qvx::worksheet {

int SpeedFactor(int itemIndex)
{
    // No selection (-1) falls to the default, so the factor is never 0 and F3 and F4 can divide by
    // it.
    switch (itemIndex) {
        case 1:
            return 100;
        case 2:
            return 1000;
        default:
            return 10;
    }
}

long double F1(long double k, int speedItem)
{
    return k * SpeedFactor(speedItem);
}
long double F2(long double n, long double m, long double ci)
{
    return n * m * ci;
}
long double F3(long double load, int speedItem)
{
    return load / SpeedFactor(speedItem);
}
long double F4(long double workstations, long double ci, int speedItem)
{
    return workstations * ci / SpeedFactor(speedItem);
}
long double F5(long double total)
{
    return total * 0.5L;
}
long double F6(long double interGroup, std::int32_t networkSpeed)
{
    // The network speed is always 10, 100 or 1000 Mbit/s; a divisor of 0 cannot arise.
    const std::int64_t mbit = std::max<std::int64_t>(1, RoundHalfEven(networkSpeed / 1000000.0L));
    return interGroup / mbit;
}

QString ResultText(long double value, const QString& suffix)
{
    return FormatGrouped2(value) + suffix;
}

QString NetworkSpeedLabel(int itemIndex)
{
    switch (itemIndex) {
        case 1:
            return QStringLiteral("100 МБит/c");
        case 2:
            return QStringLiteral("1 ГБит/c");
        default:
            return QStringLiteral("10 МБит/c");
    }
}

std::int32_t IntegerPart(long double value)
{
    // NaN is caught first because it fails both range checks below and would reach the cast, which
    // is undefined for it. 12.9 gives 12, -12.9 gives -12 and 3e9 gives 2147483647.
    if (std::isnan(value))
        return 0;
    const long double t = std::trunc(value);
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    if (t <= lo)
        return lo;
    if (t >= hi)
        return hi;
    return std::int32_t(t);
}

namespace {

TtvSegment* Target(TLogicalModel& model, bool filling)
{
    if (filling)
        return nullptr;
    TNetNode* d = model.CurrentDomainNode();
    return d ? d->Segment() : nullptr;
}

// The handlers store on every recalculation: only a value that differs is a change of the model.
template <class T>
bool Set(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

void Report(TLogicalModel& model, bool changed)
{
    if (changed)
        model.Changed();
}

}  // namespace

void Store(TLogicalModel& model, const TRowF1& row, bool filling)
{
    if (TtvSegment* s = Target(model, filling))
        Report(model, Set(s->F1A, row.k));
}

void Store(TLogicalModel& model, const TRowF2& row, bool filling)
{
    // The single | is needed: || would stop at the first changed field and leave the others
    // unwritten. n and m lose their fraction, ci is kept whole.
    if (TtvSegment* s = Target(model, filling))
        Report(model,
               Set(s->F2A, IntegerPart(row.n)) | Set(s->F2B, IntegerPart(row.m)) | Set(s->F2C, row.ci));
}

void Store(TLogicalModel& model, const TRowF3& row, bool filling)
{
    if (TtvSegment* s = Target(model, filling))
        Report(model, Set(s->F3A, row.load));
}

void Store(TLogicalModel& model, const TRowF4& row, bool filling)
{
    if (TtvSegment* s = Target(model, filling))
        Report(model, Set(s->F4A, IntegerPart(row.workstations)) | Set(s->F4B, row.ci));
}

void StoreF5(TLogicalModel& model, long double value)
{
    bool changed = false;
    // Relies on Domains returning nodes that carry a segment.
    for (TNetNode* d : model.Domains())
        changed |= Set(d->Segment()->F5A, value);
    Report(model, changed);
}

void StoreF6(TLogicalModel& model, long double value)
{
    bool changed = false;
    for (TNetNode* d : model.Domains())
        changed |= Set(d->Segment()->F6A, value);
    Report(model, changed);
}

}  // namespace qvx::worksheet
