// The fast analysis against the literal one on many random drawings.

#include "AnalysisFixture.h"
#include "ReferenceAnalysis.h"
#include "TestDrawings.h"
#include "analysis/DomainTree.h"
#include "analysis/ModelCheck.h"
#include "analysis/NetGraph.h"

#include <gtest/gtest.h>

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

TDelayCatalogue CatalogueOf(const testdrawings::TDelayFacts& facts)
{
    TDelayCatalogue c;
    for (const auto& m : facts.Marks)
        c.AddMark(m.Kind, m.Mark, TCableMarkInfo{QStringLiteral("M"), m.DelayM});
    for (const auto& h : facts.Hubs)
        c.AddHub(h.Hid, THubDelays{{h.Utp, h.Bnc, h.Opt}});
    return c;
}

TEST(AnalysisEquivalence, shouldGiveTheLiteralPathsDelaysDomainsAndLinesOnRandomDrawings)
{
    int pairsReached = 0;
    int linesSeen = 0;
    int splitDomains = 0;
    for (int round = 0; round < 1000; ++round) {
        SCOPED_TRACE(round);
        TDrawing d;
        const TDelayCatalogue catalogue =
            CatalogueOf(testdrawings::MakeRandomNetwork(d.desktop, 20261221 + round));
        const TNetGraph graph(d.desktop);
        TNetGraph::TSourceWalk walk;
        const std::vector<TFlowchart*> figures = d.desktop.Figures();
        for (TFlowchart* a : figures) {
            // Searches start from computers and hubs only.
            if (!IsComputerOrHub(NodeKindOf(a)))
                continue;
            graph.WalkFrom(graph.IndexOf(a), catalogue, walk);
            for (TFlowchart* b : figures) {
                TNetSignal fast, slow;
                const bool fastFound = graph.FindPath(a, b, fast);
                const bool slowFound = ref::FindPath(d.desktop, a, b, slow);
                ASSERT_EQ(fastFound, slowFound);
                ASSERT_EQ(Describe(fast), Describe(slow));
                ASSERT_TRUE(fast == slow);
                ASSERT_EQ(graph.CheckNodePair(a, b), ref::CheckNodePair(d.desktop, a, b));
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
        RebuildDomainList(d.desktop, fastTree);
        ref::RebuildDomainList(d.desktop, slowTree);
        ASSERT_EQ(fastTree.Lines(), slowTree.Lines());
        splitDomains += fastTree.Domains().size() > 1;

        const TFullCheckResult fast = FullCheck(d.desktop, catalogue);
        const TFullCheckResult slow = ref::FullCheck(d.desktop, catalogue);
        ASSERT_EQ(LinesWithObjects(fast), LinesWithObjects(slow));
        ASSERT_EQ(fast.Failed, slow.Failed);
        linesSeen += int(fast.Lines.size());
    }
    // The drawings did exercise what they are meant to.
    EXPECT_GT(pairsReached, 10000);
    EXPECT_GT(linesSeen, 1000);
    EXPECT_GT(splitDomains, 300);
}

}  // namespace
}  // namespace qvx::test
