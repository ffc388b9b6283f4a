// The words of a link against the numbers that files, the catalogue and the
// admission handlers use for them, and what each word implies.

#include "drawing/LinkVocabulary.h"

#include <gtest/gtest.h>

#include <optional>

namespace qvx {
namespace {

TEST(LinkVocabulary, eachWordIsItsStoredNumberAndImpliesWhatTheRulesSay)
{
    struct ErrorCase {
        TLinkError error;
        int number;
        bool keeps, replaces;
    };
    const ErrorCase errors[] = {
        {TLinkError::None, 0, true, false},
        {TLinkError::TwinLink, 1, false, false},
        {TLinkError::ComputerFullA, 2, false, false},
        {TLinkError::ComputerFullB, 3, false, false},
        {TLinkError::NotCoaxialA, 4, false, false},
        {TLinkError::NotCoaxialB, 5, false, false},
        {TLinkError::NoFreePortA, 6, false, false},
        {TLinkError::NoFreePortB, 7, false, false},
        {TLinkError::CableReplacedA, 8, true, true},
        {TLinkError::CableReplacedB, 9, true, true},
        // A handler may answer any number: outside the list it refuses.
        {TLinkError(10), 10, false, false},
        {TLinkError(-1), -1, false, false},
    };
    for (const ErrorCase& c : errors) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(int(c.error), c.number);
        EXPECT_EQ(KeepsLink(c.error), c.keeps);
        EXPECT_EQ(ReplacesCable(c.error), c.replaces);
    }

    struct KindCase {
        TCableKind kind;
        int number;
        std::optional<TPortClass> portClass;
        bool twistedPair, coaxial, fibre;
    };
    const KindCase kinds[] = {
        {TCableKind::TwistedPair, 0, TPortClass::UTP, true, false, false},
        {TCableKind::ShieldedTwistedPair, 1, TPortClass::UTP, true, false, false},
        {TCableKind::ThinCoaxial, 2, TPortClass::BNC, false, true, false},
        {TCableKind::ThickCoaxial, 3, TPortClass::BNC, false, true, false},
        {TCableKind::SingleModeFibre, 4, TPortClass::TX, false, false, true},
        {TCableKind::MultiModeFibre, 5, TPortClass::TX, false, false, true},
        // Bytes of damaged or foreign files: no class, no rule applies.
        {TCableKind(6), 6, std::nullopt, false, false, false},
        {TCableKind(255), 255, std::nullopt, false, false, false},
    };
    for (const KindCase& c : kinds) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(int(c.kind), c.number);
        EXPECT_EQ(IsKnownKind(c.kind), c.number < kCableKindCount);
        EXPECT_EQ(PortClassOf(c.kind), c.portClass);
        EXPECT_EQ(IsTwistedPair(c.kind), c.twistedPair);
        EXPECT_EQ(IsCoaxial(c.kind), c.coaxial);
        EXPECT_EQ(IsFibre(c.kind), c.fibre);
        for (TPortClass cls : kPortClasses)
            EXPECT_EQ(InKinds(KindsOf(cls), c.kind), c.portClass == cls);
    }

    // Port classes index the UTP, BNC and OPT fields; a full class switches
    // a link to the first kind of another.
    const std::tuple<TPortClass, int, TCableKind> classes[] = {
        {TPortClass::UTP, 0, TCableKind::TwistedPair},
        {TPortClass::BNC, 1, TCableKind::ThinCoaxial},
        {TPortClass::TX, 2, TCableKind::SingleModeFibre},
    };
    for (const auto& [cls, number, first] : classes) {
        EXPECT_EQ(int(cls), number);
        EXPECT_EQ(FirstKindOf(cls), first);
    }

    const std::tuple<TSide, int, bool, bool> sides[] = {
        {TSide::None, 0, false, false}, {TSide::Left, 1, true, false}, {TSide::Bottom, 2, false, true},
        {TSide::Right, 3, true, false}, {TSide::Top, 4, false, true},  {TSide(5), 5, false, false},
    };
    for (const auto& [side, number, leftOrRight, bottomOrTop] : sides) {
        SCOPED_TRACE(number);
        EXPECT_EQ(int(side), number);
        EXPECT_EQ(IsLeftOrRight(side), leftOrRight);
        EXPECT_EQ(IsBottomOrTop(side), bottomOrTop);
    }
}

}  // namespace
}  // namespace qvx
