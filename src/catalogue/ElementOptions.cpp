/*
 * Keeps one process-wide options object and turns the entries of an options form into its small
 * integer fields, masking or clamping numbers that do not fit instead of refusing them.
 */
#include "catalogue/ElementOptions.h"

#include <cmath>
#include <limits>

namespace qvx {

TElementOptions& ElementOptions()
{
    static TElementOptions options;
    return options;
}

std::optional<std::uint8_t> LookupValueAsByte(const QString& value)
{
    bool ok = false;
    const qlonglong v = value.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // The cast to unsigned gives negative numbers a defined bit pattern to mask: "300" gives 44
    // and "-1" gives 255.
    return static_cast<std::uint8_t>(static_cast<unsigned long long>(v) & 0xFFu);
}

std::int32_t WholePart(double value)
{
    // NaN would fail both range tests below and reach the final cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    if (t <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (t >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(t);
}

void TElementOptions::Store(const QString& cableTypeValue, const QString& cableMarkValue, double maxTraffic,
                            double minTraffic)
{
    if (const auto kind = LookupValueAsByte(cableTypeValue))
        OptionCableKind = *kind;
    if (const auto mark = LookupValueAsByte(cableMarkValue))
        OptionCableMark = *mark;
    OptionMaxTraffic = WholePart(maxTraffic);
    OptionMinTraffic = WholePart(minTraffic);
}

}  // namespace qvx
