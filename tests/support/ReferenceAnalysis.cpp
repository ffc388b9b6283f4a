/*
 * Recomputes the network analysis by plain search over the desktop's component list, without
 * keeping results between calls. FindPath is the base: PathDelay sums over the path it fills,
 * CheckNodePair and RebuildDomainList ask whether one exists, and FullCheck combines paths and
 * delays with cable length limits. A path alternates figures and links, beginning and ending with
 * a figure, and the delay sum relies on that.
 */
#include "ReferenceAnalysis.h"

#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"

#include <algorithm>
#include <stdexcept>

namespace qvx::test::ref {

namespace {

// The cable kinds as the stored numbers, apart from the program's own helpers.
bool IsCoaxKind(const TFlowline* link)
{
    const int kind = int(link->CableKind());
    return kind == 2 || kind == 3;
}
// Kinds 0 and 1 give class 0, 2 and 3 give 1, 4 and 5 give 2; the class indexes the hub's port
// delays. Other kinds give -1, which must not be used as an index.
int PortClassOf(const TFlowline* link)
{
    const int kind = int(link->CableKind());
    return kind >= 0 && kind <= 5 ? kind / 2 : -1;
}

bool IsComputer(const TFlowchart* f)
{
    return dynamic_cast<const TComputer*>(f) != nullptr;
}
bool IsHub(const TFlowchart* f)
{
    return dynamic_cast<const THub*>(f) != nullptr;
}
bool IsSwitch(const TFlowchart* f)
{
    return dynamic_cast<const TSwitch*>(f) != nullptr;
}
bool InPath(const TNetSignal& path, TDrawingItem item)
{
    return std::find(path.begin(), path.end(), item) != path.end();
}

// Depth-first search with backtracking: Visit adds a figure and Follow a link, and each removes
// its own entry when it leads nowhere. After a failure the path is therefore as it was before, and
// after a success it holds just the route.
struct TSearch {
    const TDrawingDesktop& desktop;
    TFlowchart* target;
    TNetSignal& path;

    bool Visit(TFlowchart* figure, TFlowline* arrival)
    {
        path.push_back(figure);
        // Tested before the links are counted, so a target with no further link is still found,
        // and a search from a figure to itself succeeds with a path of one item.
        if (figure == target)
            return true;
        if (desktop.LinkCount(figure, arrival) == 0) {
            path.pop_back();
            return false;
        }
        for (const TDrawingItem& item : desktop.Components()) {
            TFlowline* l = item.Link;
            // No link is used twice in one path, which ends the search in a circle of cables,
            // although a figure may be passed again. The component order decides which route is
            // found, so it need not be the shortest.
            if (l && l->Live && !InPath(path, l) && (l->GateA == figure || l->GateB == figure))
                if (Follow(l, figure))
                    return true;
        }
        path.pop_back();
        return false;
    }

    bool Follow(TFlowline* link, TFlowchart* from)
    {
        path.push_back(link);
        TFlowchart* far = link->GateA == from ? link->GateB : link->GateA;
        // Only computers and hubs are entered, so a switch ends the route. A link with an empty
        // far end fails both casts and is dropped as well.
        if ((IsComputer(far) || IsHub(far)) && Visit(far, link))
            return true;
        path.pop_back();
        return false;
    }
};

}  // namespace

// The path must come in empty, since the search appends to it.
bool FindPath(const TDrawingDesktop& desktop, TFlowchart* start, TFlowchart* target, TNetSignal& path)
{
    TSearch s{desktop, target, path};
    return s.Visit(start, nullptr);
}

// Each cable and each hub port is rounded on its own before it is added, so rounding the sum
// instead could give another result. Computer, cable, hub, cable, computer gives four terms: two
// cables and the hub's two ports. Marks and hubs missing from the catalogue count as 0.
int PathDelay(const TNetSignal& path, const TDelayCatalogue& catalogue)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (TFlowline* l = path[i].Link) {
            const TCableMarkInfo* m = catalogue.Mark(l->CableKind(), l->CableMark());
            sum += m ? RoundTerm(l->Length * m->DelayM) : 0;
        } else if (IsHub(path[i].Figure)) {
            const THubDelays* h = catalogue.Hub(path[i].Figure->DeviceID());
            auto port = [&](const TFlowline* l) -> std::int64_t {
                const int cls = PortClassOf(l);
                return h && cls >= 0 ? RoundTerm(h->Port[cls]) : 0;
            };
            // A hub at the start or end of the path has one neighbouring link and adds one port
            // term only.
            if (i > 0)
                sum += port(path[i - 1].Link);
            if (i + 1 < path.size())
                sum += port(path[i + 1].Link);
        }
    }
    return DoubleDelay(sum);
}

// Answers 0 for a connected pair, 1 for an unsuitable one, 2 for no path and 3 for the same node
// twice. The order of tests matters: the same hub given twice counts as two hubs and answers 1,
// not 3.
int CheckNodePair(const TDrawingDesktop& desktop, TFlowchart* a, TFlowchart* b)
{
    if (!a || !b || IsSwitch(a) || IsSwitch(b) || (IsHub(a) && IsHub(b)))
        return 1;
    if (a == b)
        return 3;
    // The search starts from the node that is not a hub, whichever way round the pair was given.
    TFlowchart* source = IsHub(a) ? b : a;
    TFlowchart* target = IsHub(a) ? a : b;
    TNetSignal path;
    FindPath(desktop, source, target, path);
    return InPath(path, target) ? 0 : 2;
}

void RebuildDomainList(const TDrawingDesktop& desktop, TDomainTree& tree)
{
    tree.Clear();
    for (const TDrawingItem& item : desktop.Components()) {
        TFlowchart* f = item.Figure;
        if (!f || !(IsComputer(f) || IsHub(f)) || !f->Visible())
            continue;
        bool taken = false;
        for (std::size_t d = 0; d < tree.Domains().size() && !taken; ++d) {
            // The first member stands for its whole domain, so one path to it is enough to join.
            // This needs each domain to have a member, which holds because a new domain gets one
            // at once.
            TFlowchart* first = tree.Domains()[d].Children.front().Data;
            if ((IsComputer(first) || IsHub(first)) && first != f) {
                TNetSignal path;
                if (FindPath(desktop, f, first, path)) {
                    tree.AddMember(tree.Domain(d), *f);
                    taken = true;
                }
            }
        }
        if (!taken) {
            TDomainNode& d =
                tree.AddDomain(QStringLiteral("Domain ") + QString::number(tree.Domains().size()));
            tree.AddMember(d, *f);
        }
    }
}

namespace {

struct TCheck {
    const TDrawingDesktop& desktop;
    const TDelayCatalogue& catalogue;
    TFullCheckResult result;
    // Computers that have been the starting side of a reported delay; the line itself carries the
    // other side as its object. Run uses both to recognise a pair met the other way round.
    std::vector<const TFlowchart*> reported;
    std::vector<const TFlowline*> coaxSeen;

    bool Seen(const TFlowline* l) { return std::find(coaxSeen.begin(), coaxSeen.end(), l) != coaxSeen.end(); }

    void Add(const QString& text, const void* object = nullptr)
    {
        result.Lines.push_back(TLogLine{text, object});
        result.Failed = true;
    }

    // Adds up coax lengths from f through computers with more than one link, up to a hub, a switch
    // or the segment's end. Links are marked on the way, and a walk that meets a marked one
    // reports nothing, so a segment is not named again from its other end. Lengths 100 and 90 give
    // 190 and are reported; exactly 185 passes.
    void CheckCoaxSegment(TFlowline* link, TFlowchart* f)
    {
        if (!IsCoaxKind(link))
            return;
        bool fresh = true;
        double total = link->Length;
        TFlowchart* far = link->GateA == f ? link->GateB : link->GateA;
        if (Seen(link))
            fresh = false;
        else
            coaxSeen.push_back(link);
        int steps = 0;
        while (far && !IsHub(far) && !IsSwitch(far) && desktop.LinkCount(far, nullptr) > 1) {
            // A walk without a circle cannot take more steps than there are components, so
            // exceeding that stops an endless loop.
            if (++steps > desktop.ComponentCount())
                throw std::logic_error("the segment walk goes round a circle");
            TFlowline* next = desktop.FindLinkOf(far, link);
            if (Seen(next))
                fresh = false;
            else
                coaxSeen.push_back(next);
            // The coax part ends at this computer; the other cable is marked as seen but its
            // length is not added.
            if (!IsCoaxKind(next))
                break;
            total += next->Length;
            far = next->GateA == far ? next->GateB : next->GateA;
            link = next;
        }
        if (total > 185.0 && far && fresh)
            Add(QStringLiteral("• Расстояние между ") + f->Caption() + QStringLiteral(" и ") +
                far->Caption() + QStringLiteral(" превышает 185 метров!"));
    }

    bool Carried(const void* object) const
    {
        return std::any_of(result.Lines.begin(), result.Lines.end(),
                           [&](const TLogLine& l) { return l.Object == object; });
    }

    void Run()
    {
        for (const TDrawingItem& item : desktop.Components()) {
            if (TFlowchart* f = item.Figure) {
                if (IsHub(f) || IsSwitch(f)) {
                    // Several segments can meet at a hub or switch, so each attached link is
                    // walked. A computer starts a walk only when its single link is coax, that is,
                    // at the end of a segment.
                    for (const TDrawingItem& other : desktop.Components())
                        if (other.Link && (other.Link->GateA == f || other.Link->GateB == f))
                            CheckCoaxSegment(other.Link, f);
                } else if (IsComputer(f) && desktop.LinkCount(f, nullptr) == 1 &&
                           desktop.LinkCountOfKinds(f, kCoaxKinds) == 1) {
                    CheckCoaxSegment(desktop.FindLinkOf(f, nullptr), f);
                }
                if (!IsComputer(f))
                    continue;
                for (const TDrawingItem& other : desktop.Components()) {
                    TFlowchart* g = other.Figure;
                    if (!g || g == f || !(IsComputer(g) || IsHub(g)))
                        continue;
                    TNetSignal path;
                    FindPath(desktop, f, g, path);
                    if (!InPath(path, g))
                        continue;
                    const int d = PathDelay(path, catalogue);
                    if (d <= 1000)
                        continue;
                    // Set before the duplicate test, so the result counts as failed even when the
                    // line is left out.
                    result.Failed = true;
                    // If A to B was reported, A is in the list and the line carries B, so B to A
                    // is skipped. The two conditions are looked up separately and may be met by
                    // different lines.
                    if (std::find(reported.begin(), reported.end(), g) != reported.end() && Carried(f))
                        continue;
                    Add(QStringLiteral("• Время двойного оборота между ") + f->Caption() +
                            QStringLiteral(" и ") + g->Caption() + QStringLiteral(" превышает допустимое!"),
                        g);
                    reported.push_back(f);
                }
            } else if (TFlowline* l = item.Link) {
                // Coax kinds are left out here because their limit applies to a whole segment. The
                // limits themselves pass: 100.0 is accepted for kinds 0 and 1, and 2000.0 for 4
                // and 5.
                const int kind = int(l->CableKind());
                if ((kind == 0 || kind == 1) && l->Length > 100.0)
                    Add(QStringLiteral("• Расстояние между ") + l->GateA->Caption() + QStringLiteral(" и ") +
                        l->GateB->Caption() + QStringLiteral(" превышает 100 метров!"));
                else if ((kind == 4 || kind == 5) && l->Length > 2000.0)
                    Add(QStringLiteral("• Расстояние между ") + l->GateA->Caption() + QStringLiteral(" и ") +
                        l->GateB->Caption() + QStringLiteral(" превышает 2 километра!"));
            }
        }
    }
};

}  // namespace

TFullCheckResult FullCheck(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue)
{
    // The braces fill the members in the order of their declaration, so reordering the fields of
    // TCheck breaks this line.
    TCheck c{desktop, catalogue, {}, {}, {}};
    c.Run();
    return std::move(c.result);
}

}  // namespace qvx::test::ref
