#pragma once
// What confirming the properties dialog does to a figure or a link, without
// the dialog: the caption, the group size, the traffic, the hub's or
// switch's model (a new model drops every link of the device), and a link's
// name, cable and length, where a cable change must pass the admission of
// links. Made when the dialog opens, so it remembers the values the item had
// then. It asks the user only through the UI services and reaches admission,
// hints and the cable list through the controller's extension points.

#include "drawing/DrawingNotice.h"
#include "drawing/LinkVocabulary.h"
#include "platform/Colors.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace qvx {

class TFlowchart;
class TFlowline;
class TWorkbenchController;

// Which property frame the dialog shows for an item.
enum class TPropertyFrameKind { None, Computer, Group, Hub, Switch, Cable };

// The dialog's fields as they stand at OK; a field the item's frame lacks stays empty.
struct TFigureEntry {
    QString Caption;
    std::optional<int> Count;           // group
    std::optional<double> TrafficMbit;  // computer, Mbit/s
    std::optional<int> DeviceID;        // hub or switch: the key of the chosen model
};

struct TLinkEntry {
    QString LinkName;
    // The chosen kind and mark as the choosers hold them (decimal text);
    // text that is no number keeps the link's own value.
    QString CableKind;
    QString CableMark;
    std::optional<double> Length;
};

class TItemPropertyRules {
public:
    static constexpr TLinkError kCableRefusalCode =
        TLinkError::CableReplacedB;  // shown as a notice, not an error

    TItemPropertyRules(TWorkbenchController& controller, TDrawingItem item);

    TDrawingItem Item() const { return FItem; }
    TPropertyFrameKind FrameKind() const;
    // The kind's display name, the item's identifier and its picture.
    QString KindName() const;
    QString Identifier() const;
    int ImageIndex() const;

    // OK for a figure or a link; the other kind's call does nothing.
    void ApplyFigure(const TFigureEntry& entry);
    void ApplyLink(const TLinkEntry& entry);

    // Mbit/s as typed into bit/s, rounded, held within 0..2^31-1.
    static std::int32_t TrafficFromMbit(double mbit);
    // The message of a refused cable change for an admission code.
    static QString CableChangeRefusal(TLinkError errorNo);
    // A hub or switch has a new model: its links must be drawn again. Tells
    // the student when there was any, removes each, rebuilds the cable list.
    static void DeviceChange(TWorkbenchController& controller, TFlowchart& figure);

private:
    TWorkbenchController& FController;
    TDrawingItem FItem;
    // As the item stood when the dialog opened.
    std::int32_t FOldDeviceID = 0;
    TCableKind FOldCableKind = TCableKind::TwistedPair;
    std::uint8_t FOldCableMark = 0;
    TColor FOldLColor = clBlack;
};

}  // namespace qvx
