/*
 * Finds the slowest pair of nodes in every collision domain and explains its delay term by term.
 * WorstPairs takes the pair from WorstPairOf and, on request, has PathTerms walk the path again
 * and record a term for the cables and hub ports on it; WorstPairLines turns the result into text.
 * The results hold bare pointers to the desktop's figures and links, so the desktop must outlive
 * them and stay unchanged meanwhile. Known, DelayM, PortDelay and Value serve the printed
 * explanation, while totals are built from Rounded alone.
 */
#include "cli/DomainPaths.h"

#include "analysis/DomainMargin.h"
#include "analysis/ModelCheck.h"
#include "analysis/NetGraph.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "drawing/NetSignal.h"

#include <QLocale>

namespace qvx::cli {

namespace {

// Exact and locale-free: the shortest fixed-point text that reads back to the same double.
QString Exact(double v)
{
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

const char* PortClassName(TPortClass cls)
{
    switch (cls) {
        case TPortClass::UTP:
            return "UTP";
        case TPortClass::BNC:
            return "BNC";
        case TPortClass::TX:
            return "optical";
    }
    return "no";
}

// With the mark in the catalogue, a 50 m cable at 0.5 bt/m gets Value 25. Without it, Known stays
// false and DelayM and Value stay 0.
TDelayTerm CableTerm(const TFlowline& link, const TFlowchart* from, const TFlowchart* to,
                     const TDelayCatalogue& catalogue)
{
    TDelayTerm t;
    t.Kind = TDelayTerm::TKind::Cable;
    t.From = from;
    t.To = to;
    t.Link = &link;
    if (const TCableMarkInfo* m = catalogue.Mark(link.CableKind(), link.CableMark())) {
        t.Known = true;
        t.MarkName = m->Name;
        t.DelayM = m->DelayM;
        t.Value = link.Length * m->DelayM;
    }
    // Asked of the catalogue even for an unknown mark, because Sum adds this figure whether or not
    // the term is Known.
    t.Rounded = catalogue.LinkTerm(link.CableKind(), link.CableMark(), link.Length);
    return t;
}

TDelayTerm PortTerm(const TFlowchart& hub, const TFlowline& link, TDelayTerm::TKind kind,
                    const TDelayCatalogue& catalogue)
{
    TDelayTerm t;
    t.Kind = kind;
    t.From = &hub;
    t.Link = &link;
    const std::optional<TPortClass> cls = PortClassOf(link.CableKind());
    const THubDelays* h = catalogue.Hub(hub.DeviceID());
    // Both are needed: the model supplies the delays and the port class is the index into them.
    // Known therefore stays false for two different reasons, which TermLine has to tell apart.
    if (h && cls) {
        t.Known = true;
        t.PortDelay = h->Port[int(*cls)];
        t.Value = t.PortDelay;
    }
    t.Rounded = catalogue.PortTerm(hub.DeviceID(), link.CableKind());
    return t;
}

QString Caption(const TFlowchart* f)
{
    return f ? f->Caption() : QString();
}

// Reads Link unchecked, and From too for a hub, so a term must come from CableTerm or PortTerm,
// which set them. A cable end may be null and then prints as an empty caption.
QString TermLine(const TDelayTerm& t)
{
    const QString rounded = QStringLiteral(" -> ") + QString::number(t.Rounded);
    if (t.Kind == TDelayTerm::TKind::Cable) {
        QString head = QStringLiteral("  cable ") + Caption(t.From) + QStringLiteral(" - ") + Caption(t.To);
        if (!t.Known)
            return head +
                   QStringLiteral(": %1 m, cable kind %2 mark %3 not in the catalogue")
                       .arg(Exact(t.Link->Length))
                       .arg(int(t.Link->CableKind()))
                       .arg(t.Link->CableMark()) +
                   rounded;
        return head + QStringLiteral(", ") + t.MarkName +
               QStringLiteral(": %1 m x %2 bt/m = %3")
                   .arg(Exact(t.Link->Length), Exact(t.DelayM), Exact(t.Value)) +
               rounded;
    }
    const QString head =
        QStringLiteral("  hub ") + Caption(t.From) +
        (t.Kind == TDelayTerm::TKind::HubEntry ? QStringLiteral(" entry") : QStringLiteral(" exit"));
    // The port class is tested before Known, since a cable without one also leaves Known false and
    // would otherwise be reported as a missing hub model.
    const std::optional<TPortClass> cls = PortClassOf(t.Link->CableKind());
    if (!cls)
        return head + QStringLiteral(": cable kind %1 uses no port class").arg(int(t.Link->CableKind())) +
               rounded;
    if (!t.Known)
        return head + QStringLiteral(": model %1 not in the catalogue").arg(t.From->DeviceID()) + rounded;
    return head +
           QStringLiteral(", %1 port: %2").arg(QLatin1String(PortClassName(*cls)), Exact(t.PortDelay)) +
           rounded;
}

}  // namespace

// One-way total in whole units; DoubleDelay makes the round trip of it. Terms left unfilled give
// 0.
std::int64_t TDomainWorstPair::Sum() const
{
    std::int64_t sum = 0;
    for (const TDelayTerm& t : Terms)
        sum += t.Rounded;
    return sum;
}

std::vector<TDelayTerm> PathTerms(const TDrawingDesktop& desktop, const TFlowchart* source,
                                  const TFlowchart* target, const TDelayCatalogue& catalogue)
{
    TNetSignal path;
    std::vector<TDelayTerm> terms;
    // No path gives an empty list, not an error.
    if (!FindPath(desktop, source, target, path))
        return terms;
    // The same walk as PathDelay, keeping each term instead of only the sum.
    for (std::size_t i = 0; i < path.size(); ++i) {
        // For a path computer, cable, hub, cable, computer, the terms are cable, hub entry, hub
        // exit, cable. A hub that ends the path has no cable after it and so adds only its entry.
        const TDrawingItem& item = path[i];
        if (item.Link) {
            const TFlowchart* from = i > 0 ? path[i - 1].Figure : nullptr;
            const TFlowchart* to = i + 1 < path.size() ? path[i + 1].Figure : nullptr;
            terms.push_back(CableTerm(*item.Link, from, to, catalogue));
        } else if (item.Figure && NodeKindOf(item.Figure) == TNodeKind::Hub) {
            if (i > 0 && path[i - 1].Link)
                terms.push_back(
                    PortTerm(*item.Figure, *path[i - 1].Link, TDelayTerm::TKind::HubEntry, catalogue));
            if (i + 1 < path.size() && path[i + 1].Link)
                terms.push_back(
                    PortTerm(*item.Figure, *path[i + 1].Link, TDelayTerm::TKind::HubExit, catalogue));
        }
    }
    return terms;
}

std::vector<TDomainWorstPair> WorstPairs(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue,
                                         bool withTerms)
{
    const TNetGraph graph(desktop);
    // One entry for each domain, including those without a pair, so an entry's index equals its
    // domain number.
    std::vector<TDomainWorstPair> result(std::size_t(graph.DomainCount()));
    TNetGraph::TSourceWalk walk;
    for (int d = 0; d < graph.DomainCount(); ++d) {
        TDomainWorstPair& worst = result[std::size_t(d)];
        worst.Domain = d;
        const TWorstPair w = WorstPairOf(graph, catalogue, d, walk);
        // The entry keeps its null Source and Delay of -1; WorstPairLines recognises the null
        // Source and prints "no pair".
        if (!w.HasPair())
            continue;
        worst.Delay = w.Delay;
        const int bestSource = w.Source;
        const int bestTarget = w.Target;
        worst.Source = graph.Figure(bestSource);
        worst.Target = graph.Figure(bestTarget);
        if (withTerms)
            worst.Terms = PathTerms(desktop, worst.Source, worst.Target, catalogue);
    }
    return result;
}

// Ask for terms here only if WorstPairs was asked for them too; otherwise Terms is empty and the
// total line starts from 2 x 0.
QStringList WorstPairLines(const TDomainWorstPair& pair, bool withTerms)
{
    const QString head = QStringLiteral("Domain ") + QString::number(pair.Domain) + QStringLiteral(": ");
    if (!pair.Source)
        return {head + QStringLiteral("no pair")};
    QString first = head + Caption(pair.Source) + QStringLiteral(" - ") + Caption(pair.Target) +
                    QStringLiteral(", ") + QString::number(pair.Delay) + QStringLiteral(" bt");
    // A delay exactly at the limit is not marked.
    if (pair.Delay > kRoundTripLimit)
        first += QStringLiteral(", over the limit of %1 bt").arg(kRoundTripLimit);
    QStringList lines{first};
    if (withTerms) {
        for (const TDelayTerm& t : pair.Terms)
            lines << TermLine(t);
        // Added up afresh from the listed terms, not copied from pair.Delay, so the lines above
        // can be checked against it: rounded terms 10, 90, 90 and 10 print as 2 x 200.
        lines << QStringLiteral("  total 2 x %1 = %2 bt").arg(pair.Sum()).arg(DoubleDelay(pair.Sum()));
    }
    return lines;
}

}  // namespace qvx::cli
