// The figure item of the drawing stream: tag, component block with the
// published properties, the figure record, and the computer and group records.

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/StreamFormat.h"
#include "drawing/StreamRecord.h"
#include "platform/BinaryStream.h"
#include "platform/CodePage.h"
#include "platform/ComponentStream.h"

#include <QByteArray>

namespace qvx {

namespace {

// Only this bit of the record's first byte carries meaning here: the loader masks the byte with it
// and ignores the other seven.
constexpr std::uint8_t kFlagTransparent = 0x01;

// Hint, caption, font name and expression all pass through here on saving and through Decode on
// loading, so both must name the same code page or saved Cyrillic text comes back as other
// letters.
QByteArray Encode(const QString& text)
{
    return EncodeCodePage(TCodePage::Cp1251, text);
}
QString Decode(const QByteArray& bytes)
{
    return DecodeCodePage(TCodePage::Cp1251, bytes);
}

// Bit n of the style stands for ordinal n of the FontStyle table. A style of 5 has bits 0 and 2
// set and gives the names of ordinals 0 and 2; 0 gives an empty list, and bits above 3 are
// dropped. The table must name all four ordinals, since each result is dereferenced unchecked.
QList<QByteArray> FontStyleNames(std::uint8_t style)
{
    QList<QByteArray> names;
    for (int bit = 0; bit < 4; ++bit)
        if (style & (1u << bit))
            names.append(*OrdinalToIdent(TNameTable::FontStyle, bit));
    return names;
}

// Both limits belong to the range: with a low limit of 1, a width of 1 passes and 0 goes to
// FailValue.
std::int32_t ExpectRange(const TPropertyEntry& e, std::int32_t low, std::int32_t high)
{
    const std::int32_t v = ExpectInteger(e);
    if (v < low || v > high)
        FailValue(e);
    return v;
}

// Callers cast the ordinal straight to an enum and SaveToStream casts the enum back to an ordinal,
// so the order of names in the table must match the values of the enum.
int ExpectOrdinal(const TPropertyEntry& e, TNameTable table)
{
    return ExpectNamed(e, [table](QByteArrayView name) { return IdentToOrdinal(table, name); });
}

// Accepts a plain number as well as a colour name, because the writer uses WriteIntegerOrIdent for
// colours.
std::int32_t ExpectColor(const TPropertyEntry& e)
{
    return ExpectIntegerOrIdent(e, IdentBytesToColor);
}

}  // namespace

// The most derived kind first: a group is also a computer.
TFigureKind StreamKindOf(const TFlowchart& f)
{
    if (dynamic_cast<const TCompGroup*>(&f))
        return {kTagGroup, "TCompGroup"};
    if (dynamic_cast<const TComputer*>(&f))
        return {kTagComputer, "TComputer"};
    if (dynamic_cast<const THub*>(&f))
        return {kTagHub, "THub"};
    if (dynamic_cast<const TRepeater*>(&f))
        return {kTagRepeater, "TRepeater"};
    if (dynamic_cast<const TSwitch*>(&f))
        return {kTagSwitch, "TSwitch"};
    return {kTagComputer, "TComputer"};
}

// The tag comes from the dynamic type, so it is right even when a derived SaveToStream calls this
// one first. Derived kinds append their own records after the figure record, and the order of
// everything written here is the order LoadFromStream expects.
void TFlowchart::SaveToStream(TBinaryWriter& w)
{
    const TFigureKind kind = StreamKindOf(*this);
    w.WriteU8(kind.Tag);

    // Properties in the order of their declaration, each only when it differs
    // from what a reader would have anyway.
    TComponentWriter c(w, kind.ClassName);
    if (Tag != 0)
        c.WriteInteger("Tag", Tag);
    c.WriteInteger("Left", Left());
    c.WriteInteger("Top", Top());
    c.WriteInteger("Width", Width());
    c.WriteInteger("Height", Height());
    if (Cursor() != crDefault)
        c.WriteIntegerOrIdent("Cursor", Cursor(), CursorToIdent(Cursor()));
    if (!Hint().isEmpty())
        c.WriteString("Hint", Encode(Hint()));
    // Transparency is stored twice, here and as a flag in the figure record; on loading the flag
    // is applied last and decides.
    if (FTransparent)
        c.WriteBoolean("Transparent", true);
    if (FBorder.Color != clBlack)
        c.WriteIntegerOrIdent("Border.Color", FBorder.Color, ColorToIdentBytes(FBorder.Color));
    if (FBorder.Mode != TPenMode::pmCopy)
        c.WriteIdent("Border.Mode", *OrdinalToIdent(TNameTable::PenMode, int(FBorder.Mode)));
    if (FBorder.Style != TPenStyle::psSolid)
        c.WriteIdent("Border.Style", *OrdinalToIdent(TNameTable::PenStyle, int(FBorder.Style)));
    if (FBorder.Width != 1)
        c.WriteInteger("Border.Width", FBorder.Width);
    if (!FCaption.isEmpty())
        c.WriteString("Caption", Encode(FCaption));
    // Colour and font follow the sheet until the student sets them.
    if (!ParentColor() && Color() != kDefaultColor)
        c.WriteIntegerOrIdent("Color", Color(), ColorToIdentBytes(Color()));
    // An own font is written even if its values equal the sheet's: on loading, any "Font." entry
    // goes through SetFont, which is what makes the font the figure's own again.
    if (!ParentFont()) {
        const TFont& font = Font();
        c.WriteIntegerOrIdent("Font.Charset", font.Charset, CharsetToIdent(font.Charset));
        c.WriteIntegerOrIdent("Font.Color", font.Color, ColorToIdentBytes(font.Color));
        c.WriteInteger("Font.Height", font.Height);
        c.WriteString("Font.Name", Encode(font.Name));
        if (font.Pitch != TFontPitch::fpDefault)
            c.WriteIdent("Font.Pitch", *OrdinalToIdent(TNameTable::FontPitch, int(font.Pitch)));
        // Written even when empty. The reader starts from the font in force, so without this entry
        // a bold style there would stay on a figure saved as plain.
        c.WriteSet("Font.Style", FontStyleNames(font.Style));
    }
    if (FAlignment != TAlignment::taLeftJustify)
        c.WriteIdent("Alignment", *OrdinalToIdent(TNameTable::Alignment, int(FAlignment)));
    if (!FExpression.isEmpty())
        c.WriteString("Expression", Encode(FExpression));
    if (FInitLevel != 0)
        c.WriteExtended("InitLevel", FInitLevel);
    c.WriteInteger("DeviceID", FDeviceID);
    // The block has to be complete before the record's raw bytes follow it in the same writer.
    c.Finish();

    // Figure record.
    w.WriteU8(FTransparent ? kFlagTransparent : 0);
    // Fills the flag byte up to four bytes, so with the index the record takes 8 bytes; the loader
    // skips these three.
    w.WriteZeros(3);
    w.WriteI32(StreamIndex);
}

namespace {

// Field for field what SaveToStream reads, each with where the key keeps
// it: keep the two together. `op(keyField, value)` fills or compares.
template <class TKey, class TOp>
void StreamFields(const TFlowchart& f, TKey& k, TOp&& op)
{
    // The class is part of the key, so a hub and a switch with equal fields still differ.
    op(k.Kind, &typeid(f));
    op(k.Tag, f.Tag);
    op(k.Left, f.Left());
    op(k.Top, f.Top());
    op(k.Width, f.Width());
    op(k.Height, f.Height());
    op(k.Cursor, f.Cursor());
    op(k.Hint, f.Hint());
    op(k.Transparent, f.Transparent());
    op(k.Border, f.Border());
    op(k.Caption, f.Caption());
    op(k.ParentColor, f.ParentColor());
    // An inherited colour is not saved, so a fixed 0 stands in for it; otherwise a new sheet
    // colour would change the key of a figure whose stored form is the same. The font below is
    // treated alike.
    op(k.Color, f.ParentColor() ? TColor(0) : f.Color());
    op(k.ParentFont, f.ParentFont());
    if (f.ParentFont())
        op(k.Font, TFont());
    else
        op(k.Font, f.Font());
    op(k.Alignment, f.Alignment());
    op(k.Expression, f.Expression());
    op(k.InitLevel, f.InitLevel());
    op(k.DeviceID, f.DeviceID());
    op(k.StreamIndex, f.StreamIndex);
    // Values that belong to derived kinds, such as Traffic or Count, cannot be reached through the
    // base reference and have to enter the key here.
    op(k.KindFields, f.KindStreamFields());
}

}  // namespace

void TFlowchart::FillStreamKey(TFigureKey& key) const
{
    StreamFields(*this, key, [](auto& field, const auto& value) { field = value; });
}

// Compares in place without building a second key. After the first difference the && skips the
// remaining comparisons, though the getters still run.
bool TFlowchart::HasStreamKey(const TFigureKey& key) const
{
    bool same = true;
    StreamFields(*this, key,
                 [&same](const auto& field, const auto& value) { same = same && field == value; });
    return same;
}

// Starts at the component block, so the caller must already have read the tag and made a figure of
// that kind. Properties absent from the block keep the values the figure has now.
void TFlowchart::LoadFromStream(TBinaryReader& r)
{
    const TComponentBlock block = ReadComponentBlock(r);
    // The class name is not used: the tag alone decided the kind.
    if (!block.ComponentName.isEmpty())
        Name = Decode(block.ComponentName);

    // Entries are applied in stream order through the setters, so no fixed order is required and a
    // repeated name would take its last value.
    for (const TPropertyEntry& e : block.Properties) {
        const QByteArrayView name(e.Name);
        if (name == "Tag") {
            Tag = ExpectInteger(e);
        } else if (name == "Left") {
            // Whatever place a figure can hold, as the writer writes it: a
            // figure placed close to the sheet's edge may stand partly off it.
            SetLeft(ExpectRange(e, -kFar, kFar));
        } else if (name == "Top") {
            SetTop(ExpectRange(e, -kFar, kFar));
        } else if (name == "Width") {
            // An empty figure would leave links no side to sit on.
            SetWidth(ExpectRange(e, 1, kMaxSide));
        } else if (name == "Height") {
            SetHeight(ExpectRange(e, 1, kMaxSide));
        } else if (name == "Cursor") {
            SetCursor(ExpectIntegerOrIdent(e, IdentToCursor));
        } else if (name == "Hint") {
            SetHint(Decode(ExpectString(e)));
        } else if (name == "Transparent") {
            SetTransparent(ExpectBoolean(e));
        } else if (name == "Border.Color") {
            SetBorderColor(ExpectColor(e));
        } else if (name == "Border.Mode") {
            // SetBorder replaces the whole pen, so one part is changed in a copy and the parts set
            // by other entries survive.
            TPen pen = FBorder;
            pen.Mode = TPenMode(ExpectOrdinal(e, TNameTable::PenMode));
            SetBorder(pen);
        } else if (name == "Border.Style") {
            TPen pen = FBorder;
            pen.Style = TPenStyle(ExpectOrdinal(e, TNameTable::PenStyle));
            SetBorder(pen);
        } else if (name == "Border.Width") {
            // Zero is allowed; painting treats it as a width of 1.
            SetBorderWidth(ExpectRange(e, 0, kMaxExtent));
        } else if (name == "Caption") {
            SetCaption(Decode(ExpectString(e)));
        } else if (name == "Color") {
            SetColor(ExpectColor(e));
        } else if (name.startsWith("Font.")) {
            // Each font property makes the font the figure's own, as setting it does.
            TFont font = Font();
            if (name == "Font.Charset") {
                const std::int32_t cs = ExpectIntegerOrIdent(e, IdentToCharset);
                // Checked before the cast to a byte, which would turn 256 into 0.
                if (cs < 0 || cs > 255)
                    FailValue(e);
                font.Charset = std::uint8_t(cs);
            } else if (name == "Font.Color") {
                font.Color = ExpectColor(e);
            } else if (name == "Font.Height") {
                font.Height = ExpectRange(e, -kMaxExtent, kMaxExtent);
            } else if (name == "Font.Name") {
                font.Name = Decode(ExpectString(e));
            } else if (name == "Font.Pitch") {
                font.Pitch = TFontPitch(ExpectOrdinal(e, TNameTable::FontPitch));
            } else if (name == "Font.Style") {
                // Built from zero, so the stored set replaces the current style rather than adding
                // to it. Ordinals 0 and 2 give 1 | 4 = 5, the reverse of FontStyleNames.
                std::uint8_t style = 0;
                for (const QByteArray& member : ExpectSet(e)) {
                    const std::optional<int> bit = IdentToOrdinal(TNameTable::FontStyle, member);
                    if (!bit)
                        FailValue(e);
                    style = std::uint8_t(style | (1u << *bit));
                }
                font.Style = style;
            } else {
                FailUnknownProperty(e);
            }
            SetFont(font);
        } else if (name == "Alignment") {
            SetAlignment(TAlignment(ExpectOrdinal(e, TNameTable::Alignment)));
        } else if (name == "Expression") {
            SetExpression(Decode(ExpectString(e)));
        } else if (name == "InitLevel") {
            SetInitLevel(double(ExpectExtended(e)));
        } else if (name == "DeviceID") {
            SetDeviceID(ExpectInteger(e));
        } else {
            FailUnknownProperty(e);
        }
    }
    // The side areas were built for the size at construction; a stored size
    // that differs must not leave them describing another figure.
    FreeSideRegions();
    // Builds only missing areas and returns at once when all four exist, so it has an effect only
    // after the call that frees them.
    BuildSideRegions();

    // Figure record.
    if (r.Remaining() < kFigureRecordSize)
        r.Fail(QStringLiteral("figure record of %1 bytes cut short").arg(kFigureRecordSize));
    const std::uint8_t flags = r.ReadU8();
    r.Skip(3);
    // Sets either way: a clear flag also undoes a "Transparent" entry of the block.
    SetTransparent((flags & kFlagTransparent) != 0);
    // Link records find their end figures by this number, so an index table built before this
    // point does not know the figure under it and must be invalidated.
    StreamIndex = r.ReadI32();
}

void TComputer::SaveToStream(TBinaryWriter& w)
{
    TFlowchart::SaveToStream(w);
    w.WriteI32(Traffic);
    w.WriteI32(MinTraffic);
    w.WriteI32(FDeviceID);
}

// The base call must come first, as it leaves the reader exactly at the computer record. The size
// is checked before any field of that record is taken.
void TComputer::LoadFromStream(TBinaryReader& r)
{
    TFlowchart::LoadFromStream(r);
    if (r.Remaining() < kComputerRecordSize)
        r.Fail(QStringLiteral("computer record of %1 bytes cut short").arg(kComputerRecordSize));
    Traffic = r.ReadI32();
    MinTraffic = r.ReadI32();
    // This one replaces the DeviceID of the block.
    SetDeviceID(r.ReadI32());
}

// A group's item is a full computer item, both records included, followed by Count.
void TCompGroup::SaveToStream(TBinaryWriter& w)
{
    TComputer::SaveToStream(w);
    w.WriteI32(Count);
}

void TCompGroup::LoadFromStream(TBinaryReader& r)
{
    TComputer::LoadFromStream(r);
    if (r.Remaining() < kGroupRecordSize)
        r.Fail(QStringLiteral("group record of %1 bytes cut short").arg(kGroupRecordSize));
    Count = r.ReadI32();
}

}  // namespace qvx
