#pragma once
// The binary component format of a figure's property block: signature "TPF0",
// class name, component name, property entries (name + typed value), then the
// two zero bytes that end the property list and the (empty) child list.
//
// The writer picks the value type the format gives a value (Int8/Int16/Int32
// by range, String or LString by length, Ident for named values). The reader
// parses a whole block into entries first; applying them to an object is the
// caller's job, which reports unknown names or unsuitable values through
// TStreamError at the entry's offset. Only the value types a figure can hold
// are accepted; any other type byte is a read error.
//
// Texts are kept as the bytes of the file (code page 1251); the caller converts.

#include "platform/BinaryStream.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <cstdint>
#include <optional>
#include <vector>

namespace qvx {

enum class TValueType : std::uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
};

struct TPropertyValue {
    TValueType Type = TValueType::vaNull;
    qint64 Offset = 0;          // of the type byte
    std::int32_t Integer = 0;   // vaInt8 / vaInt16 / vaInt32
    long double Extended = 0;   // vaExtended
    QByteArray Text;            // vaString / vaLString / vaIdent
    QList<QByteArray> Members;  // vaSet

    bool IsInteger() const;
    bool IsString() const { return Type == TValueType::vaString || Type == TValueType::vaLString; }
    bool IsBoolean() const { return Type == TValueType::vaFalse || Type == TValueType::vaTrue; }
};

struct TPropertyEntry {
    QByteArray Name;    // dotted path for a nested object: "Border.Width"
    qint64 Offset = 0;  // of the name's length byte
    TPropertyValue Value;
};

struct TComponentBlock {
    QByteArray ClassName;
    QByteArray ComponentName;
    std::vector<TPropertyEntry> Properties;
};

// Reads one block at the reader's position, up to and including the two
// closing zero bytes. Throws TStreamError (missing "TPF0", a truncated entry,
// an unsupported value type, a child component).
TComponentBlock ReadComponentBlock(TBinaryReader& reader);

// Typed access with the error the reader reports for an unsuitable value.
// Each throws TStreamError at the value's offset naming the property.
std::int32_t ExpectInteger(const TPropertyEntry& e);
QByteArray ExpectString(const TPropertyEntry& e);
QByteArray ExpectIdent(const TPropertyEntry& e);
bool ExpectBoolean(const TPropertyEntry& e);
long double ExpectExtended(const TPropertyEntry& e);  // integers are taken too
QList<QByteArray> ExpectSet(const TPropertyEntry& e);
// An integer, or an Ident found by lookup (a colour, cursor or charset).
template <class Lookup>
std::int32_t ExpectIntegerOrIdent(const TPropertyEntry& e, Lookup&& identToValue);
// An Ident found in a name table.
template <class Lookup>
std::int32_t ExpectNamed(const TPropertyEntry& e, Lookup&& identToValue);
[[noreturn]] void FailValue(const TPropertyEntry& e);
[[noreturn]] void FailUnknownProperty(const TPropertyEntry& e);

// Writes one block into a writer: the head at construction, then entries in
// the caller's order, then Finish() for the two closing bytes.
class TComponentWriter {
public:
    TComponentWriter(TBinaryWriter& out, QByteArrayView className, QByteArrayView componentName = {});

    void WriteInteger(QByteArrayView name, std::int32_t value);
    void WriteIdent(QByteArrayView name, QByteArrayView ident);
    void WriteString(QByteArrayView name, QByteArrayView text);
    void WriteBoolean(QByteArrayView name, bool value);
    void WriteExtended(QByteArrayView name, long double value);
    void WriteSet(QByteArrayView name, const QList<QByteArray>& members);
    // A named value as Ident, else as an integer.
    void WriteIntegerOrIdent(QByteArrayView name, std::int32_t value, const std::optional<QByteArray>& ident);
    void Finish();

private:
    void WriteName(QByteArrayView name);
    TBinaryWriter& out_;
};

// Name tables of the values a figure's block can hold. When a value has two
// names, the first is the one written.
std::optional<QByteArray> CursorToIdent(std::int32_t cursor);
std::optional<std::int32_t> IdentToCursor(QByteArrayView name);
std::optional<QByteArray> CharsetToIdent(std::int32_t charset);
std::optional<std::int32_t> IdentToCharset(QByteArrayView name);
// Colours by the names of Colors.h, as bytes of the stream.
std::optional<QByteArray> ColorToIdentBytes(std::int32_t color);
std::optional<std::int32_t> IdentBytesToColor(QByteArrayView name);

// Enumerations by their ordinal: TAlignment (taLeftJustify 0, taRightJustify 1,
// taCenter 2), TPenMode (pmBlack 0 .. pmNotXor 15, pmCopy 4), TPenStyle
// (psSolid 0 .. psInsideFrame 6), TFontPitch (fpDefault 0, fpVariable 1,
// fpFixed 2), TFontStyle members (fsBold 0, fsItalic 1, fsUnderline 2,
// fsStrikeOut 3).
enum class TNameTable { Alignment, PenMode, PenStyle, FontPitch, FontStyle };
std::optional<QByteArray> OrdinalToIdent(TNameTable table, int ordinal);
std::optional<int> IdentToOrdinal(TNameTable table, QByteArrayView name);

// ---------------------------------------------------------------------------

template <class Lookup>
std::int32_t ExpectIntegerOrIdent(const TPropertyEntry& e, Lookup&& identToValue)
{
    if (e.Value.IsInteger())
        return e.Value.Integer;
    if (e.Value.Type == TValueType::vaIdent)
        if (const std::optional<std::int32_t> v = identToValue(QByteArrayView(e.Value.Text)))
            return *v;
    FailValue(e);
}

template <class Lookup>
std::int32_t ExpectNamed(const TPropertyEntry& e, Lookup&& identToValue)
{
    if (e.Value.Type == TValueType::vaIdent)
        if (const auto v = identToValue(QByteArrayView(e.Value.Text)))
            return std::int32_t(*v);
    FailValue(e);
}

}  // namespace qvx
