// The drawing stream item by item, for the undo history: records written
// only for what changed, and a restore that makes anew only the items whose
// records differ from the target's.

#include "drawing/DrawingDesktop.h"
#include "drawing/FigureIndexCache.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "drawing/StreamFormat.h"
#include "drawing/StreamRecord.h"
#include "platform/BinaryStream.h"

#include <algorithm>
#include <limits>

namespace qvx {

bool SameApartFromIndexes(const TItemRecord& a, const TItemRecord& b)
{
    if (a.IsLink != b.IsLink)
        return false;
    if (a.IsLink) {
        TLinkKey k = a.Link;
        k.IndexA = b.Link.IndexA;
        k.IndexB = b.Link.IndexB;
        return k == b.Link;
    }
    // Bytes alike from keys apart: a figure read back may differ from the one
    // written in what the stream leaves out (a colour set to its default).
    if (a.Figure.StreamIndex == b.Figure.StreamIndex && a.Bytes == b.Bytes)
        return true;
    TFigureKey k = a.Figure;
    k.StreamIndex = b.Figure.StreamIndex;
    return k == b.Figure;
}

std::shared_ptr<const TItemRecord> TDrawingDesktop::RecordOf(TFlowchart& figure, qsizetype& fresh)
{
    const std::shared_ptr<const TItemRecord>& last = figure.FStreamRecord;
    // Compared in place: most figures did not change, and taking a key copies its texts.
    if (last && figure.HasStreamKey(last->Figure))
        return last;
    TFigureKey key;
    figure.FillStreamKey(key);
    auto record = std::make_shared<TItemRecord>();
    record->Id = last ? last->Id : ++FNextRecordId;
    TBinaryWriter w;
    figure.SaveToStream(w);
    record->Bytes = w.TakeData();
    record->Figure = std::move(key);
    fresh += record->Bytes.size();
    figure.FStreamRecord = record;
    return record;
}

std::shared_ptr<const TItemRecord> TDrawingDesktop::RecordOf(TFlowline& link, qsizetype& fresh)
{
    const std::shared_ptr<const TItemRecord>& last = link.FStreamRecord;
    if (last && link.HasStreamKey(last->Link))
        return last;
    TLinkKey key;
    link.FillStreamKey(key);
    auto record = std::make_shared<TItemRecord>();
    record->Id = last ? last->Id : ++FNextRecordId;
    record->IsLink = true;
    TBinaryWriter w;
    link.SaveToStream(w);
    record->Bytes = w.TakeData();
    record->Link = std::move(key);
    fresh += record->Bytes.size();
    link.FStreamRecord = record;
    return record;
}

TDrawingRecords TDrawingDesktop::Records()
{
    TDrawingRecords out;
    out.Figures.reserve(FFigures.Count());
    out.Links.reserve(FLinks.Count());
    // Links name their end figures by these numbers.
    std::int32_t index = 0;
    for (TFlowchart* figure : Figures()) {
        figure->StreamIndex = index++;
        out.Figures.push_back(RecordOf(*figure, out.FreshBytes));
    }
    // A link that lost an end is no part of the stream.
    for (TFlowline* link : Links())
        if (link->GateA && link->GateB)
            out.Links.push_back(RecordOf(*link, out.FreshBytes));
    return out;
}

namespace {

bool IdsGrow(const std::vector<TRecordPtr>& records)
{
    for (std::size_t i = 1; i < records.size(); ++i)
        if (records[i - 1]->Id >= records[i]->Id)
            return false;
    return true;
}

// How `now` becomes `target`, one list: for each target position the item
// kept there (by its position in `now`) or none (made anew), and the items
// of `now` that go.
struct TListPlan {
    std::vector<std::ptrdiff_t> KeptFrom;  // per target position; -1: made anew
    std::vector<std::size_t> Gone;         // positions in `now`
    std::size_t Made = 0;
};

// Walks both lists by Id (both grow); `keep` decides an item in both.
template <class Keep>
TListPlan PlanList(const std::vector<TRecordPtr>& now, const std::vector<TRecordPtr>& target, Keep&& keep)
{
    TListPlan plan;
    plan.KeptFrom.assign(target.size(), -1);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < now.size() || j < target.size()) {
        if (j == target.size() || (i < now.size() && now[i]->Id < target[j]->Id)) {
            plan.Gone.push_back(i++);
        } else if (i == now.size() || target[j]->Id < now[i]->Id) {
            ++plan.Made;
            ++j;
        } else {
            if (now[i] == target[j] || keep(i, j))
                plan.KeptFrom[j] = std::ptrdiff_t(i);
            else {
                plan.Gone.push_back(i);
                ++plan.Made;
            }
            ++i;
            ++j;
        }
    }
    return plan;
}

}  // namespace

std::vector<TDrawingDesktop::TReplacedFigure> TDrawingDesktop::LoadRecords(const TDrawingRecords& target)
{
    std::vector<TReplacedFigure> replaced;
    const TDrawingRecords now = Records();
    if (ApplyRecords(now, target, replaced))
        return replaced;

    // The whole stream again; figures made anew take the Ids they were read from.
    std::vector<std::pair<std::uint64_t, const TFlowchart*>> before;
    std::size_t at = 0;
    for (const TFlowchart* f : Figures())
        before.emplace_back(now.Figures[at++]->Id, f);
    QByteArray stream;
    for (const TRecordPtr& r : target.Figures)
        stream += r->Bytes;
    for (const TRecordPtr& r : target.Links)
        stream += r->Bytes;
    Clear();
    TBinaryReader reader(stream);
    LoadFromStream(reader);
    std::unordered_map<std::uint64_t, TFlowchart*> byId;
    if (std::size_t(ComponentCount()) == target.Figures.size() + target.Links.size()) {
        std::size_t i = 0;
        for (TFlowchart* f : Figures()) {
            f->FStreamRecord = target.Figures[i++];
            byId.emplace(f->FStreamRecord->Id, f);
        }
        i = 0;
        for (TFlowline* l : Links())
            l->FStreamRecord = target.Links[i++];
    }
    for (const auto& [id, figure] : before) {
        const auto it = byId.find(id);
        replaced.push_back({figure, it == byId.end() ? nullptr : it->second});
    }
    return replaced;
}

namespace {

// Where each item of `now` stands in `target` (both sorted by Id), or -1.
std::vector<std::int32_t> TargetIndexOf(const std::vector<TRecordPtr>& now,
                                        const std::vector<TRecordPtr>& target)
{
    std::vector<std::int32_t> index(now.size(), -1);
    std::size_t i = 0;
    for (std::size_t j = 0; j < target.size(); ++j) {
        while (i < now.size() && now[i]->Id < target[j]->Id)
            ++i;
        if (i < now.size() && now[i]->Id == target[j]->Id)
            index[i] = std::int32_t(j);
    }
    return index;
}

// For each place, the first item placed after it (none at the end).
template <class Item>
std::vector<Item*> NextPlaced(const std::vector<Item*>& placed)
{
    std::vector<Item*> next(placed.size(), nullptr);
    Item* after = nullptr;
    for (std::size_t j = placed.size(); j-- > 0;) {
        next[j] = after;
        if (placed[j])
            after = placed[j];
    }
    return next;
}

}  // namespace

bool TDrawingDesktop::ApplyRecords(const TDrawingRecords& now, const TDrawingRecords& target,
                                   std::vector<TReplacedFigure>& replaced)
{
    // Links hold 16 bits of a figure's index.
    if (target.Figures.size() > std::numeric_limits<std::uint16_t>::max() ||
        now.Figures.size() > std::numeric_limits<std::uint16_t>::max())
        return false;
    if (!IdsGrow(now.Figures) || !IdsGrow(target.Figures) || !IdsGrow(now.Links) || !IdsGrow(target.Links))
        return false;

    const std::vector<TFlowchart*> figures = Figures();
    const TListPlan figurePlan = PlanList(now.Figures, target.Figures, [&](std::size_t i, std::size_t j) {
        return SameApartFromIndexes(*now.Figures[i], *target.Figures[j]);
    });
    // Where each figure of now stands in the target, kept or made anew in its place.
    const std::vector<std::int32_t> targetIndex = TargetIndexOf(now.Figures, target.Figures);
    std::vector<TFlowline*> links;
    std::vector<TFlowline*> endless;
    for (TFlowline* l : Links())
        (l->GateA && l->GateB ? links : endless).push_back(l);
    const TListPlan linkPlan = PlanList(now.Links, target.Links, [&](std::size_t i, std::size_t j) {
        const TLinkKey& a = now.Links[i]->Link;
        const TLinkKey& b = target.Links[j]->Link;
        return SameApartFromIndexes(*now.Links[i], *target.Links[j]) &&
               targetIndex[std::size_t(a.IndexA)] == b.IndexA &&
               targetIndex[std::size_t(a.IndexB)] == b.IndexB;
    });
    // Making many items one by one in the middle of the lists costs more
    // than reading the whole stream.
    const std::size_t items = target.Figures.size() + target.Links.size();
    if (figurePlan.Made + linkPlan.Made > 64 + items / 8)
        return false;

    BeginBatch();
    for (TFlowline* l : endless)
        FreeLink(l);
    for (std::size_t i : linkPlan.Gone)
        FreeLink(links[i]);
    std::vector<TFlowchart*> placed(target.Figures.size(), nullptr);
    for (std::size_t j = 0; j < target.Figures.size(); ++j)
        if (figurePlan.KeptFrom[j] >= 0)
            placed[j] = figures[std::size_t(figurePlan.KeptFrom[j])];
    for (std::size_t i : figurePlan.Gone)
        FreeFigure(figures[i]);
    EndBatch();

    TSurface* sheet = Parent();
    QSize reach = sheet ? QSize(sheet->Width(), sheet->Height()) : QSize(0, 0);
    MakeFiguresAnew(target, placed, reach);
    // The same item, when it is one, was made anew at its place.
    for (std::size_t i : figurePlan.Gone)
        replaced.push_back({figures[i], targetIndex[i] >= 0 ? placed[std::size_t(targetIndex[i])] : nullptr});

    // Links kept follow their figures made anew; the others are read in place.
    std::vector<TFlowline*> linkPlaced(target.Links.size(), nullptr);
    for (std::size_t j = 0; j < target.Links.size(); ++j)
        if (linkPlan.KeptFrom[j] >= 0) {
            TFlowline* link = links[std::size_t(linkPlan.KeptFrom[j])];
            const TLinkKey& key = target.Links[j]->Link;
            link->GateA = placed[std::size_t(key.IndexA)];
            link->GateB = placed[std::size_t(key.IndexB)];
            link->FStreamRecord = target.Links[j];
            linkPlaced[j] = link;
        }
    if (linkPlan.Made > 0)
        MakeLinksAnew(target, linkPlaced);
    if (sheet)
        sheet->SetSize(reach.width(), reach.height());
    Invalidate();
    return true;
}

void TDrawingDesktop::MakeFiguresAnew(const TDrawingRecords& target, std::vector<TFlowchart*>& placed,
                                      QSize& reach)
{
    // Figures in target order, each made anew just before the next one kept.
    const std::vector<TFlowchart*> nextKept = NextPlaced(placed);
    for (std::size_t j = 0; j < target.Figures.size(); ++j) {
        const TRecordPtr& record = target.Figures[j];
        if (TFlowchart* kept = placed[j]) {
            kept->StreamIndex = std::int32_t(j);
            kept->FStreamRecord = record;
            continue;
        }
        TBinaryReader r(record->Bytes);
        // A figure's record starts with its tag (this program wrote it); any
        // other byte reads as a computer, as it always has here.
        TFlowchart* figure = CreateFigureOfTag(r.ReadU8());
        if (!figure)
            figure = CreateFigureOfTag(kTagComputer);
        figure->LoadFromStream(r);
        figure->FStreamRecord = record;
        placed[j] = figure;
        if (nextKept[j])
            PlaceBefore(TDrawingItem(figure), TDrawingItem(nextKept[j]));
        const QRect extent = figure->PaintExtent();
        reach.setWidth(std::max(reach.width(), extent.left() + extent.width()));
        reach.setHeight(std::max(reach.height(), extent.top() + extent.height()));
    }
}

void TDrawingDesktop::MakeLinksAnew(const TDrawingRecords& target, const std::vector<TFlowline*>& placed)
{
    TFigureIndexCache indexes(*this);
    const std::vector<TFlowline*> nextKept = NextPlaced(placed);
    for (std::size_t j = 0; j < target.Links.size(); ++j) {
        if (placed[j])
            continue;
        TBinaryReader r(target.Links[j]->Bytes);
        r.ReadU8();
        auto* link = new TFlowline(*this);  // registers itself with the desktop
        link->LoadFromStream(r);
        // As the stream reader does: a link whose index names no figure goes.
        if (!link->GateA || !link->GateB) {
            FreeLink(link);
            continue;
        }
        link->FStreamRecord = target.Links[j];
        if (nextKept[j])
            PlaceBefore(TDrawingItem(link), TDrawingItem(nextKept[j]));
    }
}

void TDrawingDesktop::PlaceBefore(TDrawingItem item, TDrawingItem next)
{
    auto it = FIndex.find(item.Address());
    auto at = FIndex.find(next.Address());
    if (it == FIndex.end() || at == FIndex.end() || it->second.Serial < at->second.Serial)
        return;
    // A creation number between the next item's and the one before it.
    const auto below = [this](std::uint64_t serial) {
        const auto& all = FComponents.Slots();
        const auto pos =
            std::lower_bound(all.begin(), all.end(), serial,
                             [](const TComponentSlot& s, std::uint64_t n) { return s.Serial < n; });
        return pos == all.begin() ? std::uint64_t(0) : std::prev(pos)->Serial;
    };
    std::uint64_t low = below(at->second.Serial);
    if (at->second.Serial - low < 2) {
        Renumber();
        low = below(at->second.Serial);
    }
    const std::uint64_t serial = low + (at->second.Serial - low) / 2;
    const std::uint64_t old = it->second.Serial;
    FComponents.Remove(old);
    (item.Link ? FLinks : FFigures).Remove(old);
    FComponents.Insert(item, serial);
    (item.Link ? FLinks : FFigures).Insert(item, serial);
    it->second.Serial = serial;
    if (TFlowline* link = item.Link) {
        RemoveLinkOf(link->GateA, old);
        RemoveLinkOf(link->GateB, old);
        AddLinkOf(link->GateA, serial, link);
        AddLinkOf(link->GateB, serial, link);
    }
}

void TDrawingDesktop::Renumber()
{
    FComponents.Compact(true);
    FFigures.Compact(true);
    FLinks.Compact(true);
    std::uint64_t serial = 0;
    for (TComponentSlot& slot : FComponents.MutableSlots()) {
        slot.Serial = serial += kSerialGap;
        FIndex[slot.Item.Address()].Serial = serial;
    }
    FNextSerial = serial;
    for (TSlotList* list : {&FFigures, &FLinks})
        for (TComponentSlot& slot : list->MutableSlots())
            slot.Serial = FIndex[slot.Item.Address()].Serial;
    for (auto& [figure, refs] : FLinksOf)
        for (std::size_t i = 0; i < refs.Links.size(); ++i)
            refs.Serials[i] = FIndex[refs.Links[i]].Serial;
}

}  // namespace qvx
