/*
 * Checks how one field of a DBF record is decoded and encoded, on byte images in memory with no
 * file involved. Field describes the field, Image builds the record around its stored bytes, and
 * In and Out hand that image to the getters and setters. Unreadable bytes give a fallback value,
 * while a value that cannot be stored makes the setter return false. After a write the raw bytes
 * are compared, so padding and byte order count as well.
 */
#include "catalogue/DbfField.h"

#include "DbfFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace qvx;
using qvx::test::In;
using qvx::test::LE;
using qvx::test::Out;

namespace {

// A field at offset 1 of a record image that holds `stored` behind the flag byte.
TDbfField Field(char letter, int width, int decimals = 0, std::uint8_t version = 0xF5)
{
    TDbfField f;
    f.name = QStringLiteral("F");
    f.typeLetter = letter;
    f.width = std::uint8_t(width);
    f.decimals = std::uint8_t(decimals);
    f.offset = 1;
    // The type depends on letter and version together: B is a double under 0x30 but a memo
    // reference under 0x8B.
    f.dataType = TDbfField::DataTypeOfLetter(letter, version);
    return f;
}

QByteArray Image(const QByteArray& stored)
{
    // The blank is the flag of a record that is not deleted; it puts the stored bytes at index 1,
    // where Field expects them.
    return QByteArray(" ") + stored;
}

}  // namespace

TEST(DbfField, numericTextReadsTrimmedWithZeroForBlankOrGarbage)
{
    // Text counts only as a whole: " 12 34 " gives 0 and not 12. inf and nan, which common number
    // parsers accept, also read as 0.
    const std::pair<const char*, double> cases[] = {{"  12.50", 12.5},  {"       ", 0.0},   {"abc    ", 0.0},
                                                    {"  -3.25", -3.25}, {"1.5e2  ", 150.0}, {"   inf ", 0.0},
                                                    {"  nan  ", 0.0},   {" 12 34 ", 0.0},   {"  +0.5 ", 0.5},
                                                    {"  .125 ", 0.125}, {"12,5   ", 0.0}};
    for (const auto& [text, expected] : cases) {
        const QByteArray rec = Image(text);
        EXPECT_DOUBLE_EQ(Field('N', 7, 2).AsFloat(In(rec)), expected) << text;
    }
    const QByteArray rec = Image("  12.50");
    EXPECT_EQ(Field('F', 7, 2).Value(In(rec)), QVariant(12.5));
    // 12.50 gives 12, so reading does not round halves away from zero as writing does.
    EXPECT_EQ(Field('N', 7, 2).AsInteger(In(rec)), 12);
}

TEST(DbfField, numbersAreWrittenFixedPointRightAligned)
{
    // 12.5, 2.5 and 0.125 are exact halves in binary, so they move away from zero. -0.0001 rounds
    // to zero and loses its sign, and 99999999 may fill the width with no blank left.
    struct Case {
        double value;
        int width, decimals;
        const char* stored;
    } const cases[] = {{123.456, 8, 1, "   123.5"}, {0, 8, 3, "   0.000"},
                       {12.5, 8, 0, "      13"},    {2.5, 4, 0, "   3"},
                       {-2.5, 4, 0, "  -3"},        {0.125, 5, 2, " 0.13"},  // halves away from zero
                       {1.005, 5, 2, " 1.00"},  // 1.005 is stored as 1.00499999..., not a half
                       {-0.0001, 6, 2, "  0.00"},   {99999999, 8, 0, "99999999"},
                       {0.113, 8, 3, "   0.113"}};
    for (const auto& c : cases) {
        // The x filling would show in the comparison if part of the width were left unwritten.
        QByteArray rec = Image(QByteArray(c.width, 'x'));
        EXPECT_TRUE(Field('N', c.width, c.decimals).SetFloat(Out(rec), c.value)) << c.value;
        EXPECT_EQ(rec.mid(1), QByteArray(c.stored)) << c.value;
    }
}

TEST(DbfField, numbersThatDoNotFitAreRefusedAndLeaveTheField)
{
    // 123456789.5 needs 11 characters with one decimal and the field has 8; infinity and NaN have
    // no fixed-point text.
    for (double v : {123456789.5, 1e300, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        QByteArray rec = Image("   123.5");
        EXPECT_FALSE(Field('N', 8, 1).SetFloat(Out(rec), v)) << v;
        EXPECT_EQ(rec, Image("   123.5"));
    }
}

TEST(DbfField, datesReadPartByPartWithTheFallbacks)
{
    // A part that is not a number counts as 1, so the blank month in "2024  17" gives January.
    // Numeric parts that form no real date, such as month 13, 30 February or year 0, give
    // 1899-12-31 instead.
    const std::pair<const char*, QDate> cases[] = {
        {"20240517", QDate(2024, 5, 17)},  {"        ", QDate(1, 1, 1)},
        {"20241305", QDate(1899, 12, 31)}, {"20240230", QDate(1899, 12, 31)},
        {"2024  17", QDate(2024, 1, 17)},  {"xxxx0517", QDate(1, 5, 17)},
        {"00000101", QDate(1899, 12, 31)}, {"20240229", QDate(2024, 2, 29)}};
    for (const auto& [text, expected] : cases) {
        const QByteArray rec = Image(text);
        EXPECT_EQ(Field('D', 8).AsDate(In(rec)), expected) << text;
    }
    QByteArray rec = Image("        ");
    EXPECT_TRUE(Field('D', 8).SetDate(Out(rec), QDate(2024, 5, 7)));
    EXPECT_EQ(rec.mid(1), QByteArray("20240507"));
    // A null date is stored as blanks, which read back as 0001-01-01 and not as a null date.
    EXPECT_TRUE(Field('D', 8).SetDate(Out(rec), QDate()));
    EXPECT_EQ(rec.mid(1), QByteArray("        "));
    EXPECT_EQ(TDbfField::DecodeDateText("2024"), QDate(2024, 1, 1));
}

TEST(DbfField, binaryTypesRoundTripThroughTheirByteLayouts)
{
    // I: signed 32-bit little-endian.
    QByteArray i = Image(LE(0xFFFFFFFE, 4));
    EXPECT_EQ(Field('I', 4).AsInteger(In(i)), -2);
    EXPECT_TRUE(Field('I', 4).SetInteger(Out(i), 0x01020304));
    EXPECT_EQ(i.mid(1), LE(0x01020304, 4));

    // Y: value × 10000, signed 64-bit; writing rounds halves to even.
    QByteArray y = Image(LE(std::uint64_t(-125000), 8));
    EXPECT_DOUBLE_EQ(Field('Y', 8).AsCurrency(In(y)), -12.5);
    // 1.23456789 × 10000 is 12345.6789, stored as 12346. The same scaling takes 1e30 far beyond 64
    // bits, so it is refused.
    EXPECT_TRUE(Field('Y', 8).SetCurrency(Out(y), 1.23456789));
    EXPECT_EQ(y.mid(1), LE(12346, 8));
    EXPECT_FALSE(Field('Y', 8).SetCurrency(Out(y), 1e30));

    // T: Julian day, then milliseconds since midnight.
    QByteArray t = Image(LE(2460448, 4) + LE(45296789, 4));  // 2024-05-17 12:34:56.789
    EXPECT_EQ(Field('T', 8).AsDateTime(In(t)),
              QDateTime(QDate(2024, 5, 17), QTime(12, 34, 56, 789), Qt::UTC));
    EXPECT_TRUE(Field('T', 8).SetDateTime(Out(t), QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1), Qt::UTC)));
    EXPECT_EQ(t.mid(1), LE(2451545, 4) + LE(1000, 4));
    const QByteArray blankT = Image(QByteArray(8, ' '));
    EXPECT_EQ(Field('T', 8).AsDateTime(In(blankT)).date(), QDate(1899, 12, 31));

    // B: a double outside dBase memo tables, a memo reference inside them.
    double d = 0.113;
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    QByteArray b = Image(LE(bits, 8));
    EXPECT_EQ(Field('B', 8, 0, 0x30).AsFloat(In(b)), 0.113);
    EXPECT_EQ(Field('B', 8, 0, 0x30).dataType, TDbfDataType::ftFloat);
    EXPECT_EQ(Field('B', 10, 0, 0x8B).dataType, TDbfDataType::ftMemo);

    // L: "T" true, "F" false; the other letters of other writers.
    const std::pair<char, bool> logical[] = {{'T', true}, {'F', false}, {'t', true},
                                             {'Y', true}, {'?', false}, {' ', false}};
    for (const auto& [c, v] : logical) {
        const QByteArray l = Image(QByteArray(1, c));
        EXPECT_EQ(Field('L', 1).AsBoolean(In(l)), v) << c;
    }
    QByteArray l = Image(" ");
    EXPECT_TRUE(Field('L', 1).SetBoolean(Out(l), true));
    EXPECT_EQ(l, Image("T"));
}

TEST(DbfField, textIsCutAtNulAndTrailingSpacesAndPaddedOnWrite)
{
    // The length is given because a plain C string would end at the NUL. Leading blanks belong to
    // the text and stay.
    const QByteArray rec = Image(QByteArray("  ab c  \0zz", 11));
    EXPECT_EQ(Field('C', 11).AsText(In(rec)), QByteArray("  ab c"));
    QByteArray w = Image("xxxxxx");
    EXPECT_TRUE(Field('C', 6).SetText(Out(w), "abc"));
    EXPECT_EQ(w.mid(1), QByteArray("abc   "));
    // Text that is too long is cut to the width and still reported as written, whereas a number is
    // refused.
    EXPECT_TRUE(Field('C', 6).SetText(Out(w), "abcdefgh"));
    EXPECT_EQ(w.mid(1), QByteArray("abcdef"));
}

TEST(DbfField, memoReferencesBlankOrZeroMeanNoMemo)
{
    // The number may stand at either end of the field, but "  1x      " is rejected as a whole and
    // gives 0, not 1.
    const std::pair<QByteArray, std::uint32_t> text[] = {
        {"          ", 0}, {"         0", 0}, {"        12", 12}, {"12        ", 12}, {"  1x      ", 0}};
    for (const auto& [stored, block] : text)
        EXPECT_EQ(Field('M', 10).MemoBlock(In(Image(stored))), block) << stored.constData();
    // Width 4 holds the block number as a little-endian integer, width 10 as decimal text.
    EXPECT_EQ(Field('M', 4).MemoBlock(In(Image(LE(9, 4)))), 9u);
    EXPECT_EQ(Field('M', 4).MemoBlock(In(Image(LE(0, 4)))), 0u);
    EXPECT_EQ(Field('M', 6).MemoBlock(In(Image("    12"))), 0u);  // no memo form has width 6

    QByteArray rec = Image(QByteArray(10, ' '));
    EXPECT_TRUE(Field('M', 10).SetMemoBlock(Out(rec), 123));
    EXPECT_EQ(rec.mid(1), QByteArray("       123"));
    QByteArray rec4 = Image(QByteArray(4, ' '));
    EXPECT_TRUE(Field('M', 4).SetMemoBlock(Out(rec4), 0x0A0B));
    EXPECT_EQ(rec4.mid(1), LE(0x0A0B, 4));
}

TEST(DbfField, aFieldOutsideTheImageIsNeverTouched)
{
    TDbfField f = Field('N', 8, 1);
    f.offset = 5;
    QByteArray rec = Image("1234");  // 5 bytes: the field would need 13
    // The result equals that of a blank field, so a reader cannot tell the two apart; only the
    // setters report the failure.
    EXPECT_EQ(f.AsFloat(In(rec)), 0.0);
    EXPECT_TRUE(f.AsText(In(rec)).isEmpty());
    EXPECT_FALSE(f.SetFloat(Out(rec), 1.0));
    EXPECT_FALSE(f.SetText(Out(rec), "x"));
    EXPECT_EQ(rec, Image("1234"));
}
