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
enum class TNodeKind : std::uint8_t;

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

    // The steps of AdmitLink.
    struct TProposedCable {
        TCableKind Kind;
        int Mark;
    };
    // The link's own cable, or for a fresh link the one already used at its ends.
    TProposedCable ProposedCable(const TFlowline& link, bool fresh);
    // The ports at both ends for the proposed cable, else for the link's own.
    TPortCheck PortsFor(const TFlowline& link, TCableKind proposed, bool fresh);
    static TLinkError PortError(const TPortCheck& ports);
    struct TLinkEnds {
        TFlowchart* GateA;
        TFlowchart* GateB;
        const TFlowline* OtherA;  // another link of the figure at each end
        const TFlowline* OtherB;
        TNodeKind KindA;
        TNodeKind KindB;
    };
    static std::optional<TLinkError> HubToLinkedComputerError(const TLinkEnds& ends);
    std::optional<TLinkError> ComputerLinksError(const TFlowline& link, const TLinkEnds& ends);
    // A kept link takes its cable kind and a mark the catalogue knows.
    void TakeCable(TFlowline& link, TCableKind kind, int mark, TFlowchart* gateA, TFlowchart* gateB);

    TDrawingDesktop& desktop_;
    TdmComponents& dm_;
};

}  // namespace qvx
