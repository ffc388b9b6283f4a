/*
 * Pins the binary formats byte for byte: values are written, the buffer is compared with a hex
 * literal, and the bytes are read back. The lowest layer converts between long double and the
 * ten-byte Extended80 form, which the stream reader and writer also carry as one field. Plain
 * stream fields have no type tags, so reads must follow the writes in the same order and widths.
 * Component blocks add tagged properties on top, parsed into a TComponentBlock whose entries the
 * Expect functions then check by type. Failures are judged by the byte offset that TStreamError
 * reports.
 */
#include "platform/BinaryStream.h"
#include "platform/Colors.h"
#include "platform/ComponentStream.h"

#include "TestBytes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

using namespace qvx;
using qvx::test::Hex;

namespace {

// Takes exactly ten bytes whatever the size of the struct, so padding would not enter a
// comparison. The byte array holds its own copy.
QByteArray Bytes(const Extended80& e)
{
    return QByteArray(reinterpret_cast<const char*>(e.bytes), 10);
}

// The input must hold at least ten bytes, since the loop indexes them without a length check.
Extended80 FromBytes(const QByteArray& b)
{
    Extended80 e;
    for (int i = 0; i < 10; ++i)
        e.bytes[i] = std::uint8_t(b[i]);
    return e;
}

// True where long double has a 64-bit mantissa and a 15-bit exponent, as on x87. Only then can the
// extremes of the ten-byte format be compared exactly.
constexpr bool kX87 = LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384;

}  // namespace

TEST(Extended80, valuesHaveTheirExactBytesBothWays)
{
    // Each row is used in both directions. The values fit a double exactly, so the equality checks
    // hold even where long double is no wider than that.
    struct Case {
        long double value;
        const char* bytes;
    };
    // The mantissa comes first, low byte first, then the sign and the exponent biased by 16383.
    // For example, 500 is 1.953125 * 2^8: the exponent is 16383 + 8 = 0x4007, stored as 07 40, and
    // the mantissa's top byte is 1.953125 * 128 = 250 = 0xfa.
    const Case cases[] = {
        {500.0L, "00 00 00 00 00 00 00 fa 07 40"},
        {2.5L, "00 00 00 00 00 00 00 a0 00 40"},
        {1.0L, "00 00 00 00 00 00 00 80 ff 3f"},
        {-1.0L, "00 00 00 00 00 00 00 80 ff bf"},
        {0.5L, "00 00 00 00 00 00 00 80 fe 3f"},
        {3.0L, "00 00 00 00 00 00 00 c0 00 40"},
        {0.0L, "00 00 00 00 00 00 00 00 00 00"},
        {-0.0L, "00 00 00 00 00 00 00 00 00 80"},
        {HUGE_VALL, "00 00 00 00 00 00 00 80 ff 7f"},
        {-HUGE_VALL, "00 00 00 00 00 00 00 80 ff ff"},
        // 0.1 as a double: mantissa 0x1999999999999A << 11.
        {static_cast<long double>(0.1), "00 d0 cc cc cc cc cc cc fb 3f"},
        // Smallest positive double denormal, 2^-1074, is a normal extended.
        {static_cast<long double>(std::numeric_limits<double>::denorm_min()),
         "00 00 00 00 00 00 00 80 cd 3b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Bytes(ToExtended80(c.value)).toHex(' '), Hex(c.bytes).toHex(' '));
        const long double back = FromExtended80(FromBytes(Hex(c.bytes)));
        EXPECT_EQ(back, c.value);
        // 0.0 and -0.0 compare equal, so the sign has to be checked separately.
        EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    }
}

TEST(Extended80, edgesOfTheFormatReadWithoutFault)
{
    // NaN keeps its sign and is written as the quiet NaN.
    EXPECT_EQ(Bytes(ToExtended80(std::nanl(""))).toHex(' '), Hex("00 00 00 00 00 00 00 c0 ff 7f").toHex(' '));
    EXPECT_EQ(Bytes(ToExtended80(-std::nanl(""))).toHex(' '),
              Hex("00 00 00 00 00 00 00 c0 ff ff").toHex(' '));
    // A bit set below the leading one makes this a NaN; with only the leading bit set, the same
    // exponent means infinity.
    EXPECT_TRUE(std::isnan(FromExtended80(FromBytes(Hex("01 00 00 00 00 00 00 80 ff 7f")))));
    EXPECT_TRUE(std::isnan(FromExtended80(FromBytes(Hex("00 00 00 00 00 00 00 c0 ff ff")))));
    // Mantissa bits with the exponent at its top and no bit below the lead: infinity.
    EXPECT_TRUE(std::isinf(FromExtended80(FromBytes(Hex("00 00 00 00 00 00 00 00 ff 7f")))));
    // Unnormals (leading bit clear with a non-zero exponent) give their plain value.
    EXPECT_EQ(FromExtended80(FromBytes(Hex("00 00 00 00 00 00 00 40 ff 3f"))), 0.5L);

    // These are 2^-16445, the largest finite value and 2^-16382. They are read outside the branch
    // so that the conversion also runs where long double cannot hold them.
    const long double smallestDenormal = FromExtended80(FromBytes(Hex("01 00 00 00 00 00 00 00 00 00")));
    const long double largest = FromExtended80(FromBytes(Hex("ff ff ff ff ff ff ff ff fe 7f")));
    const long double smallestNormal = FromExtended80(FromBytes(Hex("00 00 00 00 00 00 00 80 01 00")));
    if constexpr (kX87) {
        EXPECT_EQ(smallestDenormal, std::numeric_limits<long double>::denorm_min());
        EXPECT_EQ(largest, std::numeric_limits<long double>::max());
        EXPECT_EQ(smallestNormal, std::numeric_limits<long double>::min());
        EXPECT_EQ(Bytes(ToExtended80(smallestDenormal)).toHex(),
                  Hex("01 00 00 00 00 00 00 00 00 00").toHex());
        EXPECT_EQ(Bytes(ToExtended80(largest)).toHex(), Hex("ff ff ff ff ff ff ff ff fe 7f").toHex());
        EXPECT_EQ(Bytes(ToExtended80(smallestNormal)).toHex(), Hex("00 00 00 00 00 00 00 80 01 00").toHex());
        // A denormal with many bits set comes back unchanged.
        const QByteArray denormal = Hex("ef cd ab 89 67 45 23 01 00 80");
        EXPECT_EQ(Bytes(ToExtended80(FromExtended80(FromBytes(denormal)))).toHex(), denormal.toHex());
        // 1 + 2^-63: the last mantissa bit survives.
        EXPECT_EQ(Bytes(ToExtended80(1.0L + std::ldexp(1.0L, -63))).toHex(' '),
                  Hex("01 00 00 00 00 00 00 80 ff 3f").toHex(' '));
    } else {
        // A narrower long double may turn the small value into zero and the large one into
        // infinity, while a wider one keeps both, so either outcome is accepted.
        EXPECT_GE(smallestDenormal, 0.0L);
        EXPECT_TRUE(std::isinf(largest) || largest > 1e300L);
    }
}

TEST(BinaryStream, numbersAreLittleEndianFieldByField)
{
    TBinaryWriter w;
    w.WriteU8(0xAB);
    // Negative numbers are stored in two's complement: -2 becomes fe ff in 16 bits and fe ff ff ff
    // in 32.
    w.WriteI16(-2);
    w.WriteU16(0x1234);
    w.WriteI32(-2);
    w.WriteU32(0x01020304);
    w.WriteI64(0x0102030405060708LL);
    w.WriteFloat(1.5f);
    w.WriteDouble(1.5);
    w.WriteExtended(500.0L);
    w.WriteShortStringBytes("abc");
    // The second argument is the field width without the length byte. "hello" is cut to 03 68 65
    // 6c, while "ab" in a field of 4 keeps its length of 2 and is padded with two zero bytes.
    w.WriteShortTextBytes("hello", 3);
    w.WriteShortTextBytes("ab", 4);
    const QByteArray expected =
        Hex("ab feff 3412 feffffff 04030201 0807060504030201 0000c03f 000000000000f83f"
            "00000000000000fa0740 03616263 0368656c 0261620000");
    ASSERT_EQ(w.Data().toHex(' '), expected.toHex(' '));

    TBinaryReader r(w.Data());
    EXPECT_EQ(r.ReadU8(), 0xAB);
    EXPECT_EQ(r.ReadI16(), -2);
    EXPECT_EQ(r.ReadU16(), 0x1234);
    EXPECT_EQ(r.ReadI32(), -2);
    EXPECT_EQ(r.ReadU32(), 0x01020304u);
    EXPECT_EQ(r.ReadI64(), 0x0102030405060708LL);
    EXPECT_EQ(r.ReadFloat(), 1.5f);
    EXPECT_EQ(r.ReadDouble(), 1.5);
    EXPECT_EQ(r.ReadExtended(), 500.0L);
    EXPECT_EQ(r.ReadShortStringBytes(), QByteArray("abc"));
    EXPECT_EQ(r.ReadShortTextBytes(3), QByteArray("hel"));
    EXPECT_EQ(r.ReadShortTextBytes(4), QByteArray("ab"));
    // Holds only if the last read also consumed the padding: "ab" in a field of 4 takes five
    // bytes, not three.
    EXPECT_TRUE(r.AtEnd());
}

TEST(BinaryStream, textsAreCodePage1251)
{
    TBinaryWriter w;
    w.WriteShortString(u"Сеть");
    // Each letter takes one byte in this code page, so a width of 4 keeps the first four of the
    // six letters.
    w.WriteShortText(u"Иванов", 4);
    ASSERT_EQ(w.Data().toHex(' '), Hex("04 d1e5f2fc 04 c8e2e0ed").toHex(' '));
    TBinaryReader r(w.Data());
    EXPECT_EQ(r.ReadShortString(), QStringLiteral("Сеть"));
    EXPECT_EQ(r.ReadShortText(4), QStringLiteral("Иван"));
}

TEST(BinaryStream, fixedTextWithTooLongLengthByteKeepsToItsField)
{
    // The length byte claims 9 but the field is 3 wide. Reading stops at 1 + 3 = 4, so the
    // following 'D' is still there for the next field; trusting the length would have run over it.
    TBinaryReader r(Hex("09 41424344 58"));
    EXPECT_EQ(r.ReadShortTextBytes(3), QByteArray("ABC"));
    EXPECT_EQ(r.Position(), 4);
    EXPECT_EQ(r.ReadU8(), 'D');
}

TEST(BinaryStream, readsPastTheEndFailWithTheirOffset)
{
    // skip moves the reader forward before the failing read. offset is where that read began, not
    // where the data ran out.
    struct Case {
        const char* name;
        const char* data;
        qint64 skip;
        std::function<void(TBinaryReader&)> read;
        qint64 offset;
    };
    // In "string past end" one byte is skipped, the length byte at 1 asks for 5 bytes and only 3
    // remain. The error gives 1, the position of the length byte, not 2 where the text starts.
    const Case cases[] = {
        {"u32 short", "0102 030405", 2, [](TBinaryReader& r) { r.ReadU32(); }, 2},
        {"u16 at end", "01", 1, [](TBinaryReader& r) { r.ReadU16(); }, 1},
        {"extended short", "000000000000000080", 0, [](TBinaryReader& r) { r.ReadExtended(); }, 0},
        {"string past end", "41 05 616263", 1, [](TBinaryReader& r) { r.ReadShortStringBytes(); }, 1},
        {"fixed text short", "03 6162", 0, [](TBinaryReader& r) { r.ReadShortTextBytes(3); }, 0},
        {"bytes", "0102", 0, [](TBinaryReader& r) { r.ReadBytes(3); }, 0},
        {"negative count", "0102", 0, [](TBinaryReader& r) { r.Skip(-1); }, 0},
        {"seek", "0102", 0, [](TBinaryReader& r) { r.Seek(3); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBinaryReader r(Hex(c.data));
        r.Skip(c.skip);
        try {
            c.read(r);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const TStreamError& e) {
            EXPECT_EQ(e.Offset(), c.offset);
            EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" at byte %1").arg(c.offset)))
                << e.Message().toStdString();
            // A failed read leaves the position where it started, even when a length byte had
            // already been examined.
            EXPECT_EQ(r.Position(), c.offset);
        }
    }
}

// ---------------------------------------------------------------------------
// Component blocks

TEST(ComponentStream, valuesTakeTheTypeTheirRangeGives)
{
    TBinaryWriter w;
    TComponentWriter c(w, "TX");
    // The smallest type that holds the number is chosen: 127 fits one byte (type 02), -129 is just
    // below the one-byte minimum of -128 and takes two (03), and 40000 exceeds 32767 and takes
    // four (04).
    c.WriteInteger("a", 127);
    c.WriteInteger("b", -129);
    c.WriteInteger("c", 40000);
    c.WriteString("d", "hi");
    // One more than a one-byte length can count, so this string takes type 0c with a four-byte
    // length, 00 01 00 00, where "hi" takes type 06.
    c.WriteString("e", QByteArray(256, 'z'));
    c.WriteBoolean("f", true);
    c.WriteIdent("g", "crArrow");
    c.WriteSet("h", {"fsBold", "fsItalic"});
    c.WriteExtended("i", 2.5L);
    // Writes the two closing zero bytes: the first ends the property list, the second ends the
    // list of children. The block is incomplete without this call.
    c.Finish();
    // The signature is followed by the class name and an empty component name. Each property is
    // then its name, a type byte and the data. True is type 09 alone, with no data, and a set is a
    // run of length-prefixed names closed by a zero length.
    const QByteArray expected = Hex("54504630 025458 00"
                                    "0161 02 7f"
                                    "0162 03 7fff"
                                    "0163 04 409c0000"
                                    "0164 06 026869"
                                    "0165 0c 00010000") +
                                QByteArray(256, 'z') +
                                Hex("0166 09"
                                    "0167 07 0763724172726f77"
                                    "0168 0b 06667342 6f6c64 08667349 74616c6963 00"
                                    "0169 05 000000000000 00a0 0040"
                                    "00 00");
    ASSERT_EQ(w.Data().toHex(' '), expected.toHex(' '));

    TBinaryReader r(w.Data());
    const TComponentBlock b = ReadComponentBlock(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(b.ClassName, QByteArray("TX"));
    EXPECT_TRUE(b.ComponentName.isEmpty());
    ASSERT_EQ(b.Properties.size(), 9u);
    EXPECT_EQ(ExpectInteger(b.Properties[0]), 127);
    EXPECT_EQ(ExpectInteger(b.Properties[1]), -129);
    EXPECT_EQ(ExpectInteger(b.Properties[2]), 40000);
    EXPECT_EQ(ExpectString(b.Properties[3]), QByteArray("hi"));
    EXPECT_EQ(ExpectString(b.Properties[4]), QByteArray(256, 'z'));
    EXPECT_TRUE(ExpectBoolean(b.Properties[5]));
    // The entry holds the name crArrow, and the function passed in turns it into the number.
    EXPECT_EQ(ExpectIntegerOrIdent(b.Properties[6], IdentToCursor), -2);
    EXPECT_EQ(ExpectSet(b.Properties[7]), (QList<QByteArray>{"fsBold", "fsItalic"}));
    EXPECT_EQ(ExpectExtended(b.Properties[8]), 2.5L);
    // The header takes 4 + 3 + 1 = 8 bytes and property "a" another 4, so "b" starts at 12. Its
    // name takes two bytes, which puts the type byte, where the value's offset points, at 14.
    EXPECT_EQ(b.Properties[1].Offset, 12);
    EXPECT_EQ(b.Properties[1].Value.Offset, 14);
}

TEST(ComponentStream, malformedBlocksFailWhereTheFaultIs)
{
    struct Case {
        const char* name;
        const char* hex;
        qint64 offset;
    };
    // The offset names the part that failed. A bad type is reported at the type byte (8), a bad
    // number or string length just after it (9), and an unclosed set where the next name should
    // begin (11). A child component is refused at the byte where the end of the children was
    // expected (7).
    const Case cases[] = {
        {"no signature", "54504631 025458 00 00 00", 0},
        {"short signature", "5450", 0},
        {"class name past end", "54504630 09 5458", 4},
        {"unsupported value type", "54504630 00 00 0161 0a 00000000 00 00", 8},
        {"null value type", "54504630 00 00 0161 00 00", 8},
        {"truncated int32", "54504630 00 00 0161 04 0102", 9},
        {"lstring past end", "54504630 00 00 0161 0c 05000000 6162", 9},
        {"negative lstring", "54504630 00 00 0161 0c ffffffff", 9},
        {"set without end", "54504630 00 00 0161 0b 0141", 11},
        {"child component", "54504630 00 00 00 01", 7},
        {"missing child end", "54504630 00 00 00", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBinaryReader r(Hex(c.hex));
        try {
            ReadComponentBlock(r);
            ADD_FAILURE() << "no error";
        } catch (const TStreamError& e) {
            EXPECT_EQ(e.Offset(), c.offset) << e.Message().toStdString();
        }
    }
}

TEST(ComponentStream, valueOfTheWrongKindNamesTheProperty)
{
    // Built by hand with different offsets for the entry and its value, so the check below shows
    // that the error carries the value's offset, 25, and not 20.
    TPropertyEntry e;
    e.Name = "Left";
    e.Offset = 20;
    e.Value.Type = TValueType::vaString;
    e.Value.Offset = 25;
    try {
        ExpectInteger(e);
        FAIL();
    } catch (const TStreamError& err) {
        EXPECT_EQ(err.Offset(), 25);
        EXPECT_TRUE(err.Text().contains(QLatin1String("Left")));
    }
    // The same entry now holds a name. A name the lookup does not know is an error, not a default
    // number.
    e.Value.Type = TValueType::vaIdent;
    e.Value.Text = "crNowhere";
    EXPECT_THROW(ExpectIntegerOrIdent(e, IdentToCursor), TStreamError);
    e.Value.Text = "crSize";
    EXPECT_EQ(ExpectIntegerOrIdent(e, IdentToCursor), -22);
    EXPECT_THROW(ExpectBoolean(e), TStreamError);
    EXPECT_THROW(ExpectExtended(e), TStreamError);
}

TEST(ComponentStream, nameTablesWriteTheFirstName)
{
    // Both crSize and crSizeAll stand for -22, but the way back gives only crSizeAll. A name that
    // goes through its number can therefore come out spelled differently.
    EXPECT_EQ(CursorToIdent(-22).value_or(""), QByteArray("crSizeAll"));
    EXPECT_EQ(CursorToIdent(-2).value_or(""), QByteArray("crArrow"));
    EXPECT_FALSE(CursorToIdent(-1).has_value());
    // The fallback -1 differs from the numbers expected here, so a missing name fails the
    // comparison.
    EXPECT_EQ(IdentToCharset("RUSSIAN_CHARSET").value_or(-1), 204);
    EXPECT_EQ(CharsetToIdent(1).value_or(""), QByteArray("DEFAULT_CHARSET"));
    EXPECT_FALSE(CharsetToIdent(5).has_value());
    EXPECT_EQ(ColorToIdentBytes(clWindow).value_or(""), QByteArray("clWindow"));
    EXPECT_EQ(IdentBytesToColor("clRed").value_or(0), clRed);
    EXPECT_EQ(OrdinalToIdent(TNameTable::Alignment, 2).value_or(""), QByteArray("taCenter"));
    EXPECT_EQ(IdentToOrdinal(TNameTable::PenMode, "pmCopy").value_or(-1), 4);
    EXPECT_EQ(IdentToOrdinal(TNameTable::PenStyle, "psInsideFrame").value_or(-1), 6);
    EXPECT_EQ(IdentToOrdinal(TNameTable::FontStyle, "fsStrikeOut").value_or(-1), 3);
    EXPECT_EQ(OrdinalToIdent(TNameTable::FontPitch, 2).value_or(""), QByteArray("fpFixed"));
    // A number without a name gives no value, which lets the caller tell it from a valid result.
    EXPECT_FALSE(OrdinalToIdent(TNameTable::Alignment, 3).has_value());
}
