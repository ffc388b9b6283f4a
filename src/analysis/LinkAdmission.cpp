#include "analysis/LinkAdmission.h"

#include "analysis/DelayCatalogue.h"
#include "analysis/NetGraph.h"
#include "catalogue/BookmarkKeeper.h"
#include "catalogue/DmComponents.h"
#include "drawing/CableColors.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"

namespace qvx {

namespace {

const char* const kCountFields[kPortClassCount] = {"UTPCOUNT", "BNCCOUNT", "OPTCOUNT"};

bool IsCoax(const TFlowline* link)
{
    return link && IsCoaxial(link->CableKind());
}

}  // namespace

TLinkAdmission::TLinkAdmission(TDrawingDesktop& desktop, TdmComponents& dm) : desktop_(desktop), dm_(dm) {}

TLinkAdmission::TDeviceRecord TLinkAdmission::DeviceRecord(TFlowchart& device)
{
    TDeviceRecord r;
    const TNodeKind kind = NodeKindOf(&device);
    if (!IsHubOrSwitch(kind))
        return r;
    TFoxDSet& table = kind == TNodeKind::Hub ? dm_.tblHub : dm_.tblSwitch;
    if (!table.Active())
        return r;
    r.Found = LocateOrStay(table, kind == TNodeKind::Hub ? QStringLiteral("HID") : QStringLiteral("SWID"),
                           device.DeviceID());
    if (table.IsEmpty())
        return r;
    r.Model = table.FieldByName(QStringLiteral("MODEL")).AsString();
    for (int c = 0; c < kPortClassCount; ++c)
        r.Count[c] = table.FieldByName(QString::fromLatin1(kCountFields[c])).AsInteger();
    return r;
}

bool TLinkAdmission::PortFree(TFlowchart& device, const TFlowline* link, TPortClass cls)
{
    const TDeviceRecord r = DeviceRecord(device);
    return r.Count[int(cls)] - desktop_.OtherLinkCountOfKinds(&device, link, KindsOf(cls)) > 0;
}

TPortCheck TLinkAdmission::CheckLinkPorts(const TFlowline& link, TCableKind kind)
{
    if (!link.GateA || !link.GateB)
        return {false, false, std::nullopt};
    bool free[2][kPortClassCount];
    TFlowchart* gates[2] = {link.GateA, link.GateB};
    for (int g = 0; g < 2; ++g) {
        const bool limited = IsHubOrSwitch(NodeKindOf(gates[g]));
        for (TPortClass c : kPortClasses)
            free[g][int(c)] = !limited || PortFree(*gates[g], &link, c);
    }
    const std::optional<TPortClass> cls = PortClassOf(kind);
    if (!cls)
        return {false, false, kind};
    TPortCheck r{!free[0][int(*cls)], !free[1][int(*cls)], kind};
    if (r.LackA || r.LackB) {
        r.Kind2.reset();
        for (TPortClass c : kPortClasses)
            if (free[0][int(c)] && free[1][int(c)]) {
                r.Kind2 = FirstKindOf(c);  // twisted pair, thin coaxial or single-mode fibre
                break;
            }
    }
    return r;
}

TLinkError TLinkAdmission::AdmitLink(TFlowline& link, TFlowchart* gateA, TFlowchart* gateB, bool fresh)
{
    if (desktop_.FindTwinLink(&link))
        return TLinkError::TwinLink;

    TCableKind kind = link.CableKind();
    int mark = link.CableMark();
    {
        const TFlowline* otherA = link.GateA ? desktop_.FindLinkOf(link.GateA, &link) : nullptr;
        const TFlowline* otherB = link.GateB ? desktop_.FindLinkOf(link.GateB, &link) : nullptr;
        // A new link takes the cable already used at its ends, end A first.
        if (fresh && otherB) {
            kind = otherB->CableKind();
            mark = otherB->CableMark();
        }
        if (fresh && otherA) {
            kind = otherA->CableKind();
            mark = otherA->CableMark();
        }
    }

    TPortCheck ports = CheckLinkPorts(link, kind);
    if (ports.LackA || ports.LackB) {
        const TPortCheck own = CheckLinkPorts(link, link.CableKind());
        if (!own.LackA && !own.LackB) {
            ports.Kind2 = own.Kind2;
            if (fresh)
                ports.LackA = ports.LackB = false;
        } else {
            ports.LackA = own.LackA;
            ports.LackB = own.LackB;
        }
    }

    const TFlowline* otherA = gateA ? desktop_.FindLinkOf(gateA, &link) : nullptr;
    const TFlowline* otherB = gateB ? desktop_.FindLinkOf(gateB, &link) : nullptr;
    TLinkError errorNo = TLinkError::None;
    if (ports.LackA)
        errorNo = ports.Kind2 ? TLinkError::CableReplacedA : TLinkError::NoFreePortA;
    else if (ports.LackB)
        errorNo = ports.Kind2 ? TLinkError::CableReplacedB : TLinkError::NoFreePortB;
    const auto kept = [&errorNo] { return KeepsLink(errorNo); };

    const TNodeKind ka = NodeKindOf(gateA);
    const TNodeKind kb = NodeKindOf(gateB);
    if (kept() && !(ports.Kind2 && IsCoaxial(*ports.Kind2))) {
        if (IsHubOrSwitch(ka) && kb == TNodeKind::Computer && otherB)
            errorNo = IsCoax(otherB) ? TLinkError::NoFreePortA : TLinkError::NotCoaxialB;
        else if (IsHubOrSwitch(kb) && ka == TNodeKind::Computer && otherA)
            errorNo = IsCoax(otherA) ? TLinkError::NoFreePortB : TLinkError::NotCoaxialA;
    }
    if (kept()) {
        const int cA = ka == TNodeKind::Computer ? desktop_.LinkCount(gateA, &link) : 0;
        const int cB = kb == TNodeKind::Computer ? desktop_.LinkCount(gateB, &link) : 0;
        if (cA > 1 || cB > 1)
            errorNo = cA > 1 ? TLinkError::ComputerFullA : TLinkError::ComputerFullB;
        else if (cA == 1 && otherA && !IsCoax(otherA))
            errorNo = TLinkError::NotCoaxialA;
        else if (cB == 1 && otherB && !IsCoax(otherB))
            errorNo = TLinkError::NotCoaxialB;
    }
    if (!kept())
        return errorNo;

    // Only a link that lacks a gate comes here without an answer; it takes
    // kind 255, which names no cable.
    const TCableKind kind2 = ports.Kind2.value_or(TCableKind(0xFF));
    link.SetCableKind(kind2);
    TFoxDSet& types = dm_.tblCableT;
    TFoxDSet& marks = dm_.tblCableM;
    if (types.Active())
        LocateOrStay(types, QStringLiteral("CID"), int(kind2));
    if (marks.Active() && !marks.Locate(QStringLiteral("MID"), mark)) {
        marks.First();
        if (!marks.IsEmpty())
            mark = marks.FieldByName(QStringLiteral("MID")).AsInteger();
    }
    link.SetCableMark(std::uint8_t(mark));

    UpdateDeviceHint(gateA, nullptr);
    UpdateDeviceHint(gateB, nullptr);
    link.SetLColor(CableKindColor(kind2));
    if (OnCableListExtend)
        OnCableListExtend();
    return errorNo;
}

QString TLinkAdmission::DeviceHintText(TFlowchart& figure, const TFlowline* except)
{
    const TDeviceRecord r = DeviceRecord(figure);
    const QString lfcr = QStringLiteral("\n\r");
    QString free[kPortClassCount];
    for (TPortClass c : kPortClasses)
        free[int(c)] =
            QString::number(r.Count[int(c)] - desktop_.OtherLinkCountOfKinds(&figure, except, KindsOf(c)));
    return QStringLiteral("Модель: ") + r.Model + lfcr + QStringLiteral("Свободно UTP:") + free[0] + lfcr +
           QStringLiteral("Свободно BNC:") + free[1] + lfcr + QStringLiteral("Свободно TX:") + free[2];
}

void TLinkAdmission::UpdateDeviceHint(TFlowchart* figure, const TFlowline* except)
{
    if (!figure || !IsHubOrSwitch(NodeKindOf(figure)))
        return;
    figure->SetHint(DeviceHintText(*figure, except));
}

}  // namespace qvx
