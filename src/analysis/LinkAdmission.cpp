/*
 * Decides whether a link between two figures may stay and with which cable, by weighing the ports
 * that the catalogue gives a hub or switch against the cables already attached to it. AdmitLink
 * leads: it picks a cable to try, checks the ports at both ends, applies the rules for computers,
 * and writes to the link only after no rule has refused it. Each port question goes back to
 * DeviceRecord, which moves the cursor of a shared catalogue table, so even a refused link can
 * leave those tables on another record.
 */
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

// Indexed by int(TPortClass), so the order must match the class order; DeviceHintText relies on
// the same order for its labels.
const char* const kCountFields[kPortClassCount] = {"UTPCOUNT", "BNCCOUNT", "OPTCOUNT"};

bool IsCoax(const TFlowline* link)
{
    return link && IsCoaxial(link->CableKind());
}

}  // namespace

TLinkAdmission::TLinkAdmission(TDrawingDesktop& desktop, TdmComponents& dm) : desktop_(desktop), dm_(dm) {}

// A figure other than a hub or switch, a closed table or an empty one gives the default record
// with zero counts. For a hub or switch this means that PortFree finds no free port.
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

// Subtracts the other links of the class from the model's port count. With 8 ports and 7 other
// links 1 remains and the port is free; with 8 other links the result is 0 and it is not. The link
// under test is left out, so a link already drawn does not compete with itself for its own port.
bool TLinkAdmission::PortFree(TFlowchart& device, const TFlowline* link, TPortClass cls)
{
    const TDeviceRecord r = DeviceRecord(device);
    return r.Count[int(cls)] - desktop_.OtherLinkCountOfKinds(&device, link, KindsOf(cls)) > 0;
}

TPortCheck TLinkAdmission::CheckLinkPorts(const TFlowline& link, TCableKind kind)
{
    // Without both gates no port can be judged: nothing is reported lacking and no kind is
    // offered.
    if (!link.GateA || !link.GateB)
        return {false, false, std::nullopt};
    bool free[2][kPortClassCount];
    TFlowchart* gates[2] = {link.GateA, link.GateB};
    for (int g = 0; g < 2; ++g) {
        // Figures other than hubs and switches have no port limit here, so each class counts as
        // free at their end.
        const bool limited = IsHubOrSwitch(NodeKindOf(gates[g]));
        for (TPortClass c : kPortClasses)
            free[g][int(c)] = !limited || PortFree(*gates[g], &link, c);
    }
    // A kind that belongs to no port class needs no port and is passed back unchanged.
    const std::optional<TPortClass> cls = PortClassOf(kind);
    if (!cls)
        return {false, false, kind};
    TPortCheck r{!free[0][int(*cls)], !free[1][int(*cls)], kind};
    if (r.LackA || r.LackB) {
        r.Kind2.reset();
        // The search follows the order of kPortClasses and needs the class free at both ends. If
        // twisted pair is asked for, a hub has only a BNC port left and the other end is a
        // computer, Kind2 becomes thin coaxial. If no class fits, Kind2 stays empty.
        for (TPortClass c : kPortClasses)
            if (free[0][int(c)] && free[1][int(c)]) {
                r.Kind2 = FirstKindOf(c);  // twisted pair, thin coaxial or single-mode fibre
                break;
            }
    }
    return r;
}

TLinkAdmission::TProposedCable TLinkAdmission::ProposedCable(const TFlowline& link, bool fresh)
{
    TProposedCable cable{link.CableKind(), link.CableMark()};
    if (!fresh)
        return cable;
    const TFlowline* otherA = link.GateA ? desktop_.FindLinkOf(link.GateA, &link) : nullptr;
    const TFlowline* otherB = link.GateB ? desktop_.FindLinkOf(link.GateB, &link) : nullptr;
    // A new link takes the cable already used at its ends, end A first.
    for (const TFlowline* other : {otherB, otherA}) {
        // End A is visited last, so its cable overwrites the one from end B. B's cable survives
        // only when A has no other link, and the link's own cable only when neither end has one.
        if (other) {
            cable.Kind = other->CableKind();
            cable.Mark = other->CableMark();
        }
    }
    return cable;
}

// Checks the proposed cable first and falls back to the link's own kind. If the own kind fits a
// fresh link, the lacks are cleared and the link goes on with that kind without an error. If it
// does not fit either, the lacks are those of the own kind, while Kind2 keeps the substitute found
// by the first check.
TPortCheck TLinkAdmission::PortsFor(const TFlowline& link, TCableKind proposed, bool fresh)
{
    TPortCheck ports = CheckLinkPorts(link, proposed);
    if (!ports.LackA && !ports.LackB)
        return ports;
    // Ports lacking for the proposed cable: the link's own kind decides.
    const TPortCheck own = CheckLinkPorts(link, link.CableKind());
    if (!own.LackA && !own.LackB) {
        ports.Kind2 = own.Kind2;
        if (fresh)
            ports.LackA = ports.LackB = false;
    } else {
        ports.LackA = own.LackA;
        ports.LackB = own.LackB;
    }
    return ports;
}

// When both ends lack a port, end A is the one reported. Kind2 decides between a replaced cable
// and no free port.
TLinkError TLinkAdmission::PortError(const TPortCheck& ports)
{
    if (ports.LackA)
        return ports.Kind2 ? TLinkError::CableReplacedA : TLinkError::NoFreePortA;
    if (ports.LackB)
        return ports.Kind2 ? TLinkError::CableReplacedB : TLinkError::NoFreePortB;
    return TLinkError::None;
}

// AdmitLink asks this only when the ports did not settle on a coaxial cable. If the computer's
// present link is coaxial, the error names the hub or switch end as having no port; otherwise it
// names the computer's end as not coaxial. An empty answer leaves the port result in force.
std::optional<TLinkError> TLinkAdmission::HubToLinkedComputerError(const TLinkEnds& ends)
{
    // A hub or switch meets a computer that already has a link.
    if (IsHubOrSwitch(ends.KindA) && ends.KindB == TNodeKind::Computer && ends.OtherB)
        return IsCoax(ends.OtherB) ? TLinkError::NoFreePortA : TLinkError::NotCoaxialB;
    if (IsHubOrSwitch(ends.KindB) && ends.KindA == TNodeKind::Computer && ends.OtherA)
        return IsCoax(ends.OtherA) ? TLinkError::NoFreePortB : TLinkError::NotCoaxialA;
    return std::nullopt;
}

std::optional<TLinkError> TLinkAdmission::ComputerLinksError(const TFlowline& link, const TLinkEnds& ends)
{
    // A computer takes one link, or a second on a coaxial segment.
    const int cA = ends.KindA == TNodeKind::Computer ? desktop_.LinkCount(ends.GateA, &link) : 0;
    // The link under test is not counted, and an end that is not a computer counts as 0 and so
    // passes the tests below. For a computer, 0 other links pass, 1 passes only if it is coaxial,
    // and 2 are refused.
    const int cB = ends.KindB == TNodeKind::Computer ? desktop_.LinkCount(ends.GateB, &link) : 0;
    if (cA > 1 || cB > 1)
        return cA > 1 ? TLinkError::ComputerFullA : TLinkError::ComputerFullB;
    if (cA == 1 && ends.OtherA && !IsCoax(ends.OtherA))
        return TLinkError::NotCoaxialA;
    if (cB == 1 && ends.OtherB && !IsCoax(ends.OtherB))
        return TLinkError::NotCoaxialB;
    return std::nullopt;
}

void TLinkAdmission::TakeCable(TFlowline& link, TCableKind kind, int mark, TFlowchart* gateA,
                               TFlowchart* gateB)
{
    link.SetCableKind(kind);
    TFoxDSet& types = dm_.tblCableT;
    TFoxDSet& marks = dm_.tblCableM;
    if (types.Active())
        LocateOrStay(types, QStringLiteral("CID"), int(kind));
    // A mark the catalogue does not know gives way to its first one.
    if (marks.Active() && !marks.Locate(QStringLiteral("MID"), mark)) {
        // An empty mark table has no first record to read, so the given mark is then kept.
        marks.First();
        if (!marks.IsEmpty())
            mark = marks.FieldByName(QStringLiteral("MID")).AsInteger();
    }
    link.SetCableMark(std::uint8_t(mark));

    // The hints come after SetCableKind so that they count the new kind, and with no link left
    // out, because this one now occupies a port.
    UpdateDeviceHint(gateA, nullptr);
    UpdateDeviceHint(gateB, nullptr);
    link.SetLColor(CableKindColor(kind));
    if (OnCableListExtend)
        OnCableListExtend();
}

// The port check reads the gates stored in the link, while the end rules and hints use the two
// gates passed in. Every refusal returns before TakeCable, the one step here that changes the
// link.
TLinkError TLinkAdmission::AdmitLink(TFlowline& link, TFlowchart* gateA, TFlowchart* gateB, bool fresh)
{
    if (desktop_.FindTwinLink(&link))
        return TLinkError::TwinLink;
    const TProposedCable cable = ProposedCable(link, fresh);
    const TPortCheck ports = PortsFor(link, cable.Kind, fresh);
    const TLinkEnds ends{gateA,
                         gateB,
                         gateA ? desktop_.FindLinkOf(gateA, &link) : nullptr,
                         gateB ? desktop_.FindLinkOf(gateB, &link) : nullptr,
                         NodeKindOf(gateA),
                         NodeKindOf(gateB)};
    TLinkError error = PortError(ports);
    // A coaxial cable may join a linked computer; any other meets the end rules.
    if (KeepsLink(error) && !(ports.Kind2 && IsCoaxial(*ports.Kind2)))
        error = HubToLinkedComputerError(ends).value_or(error);
    // This rule also runs for coaxial cables, which skipped the rule above. When it finds nothing,
    // value_or keeps the earlier answer, such as a replaced cable.
    if (KeepsLink(error))
        error = ComputerLinksError(link, ends).value_or(error);
    if (!KeepsLink(error))
        return error;
    // Only a link that lacks a gate comes here without an answer; it takes
    // kind 255, which names no cable.
    TakeCable(link, ports.Kind2.value_or(TCableKind(0xFF)), cable.Mark, gateA, gateB);
    return error;
}

QString TLinkAdmission::DeviceHintText(TFlowchart& figure, const TFlowline* except)
{
    const TDeviceRecord r = DeviceRecord(figure);
    const QString lfcr = QStringLiteral("\n\r");
    QString free[kPortClassCount];
    // The difference is shown as it is, so a model with fewer ports than attached links gives a
    // negative number.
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
