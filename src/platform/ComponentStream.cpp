/*
 * Turns a binary component block into a list of typed property entries and writes such blocks
 * back. Reading goes through ReadComponentBlock, which parses every entry before the caller sees
 * one; the Expect functions then hand out an entry's value or throw at its offset. Writing goes
 * through TComponentWriter, whose constructor, Write calls and Finish must run in that order
 * because they append straight to one output. Constant name tables translate between numbers and
 * identifiers for both directions.
 */
#include "platform/ComponentStream.h"

#include "platform/CodePage.h"
#include "platform/Colors.h"
#include "platform/TextEscape.h"

#include <array>
#include <string_view>

namespace qvx {

namespace {

constexpr std::string_view kSignature = "TPF0";

// A row for tables whose values have gaps or repeat, so a value cannot serve as the array position
// and lookups scan the rows.
struct NamedValue {
    std::int32_t value;
    std::string_view name;
};

// Cursors; "crSize" is an old second name of crSizeAll, read but never written.
constexpr std::array<NamedValue, 22> kCursors{{
    {0, "crDefault"},   {-2, "crArrow"},    {-3, "crCross"},     {-4, "crIBeam"},    {-6, "crSizeNESW"},
    {-7, "crSizeNS"},   {-8, "crSizeNWSE"}, {-9, "crSizeWE"},    {-10, "crUpArrow"}, {-11, "crHourGlass"},
    {-12, "crDrag"},    {-13, "crNoDrop"},  {-14, "crHSplit"},   {-15, "crVSplit"},  {-16, "crMultiDrag"},
    {-17, "crSQLWait"}, {-18, "crNo"},      {-19, "crAppStart"}, {-20, "crHelp"},    {-21, "crHandPoint"},
    {-22, "crSizeAll"}, {-22, "crSize"},
}};

// The declared count must equal the number of rows: a larger one would compile and add rows of
// value 0 with an empty name.
constexpr std::array<NamedValue, 18> kCharsets{{
    {0, "ANSI_CHARSET"},
    {1, "DEFAULT_CHARSET"},
    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"},
    {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},
    {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},
    {162, "TURKISH_CHARSET"},
    {177, "HEBREW_CHARSET"},
    {178, "ARABIC_CHARSET"},
    {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"},
    {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
}};

// In this and the next four tables the position is the ordinal, so reordering names changes what a
// stored name means. taCenter comes last because its ordinal is 2.
constexpr std::array<std::string_view, 3> kAlignments{"taLeftJustify", "taRightJustify", "taCenter"};
constexpr std::array<std::string_view, 16> kPenModes{
    "pmBlack",       "pmWhite",      "pmNop",         "pmNot",        "pmCopy",  "pmNotCopy",
    "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge",
    "pmMask",        "pmNotMask",    "pmXor",         "pmNotXor"};
constexpr std::array<std::string_view, 7> kPenStyles{"psSolid",      "psDash",  "psDot",        "psDashDot",
                                                     "psDashDotDot", "psClear", "psInsideFrame"};
constexpr std::array<std::string_view, 3> kFontPitches{"fpDefault", "fpVariable", "fpFixed"};
constexpr std::array<std::string_view, 4> kFontStyles{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// The first row holding the value wins, so row order decides which name is written: -22 gives
// crSizeAll because it stands before crSize. A value in no row gives nullopt, which makes
// WriteIntegerOrIdent write a number instead.
template <std::size_t N>
std::optional<QByteArray> ValueToName(const std::array<NamedValue, N>& table, std::int32_t value)
{
    for (const auto& n : table)
        if (n.value == value)
            return QByteArray(n.name.data(), qsizetype(n.name.size()));
    return std::nullopt;
}

// Names of the format are case-insensitive in the platform, as identifiers are.
bool SameIdent(std::string_view a, QByteArrayView b)
{
    // Qt folds only ASCII letters when comparing bytes, which is enough for these tables since
    // their names are ASCII.
    return QByteArrayView(a.data(), qsizetype(a.size())).compare(b, Qt::CaseInsensitive) == 0;
}

// Scans by name, so a second name of a value is still understood: crSize and crSizeAll both give
// -22. Reading crSize and writing the value again therefore yields crSizeAll.
template <std::size_t N>
std::optional<std::int32_t> NameToValue(const std::array<NamedValue, N>& table, QByteArrayView name)
{
    for (const auto& n : table)
        if (SameIdent(n.name, name))
            return n.value;
    return std::nullopt;
}

template <std::size_t N>
std::optional<QByteArray> OrdinalName(const std::array<std::string_view, N>& table, int ordinal)
{
    // Keeps the index inside the table: with the 7 pen styles, 6 gives psInsideFrame, while 7 and
    // -1 give nullopt.
    if (ordinal < 0 || std::size_t(ordinal) >= N)
        return std::nullopt;
    return QByteArray(table[std::size_t(ordinal)].data(), qsizetype(table[std::size_t(ordinal)].size()));
}

template <std::size_t N>
std::optional<int> NameOrdinal(const std::array<std::string_view, N>& table, QByteArrayView name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (SameIdent(table[i], name))
            return int(i);
    return std::nullopt;
}

// A name from the file as a message may show it: decoded as the stream's texts
// are, unprintable characters escaped.
QString Printable(const QByteArray& name)
{
    return EscapeUnprintable(DecodeCodePage(TCodePage::Cp1251, name));
}

// No text a figure holds comes near this; a longer one is damage, not data.
constexpr std::int32_t kMaxLongString = 1 << 20;

// Reads the type byte and then the payload that type calls for. Only the field belonging to the
// type is filled and the rest keep their defaults, so callers must check Type before using a
// field.
TPropertyValue ReadValue(TBinaryReader& r)
{
    TPropertyValue v;
    // Taken before the type byte is read, so FailValue can later point at the start of the value.
    v.Offset = r.Position();
    const std::uint8_t type = r.ReadU8();
    // The enum has a fixed one-byte base, so casting any byte is defined. Bytes without an
    // enumerator, and vaNull, vaList and vaBinary, end in the default case.
    v.Type = TValueType(type);
    switch (v.Type) {
        case TValueType::vaInt8:
            v.Integer = r.ReadI8();
            break;
        case TValueType::vaInt16:
            v.Integer = r.ReadI16();
            break;
        case TValueType::vaInt32:
            v.Integer = r.ReadI32();
            break;
        case TValueType::vaExtended:
            v.Extended = r.ReadExtended();
            break;
        case TValueType::vaString:
        case TValueType::vaIdent:
            v.Text = r.ReadShortStringBytes();
            break;
        case TValueType::vaLString: {
            // Remembered so that a bad length is reported where it is stored, not after it.
            const qint64 at = r.Position();
            const std::int32_t length = r.ReadI32();
            // Remaining is asked after the length field has been consumed, so it counts just the
            // bytes that could be text. Checking here keeps a negative or oversized length from
            // reaching ReadBytes.
            if (length < 0 || length > r.Remaining())
                TBinaryReader::FailAt(at, QStringLiteral("string of %1 bytes runs past the end").arg(length));
            // A text of exactly 1048576 bytes still passes; one byte more fails even if the data
            // is there.
            if (length > kMaxLongString)
                TBinaryReader::FailAt(at, QStringLiteral("string of %1 bytes is too long").arg(length));
            v.Text = r.ReadBytes(length);
            break;
        }
        // The type byte is itself the value, so there is no payload to read.
        case TValueType::vaFalse:
        case TValueType::vaTrue:
            break;
        case TValueType::vaSet:
            // Members until an empty name; every member costs at least one byte,
            // so the loop ends with the data.
            for (;;) {
                QByteArray member = r.ReadShortStringBytes();
                if (member.isEmpty())
                    break;
                v.Members.append(std::move(member));
            }
            break;
        default:
            TBinaryReader::FailAt(v.Offset, QStringLiteral("unsupported value type %1").arg(type));
    }
    return v;
}

}  // namespace

bool TPropertyValue::IsInteger() const
{
    return Type == TValueType::vaInt8 || Type == TValueType::vaInt16 || Type == TValueType::vaInt32;
}

// Parses signature, class name, component name and entries, then leaves the reader just behind the
// closing zero bytes. Entries keep their file order and repeated names are all kept, so handling
// duplicates falls to the caller.
TComponentBlock ReadComponentBlock(TBinaryReader& r)
{
    const qint64 start = r.Position();
    // The size is tested first, so input shorter than the four signature bytes gets the signature
    // message instead of a failed read.
    if (r.Remaining() < qint64(kSignature.size()) ||
        r.ReadBytes(qint64(kSignature.size())) !=
            QByteArrayView(kSignature.data(), qsizetype(kSignature.size()))) {
        // The signature may already have been consumed, so the reader goes back to the block's
        // first byte before failing.
        r.Seek(start);
        r.Fail(QStringLiteral("component block without \"TPF0\" signature"));
    }
    TComponentBlock block;
    block.ClassName = r.ReadShortStringBytes();
    block.ComponentName = r.ReadShortStringBytes();
    for (;;) {
        TPropertyEntry e;
        e.Offset = r.Position();
        e.Name = r.ReadShortStringBytes();
        // An empty name is a single zero length byte, the one Finish writes first. It ends the
        // list, so no value may be read after it.
        if (e.Name.isEmpty())
            break;
        e.Value = ReadValue(r);
        block.Properties.push_back(std::move(e));
    }
    const qint64 childAt = r.Position();
    // The list of children must be empty, which is one zero byte; anything else would begin a
    // nested component.
    if (r.ReadU8() != 0)
        TBinaryReader::FailAt(childAt, QStringLiteral("component block with child components"));
    return block;
}

void FailValue(const TPropertyEntry& e)
{
    TBinaryReader::FailAt(e.Value.Offset,
                          QStringLiteral("invalid value of property %1").arg(Printable(e.Name)));
}

void FailUnknownProperty(const TPropertyEntry& e)
{
    TBinaryReader::FailAt(e.Offset, QStringLiteral("unknown property %1").arg(Printable(e.Name)));
}

// Takes the three integer widths alike. A named value stored as an identifier fails here;
// ExpectIntegerOrIdent is the one that accepts both.
std::int32_t ExpectInteger(const TPropertyEntry& e)
{
    if (!e.Value.IsInteger())
        FailValue(e);
    return e.Value.Integer;
}

QByteArray ExpectString(const TPropertyEntry& e)
{
    if (!e.Value.IsString())
        FailValue(e);
    return e.Value.Text;
}

// Type is checked although strings use the same Text field, so a quoted text "clRed" is not taken
// for the identifier clRed.
QByteArray ExpectIdent(const TPropertyEntry& e)
{
    if (e.Value.Type != TValueType::vaIdent)
        FailValue(e);
    return e.Value.Text;
}

bool ExpectBoolean(const TPropertyEntry& e)
{
    if (!e.Value.IsBoolean())
        FailValue(e);
    return e.Value.Type == TValueType::vaTrue;
}

// Accepts integers too, so a whole number such as 12 stored as vaInt8 reads as 12.0. FailValue
// never returns, which is why no return follows it.
long double ExpectExtended(const TPropertyEntry& e)
{
    if (e.Value.Type == TValueType::vaExtended)
        return e.Value.Extended;
    if (e.Value.IsInteger())
        return e.Value.Integer;
    FailValue(e);
}

QList<QByteArray> ExpectSet(const TPropertyEntry& e)
{
    if (e.Value.Type != TValueType::vaSet)
        FailValue(e);
    return e.Value.Members;
}

// ---------------------------------------------------------------------------

TComponentWriter::TComponentWriter(TBinaryWriter& out, QByteArrayView className, QByteArrayView componentName)
    : out_(out)
{
    // The head goes out at construction, so a writer should be created only when its block is due
    // in the output. The output is held by reference and must outlive the writer.
    out_.WriteBytes(QByteArrayView(kSignature.data(), qsizetype(kSignature.size())));
    out_.WriteShortStringBytes(className);
    out_.WriteShortStringBytes(componentName);
}

void TComponentWriter::WriteName(QByteArrayView name)
{
    out_.WriteShortStringBytes(name);
}

// Picks the narrowest type that holds the value: 127 becomes vaInt8, 128 and -129 become vaInt16,
// 32768 becomes vaInt32. ExpectInteger reads all three back the same way.
void TComponentWriter::WriteInteger(QByteArrayView name, std::int32_t value)
{
    WriteName(name);
    if (value >= -128 && value <= 127) {
        out_.WriteU8(std::uint8_t(TValueType::vaInt8));
        out_.WriteI8(std::int8_t(value));
    } else if (value >= -32768 && value <= 32767) {
        out_.WriteU8(std::uint8_t(TValueType::vaInt16));
        out_.WriteI16(std::int16_t(value));
    } else {
        out_.WriteU8(std::uint8_t(TValueType::vaInt32));
        out_.WriteI32(value);
    }
}

void TComponentWriter::WriteIdent(QByteArrayView name, QByteArrayView ident)
{
    WriteName(name);
    out_.WriteU8(std::uint8_t(TValueType::vaIdent));
    out_.WriteShortStringBytes(ident);
}

void TComponentWriter::WriteString(QByteArrayView name, QByteArrayView text)
{
    WriteName(name);
    // A short string has a one-byte length, so 255 bytes is its limit. A text of 256 bytes goes
    // out as vaLString with a four-byte length.
    if (text.size() <= 255) {
        out_.WriteU8(std::uint8_t(TValueType::vaString));
        out_.WriteShortStringBytes(text);
    } else {
        out_.WriteU8(std::uint8_t(TValueType::vaLString));
        out_.WriteI32(std::int32_t(text.size()));
        out_.WriteBytes(text);
    }
}

void TComponentWriter::WriteBoolean(QByteArrayView name, bool value)
{
    WriteName(name);
    out_.WriteU8(std::uint8_t(value ? TValueType::vaTrue : TValueType::vaFalse));
}

void TComponentWriter::WriteExtended(QByteArrayView name, long double value)
{
    WriteName(name);
    out_.WriteU8(std::uint8_t(TValueType::vaExtended));
    out_.WriteExtended(value);
}

// Members must not be empty: ReadValue takes an empty name as the end of the set and would read
// what follows as the next property.
void TComponentWriter::WriteSet(QByteArrayView name, const QList<QByteArray>& members)
{
    WriteName(name);
    out_.WriteU8(std::uint8_t(TValueType::vaSet));
    for (const QByteArray& m : members)
        out_.WriteShortStringBytes(m);
    out_.WriteU8(0);
}

// Callers pass the result of a lookup such as CursorToIdent as ident. Cursor -22 goes out as
// crSizeAll, while 5 has no name and goes out as vaInt8.
void TComponentWriter::WriteIntegerOrIdent(QByteArrayView name, std::int32_t value,
                                           const std::optional<QByteArray>& ident)
{
    if (ident)
        WriteIdent(name, *ident);
    else
        WriteInteger(name, value);
}

// Call once, after the last property. Without these bytes ReadComponentBlock would go on reading
// whatever follows as further properties.
void TComponentWriter::Finish()
{
    out_.WriteU8(0);  // end of the property list
    out_.WriteU8(0);  // end of the child list
}

// ---------------------------------------------------------------------------

std::optional<QByteArray> CursorToIdent(std::int32_t cursor)
{
    return ValueToName(kCursors, cursor);
}
std::optional<std::int32_t> IdentToCursor(QByteArrayView name)
{
    return NameToValue(kCursors, name);
}
std::optional<QByteArray> CharsetToIdent(std::int32_t charset)
{
    return ValueToName(kCharsets, charset);
}
std::optional<std::int32_t> IdentToCharset(QByteArrayView name)
{
    return NameToValue(kCharsets, name);
}

// Colors.h works with QString while the stream holds bytes, so the name is converted on the way;
// IdentBytesToColor does the reverse.
std::optional<QByteArray> ColorToIdentBytes(std::int32_t color)
{
    if (const std::optional<QString> name = ColorToIdent(color))
        return name->toLatin1();
    return std::nullopt;
}

std::optional<std::int32_t> IdentBytesToColor(QByteArrayView name)
{
    if (const auto c = IdentToColor(QString::fromLatin1(name)))
        return *c;
    return std::nullopt;
}

std::optional<QByteArray> OrdinalToIdent(TNameTable table, int ordinal)
{
    switch (table) {
        case TNameTable::Alignment:
            return OrdinalName(kAlignments, ordinal);
        case TNameTable::PenMode:
            return OrdinalName(kPenModes, ordinal);
        case TNameTable::PenStyle:
            return OrdinalName(kPenStyles, ordinal);
        case TNameTable::FontPitch:
            return OrdinalName(kFontPitches, ordinal);
        case TNameTable::FontStyle:
            return OrdinalName(kFontStyles, ordinal);
    }
    // Reached when table holds a value outside the enumerators. With no default case, compilers
    // can warn when a new table is not handled above.
    return std::nullopt;
}

std::optional<int> IdentToOrdinal(TNameTable table, QByteArrayView name)
{
    switch (table) {
        case TNameTable::Alignment:
            return NameOrdinal(kAlignments, name);
        case TNameTable::PenMode:
            return NameOrdinal(kPenModes, name);
        case TNameTable::PenStyle:
            return NameOrdinal(kPenStyles, name);
        case TNameTable::FontPitch:
            return NameOrdinal(kFontPitches, name);
        case TNameTable::FontStyle:
            return NameOrdinal(kFontStyles, name);
    }
    return std::nullopt;
}

}  // namespace qvx
