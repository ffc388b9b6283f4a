#pragma once
// What the analysis reads from the catalogue, taken once per run: the delay
// and name of every cable mark by (cable type, mark), and the port delays of
// every hub model. Reading it leaves every table on the record it stood on.
//
// A record that is missing (a type, a mark of that type or a hub model that
// the catalogue no longer holds) adds no delay: the drawing keeps codes the
// catalogue may have lost since, and a path through an unknown part is
// measured by what is known.

#include "drawing/LinkVocabulary.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace qvx {

class TdmComponents;

// One term of a delay sum: rounded to the nearest integer, halves to even.
// Absurd values from damaged files are held to +-2^40 so sums cannot overflow.
std::int64_t RoundTerm(double value);
// 2 x sum as the int the checks compare, saturated.
int DoubleDelay(std::int64_t sum);

struct TCableMarkInfo {
    QString Name;       // CABLEMARK
    double DelayM = 0;  // DELAYM, bit times per metre
};

struct THubDelays {
    double Port[kPortClassCount] = {0, 0, 0};  // UTPDELAY, BNCDELAY, OPTDELAY by port class
};

class TDelayCatalogue {
public:
    TDelayCatalogue() = default;
    // Reads the cable types, their marks and the hubs of the data module.
    explicit TDelayCatalogue(TdmComponents& dm);

    const TCableMarkInfo* Mark(TCableKind cableKind, int cableMark) const;
    const THubDelays* Hub(std::int32_t hid) const;

    // Rounded delay of a link of this cable and length; 0 for an unknown mark.
    std::int64_t LinkTerm(TCableKind cableKind, int cableMark, double length) const;
    // Rounded port delay of a hub model for a cable kind; 0 for an unknown
    // model or a kind without port class.
    std::int64_t PortTerm(std::int32_t hid, TCableKind cableKind) const;

    // For tests and tools that build a catalogue by hand; the type is the
    // table's CID as it stands, which may name no kind a link has.
    void AddMark(int cableType, int cableMark, TCableMarkInfo info);
    void AddHub(std::int32_t hid, THubDelays delays);

private:
    static std::int64_t Key(int kind, int mark) { return (std::int64_t(kind) << 32) | std::uint32_t(mark); }
    std::unordered_map<std::int64_t, TCableMarkInfo> marks_;
    std::unordered_map<std::int32_t, THubDelays> hubs_;
};

}  // namespace qvx
