// The fast analysis against the literal one on many random drawings.

#include "ReferenceAnalysis.h"
#include "TestCatalogues.h"
#include "TestDrawing.h"
#include "TestDrawings.h"
#include "analysis/DomainTree.h"
#include "analysis/ModelCheck.h"
#include "analysis/NetGraph.h"

#include <gtest/gtest.h>
#include <set>

namespace qvx::test {
namespace {

QStringList Describe(const TNetSignal& path)
{
    QStringList s;
    for (const TDrawingItem& i : path)
        s << (i.Figure ? i.Figure->Caption()
                       : QStringLiteral("link%1").arg(quintptr(i.Link) & 0xFFFF, 0, 16));
    return s;
}

QStringList LinesWithObjects(const TFullCheckResult& r)
{
    QStringList s;
    for (const TLogLine& l : r.Lines)
        s << l.Text + QStringLiteral(" @") +
                 (l.Object ? static_cast<const TFlowchart*>(l.Object)->Caption() : QStringLiteral("-"));
    return s;
}

struct TEquivalenceCase {
    const char* Name;
    testdrawings::TDelayFacts (*Make)(TDrawingDesktop&, std::uint32_t);
    int Rounds;
    // What the drawings must have exercised at least.
    int PairsReached, Lines, SplitDomains;
};

class AnalysisEquivalence : public testing::TestWithParam<TEquivalenceCase> {};

TEST_P(AnalysisEquivalence, shouldGiveTheLiteralPathsDelaysDomainsAndLines)
{
    const TEquivalenceCase& c = GetParam();
    int pairsReached = 0;
    int linesSeen = 0;
    int splitDomains = 0;
    for (int round = 0; round < c.Rounds; ++round) {
        SCOPED_TRACE(round);
        TTestDrawing d{2000, 2000};
        const TDelayCatalogue catalogue = CatalogueOf(c.Make(*d.desktop, 20261221 + round));
        const TNetGraph graph(*d.desktop);
        TNetGraph::TSourceWalk walk;
        const std::vector<TFlowchart*> figures = d.desktop->Figures();
        for (TFlowchart* a : figures) {
            // Searches start from computers and hubs only.
            if (!IsComputerOrHub(NodeKindOf(a)))
                continue;
            graph.WalkFrom(graph.IndexOf(a), catalogue, walk);
            for (TFlowchart* b : figures) {
                TNetSignal fast, slow;
                const bool fastFound = graph.FindPath(a, b, fast);
                const bool slowFound = ref::FindPath(*d.desktop, a, b, slow);
                ASSERT_EQ(fastFound, slowFound);
                ASSERT_EQ(Describe(fast), Describe(slow));
                ASSERT_TRUE(fast == slow);
                ASSERT_EQ(graph.CheckNodePair(a, b), ref::CheckNodePair(*d.desktop, a, b));
                if (!slowFound)
                    continue;
                ++pairsReached;
                const int delay = ref::PathDelay(slow, catalogue);
                ASSERT_EQ(TNetGraph::PathDelay(fast, catalogue), delay);
                // One walk per source gives the delay of every pair's own search.
                ASSERT_TRUE(walk.Has(graph.IndexOf(b)));
                ASSERT_EQ(walk.Delay[std::size_t(graph.IndexOf(b))], delay);
            }
        }
        TDomainTree fastTree, slowTree;
        RebuildDomainList(*d.desktop, fastTree);
        ref::RebuildDomainList(*d.desktop, slowTree);
        ASSERT_EQ(fastTree.Lines(), slowTree.Lines());
        splitDomains += fastTree.Domains().size() > 1;

        const TFullCheckResult fast = FullCheck(*d.desktop, catalogue);
        const TFullCheckResult slow = ref::FullCheck(*d.desktop, catalogue);
        ASSERT_EQ(LinesWithObjects(fast), LinesWithObjects(slow));
        ASSERT_EQ(fast.Failed, slow.Failed);
        linesSeen += int(fast.Lines.size());
    }
    // The drawings did exercise what they are meant to.
    EXPECT_GT(pairsReached, c.PairsReached);
    EXPECT_GT(linesSeen, c.Lines);
    EXPECT_GT(splitDomains, c.SplitDomains);
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, AnalysisEquivalence,
    testing::Values(TEquivalenceCase{"random", testdrawings::MakeRandomNetwork, 1000, 10000, 1000, 300},
                    // Rings, ladders, parallel cables and buses closing loops:
                    // where a search without cuts goes exponential.
                    TEquivalenceCase{"loops", testdrawings::MakeLoopyNetwork, 30, 2500, 500, 10}),
    [](const testing::TestParamInfo<TEquivalenceCase>& info) { return std::string(info.param.Name); });

// A ring of hubs with a second cable between neighbours has paths around
// it in both directions past every pair of cables: a search that enters
// every branch takes about 2.6 times longer per hub and would not end here.
TEST(AnalysisLoops, shouldCheckALongRingOfTwinCablesAtOnce)
{
    TTestDrawing d{2000, 2000};
    constexpr int kHubs = 40;
    std::vector<TFlowchart*> hubs;
    for (int i = 0; i < kHubs; ++i) {
        hubs.push_back(d.desktop->CreateFigure<THub>());
        hubs.back()->SetCaption(QStringLiteral("H%1").arg(i));
    }
    for (int i = 0; i < kHubs; ++i)
        for (int twin = 0; twin < 2; ++twin)
            testdrawings::Join(*d.desktop, hubs[std::size_t(i)], hubs[std::size_t((i + 1) % kHubs)], 0, 10);
    std::vector<TFlowchart*> computers;
    for (int i = 0; i < kHubs; ++i) {
        computers.push_back(d.desktop->CreateFigure<TComputer>());
        computers.back()->SetCaption(QStringLiteral("C%1").arg(i));
        testdrawings::Join(*d.desktop, hubs[std::size_t(i)], computers.back(), 0, 10);
    }
    TDelayCatalogue catalogue;
    catalogue.AddMark(0, 0, TCableMarkInfo{QStringLiteral("M"), 1.0});
    catalogue.AddHub(0, THubDelays{{5, 5, 5}});
    // Every computer is reached from the first one, along a chain of
    // distinct cables, and the walk of one search agrees with each search.
    const TNetGraph graph(*d.desktop);
    TNetGraph::TSourceWalk walk;
    bool overLimit = false;
    for (TFlowchart* source : computers) {
        graph.WalkFrom(graph.IndexOf(source), catalogue, walk);
        for (TFlowchart* target : computers) {
            if (target == source)
                continue;
            ASSERT_TRUE(walk.Has(graph.IndexOf(target)));
            overLimit = overLimit || walk.Delay[std::size_t(graph.IndexOf(target))] > 1000;
        }
    }
    for (int i = 1; i < kHubs; ++i) {
        SCOPED_TRACE(i);
        TNetSignal path;
        ASSERT_TRUE(graph.FindPath(computers[0], computers[std::size_t(i)], path));
        ASSERT_EQ(path.front(), TDrawingItem(computers[0]));
        ASSERT_EQ(path.back(), TDrawingItem(computers[std::size_t(i)]));
        std::set<const TFlowline*> taken;
        for (std::size_t k = 1; k + 1 < path.size(); k += 2) {
            const TFlowline* l = path[k].Link;
            ASSERT_TRUE(l && path[k - 1].Figure && path[k + 1].Figure);
            EXPECT_TRUE(taken.insert(l).second);
            EXPECT_TRUE((l->GateA == path[k - 1].Figure && l->GateB == path[k + 1].Figure) ||
                        (l->GateB == path[k - 1].Figure && l->GateA == path[k + 1].Figure));
        }
        graph.WalkFrom(graph.IndexOf(computers[0]), catalogue, walk);
        EXPECT_EQ(walk.Delay[std::size_t(graph.IndexOf(computers[std::size_t(i)]))],
                  TNetGraph::PathDelay(path, catalogue));
    }
    EXPECT_EQ(FullCheck(*d.desktop, catalogue).Failed, overLimit);
}

}  // namespace
}  // namespace qvx::test
