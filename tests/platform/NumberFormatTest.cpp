/*
 * Fixes the rounding and the text form of numbers through tables of input and expected output. Two
 * rounding rules live side by side: RoundHalfEven takes ties to the even integer, while the
 * two-decimal formats take them away from zero. Swapping one for the other changes results such as
 * 0.125, which has to read 0.13.
 */
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>
#include <limits>

using namespace qvx;

TEST(NumberFormat, roundsHalvesToTheEvenNeighbour)
{
    const std::pair<long double, std::int64_t> cases[] = {
        {0.5L, 0},   {1.5L, 2},    {2.5L, 2},    {3.5L, 4},   {-0.5L, 0},    {-1.5L, -2},
        {-2.5L, -2}, {2.4999L, 2}, {2.5001L, 3}, {11.3L, 11}, {-11.7L, -12}, {0.0L, 0}};
    for (const auto& [v, expected] : cases)
        EXPECT_EQ(RoundHalfEven(v), expected) << double(v);
    // Input without a fitting integer still has a defined result: NaN gives 0, and a value too
    // large gives the largest 64-bit integer.
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<long double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundHalfEven(1e30L), std::numeric_limits<std::int64_t>::max());
}

// The value is cut to seven significant digits before it gets its two decimals: 123456.789 becomes
// 123456.8 and is shown as 123456.80. If rounding leaves more than seven digits before the point,
// the exponent form is used, so 9999999.7 gives 1E+07 while 9999999.4 stays 9999999.00. A negative
// value that rounds to zero loses its sign.
TEST(NumberFormat, twoDecimalsWithPrecision7AndGrouping)
{
    struct Case {
        long double value;
        const char* grouped;
        const char* fixed;
    };
    const Case cases[] = {
        {0, "0.00", "0.00"},
        {12.5L, "12.50", "12.50"},
        {999.999L, "1 000.00", "1000.00"},
        {-1234.5L, "-1 234.50", "-1234.50"},
        {-0.001L, "0.00", "0.00"},
        {100, "100.00", "100.00"},
        // Seven significant digits: the decimals go first.
        {98765.4321L, "98 765.43", "98765.43"},
        {123456.789L, "123 456.80", "123456.80"},
        {2345678.9L, "2 345 679.00", "2345679.00"},
        {1234567.891L, "1 234 568.00", "1234568.00"},
        {9999999.4L, "9 999 999.00", "9999999.00"},
        // Ties go away from zero, as a hand calculation has them, also where
        // the binary value lies just below the tie.
        {-2345678.5L, "-2 345 679.00", "-2345679.00"},
        {0.125L, "0.13", "0.13"},
        {-0.125L, "-0.13", "-0.13"},
        {0.375L, "0.38", "0.38"},
        {2.45 / 10, "0.25", "0.25"},
        {9 * 0.35 / 10, "0.32", "0.32"},
        {static_cast<long double>(9.995), "10.00", "10.00"},
        {0.005L, "0.01", "0.01"},
        {0.0049L, "0.00", "0.00"},
        {0.0051L, "0.01", "0.01"},
        {1234.5649L, "1 234.56", "1234.56"},
        // More than 7 digits before the point, also after rounding.
        {12345678.9L, "1.234568E+07", "1.234568E+07"},
        {9999999.7L, "1E+07", "1E+07"},
        {-1e9L, "-1E+09", "-1E+09"},
        {1.5e300L, "1.5E+300", "1.5E+300"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatGrouped2(c.value, QLatin1Char(' ')), QString::fromLatin1(c.grouped))
            << double(c.value);
        EXPECT_EQ(FormatFixed2(c.value), QString::fromLatin1(c.fixed)) << double(c.value);
    }
    // The separator is the caller's choice and goes into the text unchanged, here a no-break
    // space.
    EXPECT_EQ(FormatGrouped2(1234.5L, QChar(0x00A0)), QString::fromUtf8("1\u00A0234.50"));
}

TEST(NumberFormat, fileSizesInRussianUnits)
{
    // Units step by 1024, and below the first step the count is shown without decimals. The last
    // case is 2 to the power 62, four times 2 to the power 60.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 байт"},
        {1023, "1023 байт"},
        {1024, "1.0 КБ"},
        {1536, "1.5 КБ"},
        {3 << 20, "3.0 МБ"},
        {qint64(5) << 30, "5.0 ГБ"},
        {qint64(1) << 62, "4.0 ЭБ"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FormatFileSize(bytes), QString::fromUtf8(text)) << bytes;
}
