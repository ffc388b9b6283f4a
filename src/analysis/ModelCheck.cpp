/*
 * Finds where a drawing breaks the length and delay limits and words the findings for the user.
 * The full check builds one graph of the drawing, then goes through the components in order:
 * figures start the coaxial walks and the round-trip comparison, links are measured one by one,
 * and each finding goes straight to a sink. Marks kept across the whole run stop a segment or a
 * pair from being reported again from its other end. The two-node check instead traces a single
 * path and turns its delay into one message.
 */
#include "analysis/ModelCheck.h"

#include "analysis/NetGraph.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"

#include <QStringList>
#include <unordered_set>

namespace qvx {

const QString kModelCorrectText = QStringLiteral("Модель корректна.");
const QString kChooseTwoNodesText =
    QStringLiteral("Для вычисления двойного оборота надо выбрать 2 компьютера либо повторитель и компьютер!");
const QString kDifferentDomainsText =
    QStringLiteral("Источник и приемник находятся в разных доменах коллизий");

QStringList TFullCheckResult::Texts() const
{
    QStringList texts;
    for (const TLogLine& l : Lines)
        texts << l.Text;
    return texts;
}

namespace {

// A link may lack a gate, and its line then shows an empty name.
QString CaptionOf(const TFlowchart* f)
{
    return f ? f->Caption() : QString();
}

// Serves one run: the marks for links and figures are never cleared, and Run moves the result out.
class TFullCheck {
public:
    TFullCheck(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue,
               std::function<void(const TLogLine&)> sink)
        : desktop_(desktop), catalogue_(catalogue), graph_(desktop), sink_(std::move(sink))
    {
        coaxSeen_.assign(std::size_t(graph_.LinkCount()), 0);
        // Two slots for each link, one for each direction in which a walk can cross it.
        stepSeen_.assign(std::size_t(graph_.LinkCount()) * 2, 0);
    }

    TFullCheckResult Run()
    {
        // The two counters must stay in step with the graph's numbering of figures and links,
        // which is taken to follow component order. Skipping an item without counting it would
        // pair later items with the wrong graph entries.
        int figure = 0;
        int link = 0;
        for (const TDrawingItem& item : desktop_.Components()) {
            if (item.Figure)
                CheckFigure(figure++);
            else if (item.Link)
                CheckLink(*graph_.Link(link++));
        }
        return std::move(result_);
    }

private:
    // The line goes to the sink and is not stored; only the Failed flag stays in the result.
    void Add(const QString& text, const void* object = nullptr)
    {
        result_.Failed = true;
        sink_(TLogLine{text, object});
    }

    void CheckFigure(int f)
    {
        const TNodeKind kind = graph_.Kind(f);
        const auto links = graph_.LinksOf(f);
        // A walk starts where a segment can end: at a hub or switch, along each of its links, or
        // at a computer whose only link is coaxial. A computer with two links lies inside a
        // segment and is passed through by walks that start elsewhere.
        if (IsHubOrSwitch(kind)) {
            for (int l : links)
                CheckCoaxSegment(l, f);
        } else if (kind == TNodeKind::Computer && links.size() == 1 &&
                   IsCoaxial(graph_.Link(links[0])->CableKind())) {
            CheckCoaxSegment(links[0], f);
        }
        if (kind == TNodeKind::Computer)
            CheckRoundTrips(f);
    }

    // The walk of one coaxial segment from figure `from` along `l`.
    void CheckCoaxSegment(int l, int from)
    {
        const TFlowline* link = graph_.Link(l);
        if (!IsCoaxial(link->CableKind()))
            return;
        // Stays true only while no link of this walk was crossed by an earlier one. Take computers
        // A-B-C joined by two 100 m coaxial links: the walk from A adds up 200 m and reports A and
        // C, and the later walk from C finds the links marked and adds no second line.
        bool fresh = true;
        double total = link->Length;
        int far = graph_.FarEnd(l, from);
        if (coaxSeen_[std::size_t(l)])
            fresh = false;
        coaxSeen_[std::size_t(l)] = 1;
        // The walk's state is its link and the figure it left: a state seen
        // again means a circle the walk would go round for ever.
        ++walk_;
        // Records the first step, so that a circle leading back to it is noticed. A new walk
        // number makes this call succeed, so its result is not needed.
        TakeStep(l, from);
        // The segment goes on through a figure that is no hub or switch and has a further link. It
        // ends at a hub or switch, at a figure with one link, or at an open cable end.
        while (far >= 0 && !IsHubOrSwitch(graph_.Kind(far)) && graph_.LinksOf(far).size() > 1) {
            int next = -1;
            for (int n : graph_.LinksOf(far))
                if (n != l) {
                    next = n;
                    break;
                }
            if (next < 0 || !TakeStep(next, far))
                break;
            if (coaxSeen_[std::size_t(next)])
                fresh = false;
            coaxSeen_[std::size_t(next)] = 1;
            const TFlowline* nextLink = graph_.Link(next);
            // Another kind of cable ends the segment at the figure just reached, and its length is
            // not added.
            if (!IsCoaxial(nextLink->CableKind()))
                break;
            total += nextLink->Length;
            far = graph_.FarEnd(next, far);
            l = next;
        }
        // Exactly 185 m still passes. An open far end gives no line, as there is no second figure
        // to name.
        if (total > kCoaxSegmentLimit && far >= 0 && fresh)
            Add(QStringLiteral("• Расстояние между ") + CaptionOf(graph_.Figure(from)) +
                QStringLiteral(" и ") + CaptionOf(graph_.Figure(far)) +
                QStringLiteral(" превышает 185 метров!"));
    }

    bool TakeStep(int l, int from)
    {
        // Link 3 left from its gate A has key 6, and left from the other gate key 7. The slot
        // holds the number of the last walk that took this step, so the table needs no clearing
        // between walks.
        const std::size_t key = std::size_t(l) * 2 + (graph_.GateA(l) == from ? 0 : 1);
        if (stepSeen_[key] == walk_)
            return false;
        stepSeen_[key] = walk_;
        return true;
    }

    void CheckRoundTrips(int f)
    {
        const int d = graph_.DomainOf(f);
        const std::vector<int>& members = graph_.Members(d);
        if (members.size() < 2)
            return;
        // One walk from the source gives the delays to all the members it reaches, so the loop
        // below only reads them.
        graph_.WalkFrom(f, catalogue_, sourceWalk_);
        const TFlowchart* source = graph_.Figure(f);
        for (int g : members) {
            if (g == f || !sourceWalk_.Has(g) || sourceWalk_.Delay[std::size_t(g)] <= kRoundTripLimit)
                continue;
            const TFlowchart* target = graph_.Figure(g);
            // Keeps the way back from being reported again. After a line from A to B, A is in
            // reported_ and B in carried_; when B is the source and A the target, both tests hold
            // and only the failure is noted. The two figures are looked up separately, not as a
            // pair.
            if (reported_.count(target) && carried_.count(source)) {
                result_.Failed = true;
                continue;
            }
            Add(QStringLiteral("• Время двойного оборота между ") + source->Caption() +
                    QStringLiteral(" и ") + target->Caption() + QStringLiteral(" превышает допустимое!"),
                target);
            carried_.insert(target);
            reported_.insert(source);
        }
    }

    // Limits are exclusive: a twisted pair of 100 m passes and one of 100.5 m is reported. Coaxial
    // links are left out because their limit applies to the whole segment.
    void CheckLink(const TFlowline& link)
    {
        const TCableKind kind = link.CableKind();
        if (IsTwistedPair(kind) && link.Length > kTwistedPairLimit)
            Add(QStringLiteral("• Расстояние между ") + CaptionOf(link.GateA) + QStringLiteral(" и ") +
                CaptionOf(link.GateB) + QStringLiteral(" превышает 100 метров!"));
        else if (IsFibre(kind) && link.Length > kFibreLimit)
            Add(QStringLiteral("• Расстояние между ") + CaptionOf(link.GateA) + QStringLiteral(" и ") +
                CaptionOf(link.GateB) + QStringLiteral(" превышает 2 километра!"));
    }

    const TDrawingDesktop& desktop_;
    const TDelayCatalogue& catalogue_;
    // Built in the constructor's initialiser list, before its body sizes the mark tables by the
    // link count.
    TNetGraph graph_;
    TNetGraph::TSourceWalk sourceWalk_;
    std::vector<std::uint8_t> coaxSeen_;
    std::vector<std::uint32_t> stepSeen_;
    // Raised before each walk, so the 0 that fills stepSeen_ at the start matches no walk.
    std::uint32_t walk_ = 0;
    std::unordered_set<const TFlowchart*> reported_;  // sources with a round-trip line
    std::unordered_set<const void*> carried_;         // objects of the lines so far
    std::function<void(const TLogLine&)> sink_;
    TFullCheckResult result_;
};

}  // namespace

TFullCheckResult FullCheck(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue)
{
    TFullCheckResult result;
    result.Failed =
        FullCheck(desktop, catalogue, [&result](const TLogLine& line) { result.Lines.push_back(line); });
    return result;
}

bool FullCheck(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue,
               const std::function<void(const TLogLine&)>& sink)
{
    return TFullCheck(desktop, catalogue, sink).Run().Failed;
}

TTwoNodeResult TwoNodeCheck(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue)
{
    // Both counts must be 2, so two figures selected together with a link are refused as well.
    if (desktop.SelectedCount() != 2 || desktop.SelectedFigureCount() != 2)
        return TTwoNodeResult{kChooseTwoNodesText, MsgIcon::Warning, -1};
    std::vector<TFlowchart*> picked;
    for (TFlowchart* f : desktop.Figures())
        if (f->Selected())
            picked.push_back(f);
    return TwoNodeCheck(desktop, catalogue, picked.at(0), picked.at(1));
}

TTwoNodeResult TwoNodeCheck(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue,
                            TFlowchart* first, TFlowchart* second)
{
    const TNodeKind ka = NodeKindOf(first);
    const TNodeKind kb = NodeKindOf(second);
    if (!first || !second || first == second || !IsComputerOrHub(ka) || !IsComputerOrHub(kb) ||
        (ka == TNodeKind::Hub && kb == TNodeKind::Hub))
        return TTwoNodeResult{kChooseTwoNodesText, MsgIcon::Warning, -1};
    // The path is traced from the computer, and the message names it first. Between two computers
    // the given order stands.
    if (ka == TNodeKind::Hub)
        std::swap(first, second);
    TNetSignal path;
    const TNetGraph graph(desktop);
    graph.FindPath(first, second, path);
    // A path that does not contain the second figure means the search did not reach it.
    if (std::find(path.begin(), path.end(), TDrawingItem(second)) == path.end())
        return TTwoNodeResult{kDifferentDomainsText, MsgIcon::Warning, -1};
    const int delay = TNetGraph::PathDelay(path, catalogue);
    QString text = QStringLiteral("Задержка между ") + first->Caption() + QStringLiteral(" и ") +
                   second->Caption() + QStringLiteral(" составляет ") + QString::number(delay) +
                   QStringLiteral(" bt.");
    // A delay of exactly 1000 is still reported as information; 1001 gives the warning.
    if (delay > kRoundTripLimit)
        return TTwoNodeResult{text + QStringLiteral(" Это превышает допустимую задержку."), MsgIcon::Warning,
                              delay};
    return TTwoNodeResult{text, MsgIcon::Information, delay};
}

}  // namespace qvx
