#pragma once
// The element options: process-wide values for new drawing elements, valid
// for one run of the program (never saved). The options window shows and
// changes them; placing a computer reads the minimum traffic.

#include <QString>
#include <cstdint>
#include <optional>

namespace qvx {

struct TElementOptions {
    std::uint8_t OptionCableKind = 0;
    std::uint8_t OptionCableMark = 0;
    std::int32_t OptionMaxTraffic = 1000;
    std::int32_t OptionMinTraffic = 0;

    // What OK in the options window stores: the two lookup values read as
    // integers (their low 8 bits) and the whole-number parts of the two
    // traffic entries. A lookup holding no number (an empty catalogue table)
    // keeps that option as it was.
    void Store(const QString& cableTypeValue, const QString& cableMarkValue, double maxTraffic,
               double minTraffic);

    bool operator==(const TElementOptions&) const = default;
};

// The options of the running program.
TElementOptions& ElementOptions();

// A lookup value as one byte (codes from 256 on keep their low 8 bits);
// nothing when the text is no integer.
std::optional<std::uint8_t> LookupValueAsByte(const QString& value);
// The whole-number part, held within the 32-bit range.
std::int32_t WholePart(double value);

}  // namespace qvx
