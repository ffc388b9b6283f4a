/*
 * Turns the program's state into the strings the report prints. BuildReport is the entry: it
 * copies the names and calculator lines and runs a line builder for each source it is given, so a
 * null source leaves its part empty. Device models come from TEquipmentCatalogue, which copies two
 * tables into maps when built from the catalogue; later lookups touch no dataset. Captions and
 * headings are matched to their values by index, so their order is part of the contract with the
 * layout.
 */
#include "report/ReportContent.h"

#include "analysis/CableList.h"
#include "analysis/NetGraph.h"
#include "catalogue/BookmarkKeeper.h"
#include "catalogue/DmComponents.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "logical/LogicalModel.h"
#include "platform/NumberFormat.h"

#include <QCoreApplication>

namespace qvx {

namespace {

// Copies one table into a map by its key column. A closed or empty table adds nothing, and its
// devices are then reported as missing.
void ReadModels(TDataSet& table, const char* key, std::unordered_map<std::int32_t, TDeviceModel>& into)
{
    if (!table.Active() || table.IsEmpty())
        return;
    TBookmarkKeeper keep(table);
    // The fields are looked up once; during the scan each gives the value of the record the table
    // stands on.
    TField& id = table.FieldByName(QLatin1String(key));
    TField& model = table.FieldByName(QStringLiteral("MODEL"));
    TField& utp = table.FieldByName(QStringLiteral("UTPCOUNT"));
    TField& bnc = table.FieldByName(QStringLiteral("BNCCOUNT"));
    TField& opt = table.FieldByName(QStringLiteral("OPTCOUNT"));
    table.ScanRecords(std::nullopt, [&](const TBookmark&) {
        // A locate finds the first record of a key: later duplicates do not count.
        into.try_emplace(id.AsInteger(),
                         TDeviceModel{model.AsString(), utp.AsInteger(), bnc.AsInteger(), opt.AsInteger()});
        return true;
    });
}

// Bits to whole megabits per second: 1544000 gives 2.
std::int64_t MegaBits(std::int64_t bitRate)
{
    return RoundHalfEven(static_cast<long double>(bitRate) / 1000000.0L);
}

// A model that the catalogue no longer holds (it was deleted after the
// device was drawn): said so, and no port counts are made up for it.
QString DeviceLine(const QString& kind, const TFlowchart& f, const TDeviceModel* m)
{
    const QString head = kind + QStringLiteral(" [") + f.Caption() + QStringLiteral("]: марка: ");
    if (!m)
        return head + QStringLiteral("нет в базе компонентов;  UTP портов: -;  BNC портов: -;  TX портов: -");
    return head + m->Model + QStringLiteral(";  UTP портов: ") + QString::number(m->Utp) +
           QStringLiteral(";  BNC портов: ") + QString::number(m->Bnc) + QStringLiteral(";  TX портов: ") +
           QString::number(m->Opt);
}

}  // namespace

TEquipmentCatalogue::TEquipmentCatalogue(TdmComponents& dm)
{
    ReadModels(dm.tblHub, "HID", hubs_);
    ReadModels(dm.tblSwitch, "SWID", switches_);
}

// Null for an unknown key. The pointer leads into the map, so it must not outlive the catalogue;
// models added later do not move it.
const TDeviceModel* TEquipmentCatalogue::Hub(std::int32_t hid) const
{
    auto it = hubs_.find(hid);
    return it == hubs_.end() ? nullptr : &it->second;
}

const TDeviceModel* TEquipmentCatalogue::Switch(std::int32_t swid) const
{
    auto it = switches_.find(swid);
    return it == switches_.end() ? nullptr : &it->second;
}

// Entry i labels VariantPrm[i]. The array is built on the first call and lives until the program
// ends, so callers may keep the reference.
const std::array<QString, 5>& VariantCaptions()
{
    static const std::array<QString, 5> captions = {
        QStringLiteral("Количество сегментов ( M ) :"), QStringLiteral("Количество узлов ( N ) :"),
        QStringLiteral("Длина сегмента ( S ), м. :"), QStringLiteral("Расстояние между узлами ( L ), м. :"),
        QStringLiteral("Траффик узла ( k ) :")};
    return captions;
}

// The order must match the array of lists in Paginate: domains, double rotation, equipment,
// cables. Swapping two headings here would put them over the wrong lines.
const std::array<QString, 4>& SectionHeadings()
{
    static const std::array<QString, 4> headings = {
        QStringLiteral("Логическое проектирование:"), QStringLiteral("Расчет двойного оборота:"),
        QStringLiteral("Перечень оборудования:"), QStringLiteral("Перечень кабелей:")};
    return headings;
}

QStringList DomainInfoLines(const TLogicalModel& model)
{
    QStringList lines;
    const TtvSegment* last = nullptr;
    for (const TNetNode* node : model.Domains()) {
        const TtvSegment* s = node->Segment();
        // A node without a segment gets no line and does not count as the last domain.
        if (!s)
            continue;
        last = s;
        const std::int64_t speed = s->SegmentSpeed;
        const std::int64_t mbit = MegaBits(speed);
        QString line = node->Text + QStringLiteral(":  узлов: ") + QString::number(node->Count()) +
                       QStringLiteral("; пропускная способность: ");
        // Up to and including 100000000 the speed is shown in megabits, above that in gigabits.
        // Only the text changes: at 1000000000 the line says 1 ГБит/с, while both loads below are
        // still divided by 1000 megabits.
        if (speed <= 100000000)
            line += QString::number(mbit) + QStringLiteral(" МБит/с; ");
        else
            line += QString::number(RoundHalfEven(static_cast<long double>(speed) / 1000000000.0L)) +
                    QStringLiteral(" ГБит/с; ");
        // The letter P of both names is the Latin one.
        line += QStringLiteral("Pн = ") + FormatGrouped2(s->F3A / static_cast<long double>(mbit)) +
                QStringLiteral("; ");
        // The cast applies to the first factor, so the product is formed in floating point and not
        // in the fields' own type.
        line += QStringLiteral("Pдк = ") +
                FormatGrouped2(static_cast<long double>(s->F4A) * s->F4B / static_cast<long double>(mbit));
        lines.append(line);
    }
    // Both network figures are taken from one segment, the last one seen, not summed over the
    // domains. The pointer is still null when no domain had a segment, and both lines are left
    // out.
    if (last) {
        // The last letter of "МБ/c" is the Latin c.
        lines.append(QStringLiteral("Межгрупповой трафик: ") + FormatGrouped2(last->F5A * 0.5L) +
                     QStringLiteral(" МБ/c"));
        lines.append(QStringLiteral("Коэффициент нагрузки ЛВС по межгрупповому обмену: ") +
                     FormatGrouped2(last->F6A / static_cast<long double>(MegaBits(model.NetworkSpeed))));
    }
    return lines;
}

// Two passes over the figures put every switch before the first hub, however they are mixed in the
// drawing. The first pass also counts the computers, but their line comes last and is written even
// for a count of 0.
QStringList EquipmentInfoLines(const TDrawingDesktop& desktop, const TEquipmentCatalogue& catalogue)
{
    QStringList lines;
    int computers = 0;
    for (const TFlowchart* f : desktop.Figures()) {
        const TNodeKind kind = NodeKindOf(f);
        if (kind == TNodeKind::Computer)
            ++computers;  // a group of computers counts as one
        else if (kind == TNodeKind::Switch)
            lines.append(DeviceLine(QStringLiteral("Свич"), *f, catalogue.Switch(f->DeviceID())));
    }
    for (const TFlowchart* f : desktop.Figures())
        if (NodeKindOf(f) == TNodeKind::Hub)
            lines.append(DeviceLine(QStringLiteral("Хаб"), *f, catalogue.Hub(f->DeviceID())));
    lines.append(QStringLiteral("Количество компьютеров: ") + QString::number(computers));
    return lines;
}

QString CableKindText(TCableKind kind)
{
    switch (kind) {
        case TCableKind::TwistedPair:
        case TCableKind::ShieldedTwistedPair:
            return QStringLiteral("Витая пара");
        case TCableKind::ThinCoaxial:
            return QStringLiteral("Тонкий коаксиал");
        case TCableKind::ThickCoaxial:
            return QStringLiteral("Толстый коаксиал");
        case TCableKind::SingleModeFibre:
            return QStringLiteral("Одномодовое оптоволокно");
        // Multi-mode fibre has no case of its own and lands here, so a new kind prints as
        // multi-mode until it gets a case above.
        default:
            return QStringLiteral("Многомодовое оптоволокно");
    }
}

// Mark and delay are joined as they stand in the row; no number is formatted here.
QStringList CableInfoLines(const TCableList& cables)
{
    QStringList lines;
    for (const TCableRow& r : cables.Rows())
        lines.append(CableKindText(r.Kind) + QStringLiteral(", марка ") + r.MarkName +
                     QStringLiteral(", задержка ") + r.Delay);
    return lines;
}

TReportData BuildReport(const TReportSources& sources)
{
    TReportData d;
    d.Title = QCoreApplication::applicationName() + QStringLiteral(": итоговый отчет");
    d.Printed = sources.Now;
    d.StudFamily = sources.StudFamily;
    d.StudGroup = sources.StudGroup;
    if (sources.Logical) {
        // In column 1 of the task grid, index 0 is the variant number and 1 to 5 are the
        // parameters, so VariantPrm[4] comes from Cell(5, 1).
        d.VariantNumber = sources.Logical->sgTask.Cell(0, 1);
        for (int i = 0; i < 5; ++i)
            d.VariantPrm[std::size_t(i)] = sources.Logical->sgTask.Cell(i + 1, 1);
        d.DomainInfo = DomainInfoLines(*sources.Logical);
    }
    d.TwoRotationInfo = sources.CalcLines;
    if (sources.Desktop) {
        // Without equipment data the devices are still listed, each as missing from the catalogue.
        // Both arms of the choice are const objects, so the given catalogue is bound by reference
        // and not copied.
        const TEquipmentCatalogue none;
        d.EquipmentInfo = EquipmentInfoLines(*sources.Desktop, sources.Equipment ? *sources.Equipment : none);
    }
    if (sources.Cables)
        d.CableInfo = CableInfoLines(*sources.Cables);
    return d;
}

}  // namespace qvx
