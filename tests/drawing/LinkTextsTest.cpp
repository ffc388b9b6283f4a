// Texts and plane geometry of links: admission messages, the length label,
// cable colours, the hit test, handle points and arrow heads.

#include "drawing/CableColors.h"
#include "drawing/LinkGeometry.h"
#include "drawing/LinkMessages.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

// Feeds literal inputs to the pure functions behind a link's drawing and messages, with no
// desktop, sheet or figures involved. Message text, length formatting and colours are compared
// with fixed values. The geometry tests build a link from its middle coordinate, its two ends and
// an orientation, then check what can be clicked, where handles sit and how arrow heads lie. Each
// test is independent, and numbers outside the named kinds and codes are tested too.
struct MessageCase {
    int errorNo;
    std::uint8_t kind;
    const char* expected;
};

// Among codes 2 to 9 the even ones name the first figure and the odd ones the second. Codes 1, 10
// and -1 share a text that names neither and ends in a space. The kind matters only from code 6
// on: for 6 and 7 it picks the port name, which is left out for unknown kind 9; for 8 and 9 it
// names the replacement cable, so unknown kind 7 leaves the sentence open after its last space.
TEST(LinkMessages, composesTheTextOfEveryAdmissionAnswer)
{
    const MessageCase cases[] = {
        {0, 0, ""},
        {1, 0, "Невозможно добавить еще одну связь к узлу "},
        {2, 0, "Невозможно добавить еще одну связь к узлу Comp0"},
        {3, 0, "Невозможно добавить еще одну связь к узлу Hub1"},
        {4, 0,
         "Невозможно добавить еще одну связь к узлу Comp0, так как используется не коаксиальный кабель"},
        {5, 2, "Невозможно добавить еще одну связь к узлу Hub1, так как используется не коаксиальный кабель"},
        {6, 0, "Нет свободных UTP портов для узла Comp0."},
        {6, 1, "Нет свободных UTP портов для узла Comp0."},
        {7, 3, "Нет свободных BNC портов для узла Hub1."},
        {7, 5, "Нет свободных TX портов для узла Hub1."},
        {6, 9, "Нет свободных портов для узла Comp0."},
        {8, 2, "Нет свободных портов для узла Comp0. Кабель заменён на коаксиальный."},
        {8, 1, "Нет свободных портов для узла Comp0. Кабель заменён на витую пару."},
        {9, 4, "Нет свободных портов для узла Hub1. Кабель заменён на оптоволоконный."},
        {9, 7, "Нет свободных портов для узла Hub1. Кабель заменён на "},
        {10, 0, "Невозможно добавить еще одну связь к узлу "},
        {-1, 0, "Невозможно добавить еще одну связь к узлу "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkErrorMessage(TLinkError(c.errorNo), QStringLiteral("Comp0"), QStringLiteral("Hub1"),
                                   TCableKind(c.kind)),
                  QString::fromUtf8(c.expected))
            << "code " << c.errorNo << " kind " << int(c.kind);
}

// Rounding to five significant digits comes before the fixed single decimal: 123456 becomes 123460
// and prints as 123 460.0, while 99999.96 carries over to 100 000.0. The caller passes the group
// separator.
TEST(LinkLengthLabel, hasOneDecimalFiveSignificantDigitsAndGroups)
{
    const std::pair<double, const char*> cases[] = {
        {12.5, "12.5"},          {0, "0.0"},           {1.25, "1.3"},
        {0.04, "0.0"},           {1234.56, "1 234.6"}, {123456, "123 460.0"},
        {99999.96, "100 000.0"}, {-12.34, "-12.3"},    {100, "100.0"},
        {9.99996, "10.0"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(FormatLinkLength(value, QLatin1Char(' ')), QString::fromUtf8(expected)) << value;
    EXPECT_EQ(FormatLinkLength(1234567, QLatin1Char(',')), QStringLiteral("1,234,600.0"));
    EXPECT_EQ(LinkLengthLabel(12.5), QStringLiteral("12.5 м"));
}

TEST(CableColors, giveEachKindItsColour)
{
    EXPECT_EQ(CableKindColor(TCableKind(0)), 8421631);
    EXPECT_EQ(CableKindColor(TCableKind(1)), 16512);
    EXPECT_EQ(CableKindColor(TCableKind(2)), 43176);
    EXPECT_EQ(CableKindColor(TCableKind(3)), 8421440);
    EXPECT_EQ(CableKindColor(TCableKind(4)), 8404992);
    EXPECT_EQ(CableKindColor(TCableKind(5)), 8388736);
    // Kind 6 is the first number past the named kinds and falls back to black.
    EXPECT_EQ(CableKindColor(TCableKind(6)), clBlack);
}

// The reach is measured across a segment and does not extend past the link's ends: (150,106) hits
// the segment at y = 100, but (99,100), one pixel before end A, misses.
TEST(LinkGeometry, hitsWithinSixPixelsOfASegmentAndNotAtSeven)
{
    // Horizontal link: (100,100) -> (200,100) -> (200,300) -> (400,300).
    const TLinkPoints h{200, 100, 100, 400, 300, TFragmentOrientation::foHorizontal};
    // Vertical link: (100,100) -> (100,200) -> (300,200) -> (300,400).
    const TLinkPoints v{200, 100, 100, 300, 400, TFragmentOrientation::foVertical};
    struct Case {
        // A reference, so h and v must outlive the table.
        const TLinkPoints& p;
        int x, y;
        bool hit;
    };
    const Case cases[] = {
        {h, 150, 106, true},  {h, 150, 107, false}, {h, 150, 94, true},   {h, 150, 93, false},
        {h, 194, 200, true},  {h, 193, 200, false}, {h, 206, 250, true},  {h, 207, 250, false},
        {h, 300, 306, true},  {h, 300, 307, false}, {h, 100, 100, true},  {h, 99, 100, false},
        {h, 401, 300, false}, {h, 400, 300, true},  {h, 300, 100, false}, {v, 106, 150, true},
        {v, 107, 150, false}, {v, 200, 194, true},  {v, 200, 193, false}, {v, 306, 350, true},
        {v, 307, 350, false}, {v, 300, 401, false}, {v, 300, 400, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkHit(c.p, c.x, c.y), c.hit) << c.x << "," << c.y;
}

// Each handle halves its own segment. In h the first lies between x = 101 and 200, where 150.5 is
// cut to 150.
TEST(LinkGeometry, placesHandlesAtTheMiddlesOfTheSegments)
{
    const TLinkPoints h{200, 101, 100, 400, 301, TFragmentOrientation::foHorizontal};
    const auto hp = LinkHandlePoints(h);
    EXPECT_EQ(hp[0], QPoint(150, 100));
    EXPECT_EQ(hp[1], QPoint(200, 200));
    EXPECT_EQ(hp[2], QPoint(300, 301));
    const TLinkPoints v{-3, 100, 100, 301, 400, TFragmentOrientation::foVertical};
    const auto vp = LinkHandlePoints(v);
    EXPECT_EQ(vp[0], QPoint(100, 48));
    EXPECT_EQ(vp[1], QPoint(200, -3));
    EXPECT_EQ(vp[2], QPoint(301, 198));
    EXPECT_EQ(Mid(-3, 0), -1);  // truncated toward zero
}

// A head points away from the middle segment: with end A at 100 and the middle at 200 it points
// left, with the middle at 50 it points right.
TEST(LinkGeometry, pointsArrowHeadsAlongTheirEndSegments)
{
    const TLinkPoints h{200, 100, 100, 300, 100, TFragmentOrientation::foHorizontal};
    EXPECT_EQ(ArrowDirectionA(h), TArrowDirection::Left);
    EXPECT_EQ(ArrowDirectionB(h), TArrowDirection::Right);
    const TLinkPoints back{50, 100, 100, 30, 100, TFragmentOrientation::foHorizontal};
    EXPECT_EQ(ArrowDirectionA(back), TArrowDirection::Right);
    EXPECT_EQ(ArrowDirectionB(back), TArrowDirection::Left);
    const TLinkPoints v{200, 100, 100, 100, 300, TFragmentOrientation::foVertical};
    EXPECT_EQ(ArrowDirectionA(v), TArrowDirection::Up);
    EXPECT_EQ(ArrowDirectionB(v), TArrowDirection::Down);

    using A = std::array<QPoint, 3>;
    // For pen width w the tip lies 1 pixel behind the end, the base 6w behind it and 3w to either
    // side: width 3 at x = 50 gives tip 49, base 32 and y = 60 ± 9. The outer parentheses keep the
    // commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(ArrowHead({50, 60}, TArrowDirection::Right, 3),
              (A{QPoint(49, 60), QPoint(32, 51), QPoint(32, 69)}));
    EXPECT_EQ(ArrowHead({50, 60}, TArrowDirection::Left, 3),
              (A{QPoint(51, 60), QPoint(68, 51), QPoint(68, 69)}));
    EXPECT_EQ(ArrowHead({50, 60}, TArrowDirection::Up, 2),
              (A{QPoint(50, 61), QPoint(56, 72), QPoint(44, 72)}));
    EXPECT_EQ(ArrowHead({50, 60}, TArrowDirection::Down, 1),
              (A{QPoint(50, 59), QPoint(53, 54), QPoint(47, 54)}));
}

}  // namespace
}  // namespace qvx
