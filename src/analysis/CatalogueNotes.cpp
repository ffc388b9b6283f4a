/*
 * Makes the notes for links and hubs that the catalogue does not know, and merges them into the
 * hint for a point of the sheet. An empty note means there is nothing to add, and the merging code
 * relies on that to leave the hint unchanged.
 */
#include "analysis/CatalogueNotes.h"

#include "analysis/DelayCatalogue.h"
#include "analysis/DomainMargin.h"
#include "analysis/NetGraph.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"

#include <vector>

namespace qvx {

const QString kNotInCatalogueText = QStringLiteral("нет в базе компонентов");

QString LinkCatalogueNote(const TDelayCatalogue& catalogue, const TFlowline& link)
{
    if (!MarkMissing(catalogue, link))
        return {};
    return QStringLiteral("Кабель (тип %1, марка %2): ").arg(int(link.CableKind())).arg(link.CableMark()) +
           kNotInCatalogueText;
}

QString HubCatalogueNote(const TDelayCatalogue& catalogue, const TFlowchart& figure)
{
    // The kind is tested first, so HubModelMissing is asked about hubs only.
    if (NodeKindOf(&figure) != TNodeKind::Hub || !HubModelMissing(catalogue, figure))
        return {};
    return QStringLiteral("Модель %1: ").arg(figure.DeviceID()) + kNotInCatalogueText;
}

QString HintWithCatalogueNotes(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue,
                               const TControl* control, int x, int y, const QString& hint)
{
    // A null control fails the cast as well, so it leads to the search among the links, like a
    // control that is no figure.
    if (const auto* figure = dynamic_cast<const TFlowchart*>(control)) {
        const QString note = HubCatalogueNote(catalogue, *figure);
        if (note.isEmpty())
            return hint;
        return hint.isEmpty() ? note : hint + QLatin1Char('\n') + note;
    }
    // Links are painted by the desktop beneath the figures: the last one in
    // component order is the one on top.
    const std::vector<TFlowline*> links(desktop.Links().begin(), desktop.Links().end());
    // Walked from the back to meet the topmost link first. The first live link hit ends the search
    // even when its mark is known, so an unknown link beneath it gives no note.
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        const TFlowline* link = *it;
        if (link->Live && link->HitTest(x, y)) {
            const QString note = LinkCatalogueNote(catalogue, *link);
            // Unlike a hub's note, which goes on a new line below the hint, a link's note replaces
            // the hint.
            return note.isEmpty() ? hint : note;
        }
    }
    return hint;
}

}  // namespace qvx
