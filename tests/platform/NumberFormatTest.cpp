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
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<long double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundHalfEven(1e30L), std::numeric_limits<std::int64_t>::max());
}

TEST(NumberFormat, twoDecimalsWithGrouping)
{
    const std::pair<long double, const char*> cases[] = {{0, "0.00"},
                                                         {12.5L, "12.50"},
                                                         {999.999L, "1 000.00"},
                                                         {1234567.891L, "1 234 567.89"},
                                                         {-1234.5L, "-1 234.50"},
                                                         {-0.001L, "0.00"},
                                                         {100, "100.00"}};
    for (const auto& [v, expected] : cases)
        EXPECT_EQ(FormatGrouped2(v, QLatin1Char(' ')), QString::fromLatin1(expected)) << double(v);
    EXPECT_EQ(FormatGrouped2(1234.5L, QChar(0x00A0)), QString::fromUtf8("1\u00A0234.50"));
    EXPECT_EQ(FormatFixed2(1234.5L), QStringLiteral("1234.50"));
}
