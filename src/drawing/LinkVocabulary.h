#pragma once
// The words a link is described with: the admission's answer, the cable kind,
// the port class a kind takes on a hub or switch, and the side of a figure an
// end sits on. Each value is the number the files, the catalogue and the
// handlers use for it. A number outside the list (a damaged or newer file, a
// catalogue with more kinds) is held as it is, so it is written back
// unchanged; the helpers answer for it as for an unknown word.

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace qvx {

// The ErrorNo of OnAfterCreateLink.
enum class TLinkError : int {
    None = 0,
    TwinLink = 1,        // another link joins the same two figures
    ComputerFullA = 2,   // the computer at end A has two links already
    ComputerFullB = 3,   // ... at end B
    NotCoaxialA = 4,     // the computer at end A has a link that is not coaxial
    NotCoaxialB = 5,     // ... at end B
    NoFreePortA = 6,     // no free port of the class at end A
    NoFreePortB = 7,     // ... at end B
    CableReplacedA = 8,  // end A had no free port; the link takes another kind
    CableReplacedB = 9,  // ... end B
};

// The link stays for these answers; every other one frees it.
constexpr bool KeepsLink(TLinkError e)
{
    return e == TLinkError::None || e == TLinkError::CableReplacedA || e == TLinkError::CableReplacedB;
}
// The link stays with another cable: the student is notified, not refused.
constexpr bool ReplacesCable(TLinkError e)
{
    return e == TLinkError::CableReplacedA || e == TLinkError::CableReplacedB;
}

// CableKind of a link, the key CID of the cable type table.
enum class TCableKind : std::uint8_t {
    TwistedPair = 0,
    ShieldedTwistedPair = 1,
    ThinCoaxial = 2,
    ThickCoaxial = 3,
    SingleModeFibre = 4,
    MultiModeFibre = 5,
};
constexpr int kCableKindCount = 6;

constexpr bool IsKnownKind(TCableKind k)
{
    return std::uint8_t(k) < kCableKindCount;
}
constexpr bool IsTwistedPair(TCableKind k)
{
    return k == TCableKind::TwistedPair || k == TCableKind::ShieldedTwistedPair;
}
// The coaxial kinds of every rule that speaks of coaxial cable.
constexpr bool IsCoaxial(TCableKind k)
{
    return k == TCableKind::ThinCoaxial || k == TCableKind::ThickCoaxial;
}
constexpr bool IsFibre(TCableKind k)
{
    return k == TCableKind::SingleModeFibre || k == TCableKind::MultiModeFibre;
}

// Port classes of hubs and switches, in the order of their count and delay
// fields (UTPCOUNT, BNCCOUNT, OPTCOUNT).
enum class TPortClass : int { UTP = 0, BNC = 1, TX = 2 };
constexpr int kPortClassCount = 3;
constexpr TPortClass kPortClasses[kPortClassCount] = {TPortClass::UTP, TPortClass::BNC, TPortClass::TX};

// Two kinds per class: twisted pairs UTP, coaxial BNC, fibres TX; none for an unknown kind.
constexpr std::optional<TPortClass> PortClassOf(TCableKind k)
{
    if (!IsKnownKind(k))
        return std::nullopt;
    return TPortClass(std::uint8_t(k) / 2);
}
// The kind a link is switched to when its class has no free port but this one has.
constexpr TCableKind FirstKindOf(TPortClass c)
{
    return TCableKind(int(c) * 2);
}

// A set of cable kinds 0 to 7 as bits; kinds above 7 never belong to one.
using TCableKinds = std::uint8_t;
constexpr TCableKinds CableKinds(std::initializer_list<TCableKind> kinds)
{
    TCableKinds s = 0;
    for (TCableKind k : kinds)
        if (std::uint8_t(k) <= 7)
            s = TCableKinds(s | (1u << std::uint8_t(k)));
    return s;
}
constexpr bool InKinds(TCableKinds set, TCableKind k)
{
    return std::uint8_t(k) <= 7 && (set >> std::uint8_t(k)) & 1u;
}
// The kinds that take ports of a class.
constexpr TCableKinds KindsOf(TPortClass c)
{
    return CableKinds({FirstKindOf(c), TCableKind(int(c) * 2 + 1)});
}
constexpr TCableKinds kUtpKinds = KindsOf(TPortClass::UTP);
constexpr TCableKinds kCoaxKinds = KindsOf(TPortClass::BNC);
constexpr TCableKinds kOpticKinds = KindsOf(TPortClass::TX);

// The side of a figure an end of a link sits on (SideA, SideB) and that
// TFlowchart::SideAt finds.
enum class TSide : std::uint8_t { None = 0, Left = 1, Bottom = 2, Right = 3, Top = 4 };

constexpr bool IsLeftOrRight(TSide s)
{
    return s == TSide::Left || s == TSide::Right;
}
constexpr bool IsBottomOrTop(TSide s)
{
    return s == TSide::Bottom || s == TSide::Top;
}

}  // namespace qvx
