/*
 * Pins the conversions between TColor values, QColor and the colour names of the stream format, in
 * both directions, together with the results for unknown input.
 */
#include "platform/Colors.h"

#include <gtest/gtest.h>

using namespace qvx;

TEST(Colors, storedValueKeepsBlueInTheHighByte)
{
    // Red sits in the low byte: 0x8080FF splits into blue 0x80, green 0x80 and red 0xFF. The next
    // line packs blue 0x80, green 0x40 and red 0 into 0x804000.
    EXPECT_EQ(ColorToQColor(0x8080FF), QColor(0xFF, 0x80, 0x80));
    EXPECT_EQ(ColorFromQColor(QColor(0x00, 0x40, 0x80)), 0x804000);
    EXPECT_EQ(ColorFromQColor(QColor(Qt::transparent)), clNone);
}

TEST(Colors, namesOfTheStreamFormatRoundTrip)
{
    struct Case {
        TColor value;
        const char* name;
    };
    const Case cases[] = {{clBlack, "clBlack"},
                          {clRed, "clRed"},
                          {clBlue, "clBlue"},
                          {TColor(0x80000005), "clWindow"},
                          {TColor(0x80000018), "clInfoBk"},
                          {clNone, "clNone"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToIdent(c.value).value_or(QString()), QString::fromLatin1(c.name));
        EXPECT_EQ(IdentToColor(QString::fromLatin1(c.name)).value_or(-1), c.value);
    }
    // A value or a name without an entry gives an empty optional, not a default colour.
    EXPECT_FALSE(ColorToIdent(1344423).has_value());
    EXPECT_FALSE(IdentToColor(u"clPink").has_value());
}

TEST(Colors, systemColoursResolveToTheClassicScheme)
{
    EXPECT_EQ(ColorToQColor(clWindow), QColor(Qt::white));
    EXPECT_EQ(ColorToQColor(clInfoBk), QColor(0xFF, 0xFF, 0xE1));
    EXPECT_EQ(ColorToQColor(SystemColor(200)), QColor(Qt::black));  // no such colour
}
