/*
 * Checks how element options travel from the window's widgets into a TElementOptions and back.
 * Store turns lookup codes and spin box numbers into the stored integers, and EditElementOptions
 * writes them only when the window ends with OK. The window tests queue a scripted answer before
 * the modal call, which runs it in place of a user, and then compare the options. One form serves
 * several openings, so values left from a cancelled one would show up in the next.
 */
#include "ScriptedUiServices.h"
#include "TestCatalogues.h"
#include "catalogue/ElementOptions.h"
#include "catalogue/ui/frmOptions.h"
#include "platform/ui/dbui/DBGrid.h"
#include "platform/ui/dbui/RxLookupEdit.h"

#include <gtest/gtest.h>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTabWidget>

using namespace qvx;

namespace {

// The form is built from the catalogue and the options, so it must stay declared after both;
// members are also destroyed in reverse order, the form first.
class OptionsForm : public ::testing::Test {
protected:
    test::SmallCatalogue catalogue;
    test::ScopedScriptedUi ui;
    TElementOptions options;
    TfrmOptions form{*catalogue.dm, options};

    // The user opens the window, does `act` and leaves with OK or Cancel.
    bool Run(const std::function<void()>& act, bool ok)
    {
        // Must be queued before EditElementOptions is called, because the modal call takes its
        // result from this answer.
        ui->answerModal([this, act, ok](QWidget* w) {
            EXPECT_EQ(w, &form);
            form.show();
            act();
            (ok ? form.BitBtn1 : form.BitBtn2)->click();
            return form.result();
        });
        return EditElementOptions(form, options);
    }
};

}  // namespace

TEST(ElementOptions, shouldStartWithTheInitialValuesAndStoreLowBytesAndWholeParts)
{
    EXPECT_EQ(ElementOptions(), (TElementOptions{0, 0, 1000, 0}));
    TElementOptions o;
    // 258 is 0x102, so its low byte 2 is stored; blanks around 3 are ignored; 499.9 and -0.5 are
    // cut toward zero to 499 and 0.
    o.Store("258", " 3 ", 499.9, -0.5);
    EXPECT_EQ(o, (TElementOptions{2, 3, 499, 0}));
    // An empty lookup (empty catalogue table) keeps its option as it was.
    o.Store(QString(), "x", 1e12, 100.7);
    // The mark stays 3 because "x" is no number, and 1e12 is held at the largest 32-bit value.
    EXPECT_EQ(o, (TElementOptions{2, 3, 2147483647, 100}));
}

TEST_F(OptionsForm, shouldOpenOnTheCurrentOptionsAndCopyATemplateOnlyOnOk)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quorvex: параметры элементов"));
    EXPECT_EQ(form.minimumSize(), QSize(454, 315));
    EXPECT_EQ(form.PageControl1->tabText(0), QStringLiteral("Кабель"));
    EXPECT_EQ(form.PageControl1->tabText(1), QStringLiteral("Компьютер"));
    // The templates grid hides the one describing three computers.
    form.grdCompTemplate->Model().FetchAll();
    EXPECT_EQ(form.grdCompTemplate->Model().rowCount(), 1);

    // Cancel after "Применить" keeps all four options.
    catalogue.dm->tblCableT.Last();
    // The cable type table stands on its last row here, yet the window must show type 0: the
    // options decide, not the table's cursor.
    EXPECT_FALSE(Run(
        [this] {
            EXPECT_EQ(form.rleCableType->Value(), QStringLiteral("0"));
            EXPECT_EQ(form.rleCableType->DisplayValue(), QStringLiteral("Витая пара"));
            EXPECT_EQ(form.rleCableMark->Value(), QStringLiteral("0"));
            EXPECT_EQ(form.seMaxCompTraffic->value(), 1000.0);
            EXPECT_EQ(form.seMinCompTraffic->value(), 0.0);
            // The minimum has no visible editor, but it still takes the template's 100 and is
            // stored on OK.
            EXPECT_TRUE(form.seMinCompTraffic->isHidden());
            form.btnApplyCompTemplate->click();
            EXPECT_EQ(form.seMaxCompTraffic->value(), 500.0);
            EXPECT_EQ(form.seMinCompTraffic->value(), 100.0);
            form.rleCableType->ChooseRow(1);
        },
        false));
    EXPECT_EQ(options, TElementOptions{});

    // The window comes up on the options again, then OK stores the template's values.
    EXPECT_TRUE(Run(
        [this] {
            EXPECT_EQ(form.rleCableType->Value(), QStringLiteral("0"));
            EXPECT_EQ(form.seMaxCompTraffic->value(), 1000.0);
            form.btnApplyCompTemplate->click();
            // Row 1 is the second type, code 2; choosing it also replaces mark 0 by 7.
            form.rleCableType->ChooseRow(1);
            EXPECT_EQ(form.rleCableMark->Value(), QStringLiteral("7"));
        },
        true));
    EXPECT_EQ(options, (TElementOptions{2, 7, 500, 100}));

    // Opened again it shows what was stored.
    EXPECT_TRUE(Run(
        [this] {
            EXPECT_EQ(form.rleCableType->DisplayValue(), QStringLiteral("Тонкий коаксиал"));
            EXPECT_EQ(form.rleCableMark->DisplayValue(), QStringLiteral("RG-58"));
            EXPECT_EQ(form.seMinCompTraffic->value(), 100.0);
        },
        true));
    EXPECT_EQ(options, (TElementOptions{2, 7, 500, 100}));
    // Each of the three runs must have really opened the window and used its answer.
    EXPECT_TRUE(ui->allAnswersUsed());
}

// Codes 4 and 9 have no catalogue rows, so both lookups are empty and OK must leave these codes
// alone.
TEST(OptionsFormEmpty, shouldKeepTheCableOptionsWhenTheCatalogueIsEmpty)
{
    test::SmallCatalogue empty(false);
    test::ScopedScriptedUi ui;
    TElementOptions options{4, 9, 1000, 0};
    TfrmOptions form(*empty.dm, options);
    ui->answerModal([&](QWidget*) {
        form.show();
        EXPECT_TRUE(form.rleCableType->Value().isEmpty());
        form.btnApplyCompTemplate->click();  // no template: nothing happens
        // Stored as 250, since the fraction is cut off; rounding would give 251.
        form.seMaxCompTraffic->setValue(250.6);
        form.BitBtn1->click();
        return form.result();
    });
    EXPECT_TRUE(EditElementOptions(form, options));
    EXPECT_EQ(options, (TElementOptions{4, 9, 250, 0}));
}
