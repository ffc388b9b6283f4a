// The generated campus that benchmarks and tests share: its shape follows the
// options, a seed always gives the same drawing, and it survives the stream.

#include "TestDrawings.h"
#include "platform/BinaryStream.h"

#include <gtest/gtest.h>

namespace qvx::testdrawings {
namespace {

QByteArray Saved(TDrawingDesktop& desktop)
{
    TBinaryWriter w;
    desktop.SaveToStream(w);
    return w.TakeData();
}

TEST(TestDrawingsTest, RegularCampusHasTheLinksItsOptionsAskFor)
{
    TCampusOptions o;
    o.Computers = 60;
    o.Hubs = 8;
    o.Switches = 2;
    o.ComputersOnSwitches = 4;
    o.ParallelLinks = 2;
    const auto c = MakeCampus(o);
    ASSERT_EQ(c->FigureCount(), 70);
    // One cable per computer and hub, two parallel ones per later hub of a
    // chain of four, one ring cable per chain, one backbone cable.
    EXPECT_EQ(int(c->Links.size()), 60 + 8 + 2 * 3 * 2 + 2 + 1);
    EXPECT_FALSE(c->Desktop->Modified());
    int coax = 0;
    for (const TFlowline* l : c->Links) {
        ASSERT_NE(l->GateA, nullptr);
        ASSERT_NE(l->GateB, nullptr);
        EXPECT_TRUE(IsKnownKind(l->CableKind()));
        EXPECT_GT(l->Length, 0);
        if (IsCoaxial(l->CableKind())) {
            ++coax;
            EXPECT_NE(dynamic_cast<TComputer*>(l->GateB.Get()), nullptr);
        }
    }
    // Buses of four on each of the eight hubs, which hold seven computers each.
    EXPECT_EQ(coax, 8 * 4);
}

TEST(TestDrawingsTest, SeedGivesTheSameDrawingEveryTimeAndItReadsBack)
{
    TCampusOptions o = TCampusOptions::OfSize(300);
    o.Seed = 7;
    const auto first = MakeCampus(o);
    const QByteArray bytes = Saved(*first->Desktop);
    EXPECT_EQ(Saved(*MakeCampus(o)->Desktop), bytes);
    o.Seed = 8;
    EXPECT_NE(Saved(*MakeCampus(o)->Desktop), bytes);

    TSurface sheet;
    sheet.SetSize(first->Sheet.Width(), first->Sheet.Height());
    TDrawingDesktop desktop(&sheet);
    TBinaryReader r(bytes);
    desktop.LoadFromStream(r);
    EXPECT_EQ(int(desktop.Figures().size()), first->FigureCount());
    EXPECT_EQ(desktop.Links().size(), first->Links.size());
}

}  // namespace
}  // namespace qvx::testdrawings
