// The complex check and the two-node delay check.

#include "ReferenceAnalysis.h"
#include "TestCatalogues.h"
#include "TestDrawing.h"
#include "analysis/ModelCheck.h"

#include <gtest/gtest.h>
#include <functional>

namespace qvx::test {
namespace {

// The common ending of the coaxial lines, saying that the distance exceeds 185 metres. The cases
// put the two ends of the segment in front of it.
const QString kCoax185 = QStringLiteral(" превышает 185 метров!");

TEST(FullCheck, shouldListViolationsInComponentOrderWithTheirTexts)
{
    // The expected list is compared whole, so a missing line, an extra one or a change of order
    // fails the case.
    struct Case {
        const char* name;
        std::function<void(TTestDrawing&)> build;
        QStringList expected;
    };
    // The third argument of Link is the cable kind: 0 and 1 are twisted pair held to 100 m, 2 and
    // 3 coaxial held to 185 m, 4 and 5 fibre held to 2000 m. A length equal to the limit passes.
    const Case cases[] = {
        {"empty drawing", [](TTestDrawing&) {}, {}},
        {"twisted pair of 100 m passes, 100.1 m does not",
         [](TTestDrawing& d) {
             // The switch keeps A and B in different domains, so no round-trip line can mix with
             // the line about length. The fibre case relies on the same.
             TComputer* a = d.Computer("A");
             TSwitch* s = d.Switch("S");
             TComputer* b = d.Computer("B");
             d.Link(a, s, 0, 100.0);
             d.Link(s, b, 1, 100.1);
         },
         {"• Расстояние между S и B превышает 100 метров!"}},
        {"fibre of 2000 m passes, more does not",
         [](TTestDrawing& d) {
             TComputer* a = d.Computer("A");
             TSwitch* s = d.Switch("S");
             TComputer* b = d.Computer("B");
             d.Link(a, s, 4, 2000.0);
             d.Link(s, b, 5, 2000.5);
         },
         {"• Расстояние между S и B превышает 2 километра!"}},
        {"coaxial chain from a hub first in order: one line hub to end",
         [](TTestDrawing& d) {
             THub* h = d.Hub("H");
             TComputer* c1 = d.Computer("C1");
             TComputer* c2 = d.Computer("C2");
             // Neither link is too long alone. The limit holds for the whole segment through C1,
             // 100 + 90 = 190 m, and the line names its two ends.
             d.Link(h, c1, 2, 100);
             d.Link(c1, c2, 2, 90);
         },
         {"• Расстояние между H и C2" + kCoax185}},
        {"coaxial chain with the end computer first in order",
         [](TTestDrawing& d) {
             // The same cables as in the case before, but C2 is created first, so it is named
             // first.
             TComputer* c2 = d.Computer("C2");
             TComputer* c1 = d.Computer("C1");
             THub* h = d.Hub("H");
             d.Link(h, c1, 2, 100);
             d.Link(c1, c2, 2, 90);
         },
         {"• Расстояние между C2 и H" + kCoax185}},
        {"thick coaxial is held to 185 m too; 185.0 passes",
         [](TTestDrawing& d) {
             TSwitch* s = d.Switch("S");
             TComputer* c1 = d.Computer("C1");
             TComputer* c2 = d.Computer("C2");
             TComputer* c3 = d.Computer("C3");
             TComputer* c4 = d.Computer("C4");
             // The segment ends at the switch and measures 100 + 86 = 186 m, one metre too many,
             // while C3 - C4 stays exactly at the limit.
             d.Link(s, c1, 3, 100);
             d.Link(c1, c2, 3, 86);
             d.Link(c3, c4, 2, 185.0);
         },
         {"• Расстояние между S и C2" + kCoax185}},
        {"two computers over a hub: one round-trip line, first computer as source",
         [](TTestDrawing& d) {
             // B is created before A and so becomes the source, although the links are drawn
             // starting from A. The pair is reported once, not once per direction.
             TComputer* b = d.Computer("B");
             THub* h = d.Hub("H");
             TComputer* a = d.Computer("A");
             d.Link(a, h, 0, 50);  // 2 x (25 + 275 + 275 + 25) = 1200
             d.Link(h, b, 0, 50);
         },
         {"• Время двойного оборота между B и A превышает допустимое!"}},
        {"computer to hub over the limit: computer first, hub pairs never",
         [](TTestDrawing& d) {
             // A to H2 takes 2 x (45 + 275) = 640 and passes, while A to H1 takes 1370. H1 comes
             // first in component order, yet the computer is named as the source.
             THub* h1 = d.Hub("H1");
             THub* h2 = d.Hub("H2");
             TComputer* a = d.Computer("A");
             d.Link(h1, h2, 0, 90);  // A to H1: 2 x (45 + 275 + 275 + 45 + 275)
             d.Link(h2, a, 0, 90);
         },
         {"• Время двойного оборота между A и H1 превышает допустимое!"}},
        {"nothing across a switch, however long",
         [](TTestDrawing& d) {
             TComputer* a = d.Computer("A");
             TSwitch* s = d.Switch("S");
             TComputer* b = d.Computer("B");
             // Both links stay under 100 m, and a delay is not added up across the switch, so
             // neither check has anything to report.
             d.Link(a, s, 0, 99);
             d.Link(s, b, 0, 99);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestDrawing d{2000, 2000};
        c.build(d);
        // A twisted-pair hub port of 275 makes any path through a hub cost at least 2 x 550 =
        // 1100, above the limit of 1000, while a computer next to a hub can still pass.
        const TDelayCatalogue cat = SimpleCatalogue(0.5, 275);
        const TFullCheckResult r = FullCheck(*d.desktop, cat);
        EXPECT_EQ(r.Texts(), c.expected);
        EXPECT_EQ(r.Failed, !c.expected.isEmpty());
        // The reference is held to the same handwritten texts, so the two analyses cannot agree on
        // a wrong answer here.
        EXPECT_EQ(ref::FullCheck(*d.desktop, cat).Texts(), c.expected);
    }
}

TEST(FullCheck, shouldCarryTheTargetOfEachRoundTripLine)
{
    TTestDrawing d{2000, 2000};
    TComputer* a = d.Computer("A");
    THub* h = d.Hub("H");
    TComputer* b = d.Computer("B");
    TComputer* c = d.Computer("C");
    d.Link(a, h, 0, 50);
    d.Link(h, b, 0, 50);
    d.Link(h, c, 0, 50);
    // Each pair of computers takes 2 x (25 + 275 + 275 + 25) = 1200. A computer to the hub takes
    // 600, so the hub appears in no line.
    const TFullCheckResult r = FullCheck(*d.desktop, SimpleCatalogue(0.5, 275));
    ASSERT_EQ(r.Texts(), QStringList({"• Время двойного оборота между A и B превышает допустимое!",
                                      "• Время двойного оборота между A и C превышает допустимое!",
                                      "• Время двойного оборота между B и C превышает допустимое!"}));
    // The object is the second figure named in the line, the target of the search. B is the target
    // for A, and C for both A and B.
    EXPECT_EQ(r.Lines[0].Object, b);
    EXPECT_EQ(r.Lines[1].Object, c);
    EXPECT_EQ(r.Lines[2].Object, c);
}

TEST(FullCheck, shouldEndASegmentWalkThatWouldGoRoundACoaxialCircle)
{
    // A damaged drawing: C1 holds three coaxial links and C1-C2-C3 closes a
    // circle that the walk from H enters and would follow for ever. The walk
    // ends back at C1, where the circle closes, with what it measured.
    TTestDrawing d{2000, 2000};
    THub* h = d.Hub("H");
    TComputer* c1 = d.Computer("C1");
    TComputer* c2 = d.Computer("C2");
    TComputer* c3 = d.Computer("C3");
    d.Link(c1, c2, 2, 100);
    d.Link(h, c1, 2, 100);
    d.Link(c2, c3, 2, 100);
    d.Link(c3, c1, 2, 100);
    // Such small delays keep the round trips far below the limit, which leaves the segment line as
    // the only possible one.
    const TFullCheckResult r = FullCheck(*d.desktop, SimpleCatalogue(0.01, 1));
    EXPECT_EQ(r.Texts(), QStringList({"• Расстояние между H и C1" + kCoax185}));
}

// The selected names are captions of figures, except that "link" stands for the cable between A
// and H.
struct TTwoNodeCase {
    const char* name;
    double length;  // of both links A-H and H-B, DELAYM 1, hub ports 0
    std::vector<QString> selected;
    QString text;
    MsgIcon icon;
};

TEST(TwoNodeCheck, shouldTellTheDelayOrWhyNot)
{
    // With a delay of 1 per metre and free hub ports, A to B takes 2 x (250 + 250) = 1000, which
    // is still allowed, and 251 m gives 1004. The answer names the computer first even when the
    // hub precedes it in the drawing.
    const TTwoNodeCase cases[] = {
        {"exactly 1000 is information",
         250,
         {"A", "B"},
         "Задержка между A и B составляет 1000 bt.",
         MsgIcon::Information},
        {"above 1000 is a warning",
         251,
         {"A", "B"},
         "Задержка между A и B составляет 1004 bt. Это превышает допустимую задержку.",
         MsgIcon::Warning},
        {"a hub first in order changes places",
         100,
         {"H", "B"},
         "Задержка между B и H составляет 200 bt.",
         MsgIcon::Information},
        {"a computer and a switch", 100, {"A", "S"}, kChooseTwoNodesText, MsgIcon::Warning},
        {"one figure only", 100, {"A"}, kChooseTwoNodesText, MsgIcon::Warning},
        {"two hubs", 100, {"H", "H2"}, kChooseTwoNodesText, MsgIcon::Warning},
        {"a figure and a link", 100, {"A", "link"}, kChooseTwoNodesText, MsgIcon::Warning},
        {"behind a switch", 100, {"A", "X"}, kDifferentDomainsText, MsgIcon::Warning},
    };
    for (const TTwoNodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTestDrawing d{2000, 2000};
        THub* h = d.Hub("H");
        TComputer* a = d.Computer("A");
        TComputer* b = d.Computer("B");
        TSwitch* s = d.Switch("S");
        TComputer* x = d.Computer("X");
        THub* h2 = d.Hub("H2");
        TFlowline* link = d.Link(a, h, 0, c.length);
        d.Link(h, b, 0, c.length);
        d.Link(s, x);
        // This link wires X to A by way of H, so the case behind a switch fails because of the
        // switch and not for want of a cable.
        d.Link(s, h);
        (void)h2;
        // The check takes its two nodes from the selection in the drawing, so the selection has to
        // be complete before the call.
        for (const QString& name : c.selected) {
            if (name == "link")
                link->SetSelected(true);
            for (TFlowchart* f : d.desktop->Figures())
                if (f->Caption() == name)
                    f->SetSelected(true);
        }
        const TTwoNodeResult r = TwoNodeCheck(*d.desktop, SimpleCatalogue(1.0, 0, 0, 0));
        EXPECT_EQ(r.Text, c.text);
        // The icon is compared as well, since 1000 and 1004 differ in severity and not just in
        // wording.
        EXPECT_EQ(r.Icon, c.icon);
    }
}

}  // namespace
}  // namespace qvx::test
