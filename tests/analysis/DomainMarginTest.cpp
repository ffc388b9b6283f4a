// The designer's margin: the largest round trip of a domain against the
// literal complex check on random drawings, the texts of the status bar, the
// coaxial segment of a selected link, parts the catalogue lacks, and that an
// unchanged domain is not searched again.

#include "ReferenceAnalysis.h"
#include "TestCatalogues.h"
#include "TestDrawing.h"
#include "TestDrawings.h"
#include "analysis/CatalogueNotes.h"
#include "analysis/DomainMargin.h"
#include "analysis/DomainTree.h"
#include "analysis/NetGraph.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <random>

namespace qvx::test {
namespace {

// Checks the margin that TDomainMargins computes for the shown domain in three ways. Random
// drawings are compared with LiteralWorst, which searches every examined pair by itself, and
// random editing steps compare an object kept through all steps with a new one. Small drawings
// then pin the exact texts, the records missing from the catalogue, the coaxial segment and the
// number of domains searched. Compute takes the selection from the drawing, and its last argument
// numbers the state of the catalogue: while it stays the same, results of unchanged domains are
// reused.
struct TExpected {
    // Below any real delay, so even a path of delay 0 replaces it. Left at -1 with a null Source,
    // it means that the domain has no pair.
    int Delay = -1;
    TFlowchart* Source = nullptr;
    TFlowchart* Target = nullptr;
};

// The largest round trip of the pairs the complex check examines, each by its
// own literal search; the first such pair in component order wins a tie.
TExpected LiteralWorst(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue,
                       const TDomainNode& domain)
{
    TExpected worst;
    for (const TDomainNode& s : domain.Children) {
        // Only a computer can start a round trip, but the target may be any other member of the
        // domain, a hub included.
        if (NodeKindOf(s.Data) != TNodeKind::Computer)
            continue;
        for (const TDomainNode& t : domain.Children) {
            if (t.Data == s.Data)
                continue;
            TNetSignal path;
            // A pair without a path is skipped rather than counted as a delay of 0.
            if (!ref::FindPath(desktop, s.Data, t.Data, path))
                continue;
            const int delay = ref::PathDelay(path, catalogue);
            // Strictly greater, so an equal delay found later, such as the same pair the other way
            // round, does not replace the first.
            if (delay > worst.Delay)
                worst = {delay, s.Data, t.Data};
        }
    }
    return worst;
}

// Builds the text independently of MarginText, so the wording is compared as well as the numbers.
// The limit itself still passes: 1000 gives a margin of 0, 1002 an excess of 2.
QString ExpectedText(int domain, const TExpected& e)
{
    if (!e.Source)
        return QStringLiteral("Домен %1: нет пары узлов для двойного оборота").arg(domain);
    // Both captions go into one arg call, which fills %3 and %4 together; in separate calls, a
    // place marker inside the first caption would be filled by the second.
    const QString head = QStringLiteral("Домен %1: двойной оборот %2 bt (%3 – %4), ")
                             .arg(domain)
                             .arg(e.Delay)
                             .arg(e.Source->Caption(), e.Target->Caption());
    return head + (e.Delay > 1000 ? QStringLiteral("превышение на %1 bt").arg(e.Delay - 1000)
                                  : QStringLiteral("запас %1 bt").arg(1000 - e.Delay));
}

// The text without the note on missing records, which the small cases below check.
QString WithoutNote(const QString& text)
{
    // Section 0 is everything before the first separator, or the whole text if there is no note.
    // Whatever follows the note is cut as well.
    return text.section(QStringLiteral(" (без данных"), 0, 0);
}

TEST(DomainMargin, shouldShowTheLargestRoundTripOfTheLiteralCheckForEveryDomainOfRandomDrawings)
{
    int pairs = 0;
    int over = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        TTestDrawing d{2000, 2000};
        // The seed depends only on the round, so a failing round reported by the trace can be
        // repeated alone.
        const TDelayCatalogue catalogue =
            CatalogueOf(testdrawings::MakeRandomNetwork(*d.desktop, 7100 + round));
        TDomainTree tree;
        ref::RebuildDomainList(*d.desktop, tree);
        // One object serves all calls of the round, so results kept from an earlier selection are
        // checked too.
        TDomainMargins margins;
        // Nothing selected: the domain with the largest round trip, the first on a tie.
        int largest = -1;
        TExpected largestPair;
        for (std::size_t i = 0; i < tree.Domains().size(); ++i) {
            const TExpected e = LiteralWorst(*d.desktop, catalogue, tree.Domains()[i]);
            // The test for a negative index takes the first domain even when its delay is -1. A
            // drawing whose domains hold no pair thus expects the text for domain 0, and only a
            // drawing without domains expects an empty one.
            if (largest < 0 || e.Delay > largestPair.Delay) {
                largest = int(i);
                largestPair = e;
            }
        }
        ASSERT_EQ(WithoutNote(MarginText(margins.Compute(*d.desktop, catalogue, 1))),
                  largest < 0 ? QString() : ExpectedText(largest, largestPair));
        // Each member selected in turn: its own domain.
        for (std::size_t i = 0; i < tree.Domains().size(); ++i) {
            const TDomainNode& domain = tree.Domains()[i];
            const TExpected e = LiteralWorst(*d.desktop, catalogue, domain);
            pairs += e.Source ? 1 : 0;
            over += e.Delay > 1000 ? 1 : 0;
            TFlowchart* member = domain.Children.back().Data;
            member->SetSelected(true);
            const TMarginInfo info = margins.Compute(*d.desktop, catalogue, 1);
            // Deselected before the checks, so that each pass has exactly one figure selected.
            member->SetSelected(false);
            ASSERT_EQ(WithoutNote(MarginText(info)), ExpectedText(int(i), e));
            ASSERT_EQ(info.DelayOver(), e.Delay > 1000);
        }
    }
    // The drawings hold pairs on both sides of the limit.
    EXPECT_GT(pairs, 300);
    EXPECT_GT(over, 20);
}

TEST(DomainMargin, shouldShowAfterEveryStepOfRandomActionsWhatAFreshComputationShows)
{
    for (std::uint32_t seed = 0; seed < 6; ++seed) {
        SCOPED_TRACE(seed);
        TTestDrawing d{2000, 2000};
        const TDelayCatalogue catalogue =
            CatalogueOf(testdrawings::MakeRandomNetwork(*d.desktop, 9300 + seed));
        std::mt19937 random(seed);
        // Needs a non-empty list, since the size is the divisor; the cases below check that first.
        auto pick = [&](auto items) { return items[std::size_t(random() % items.size())]; };
        TDomainMargins kept;
        for (int step = 0; step < 120; ++step) {
            SCOPED_TRACE(step);
            // Read anew at each step, because the previous one may have deleted a figure or a
            // link.
            const auto figures = d.desktop->Figures();
            const auto links = d.desktop->Links();
            switch (random() % 7) {
                case 0:  // a computer placed and joined, by any cable
                    if (!figures.empty())
                        d.Link(d.Computer(QStringLiteral("N%1").arg(step)), pick(figures), int(random() % 6),
                               double(random() % 300));
                    break;
                case 1:  // two figures joined
                    if (figures.size() > 1)
                        d.Link(pick(figures), pick(figures), int(random() % 6), double(random() % 300));
                    break;
                case 2:
                    if (!links.empty())
                        delete pick(links);
                    break;
                case 3:
                    if (!links.empty())
                        pick(links)->Length = double(random() % 400);
                    break;
                case 4:
                    // Deletion stops at two figures, so the steps that place and join keep
                    // something to work on.
                    if (figures.size() > 2)
                        delete pick(figures);
                    break;
                case 5:
                    if (!figures.empty()) {
                        TFlowchart* f = pick(figures);
                        // Selections are toggled and never reset, so several figures and links can
                        // be selected at once, and the choice of the shown domain is compared in
                        // that state too.
                        f->SetSelected(!f->Selected());
                    }
                    break;
                default:
                    if (!links.empty()) {
                        TFlowline* l = pick(links);
                        l->SetSelected(!l->Selected());
                    }
                    break;
            }
            // The kept object carries its results over from all earlier steps, while the new one
            // has to compute everything. A change that the kept one overlooks shows up as a
            // difference at that very step.
            const TMarginInfo shown = kept.Compute(*d.desktop, catalogue, 1);
            const TMarginInfo fresh = TDomainMargins().Compute(*d.desktop, catalogue, 1);
            ASSERT_EQ(MarginText(shown), MarginText(fresh));
            ASSERT_EQ(shown.Domain, fresh.Domain);
            // Pointers are compared besides the text, which names the figures only by their
            // captions.
            ASSERT_EQ(shown.Source, fresh.Source);
            ASSERT_EQ(shown.Target, fresh.Target);
            ASSERT_EQ(shown.Delay, fresh.Delay);
            ASSERT_EQ(shown.HasSegment, fresh.HasSegment);
            ASSERT_EQ(shown.SegmentLength, fresh.SegmentLength);
        }
    }
}

class DomainMarginText : public ::testing::Test {
protected:
    // Fixes the number format, so that lengths read 185.00 whatever the locale of the machine.
    DomainMarginText() { QLocale::setDefault(QLocale::c()); }
    TTestDrawing d{2000, 2000};
    TDelayCatalogue catalogue = SimpleCatalogue();
    TDomainMargins margins;
    QString Text() { return MarginText(margins.Compute(*d.desktop, catalogue, 1)); }
};

TEST_F(DomainMarginText, shouldSayTheMarginOrTheExcessOfTheShownDomain)
{
    EXPECT_EQ(Text(), QString());
    TComputer* a = d.Computer(QStringLiteral("ПК1"));
    EXPECT_EQ(Text(), QStringLiteral("Домен 0: нет пары узлов для двойного оборота"));
    THub* h = d.Hub(QStringLiteral("H"));
    TComputer* b = d.Computer(QStringLiteral("ПК7"));
    d.Link(a, h, 0, 50);
    // Each cable is rounded by itself before the doubling: 6 + 56 + 5 = 67 gives 134, whereas
    // rounding the sum 10.17 to 10 would give 132.
    TFlowline* hb = d.Link(h, b, 0, 40);
    // 2 x (Round(5.65) + 28 + 28 + Round(4.52)) = 134.
    EXPECT_EQ(Text(), QStringLiteral("Домен 0: двойной оборот 134 bt (ПК1 – ПК7), запас 866 bt"));
    // 2 x (6 + 244 + 244 + 6) = 1000 passes; one term more is over the limit.
    catalogue.AddHub(0, THubDelays{{244, 20, 10}});
    // The catalogue number passed by Text stays 1 although the hub record has just changed; it is
    // the new length that makes the domain be searched again.
    hb->Length = 50;
    EXPECT_EQ(Text(), QStringLiteral("Домен 0: двойной оборот 1000 bt (ПК1 – ПК7), запас 0 bt"));
    // 60 x 0.113 = 6.78 rounds to 7, so the sum is 501 and the round trip 1002. Because of the
    // doubling, the total moves in steps of 2.
    hb->Length = 60;
    const TMarginInfo info = margins.Compute(*d.desktop, catalogue, 1);
    EXPECT_TRUE(info.Over());
    EXPECT_EQ(MarginText(info),
              QStringLiteral("Домен 0: двойной оборот 1002 bt (ПК1 – ПК7), превышение на 2 bt"));

    // A lone computer selected shows its own domain, not the largest one.
    TComputer* c = d.Computer(QStringLiteral("ПК9"));
    c->SetSelected(true);
    EXPECT_EQ(Text(), QStringLiteral("Домен 1: нет пары узлов для двойного оборота"));
    // A selected link shows the domain of its ends.
    c->SetSelected(false);
    hb->SetSelected(true);
    EXPECT_TRUE(Text().startsWith(QStringLiteral("Домен 0: двойной оборот 1002 bt"))) << qPrintable(Text());
}

TEST_F(DomainMarginText, shouldCountWhatTheCatalogueLacksInTheShownDomain)
{
    TComputer* a = d.Computer(QStringLiteral("A"));
    THub* h = d.Hub(QStringLiteral("H"), 7);  // no hub 7
    TComputer* b = d.Computer(QStringLiteral("B"));
    TComputer* c = d.Computer(QStringLiteral("C"));
    TSwitch* s = d.Switch(QStringLiteral("S"));
    // Only these two figures get a parent and bounds, since only the link between them is tested
    // with the mouse below. The casts give the list a single element type.
    for (TFlowchart* f : {static_cast<TFlowchart*>(a), static_cast<TFlowchart*>(h)})
        f->SetParent(&d.sheet);
    a->SetBounds(20, 20, 52, 50);
    h->SetBounds(400, 20, 52, 50);
    TFlowline* ab = testdrawings::Join(*d.desktop, a, h, 0, 50);
    ab->SetCableMark(99);  // no mark 99 of kind 0
    d.Link(h, b, 0, 40);
    d.Link(h, c, 7, 40);      // no cable type 7
    d.Link(h, s, 0, 10, 99);  // towards a switch: on no path of the domain
    // The cable A – H and the hub add nothing, and 40 x 0.113 = 4.52 rounds to 5, so A – B takes 2
    // x 5 = 10. A – C takes 0, as its second cable has no record either.
    a->SetSelected(true);
    EXPECT_EQ(Text(), QStringLiteral("Домен 0: двойной оборот 10 bt (A – B), запас 990 bt "
                                     "(без данных: 2 связи, 1 концентратор)"));
    // The missing parts added nothing: the check measures the same.
    const TNetGraph graph(*d.desktop);
    const TMissingRecords all = MissingRecords(graph, catalogue);
    // Counted over the whole drawing, the link to the switch is included: three links here,
    // against two in the text for the domain.
    EXPECT_EQ(all.Links.size(), 3u);
    EXPECT_EQ(all.Hubs.size(), 1u);

    // The hints say it where the mouse rests; known parts keep their hint.
    h->SetHint(QStringLiteral("Модель: X"));
    EXPECT_EQ(HintWithCatalogueNotes(*d.desktop, catalogue, h, 0, 0, h->Hint()),
              QStringLiteral("Модель: X\nМодель 7: нет в базе компонентов"));
    // With no figure given, the hint is looked up from the point, so the point must lie on the
    // link. The next check makes sure that it does.
    const QPoint mid((ab->LineAX() + ab->LineBX()) / 2, (ab->LineAY() + ab->LineBY()) / 2);
    ASSERT_TRUE(ab->HitTest(mid.x(), mid.y()));
    EXPECT_EQ(HintWithCatalogueNotes(*d.desktop, catalogue, nullptr, mid.x(), mid.y(), QString()),
              QStringLiteral("Кабель (тип 0, марка 99): нет в базе компонентов"));
    // A record with default delays is enough to drop the note: what counts is that the record
    // exists, not its values.
    catalogue.AddHub(7, THubDelays{});
    EXPECT_EQ(HintWithCatalogueNotes(*d.desktop, catalogue, h, 0, 0, h->Hint()), QStringLiteral("Модель: X"));
}

TEST_F(DomainMarginText, shouldMeasureTheCoaxialSegmentOfASelectedLinkBothWays)
{
    THub* h = d.Hub(QStringLiteral("H"));
    TComputer* c1 = d.Computer(QStringLiteral("C1"));
    TComputer* c2 = d.Computer(QStringLiteral("C2"));
    TComputer* c3 = d.Computer(QStringLiteral("C3"));
    d.Link(h, c1, 2, 100);
    // The middle link is of another coaxial kind than its neighbours, yet all three form one
    // segment: 100 + 60.5 + 24.5 = 185. The search has to go both ways from here, and a length
    // equal to the limit is not over it.
    TFlowline* middle = d.Link(c1, c2, 3, 60.5);
    d.Link(c2, c3, 2, 24.5);
    d.Link(c3, d.Computer(QStringLiteral("C4")), 0, 5);  // twisted pair ends the segment
    middle->SetSelected(true);
    const TMarginInfo info = margins.Compute(*d.desktop, catalogue, 1);
    ASSERT_TRUE(info.HasSegment);
    EXPECT_DOUBLE_EQ(info.SegmentLength, 185.0);
    EXPECT_FALSE(info.SegmentOver());
    EXPECT_TRUE(
        MarginText(info).endsWith(QStringLiteral("; сегмент коаксиала 185.00 м из 185.00 м, запас 0.00 м")))
        << qPrintable(MarginText(info));
    middle->Length = 61;
    EXPECT_TRUE(
        Text().endsWith(QStringLiteral("сегмент коаксиала 185.50 м из 185.00 м, превышение на 0.50 м")))
        << qPrintable(Text());
    // A twisted-pair link has no segment to show.
    middle->SetSelected(false);
    // Index 3 is the fourth link made, the twisted pair to C4. The coaxial link is deselected
    // first, so that it cannot supply a segment.
    d.desktop->Links()[3]->SetSelected(true);
    EXPECT_FALSE(margins.Compute(*d.desktop, catalogue, 1).HasSegment);
}

TEST_F(DomainMarginText, shouldSearchOnlyTheDomainsAnActionChanged)
{
    std::vector<TFlowline*> links;
    for (int i = 0; i < 4; ++i) {
        THub* h = d.Hub(QStringLiteral("H%1").arg(i));
        // The lengths 10 to 13 all round to 1, so every domain starts with the same 2 x (1 + 28 +
        // 28 + 1) = 116.
        links.push_back(d.Link(d.Computer(QStringLiteral("A%1").arg(i)), h, 0, 10 + i));
        d.Link(h, d.Computer(QStringLiteral("B%1").arg(i)), 0, 10);
    }
    margins.Compute(*d.desktop, catalogue, 1);
    EXPECT_EQ(margins.DomainsSearched(), 4);
    margins.Compute(*d.desktop, catalogue, 1);
    EXPECT_EQ(margins.DomainsSearched(), 0);
    // 400 x 0.113 = 45.2 rounds to 45, so this domain rises to 2 x (45 + 28 + 28 + 1) = 204. With
    // nothing selected it becomes the one shown, although it alone was searched again.
    links[2]->Length = 400;
    const TMarginInfo info = margins.Compute(*d.desktop, catalogue, 1);
    EXPECT_EQ(margins.DomainsSearched(), 1);
    EXPECT_EQ(info.Domain, 2);
    // A new catalogue is a change of every domain.
    margins.Compute(*d.desktop, catalogue, 2);
    EXPECT_EQ(margins.DomainsSearched(), 4);
    // Computations adds up over all four calls, including the one that searched nothing, while
    // DomainsSearched covers only the latest call.
    EXPECT_EQ(margins.Computations(), 4);
}

}  // namespace
}  // namespace qvx::test
