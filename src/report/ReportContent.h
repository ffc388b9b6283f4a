#pragma once
// The final report as data: the header values and the four line lists, built
// from the state at the moment of the request (nothing of it is kept). The
// layout prints it; tests read it.

#include "drawing/LinkVocabulary.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <unordered_map>

namespace qvx {

class TCableList;
class TDrawingDesktop;
class TLogicalModel;
class TdmComponents;

// The model and the total port counts of a hub or switch model.
struct TDeviceModel {
    QString Model;
    int Utp = 0;
    int Bnc = 0;
    int Opt = 0;
};

// Hub models by HID and switch models by SWID, read once per report; reading
// leaves the tables on the records they stood on.
class TEquipmentCatalogue {
public:
    TEquipmentCatalogue() = default;
    explicit TEquipmentCatalogue(TdmComponents& dm);
    const TDeviceModel* Hub(std::int32_t hid) const;
    const TDeviceModel* Switch(std::int32_t swid) const;
    void AddHub(std::int32_t hid, TDeviceModel model) { hubs_.try_emplace(hid, std::move(model)); }
    void AddSwitch(std::int32_t swid, TDeviceModel model) { switches_.try_emplace(swid, std::move(model)); }

private:
    std::unordered_map<std::int32_t, TDeviceModel> hubs_;
    std::unordered_map<std::int32_t, TDeviceModel> switches_;
};

struct TReportData {
    QString Title;  // the application title + ": итоговый отчет"
    QDateTime Printed;
    QString StudFamily;
    QString StudGroup;
    QString VariantNumber;
    std::array<QString, 5> VariantPrm;  // M, N, S, L, k as the task grid shows them
    QStringList DomainInfo;
    QStringList TwoRotationInfo;
    QStringList EquipmentInfo;
    QStringList CableInfo;
};

// Captions of the five variant rows and the four headings, in print order.
const std::array<QString, 5>& VariantCaptions();
const std::array<QString, 4>& SectionHeadings();

// One line per domain of the logical tree, then the two network lines from
// the last domain (none without domains).
QStringList DomainInfoLines(const TLogicalModel& model);
// The switch lines, the hub lines and the computer count, in component order.
QStringList EquipmentInfoLines(const TDrawingDesktop& desktop, const TEquipmentCatalogue& catalogue);
// One line per row of the used-cable list.
QStringList CableInfoLines(const TCableList& cables);
// "Витая пара" for the twisted pairs, ..., "Многомодовое оптоволокно" for
// multi-mode fibre and any kind the list does not know.
QString CableKindText(TCableKind kind);

// What the report is built from.
struct TReportSources {
    QString StudFamily;
    QString StudGroup;
    const TLogicalModel* Logical = nullptr;  // none: no variant values, no domain lines
    QStringList CalcLines;
    const TDrawingDesktop* Desktop = nullptr;
    const TEquipmentCatalogue* Equipment = nullptr;
    const TCableList* Cables = nullptr;
    QDateTime Now;
};
TReportData BuildReport(const TReportSources& sources);

}  // namespace qvx
