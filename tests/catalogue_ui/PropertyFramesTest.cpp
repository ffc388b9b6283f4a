/*
 * Checks the property frames that show one element's settings: cable, computer, computer group,
 * hub and switch. A test loads stored codes into a frame, acts on its lookups, navigator or spin
 * boxes as a user would, and reads the result back through the frame's getters. The cable, hub and
 * switch frames work on catalogue tables, while the other two need none. The thread through the
 * later tests is that a code the catalogue lacks is kept until the user picks a row.
 */
#include "ScriptedUiServices.h"
#include "TestCatalogues.h"
#include "catalogue/ui/fmeCableProperty.h"
#include "catalogue/ui/fmeCompGroupProperty.h"
#include "catalogue/ui/fmeHubProperty.h"
#include "catalogue/ui/fmeSwitchProperty.h"
#include "platform/ui/dbui/DBEdit.h"
#include "platform/ui/dbui/DBGrid.h"
#include "platform/ui/dbui/DBNavigator.h"
#include "platform/ui/dbui/RxLookupEdit.h"

#include <gtest/gtest.h>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

using namespace qvx;

TEST(PropertyFrames, shouldHaveTheirSizesAndEntryRules)
{
    test::SmallCatalogue catalogue;
    TfmeCableProperty cable(*catalogue.dm);
    TfmeComputerProperty computer;
    TfmeCompGroupProperty group;
    TfmeHubProperty hub(*catalogue.dm);
    TfmeSwitchProperty sw(*catalogue.dm);
    EXPECT_EQ(cable.size(), QSize(433, 120));
    EXPECT_EQ(computer.size(), QSize(433, 73));
    EXPECT_EQ(group.size(), QSize(432, 106));
    EXPECT_EQ(hub.size(), QSize(433, 122));
    EXPECT_EQ(sw.size(), QSize(433, 122));
    EXPECT_EQ(cable.seCableLength->decimals(), 1);
    EXPECT_EQ(cable.seCableLength->singleStep(), 0.1);
    EXPECT_EQ(cable.lblDelay->text(), QStringLiteral("Задержка (bt)"));
    EXPECT_TRUE(cable.lblDelay->isReadOnly());
    EXPECT_EQ(cable.seCableLength->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xDF));
    EXPECT_EQ(group.seNodeCount->value(), 5);
    EXPECT_EQ(group.seNodeCount->minimum(), 1);
    EXPECT_EQ(group.seNodeCount->maximum(), 1000);

    // Traffic is stored as an integer and shown divided by 1'000'000 with three decimals:
    // 1'234'567 appears as 1.235. The last row types the largest three-decimal value that still
    // fits 32 bits, 2'147'483'000 against a limit of 2'147'483'647.
    const struct {
        std::int32_t traffic;
        double shown;
        const char* typed;
        std::int32_t back;
    } traffic[] = {
        {10'000'000, 10.0, "1.5", 1'500'000},
        {1'234'567, 1.235, "0.0015", 1'000},  // a fourth decimal cannot be typed
        {0, 0.0, "2147.483", 2'147'483'000},
    };
    for (const auto& t : traffic) {
        computer.LoadTraffic(t.traffic);
        EXPECT_DOUBLE_EQ(computer.seComputerSpeed->value(), t.shown);
        // Typed key by key so that the spin box's validator is tested too: in 0.0015 the 5 is
        // refused, which leaves 0.001 and gives 1'000. Calling setValue would round instead.
        computer.seComputerSpeed->clear();
        QTest::keyClicks(computer.seComputerSpeed, t.typed);
        // Turns the typed text into the value now, without waiting for Enter or a change of focus.
        computer.seComputerSpeed->interpretText();
        EXPECT_EQ(computer.Traffic(), t.back) << t.typed;
    }
}

TEST(PropertyFrames, shouldSelectTheFirstMarkOfAChosenCableTypeWithItsDelay)
{
    test::SmallCatalogue catalogue;
    TfmeCableProperty frame(*catalogue.dm);
    // The arguments are the type code, the mark code and the length; the delay of 0.5 is not
    // passed but comes from the mark's catalogue row.
    frame.Load(0, 1, 42.5);
    EXPECT_EQ(frame.rleCableType->DisplayValue(), QStringLiteral("Витая пара"));
    EXPECT_EQ(frame.rleCableMark->DisplayValue(), QStringLiteral("UTP-6"));
    EXPECT_EQ(frame.DBEdit1->text().toDouble(), 0.5);
    EXPECT_EQ(frame.CableLength(), 42.5);

    frame.rleCableType->ChooseRow(1);
    // The getters return catalogue codes, not row numbers: row 1 holds type 2, whose first mark is
    // 7.
    EXPECT_EQ(frame.CableTypeValue(), QStringLiteral("2"));
    EXPECT_EQ(frame.CableMarkValue(), QStringLiteral("7"));
    EXPECT_EQ(frame.rleCableMark->DisplayValue(), QStringLiteral("RG-58"));
    EXPECT_EQ(frame.DBEdit1->text().toDouble(), 0.513);
    // Choosing a mark changes nothing else.
    frame.rleCableMark->ChooseRow(1);
    // Rows are counted within the marks of the chosen type, so after 7 in row 0 comes 8 in row 1.
    EXPECT_EQ(frame.CableMarkValue(), QStringLiteral("8"));
    EXPECT_EQ(frame.CableTypeValue(), QStringLiteral("2"));
    EXPECT_EQ(frame.DBEdit1->text().toDouble(), 0.6);
}

// Covers elements whose model is absent from the catalogue, first in a filled catalogue and then
// in an empty one.
TEST(PropertyFrames, shouldStayUsableWhenTheCatalogueLacksTheElementsModel)
{
    test::ScopedScriptedUi ui;  // no message may come up
    test::SmallCatalogue catalogue;
    TfmeCableProperty cable(*catalogue.dm);
    // Neither mark 200 nor a name for it exists, so the code is kept while the display text stays
    // empty.
    cable.Load(5, 200, 3.0);
    EXPECT_EQ(cable.CableTypeValue(), QStringLiteral("5"));
    EXPECT_EQ(cable.CableMarkValue(), QStringLiteral("200"));
    EXPECT_TRUE(cable.rleCableMark->DisplayValue().isEmpty());
    cable.rleCableType->ChooseRow(0);
    // Choosing a type gives up the unknown mark 200 for the first mark of that type, code 0.
    EXPECT_EQ(cable.CableMarkValue(), QStringLiteral("0"));

    TfmeHubProperty hub(*catalogue.dm);
    // Load reports whether the model was found; the code is remembered in either case.
    EXPECT_TRUE(hub.Load(4));
    EXPECT_EQ(hub.ChosenDeviceID(), 4);
    hub.DBNavigator1->BtnClick(TNavigateBtn::nbFirst);
    EXPECT_EQ(hub.ChosenDeviceID(), 0);

    // A model that is gone keeps the figure's own code until a row is chosen.
    EXPECT_FALSE(hub.Load(17));
    EXPECT_EQ(hub.ChosenDeviceID(), 17);
    hub.DBNavigator1->BtnClick(TNavigateBtn::nbFirst);
    EXPECT_EQ(hub.ChosenDeviceID(), 0);

    TfmeSwitchProperty sw(*catalogue.dm);
    EXPECT_TRUE(sw.Load(3));
    EXPECT_EQ(sw.ChosenDeviceID(), 3);
    EXPECT_FALSE(sw.Load(1));
    EXPECT_EQ(sw.ChosenDeviceID(), 1);
    sw.DBGrid1->Model().FetchAll();
    // The grid holds a single switch, the one with code 3, which is why loading code 1 fails
    // above.
    EXPECT_EQ(sw.DBGrid1->Model().rowCount(), 1);

    test::SmallCatalogue empty(false);
    TfmeHubProperty none(*empty.dm);
    EXPECT_FALSE(none.Load(2));
    // With no rows there is nowhere to move, so navigating must not replace the loaded code 2.
    none.DBNavigator1->BtnClick(TNavigateBtn::nbNext);
    EXPECT_EQ(none.ChosenDeviceID(), 2);
    TfmeCableProperty noCable(*empty.dm);
    noCable.Load(0, 0, 1.0);
    // There is no row 0 to choose here; the loaded type code has to survive the attempt.
    noCable.rleCableType->ChooseRow(0);
    EXPECT_EQ(noCable.CableTypeValue(), QStringLiteral("0"));
    EXPECT_TRUE(ui->messages.empty());
}
