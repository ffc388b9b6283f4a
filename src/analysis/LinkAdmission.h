#pragma once
// Admission of links and port accounting: whether a pulled link or a cable
// change may stay and with which cable, from the free ports of hubs and
// switches by port class and the wiring rules of computers; and the hint of
// a hub or switch with its model and free ports.
//
// The catalogue tables are shared: the hub, switch and cable tables are
// positioned as the rules say, and a positioning that finds nothing leaves
// the table on the record it was on, whose counts and model are then used.

#include "drawing/LinkVocabulary.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace qvx {

class TDrawingDesktop;
class TFlowchart;
class TFlowline;
class TdmComponents;

struct TPortCheck {
    bool LackA = false;
    bool LackB = false;
    std::optional<TCableKind> Kind2;  // none: no kind has a free port at both ends
    bool operator==(const TPortCheck&) const = default;
};

class TLinkAdmission {
public:
    TLinkAdmission(TDrawingDesktop& desktop, TdmComponents& dm);

    // Whether a hub or switch has a free port of a class, leaving out one link.
    bool PortFree(TFlowchart& device, const TFlowline* link, TPortClass cls);
    TPortCheck CheckLinkPorts(const TFlowline& link, TCableKind kind);
    // The ErrorNo of the link: kept (KeepsLink), perhaps with another cable
    // kind, or refused with nothing changed. Fresh: a link just pulled.
    TLinkError AdmitLink(TFlowline& link, TFlowchart* gateA, TFlowchart* gateB, bool fresh);

    // The hint of a hub or switch, leaving out one link; other figures keep theirs.
    void UpdateDeviceHint(TFlowchart* figure, const TFlowline* except);
    // The text of that hint: "Модель: M" LF CR "Свободно UTP:n" LF CR "Свободно BNC:n" LF CR "Свободно TX:n".
    QString DeviceHintText(TFlowchart& figure, const TFlowline* except);

    // Called by AdmitLink after a link was kept: the used-cable list grows.
    std::function<void()> OnCableListExtend;

private:
    struct TDeviceRecord {
        bool Found = false;
        QString Model;
        int Count[kPortClassCount] = {0, 0, 0};  // by port class
    };
    // Positions the device's table at its model and reads the current record.
    TDeviceRecord DeviceRecord(TFlowchart& device);

    TDrawingDesktop& desktop_;
    TdmComponents& dm_;
};

}  // namespace qvx
