/*
 * Copies cable mark and hub delays out of the data module's tables into two hash maps, then
 * answers delay questions from the maps alone. The constructor fills them from the tables, while
 * AddMark and AddHub fill them by hand. LinkTerm and PortTerm look a record up through Mark and
 * Hub and round each product or port delay on its own, so a path is a sum of integers that
 * DoubleDelay turns into a round trip.
 */
#include "analysis/DelayCatalogue.h"

#include "catalogue/BookmarkKeeper.h"
#include "catalogue/DmComponents.h"
#include "platform/NumberFormat.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace qvx {

namespace {

constexpr std::int64_t kTermLimit = std::int64_t(1) << 40;

}  // namespace

std::int64_t RoundTerm(double value)
{
    return std::clamp<std::int64_t>(RoundHalfEven(value), -kTermLimit, kTermLimit);
}

int DoubleDelay(std::int64_t sum)
{
    // The doubling is done in 64 bits and clamped before the cast: a sum of 423 gives 846, while
    // 2^40 gives INT_MAX instead of a wrapped value.
    return int(std::clamp<std::int64_t>(2 * sum, INT_MIN, INT_MAX));
}

TDelayCatalogue::TDelayCatalogue(TdmComponents& dm)
{
    TFoxDSet& types = dm.tblCableT;
    TFoxDSet& marks = dm.tblCableM;
    // With either cable table closed, or no types, marks_ stays empty and LinkTerm gives 0 for
    // every link. The hubs below are read regardless.
    if (types.Active() && marks.Active() && !types.IsEmpty()) {
        std::vector<std::pair<TBookmark, int>> typeRecords;
        types.ScanRecords(std::nullopt, [&](const TBookmark& b) {
            typeRecords.emplace_back(b, types.FieldByName(QStringLiteral("CID")).AsInteger());
            return true;
        });
        // The marks table shows the marks of the current type only: visit each
        // type and put both tables back where they stood.
        TBookmarkKeeper keepTypes(types);
        TBookmarkKeeper keepMarks(marks);
        std::vector<int> seenTypes;
        for (const auto& record : typeRecords) {
            // A plain copy: clang 14 cannot capture a structured binding in the lambda below.
            const auto& bookmark = record.first;
            const auto cid = record.second;
            if (std::find(seenTypes.begin(), seenTypes.end(), cid) != seenTypes.end())
                continue;  // a locate by CID finds the first record of a code
            seenTypes.push_back(cid);
            types.GotoBookmark(bookmark);
            if (marks.IsEmpty())
                continue;
            TField& mid = marks.FieldByName(QStringLiteral("MID"));
            TField& name = marks.FieldByName(QStringLiteral("CABLEMARK"));
            TField& delay = marks.FieldByName(QStringLiteral("DELAYM"));
            // A copy: structured bindings cannot be captured by every compiler.
            const int typeId = cid;
            marks.ScanRecords(std::nullopt, [&](const TBookmark&) {
                // try_emplace keeps the first record of a repeated key, whereas AddMark replaces
                // it.
                marks_.try_emplace(Key(typeId, mid.AsInteger()),
                                   TCableMarkInfo{name.AsString(), delay.AsFloat()});
                return true;
            });
        }
    }
    TFoxDSet& hubs = dm.tblHub;
    if (hubs.Active() && !hubs.IsEmpty()) {
        TField& hid = hubs.FieldByName(QStringLiteral("HID"));
        TField& utp = hubs.FieldByName(QStringLiteral("UTPDELAY"));
        TField& bnc = hubs.FieldByName(QStringLiteral("BNCDELAY"));
        TField& opt = hubs.FieldByName(QStringLiteral("OPTDELAY"));
        hubs.ScanRecords(std::nullopt, [&](const TBookmark&) {
            // The order UTP, BNC, OPT must match the values of TPortClass, because PortTerm
            // indexes Port with the class.
            hubs_.try_emplace(hid.AsInteger(), THubDelays{{utp.AsFloat(), bnc.AsFloat(), opt.AsFloat()}});
            return true;
        });
    }
}

const TCableMarkInfo* TDelayCatalogue::Mark(TCableKind cableKind, int cableMark) const
{
    auto it = marks_.find(Key(int(cableKind), cableMark));
    return it == marks_.end() ? nullptr : &it->second;
}

const THubDelays* TDelayCatalogue::Hub(std::int32_t hid) const
{
    auto it = hubs_.find(hid);
    // The pointer leads into the map and stays valid while the entry exists; a later AddHub for
    // the same model changes what it points to.
    return it == hubs_.end() ? nullptr : &it->second;
}

std::int64_t TDelayCatalogue::LinkTerm(TCableKind cableKind, int cableMark, double length) const
{
    const TCableMarkInfo* m = Mark(cableKind, cableMark);
    // Only the product is rounded: 100 m at 0.556 gives 55.6 and so 56.
    return m ? RoundTerm(length * m->DelayM) : 0;
}

std::int64_t TDelayCatalogue::PortTerm(std::int32_t hid, TCableKind cableKind) const
{
    const std::optional<TPortClass> cls = PortClassOf(cableKind);
    const THubDelays* h = cls ? Hub(hid) : nullptr;
    return h ? RoundTerm(h->Port[int(*cls)]) : 0;
}

void TDelayCatalogue::AddMark(int cableType, int cableMark, TCableMarkInfo info)
{
    marks_.insert_or_assign(Key(cableType, cableMark), std::move(info));
}

void TDelayCatalogue::AddHub(std::int32_t hid, THubDelays delays)
{
    hubs_.insert_or_assign(hid, delays);
}

}  // namespace qvx
