#pragma once
// Admission of links and port accounting: whether a pulled link or a cable
// change may stay and with which cable, from the free ports of hubs and
// switches by port class and the wiring rules of computers; and the hint of
// a hub or switch with its model and free ports.
//
// The catalogue tables are shared: the hub, switch and cable tables are
// positioned as the rules say, and a positioning that finds nothing leaves
// the table on the record it was on, whose counts and model are then used.

#include <QString>
#include <cstdint>
#include <functional>

namespace qvx {

class TDrawingDesktop;
class TFlowchart;
class TFlowline;
class TdmComponents;

enum class TPortClass { UTP = 0, BNC = 1, TX = 2 };

struct TPortCheck {
    bool LackA = false;
    bool LackB = false;
    int Kind2 = -1;
    bool operator==(const TPortCheck&) const = default;
};

class TLinkAdmission {
public:
    TLinkAdmission(TDrawingDesktop& desktop, TdmComponents& dm);

    // Whether a hub or switch has a free port of a class, leaving out one link.
    bool PortFree(TFlowchart& device, const TFlowline* link, TPortClass cls);
    TPortCheck CheckLinkPorts(const TFlowline& link, int kind);
    // The ErrorNo of the link: 0 kept, 8 / 9 kept with another cable kind,
    // anything else refused with nothing changed. Fresh: a link just pulled.
    int AdmitLink(TFlowline& link, TFlowchart* gateA, TFlowchart* gateB, bool fresh);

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
        int Count[3] = {0, 0, 0};
    };
    // Positions the device's table at its model and reads the current record.
    TDeviceRecord DeviceRecord(TFlowchart& device);

    TDrawingDesktop& desktop_;
    TdmComponents& dm_;
};

}  // namespace qvx
