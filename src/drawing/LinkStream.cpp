// The link item of the drawing stream: tag "L" and a 72-byte record.

#include "drawing/DrawingDesktop.h"
#include "drawing/FigureIndexCache.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "drawing/StreamFormat.h"
#include "drawing/StreamRecord.h"
#include "platform/BinaryStream.h"
#include "platform/CodePage.h"

namespace qvx {

namespace {

constexpr std::uint8_t kFlagArrowA = 0x01;
constexpr std::uint8_t kFlagArrowB = 0x02;
constexpr std::uint8_t kFlagHorizontal = 0x04;
constexpr int kLinkNameCapacity = 20;
constexpr std::int32_t kMaxLinkCoordinate = 2 * TControl::kFar;

}  // namespace

void TFlowline::SaveToStream(TBinaryWriter& w) const
{
    // A link that lost an end has nothing to name it by.
    if (!GateA || !GateB)
        return;
    const qint64 start = w.Size();
    w.WriteU8(kTagLink);
    std::uint8_t flags = 0;
    if (FArrowA)
        flags |= kFlagArrowA;
    if (FArrowB)
        flags |= kFlagArrowB;
    if (FOrientation == TFragmentOrientation::foHorizontal)
        flags |= kFlagHorizontal;
    w.WriteU8(flags);
    w.WriteZeros(3);
    w.WriteI32(FLineCenter);
    w.WriteI32(FLineAX);
    w.WriteI32(FLineAY);
    w.WriteI32(FLineBX);
    w.WriteI32(FLineBY);
    w.WriteU8(FLWidth);
    w.WriteZeros(3);
    w.WriteI32(FLColor);
    w.WriteU8(std::uint8_t(SideA));
    w.WriteU8(std::uint8_t(SideB));
    // The record has 16 bits for an index; the desktop writer numbers figures from 0.
    w.WriteU16(std::uint16_t(GateA->StreamIndex));
    w.WriteU16(std::uint16_t(GateB->StreamIndex));
    w.WriteZeros(2);
    w.WriteDouble(Length);
    w.WriteU8(std::uint8_t(FCableKind));
    w.WriteU8(FCableMark);
    w.WriteShortText(LinkName, kLinkNameCapacity);
    w.WriteZeros(1);
    Q_ASSERT(w.Size() - start == 1 + kLinkRecordSize);
}

namespace {

// Field for field what SaveToStream reads, each with where the key keeps
// it: keep the two together. `op(keyField, value)` fills or compares.
template <class TKey, class TOp>
void StreamFields(const TFlowline& l, TKey& k, TOp&& op)
{
    op(k.HasGates, l.GateA && l.GateB);
    if (!l.GateA || !l.GateB)
        return;
    op(k.ArrowA, l.ArrowA());
    op(k.ArrowB, l.ArrowB());
    op(k.Horizontal, l.Orientation() == TFragmentOrientation::foHorizontal);
    op(k.Center, l.LineCenter());
    op(k.AX, l.LineAX());
    op(k.AY, l.LineAY());
    op(k.BX, l.LineBX());
    op(k.BY, l.LineBY());
    op(k.Width, l.LWidth());
    op(k.Color, l.LColor());
    op(k.SideA, l.SideA);
    op(k.SideB, l.SideB);
    op(k.IndexA, std::int32_t(std::uint16_t(l.GateA->StreamIndex)));
    op(k.IndexB, std::int32_t(std::uint16_t(l.GateB->StreamIndex)));
    op(k.Length, l.Length);
    op(k.CableKind, l.CableKind());
    op(k.CableMark, l.CableMark());
    op(k.LinkName, l.LinkName);
}

}  // namespace

void TFlowline::FillStreamKey(TLinkKey& key) const
{
    StreamFields(*this, key, [](auto& field, const auto& value) { field = value; });
}

bool TFlowline::HasStreamKey(const TLinkKey& key) const
{
    bool same = true;
    StreamFields(*this, key,
                 [&same](const auto& field, const auto& value) { same = same && field == value; });
    return same;
}

void TFlowline::LoadFromStream(TBinaryReader& r)
{
    // Take the whole record first, so a truncated one changes nothing.
    if (r.Remaining() < kLinkRecordSize)
        r.Fail(QStringLiteral("link record of %1 bytes cut short").arg(kLinkRecordSize));
    const qint64 start = r.Position();
    TBinaryReader rec(r.ReadBytes(kLinkRecordSize));
    // The program keeps link points within twice the reach of a figure's
    // place; anything beyond is no drawing of ours, and would overflow the
    // geometry.
    auto coordinate = [&] {
        const qint64 at = start + rec.Position();
        const std::int32_t v = rec.ReadI32();
        if (v < -kMaxLinkCoordinate || v > kMaxLinkCoordinate)
            TBinaryReader::FailAt(at, QStringLiteral("link coordinate %1 out of range").arg(v));
        return v;
    };

    const std::uint8_t flags = rec.ReadU8();
    rec.Skip(3);
    FArrowA = (flags & kFlagArrowA) != 0;
    FArrowB = (flags & kFlagArrowB) != 0;
    FOrientation =
        (flags & kFlagHorizontal) ? TFragmentOrientation::foHorizontal : TFragmentOrientation::foVertical;
    FLineCenter = coordinate();
    FLineAX = coordinate();
    FLineAY = coordinate();
    FLineBX = coordinate();
    FLineBY = coordinate();
    FLWidth = rec.ReadU8();
    rec.Skip(3);
    FLColor = rec.ReadI32();
    // Sides and kind keep any byte they hold, known or not, so a drawing
    // written back is the drawing read.
    SideA = TSide(rec.ReadU8());
    SideB = TSide(rec.ReadU8());
    const std::uint16_t indexA = rec.ReadU16();
    const std::uint16_t indexB = rec.ReadU16();
    rec.Skip(2);
    Length = rec.ReadDouble();
    FCableKind = TCableKind(rec.ReadU8());
    FCableMark = rec.ReadU8();
    LinkName = rec.ReadShortText(kLinkNameCapacity);

    GateA = TFigureIndexCache::Find(Owner(), indexA);
    GateB = TFigureIndexCache::Find(Owner(), indexB);
    // The stored end points stand; only the relative positions are derived.
    if (GateA && GateB)
        ComputeRelative();
    FOwner->LinkBoundsChanged(*this);
}

}  // namespace qvx
