/*
 * Carries confirmed entries over to a figure or link and marks the drawing modified when a value
 * really changed. The constructor's snapshot is the baseline: ApplyFigure compares the device
 * model with it, and ApplyLink uses it to detect a new cable and to put the old one back when
 * admission refuses. A changed model leads on to DeviceChange, which removes the links of that
 * device. The snapshot is never renewed, so one object serves one confirmation.
 */
#include "workbench/ItemPropertyRules.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/NumberFormat.h"
#include "platform/UiServices.h"
#include "workbench/WorkbenchController.h"

#include <cmath>
#include <limits>
#include <vector>

namespace qvx {

namespace {

bool IsDevice(const TFlowchart& figure)
{
    return dynamic_cast<const THub*>(&figure) || dynamic_cast<const TSwitch*>(&figure);
}

// A chooser's value as a cable byte (codes from 256 on keep their low 8 bits).
std::optional<std::uint8_t> CableByte(const QString& value)
{
    // Empty text, stray characters or a number beyond 64 bits clear this flag, and the caller then
    // leaves its value alone.
    bool ok = false;
    const qlonglong v = value.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Going through unsigned keeps the mask well defined for negative input: 260 gives 4 and -1
    // gives 255.
    return static_cast<std::uint8_t>(static_cast<unsigned long long>(v) & 0xFFu);
}

}  // namespace

TItemPropertyRules::TItemPropertyRules(TWorkbenchController& controller, TDrawingItem item)
    : FController(controller), FItem(item)
{
    // Has to run before anything edits the item; an item that is neither figure nor link keeps the
    // field defaults.
    if (FItem.IsFigure()) {
        FOldDeviceID = FItem.Figure->DeviceID();
    } else if (FItem.IsLink()) {
        FOldCableKind = FItem.Link->CableKind();
        FOldCableMark = FItem.Link->CableMark();
        FOldLColor = FItem.Link->LColor();
    }
}

TPropertyFrameKind TItemPropertyRules::FrameKind() const
{
    if (FItem.IsLink())
        return TPropertyFrameKind::Cable;
    // A missing figure and a figure of some other class both end as None.
    const TFlowchart* f = FItem.Figure;
    if (!f)
        return TPropertyFrameKind::None;
    if (dynamic_cast<const TCompGroup*>(f))
        return TPropertyFrameKind::Group;
    if (dynamic_cast<const TComputer*>(f))
        return TPropertyFrameKind::Computer;
    if (dynamic_cast<const THub*>(f))
        return TPropertyFrameKind::Hub;
    if (dynamic_cast<const TSwitch*>(f))
        return TPropertyFrameKind::Switch;
    return TPropertyFrameKind::None;
}

QString TItemPropertyRules::KindName() const
{
    if (FItem.IsLink())
        return FItem.Link->KindName;
    return FItem.Figure ? FItem.Figure->TypeName : QString();
}

QString TItemPropertyRules::Identifier() const
{
    if (FItem.IsLink())
        return FItem.Link->LinkName;
    return FItem.Figure ? FItem.Figure->Caption() : QString();
}

int TItemPropertyRules::ImageIndex() const
{
    if (FItem.IsLink())
        return TFlowline::ImageIndex;
    return FItem.Figure ? FItem.Figure->ImageIndex() : -1;
}

std::int32_t TItemPropertyRules::TrafficFromMbit(double mbit)
{
    // Infinity counts as no traffic here and gives 0, not the upper limit.
    if (!std::isfinite(mbit) || mbit <= 0)
        return 0;
    // The 64-bit result leaves room to compare before narrowing: 1.5 gives 1500000, while 3000
    // gives 3000000000 and is cut to 2147483647.
    const std::int64_t bits = RoundHalfEven(static_cast<long double>(mbit) * 1'000'000.0L);
    if (bits > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::max<std::int64_t>(bits, 0));
}

QString TItemPropertyRules::CableChangeRefusal(TLinkError errorNo)
{
    // Just these two codes ask for coaxial cable; any other code gets the text about free ports.
    const bool needsCoax = errorNo == TLinkError::NotCoaxialA || errorNo == TLinkError::NotCoaxialB;
    return QStringLiteral("Невозможно сменить тип кабеля. ") +
           (needsCoax ? QStringLiteral(" Кабель должен быть коаксиальным.")
                      : QStringLiteral(" Нет свободных портов."));
}

void TItemPropertyRules::ApplyFigure(const TFigureEntry& entry)
{
    TFlowchart* figure = FItem.Figure;
    if (!figure)
        return;
    TDrawingDesktop& desktop = FController.Desktop();
    bool changed = false;

    if (figure->Caption() != entry.Caption) {
        figure->SetCaption(entry.Caption);
        changed = true;
    }
    if (auto* group = dynamic_cast<TCompGroup*>(figure)) {
        if (entry.Count && *entry.Count != group->Count) {
            group->Count = *entry.Count;
            changed = true;
        }
    } else if (auto* computer = dynamic_cast<TComputer*>(figure)) {
        if (entry.TrafficMbit) {
            // Compared after rounding to whole bits, so a typed value that rounds to the stored
            // traffic is no change.
            const std::int32_t traffic = TrafficFromMbit(*entry.TrafficMbit);
            if (traffic != computer->Traffic) {
                computer->Traffic = traffic;
                changed = true;
            }
        }
    } else if (IsDevice(*figure) && entry.DeviceID) {
        // The new model is set first and read back, so DeviceChange sees the figure with it in
        // place. If the ID still equals the snapshot, the links stay.
        figure->SetDeviceID(*entry.DeviceID);
        if (figure->DeviceID() != FOldDeviceID) {
            changed = true;
            DeviceChange(FController, *figure);
        }
    }
    if (changed)
        desktop.SetModified(true);
    // Runs even when nothing changed.
    FController.UpdateDeviceHint(figure, nullptr);
}

void TItemPropertyRules::ApplyLink(const TLinkEntry& entry)
{
    TFlowline* link = FItem.Link;
    if (!link)
        return;
    // Name and length are not in the constructor's snapshot, so they must be read before the
    // assignments below.
    const QString oldName = link->LinkName;
    const double oldLength = link->Length;

    link->LinkName = entry.LinkName;
    // The link takes the new cable before admission is asked, which is why a refusal has to
    // restore it.
    if (const auto kind = CableByte(entry.CableKind))
        link->SetCableKind(TCableKind(*kind));
    if (const auto mark = CableByte(entry.CableMark))
        link->SetCableMark(*mark);
    if (entry.Length && *entry.Length != link->Length) {
        link->Length = *entry.Length;
        // The label shows the length: a plain field repaints nothing itself.
        link->Repaint();
    }

    // Only a new cable has to pass admission: a link renamed or measured anew
    // keeps its cable whatever the ports of its ends say now. A link that
    // lost an end has nothing to admit it against.
    const bool cableChanged = link->CableKind() != FOldCableKind || link->CableMark() != FOldCableMark;
    if (cableChanged && link->GateA && link->GateB) {
        // A cable change takes no replacement kind: every answer but None refuses it.
        const TLinkError errorNo = FController.AdmitLink(*link, link->GateA, link->GateB, false);
        if (errorNo != TLinkError::None) {
            FController.DrawingDesktop1DesignError(TDrawingItem(link), kCableRefusalCode,
                                                   CableChangeRefusal(errorNo));
            // Only the cable is undone; the name and length entered with it stay.
            link->SetCableKind(FOldCableKind);
            link->SetCableMark(FOldCableMark);
            // Admission may have coloured the link for a replacement cable it
            // then did not keep; the old cable keeps its colour.
            if (link->LColor() != FOldLColor)
                link->SetLColor(FOldLColor);
        }
    }
    // Placed after a possible restore, so a refused cable does not become the default for later
    // links.
    FController.LinkDefaults().TakeFrom(*link);

    // Judges the final state: a refused cable with the same name and length leaves the modified
    // flag alone.
    if (link->LinkName != oldName || link->Length != oldLength || link->CableKind() != FOldCableKind ||
        link->CableMark() != FOldCableMark || link->LColor() != FOldLColor)
        FController.Desktop().SetModified(true);
}

void TItemPropertyRules::DeviceChange(TWorkbenchController& controller, TFlowchart& figure)
{
    QString word;
    if (dynamic_cast<THub*>(&figure))
        word = QStringLiteral("Hub");
    else if (dynamic_cast<TSwitch*>(&figure))
        word = QStringLiteral("Switch");
    else
        return;

    TDrawingDesktop& desktop = controller.Desktop();
    // Has to come before the loop, which detaches the links this search looks for.
    if (desktop.FindLinkOf(&figure, nullptr))
        ShowMessage(QStringLiteral("Уведомление"),
                    QStringLiteral("При смене устройства ") + word +
                        QStringLiteral(" необходимо заново создать связи."),
                    MsgIcon::Information, mbOK);

    std::vector<TFlowchart*> otherEnds;
    for (TFlowline* link : desktop.Links()) {
        if (link->GateA != &figure && link->GateB != &figure)
            continue;
        // A link with a missing far end, or with both ends on this device, adds nothing to renew.
        TFlowchart* other = link->GateA == &figure ? link->GateB : link->GateA;
        if (other && other != &figure)
            otherEnds.push_back(other);
        // The link goes without its ends: its deletion events name no gates.
        link->GateA = nullptr;
        link->GateB = nullptr;
        link->Live = false;
        desktop.FreeLink(link);
        // Set here as well, so a direct call of this static method also marks the drawing, but
        // only if a link was dropped.
        desktop.SetModified(true);
    }
    controller.RefreshCableList(false);
    // The far ends lost a link each; their hints count the ports again.
    for (TFlowchart* other : otherEnds)
        controller.UpdateDeviceHint(other, nullptr);
}

}  // namespace qvx
