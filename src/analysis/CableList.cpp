/*
 * Builds the used-cable rows from the live links of a drawing and the delay catalogue, and picks
 * the swatch colour of a cable kind. A refresh starts empty or extends the rows it holds, with a
 * set of kind and mark pairs keeping each pair to one row. A kept row is not read from the
 * catalogue again, so its name and delay stay as they were when it was added.
 */
#include "analysis/CableList.h"

#include "analysis/DelayCatalogue.h"
#include "drawing/CableColors.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/Flowline.h"
#include "platform/NumberFormat.h"

#include <QStringList>
#include <unordered_set>

namespace qvx {

const QStringList& TCableList::Header()
{
    static const QStringList header{QStringLiteral("Тип"), QStringLiteral("Марка"),
                                    QStringLiteral("Задержка(бит/м)")};
    return header;
}

QStringList TCableList::Lines() const
{
    QStringList lines;
    for (const TCableRow& r : rows_)
        lines << r.Letter + u'|' + r.MarkName + u'|' + r.Delay;
    return lines;
}

void TCableList::RefreshCableList(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue,
                                  bool keepRows, const TFlowline* except)
{
    if (!keepRows)
        rows_.clear();
    std::unordered_set<int> carried;
    // The mark fills the low eight bits and the kind sits above them, so kind 2 with mark 3 gives
    // 515 and different pairs never share a key.
    for (const TCableRow& r : rows_)
        carried.insert(int(r.Kind) << 8 | r.Mark);
    for (const TDrawingItem& item : desktop.Components()) {
        const TFlowline* link = item.Link;
        if (!link || !link->Live || link == except)
            continue;
        if (!carried.insert(int(link->CableKind()) << 8 | link->CableMark()).second)
            continue;
        TCableRow row;
        row.Kind = link->CableKind();
        row.Mark = link->CableMark();
        // Letters past "Z" go on through the character codes, as the rows count.
        row.Letter = QString(QChar(char16_t(64 + rows_.size() + 1)));
        const TCableMarkInfo* info = catalogue.Mark(row.Kind, row.Mark);
        // A mark the catalogue no longer holds shows no name and no delay.
        row.MarkName = info ? info->Name : QString();
        row.Delay = info ? QString::number(RoundHalfEven(info->DelayM)) : QString();
        // Added last because the letter counts the rows before this one: an empty list gives 64 +
        // 0 + 1 = 65, "A".
        rows_.push_back(std::move(row));
    }
    if (OnChanged)
        OnChanged();
}

TColor CableSwatchColor(int kind)
{
    // Both bounds are applied before the cast, so CableKindColor receives only 0 to 5: -1 becomes
    // 0 and 9 becomes 5.
    if (kind < 0)
        kind = 0;
    if (kind > 4)
        kind = 5;
    return CableKindColor(TCableKind(kind));
}

}  // namespace qvx
