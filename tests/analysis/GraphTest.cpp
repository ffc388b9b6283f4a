// Path search, path delay, the pair check and the domain list.

#include "TestCatalogues.h"
#include "TestDrawing.h"
#include "analysis/DomainTree.h"
#include "analysis/NetGraph.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace qvx::test {
namespace {

// Writes a path as captions, with "-" standing for a link, so that a comparison shows both the
// order of the figures and the alternation with links.
QStringList Captions(const TNetSignal& path)
{
    QStringList s;
    for (const TDrawingItem& i : path)
        s << (i.Figure ? i.Figure->Caption() : QStringLiteral("-"));
    return s;
}

TEST(PathDelay, shouldCountLinksAndHubPortsRoundedOneByOne)
{
    // A row draws A - H - B with the two lengths and measures either the whole path or just A to
    // H. The delay is the doubled sum of the terms, so the expected values are written as 2 x
    // (...).
    struct Case {
        const char* name;
        double lengthA, lengthB, delayM, utp;
        bool toHub;  // the path ends at the hub
        int expected;
    };
    // Row one: 50 x 0.113 = 5.65 gives 6, 40 x 0.113 = 4.52 gives 5, and the hub counts its port
    // on entry and on exit, so 2 x (6 + 28 + 28 + 5) = 134. Halves go to the even neighbour, 2.5
    // to 2 and 3.5 to 4. Two ports of 2.5 therefore give 2 x (2 + 2) = 8, where rounding their sum
    // would give 10.
    const Case cases[] = {
        {"the 134 bit-time example", 50, 40, 0.113, 28, false, 134},
        {"computer to hub: one entry port", 50, 0, 0.113, 28, true, 2 * (6 + 28)},
        {"a term of 2.5 adds 2", 5, 7, 0.5, 0, false, 2 * (2 + 0 + 0 + 4)},
        {"a port of 2.5 adds 2 twice, 3.5 adds 4", 0, 0, 0.5, 2.5, false, 2 * (0 + 2 + 2 + 0)},
        {"a port of 3.5 at the end adds 4", 0, 0, 0.5, 3.5, true, 2 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestDrawing d{2000, 2000};
        TComputer* a = d.Computer("A");
        THub* hub = d.Hub("H");
        TComputer* b = d.Computer("B");
        d.Link(a, hub, 0, c.lengthA);
        d.Link(hub, b, 0, c.lengthB);
        const TDelayCatalogue cat = SimpleCatalogue(c.delayM, c.utp);
        TNetSignal path;
        // The cast gives both branches of the conditional a common type, since THub* and
        // TComputer* do not convert to each other.
        TFlowchart* target = c.toHub ? static_cast<TFlowchart*>(hub) : b;
        ASSERT_TRUE(FindPath(*d.desktop, a, target, path));
        // The shape of the path is checked before its delay: a hub at the end has no exit port to
        // count, a hub in the middle has one.
        EXPECT_EQ(Captions(path),
                  c.toHub ? QStringList({"A", "-", "H"}) : QStringList({"A", "-", "H", "-", "B"}));
        EXPECT_EQ(TNetGraph::PathDelay(path, cat), c.expected);
    }
}

TEST(PathDelay, shouldAddNothingForCatalogueRecordsThatAreMissing)
{
    TTestDrawing d{2000, 2000};
    TComputer* a = d.Computer("A");
    THub* hub = d.Hub("H", 7);  // no such model
    TComputer* b = d.Computer("B");
    d.Link(a, hub, 0, 50, 9);  // no such mark of twisted pair
    d.Link(hub, b, 0, 40);
    TNetSignal path;
    ASSERT_TRUE(FindPath(*d.desktop, a, b, path));
    // The hub model and the first link's mark have no record, so both hub ports and the link of 50
    // add 0. The link of 40 alone adds 5, which gives 10 and no error.
    EXPECT_EQ(TNetGraph::PathDelay(path, SimpleCatalogue()), 2 * 5);
}

TEST(FindPath, shouldPopDeadEndsAndFollowComponentOrder)
{
    // A hub star: the branches to B and C and to a second hub with E behind
    // it come first in component order and are popped again.
    TTestDrawing d{2000, 2000};
    TComputer* a = d.Computer("A");
    THub* h1 = d.Hub("H1");
    TComputer* b = d.Computer("B");
    TComputer* c = d.Computer("C");
    THub* h2 = d.Hub("H2");
    TComputer* e = d.Computer("E");
    TComputer* dd = d.Computer("D");
    // The order of these calls is the test: H1's links to B, C and H2 are made before the one to
    // D, so the search tries three wrong branches before the right one.
    d.Link(h1, b);
    d.Link(h1, c);
    d.Link(h1, h2);
    d.Link(h2, e);
    d.Link(a, h1);
    d.Link(h1, dd);
    TNetSignal path;
    ASSERT_TRUE(FindPath(*d.desktop, a, dd, path));
    EXPECT_EQ(Captions(path), QStringList({"A", "-", "H1", "-", "D"}));
    // A popped branch must leave no link or hub port behind. With just the two links and H1 on the
    // path, the sum is 58 and the delay 116.
    EXPECT_EQ(TNetGraph::PathDelay(path, SimpleCatalogue(0.1, 28)), 2 * (1 + 28 + 28 + 1));
}

TEST(FindPath, shouldEndOnAHubRingAndGoRoundTheWayComponentOrderSays)
{
    TTestDrawing d{2000, 2000};
    THub* h1 = d.Hub("H1");
    THub* h2 = d.Hub("H2");
    THub* h3 = d.Hub("H3");
    TComputer* a = d.Computer("A");
    TComputer* b = d.Computer("B");
    TComputer* x = d.Computer("X");  // on a switch: never reached
    TSwitch* s = d.Switch("S");
    d.Link(h1, h3);  // first in order: the search goes H1 -> H3 first
    // The direct link H1 - H2 would give a shorter way to B, but it comes second, and the search
    // takes the first way that succeeds.
    d.Link(h1, h2);
    d.Link(h2, h3);
    d.Link(a, h1);
    d.Link(h2, b);
    d.Link(s, x);
    // S touches the ring at H3, so X is wired to A and only the switch keeps the search from
    // getting there.
    d.Link(s, h3);
    TNetSignal path;
    ASSERT_TRUE(FindPath(*d.desktop, a, b, path));
    EXPECT_EQ(Captions(path), QStringList({"A", "-", "H1", "-", "H3", "-", "H2", "-", "B"}));
    // The path still holds the previous result, so it is emptied before checking that a failed
    // search leaves nothing in it.
    path.clear();
    EXPECT_FALSE(FindPath(*d.desktop, a, x, path));
    EXPECT_TRUE(path.empty());
}

TEST(FindPath, shouldPassComputersOnACoaxialChain)
{
    TTestDrawing d{2000, 2000};
    TComputer* a = d.Computer("A");
    TComputer* b = d.Computer("B");
    TComputer* c = d.Computer("C");
    // Link kind 2 is coaxial, where a computer in the middle passes the path on as a hub does.
    d.Link(a, b, 2);
    d.Link(b, c, 2);
    TNetSignal path;
    ASSERT_TRUE(FindPath(*d.desktop, a, c, path));
    EXPECT_EQ(Captions(path), QStringList({"A", "-", "B", "-", "C"}));
    TDomainTree tree;
    RebuildDomainList(*d.desktop, tree);
    EXPECT_EQ(tree.Lines(), QStringList({"Domain 0", "  A", "  B", "  C"}));
}

TEST(NetGraph, shouldIndexEveryFigureInComponentOrderWithItsKind)
{
    // Enough figures that lookups share table slots; each class once in a while.
    TTestDrawing d{2000, 2000};
    // Kept in creation order, which is also the component order, so that the position in this
    // vector is the index the graph must give.
    std::vector<std::pair<TFlowchart*, TNodeKind>> made;
    for (int i = 0; i < 600; ++i) {
        const QString caption = QString::number(i);
        switch (i % 5) {
            case 0:
                made.emplace_back(d.Computer(caption), TNodeKind::Computer);
                break;
            case 1:
                // A group of computers counts as a computer, while a repeater, below, falls under
                // Other.
                made.emplace_back(d.Figure<TCompGroup>(caption), TNodeKind::Computer);
                break;
            case 2:
                made.emplace_back(d.Hub(caption), TNodeKind::Hub);
                break;
            case 3:
                made.emplace_back(d.Switch(caption), TNodeKind::Switch);
                break;
            default:
                made.emplace_back(d.Figure<TRepeater>(caption), TNodeKind::Other);
                break;
        }
    }
    // A real figure from another drawing tests a lookup that must miss with a valid pointer, not
    // just with null.
    TTestDrawing other{2000, 2000};
    TComputer* stranger = other.Computer("S");

    const TNetGraph graph(*d.desktop);
    ASSERT_EQ(graph.FigureCount(), int(made.size()));
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(graph.IndexOf(made[i].first), int(i));
        EXPECT_EQ(graph.Figure(int(i)), made[i].first);
        EXPECT_EQ(graph.Kind(int(i)), made[i].second) << i;
        EXPECT_EQ(NodeKindOf(made[i].first), made[i].second) << i;
    }
    EXPECT_EQ(graph.IndexOf(stranger), -1);
    EXPECT_EQ(graph.IndexOf(nullptr), -1);
    EXPECT_EQ(NodeKindOf(nullptr), TNodeKind::Other);
}

TEST(CheckNodePair, shouldAnswerByKindsSameFigureAndDomain)
{
    TTestDrawing d{2000, 2000};
    TComputer* a = d.Computer("A");
    TComputer* b = d.Computer("B");
    THub* h1 = d.Hub("H1");
    THub* h2 = d.Hub("H2");
    TSwitch* s = d.Switch("S");
    TComputer* c = d.Computer("C");
    d.Link(a, h1);
    d.Link(h1, h2);
    d.Link(h2, b);
    d.Link(s, c);
    d.Link(s, a);
    // The answers are 0 for a pair with a delay to measure, 1 for unsuitable kinds or a null, 2
    // for different domains and 3 for the same computer twice. Kinds are judged before sameness,
    // so H1 with itself gives 1, not 3. A and C both hang on S, yet the switch parts them and the
    // answer is 2.
    struct Case {
        TFlowchart *x, *y;
        int expected;
    } cases[] = {
        {a, b, 0},       {h1, b, 0}, {b, h2, 0},  {h1, h2, 1}, {a, s, 1},
        {nullptr, a, 1}, {a, a, 3},  {h1, h1, 1}, {a, c, 2},   {c, h1, 2},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CheckNodePair(*d.desktop, k.x, k.y), k.expected)
            << (k.x ? k.x->Caption() : "none").toStdString() << "/"
            << (k.y ? k.y->Caption() : "none").toStdString();
}

TEST(RebuildDomainList, shouldNumberDomainsFromZeroWithPicturesAndFigures)
{
    TTestDrawing d{2000, 2000};
    TComputer* a = d.Computer("A");
    TSwitch* s = d.Switch("S");
    TComputer* b = d.Computer("B");
    THub* h = d.Hub("H");
    TComputer* c = d.Computer("C");
    TComputer* lonely = d.Computer("L");
    THub* behindSwitch = d.Hub("HS");
    TComputer* gone = d.Computer("G");
    TComputer* hidden = d.Computer("V");
    d.Link(s, a);
    d.Link(s, b);  // two computers on one switch: two domains
    d.Link(h, c);
    d.Link(s, behindSwitch);
    d.Link(c, gone);
    d.desktop->FreeFigure(gone);  // a deleted figure stands in no domain
    hidden->SetVisible(false);    // nor does one being deleted
    (void)lonely;
    TDomainTree tree;
    RebuildDomainList(*d.desktop, tree);
    // Domains are numbered by their earliest figure in component order, so H opens Domain 2 ahead
    // of C. The switch is listed nowhere, and L, without a link, still gets a domain of its own.
    EXPECT_EQ(tree.Lines(), QStringList({"Domain 0", "  A", "Domain 1", "  B", "Domain 2", "  H", "  C",
                                         "Domain 3", "  L", "Domain 4", "  HS"}));
    const TDomainNode& d2 = tree.Domains()[2];
    EXPECT_EQ(d2.ImageIndex, 1);
    EXPECT_EQ(d2.SelectedIndex, 1);
    EXPECT_TRUE(d2.Expanded);
    // The pictures follow the kind of node: 1 for a domain, 2 for a hub and 0 for a computer.
    EXPECT_EQ(d2.Children[0].ImageIndex, 2);
    EXPECT_EQ(d2.Children[1].SelectedIndex, 0);
    EXPECT_EQ(d2.Children[1].Data, c);
    EXPECT_EQ(tree.DomainOf(hidden), nullptr);
    // DomainOf answers with the node inside the tree, so the addresses are compared, and null
    // means that the figure stands in no domain.
    EXPECT_EQ(tree.DomainOf(c), &d2);
}

}  // namespace
}  // namespace qvx::test
