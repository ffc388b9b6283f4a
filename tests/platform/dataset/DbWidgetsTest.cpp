/*
 * Exercises the data-bound grid, navigator, lookup box and edit field against small in-memory
 * datasets. Each test opens a dataset, wraps it in a TDataSource and attaches a widget to that
 * source; then it moves, edits or closes one side and checks what the other shows. The objects are
 * declared in the order dataset, source, widget, so they are destroyed in reverse and a widget
 * goes before the source it points to. Where an action opens a message box, the answer is queued
 * first, because the box is answered inside the click or key press.
 */
#include "DataSetFixture.h"

#include "ScriptedUiServices.h"
#include "platform/ui/dbui/DBEdit.h"
#include "platform/ui/dbui/DBGrid.h"
#include "platform/ui/dbui/DBNavigator.h"
#include "platform/ui/dbui/RxLookupEdit.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <cmath>

using namespace qvx;
using namespace qvx::test;

namespace {

// Reads the record under the dataset's cursor. The tables number their rows from 1, so ID 3 means
// grid row 2, and comparing this value checks the cursor position.
int Id(TDataSet& ds)
{
    return ds.FieldByName(QStringLiteral("ID")).AsInteger();
}

TEST(DBGrid, shouldLayOutColumnsAndFollowTheCursorBothWays)
{
    auto ds = MakeTable({1, 2, 3, 4});
    ds->Open();
    TDataSource source(ds.get());
    TDBGrid grid;
    grid.SetDataSource(&source);
    // NAME is put first on purpose: the grid's column 0 is then NAME and column 1 is ID, which is
    // the order the width and header checks below rely on.
    TColumn name(QStringLiteral("NAME"), 85);
    TColumn id(QStringLiteral("ID"), 31);
    id.TitleBold = true;
    grid.SetColumns({name, id});
    grid.SetOptions(grid.Options() | dgRowSelect | dgAlwaysShowSelection);
    grid.resize(300, 200);
    grid.show();

    EXPECT_EQ(grid.columnWidth(0), 85);
    EXPECT_EQ(grid.columnWidth(1), 31);
    EXPECT_TRUE(grid.model()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid.currentIndex().row(), 0);

    // From dataset to grid: two steps from row 0 must carry the grid's current row and its
    // selection to row 2.
    ds->Next();
    ds->Next();
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(2, {}));

    // From grid to dataset: making row 3 current moves the cursor to ID 4, and the Up key then
    // takes both back to row 2, which is ID 3.
    grid.setCurrentIndex(grid.model()->index(3, 0));
    EXPECT_EQ(Id(*ds), 4);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(Id(*ds), 3);
}

TEST(DBGrid, shouldHighlightTheRowThatAClickOnAHalfVisibleRowMakesCurrent)
{
    QList<int> ids;
    for (int i = 1; i <= 40; ++i)
        ids << i;
    // Runs once with the default options and once with whole-row selection, as the set of selected
    // cells differs between the two.
    for (const TDBGridOptions options : {kDefaultGridOptions, TDBGridOptions(dgTitles | dgRowSelect)}) {
        SCOPED_TRACE(options);
        auto ds = MakeTable(ids);
        ds->Open();
        TDataSource source(ds.get());
        TDBGrid grid;
        grid.SetDataSource(&source);
        grid.SetOptions(options);
        grid.resize(300, 200);
        grid.show();
        // The sizes read below come from the laid-out viewport, so the window has to be on screen
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // Eight and a half rows in view.
        const int rowHeight = grid.rowHeight(0);
        // The difference between grid and viewport height is what the header and frame take up.
        // Adding it to 8.5 rows gives the wanted viewport: with rows of 30 pixels, 240 + 15 = 255.
        grid.resize(300, grid.height() - grid.viewport()->height() + rowHeight * 8 + rowHeight / 2);
        QCoreApplication::processEvents();
        // Clicks on the row cut by the bottom edge, each time it comes into view.
        for (int click = 0; click < 3; ++click) {
            const QPoint at(20, grid.viewport()->height() - 3);
            // Taken before the click, because the click can scroll the grid and the same point
            // would then lie on another row.
            const int clicked = grid.indexAt(at).row();
            // Guards the setup: if the row under the point were not cut by the edge, the checks
            // below would pass without testing the case.
            ASSERT_GT(grid.visualRect(grid.indexAt(at)).bottom(), grid.viewport()->height());
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
            EXPECT_EQ(Id(*ds), clicked + 1);
            EXPECT_EQ(grid.currentIndex().row(), clicked);
            const QModelIndexList selected = grid.selectionModel()->selectedIndexes();
            ASSERT_FALSE(selected.isEmpty());
            // With row selection there is one index per column, so each of them is compared; a
            // leftover selection on a neighbouring row fails here.
            for (const QModelIndex& i : selected)
                EXPECT_EQ(i.row(), clicked);
        }
    }
}

// The WCAG contrast ratio of two colours.
double Contrast(QColor a, QColor b)
{
    // Relative luminance: each channel, in 0 to 1, is first turned from its sRGB value into linear
    // light, then weighted by how bright the eye finds it. Black gives 0 and white gives 1.
    auto luminance = [](QColor c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter over darker, so the order of the arguments does not matter. Equal colours give 1;
    // black and white give 1.05 / 0.05 = 21. The added 0.05 also keeps the divisor above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(DBGrid, shouldShowTheCurrentCellHighlightedAndReadableInAnInactiveWindow)
{
    for (const TDBGridOptions options :
         {kDefaultGridOptions,
          TDBGridOptions(dgTitles | dgIndicator | dgRowSelect | dgAlwaysShowSelection)}) {
        SCOPED_TRACE(options);
        auto ds = MakeTable({1, 2, 3});
        ds->Open();
        TDataSource source(ds.get());
        TDBGrid grid;
        grid.SetDataSource(&source);
        grid.SetColumns({TColumn(QStringLiteral("NAME"), 120)});
        grid.SetOptions(options);
        grid.resize(200, 120);
        // Leaves row 0, so that row can serve as the plain background the current cell is compared
        // with.
        ds->Next();
        // Never shown, so never the active window: the grid paints as one without focus.
        const QImage image = grid.grab().toImage();
        // visualRect counts from the viewport's corner but the picture covers the whole grid, so
        // the rectangle is shifted by the viewport's position.
        const QRect cell = grid.visualRect(grid.currentIndex()).translated(grid.viewport()->pos());
        ASSERT_TRUE(cell.isValid());
        // Sampled 3 pixels inside the right edge, away from the start of the text, to get the fill
        // and not a letter.
        const QColor background = image.pixelColor(cell.right() - 3, cell.center().y());
        const QColor base = image.pixelColor(grid.visualRect(grid.model()->index(0, 0))
                                                 .translated(grid.viewport()->pos())
                                                 .adjusted(0, 0, -3, 0)
                                                 .topRight() +
                                             QPoint(0, 3));
        // The current cell stands out from the other rows...
        EXPECT_NE(background, base);
        // ...and its text (the pixel farthest from the background) can be read on it.
        double best = 1;
        // Letter edges are blended with the fill, so a single pixel proves little; the strongest
        // contrast found in the cell stands for the text. The search starts at 1, the lowest ratio
        // there can be.
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                best = std::max(best, Contrast(image.pixelColor(x, y), background));
        EXPECT_GE(best, 3.0) << background.name().toStdString();
    }
}

TEST(DBGrid, shouldEditACellInPlaceAndPostWhenTheRowIsLeft)
{
    auto ds = MakeTable({1, 2, 3});
    ds->Open();
    TDataSource source(ds.get());
    TDBGrid grid;
    grid.SetDataSource(&source);
    grid.show();
    // Row 1, column 1: the second record, so that there is a row below it to move to.
    const QModelIndex cell = grid.model()->index(1, 1);
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("typed"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits the editor from its queue
    // Return only commits the editor into the record being edited. The dataset stays in dsEdit,
    // and the model already returns the new text although nothing has been posted.
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    EXPECT_EQ(grid.model()->data(cell).toString(), QStringLiteral("typed"));
    // Leaving the row is what posts: the state falls back to dsBrowse, the stored record holds the
    // text, and the cursor goes on to ID 3.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds->StoredValue(2, 1).toString(), QStringLiteral("typed"));
    EXPECT_EQ(Id(*ds), 3);

    grid.SetReadOnly(true);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST(DBGrid, shouldDeleteOnCtrlDeleteOnlyAfterConsent)
{
    ScopedScriptedUi ui;
    auto ds = MakeTable({1, 2, 3});
    ds->Open();
    TDataSource source(ds.get());
    TDBGrid grid;
    grid.SetDataSource(&source);
    grid.show();
    ds->Next();
    // Cancel is tried first, on the same record, so the later deletion can only come from the OK
    // answer.
    ui->answerMessage(mbCancel);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(ds->StoredDeleted(2));
    ui->answerMessage(mbOK);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(ds->StoredDeleted(2));
    // After the deletion the grid has two rows left and the cursor stands on the record that
    // followed, ID 3.
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(Id(*ds), 3);
    // Two key presses, two questions: the refused attempt asked as well.
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[0].text, QStringLiteral("Удалить запись?"));
    EXPECT_EQ(ui->messages[0].caption, QCoreApplication::applicationName());
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Question);
}

TEST(DBNavigator, shouldEnableButtonsByStateAndHonourTheDeleteAnswer)
{
    ScopedScriptedUi ui;
    auto ds = MakeTable({1, 2, 3});
    ds->Open();
    TDataSource source(ds.get());
    TDBNavigator nav;
    nav.SetDataSource(&source);
    nav.show();
    auto enabled = [&nav](TNavigateBtn b) { return nav.Button(b)->isEnabled(); };

    // On the first record there is nothing to go back to, and in browse state there is nothing to
    // post.
    EXPECT_FALSE(enabled(TNavigateBtn::nbFirst));
    EXPECT_FALSE(enabled(TNavigateBtn::nbPrior));
    EXPECT_TRUE(enabled(TNavigateBtn::nbNext));
    EXPECT_TRUE(enabled(TNavigateBtn::nbEdit));
    EXPECT_FALSE(enabled(TNavigateBtn::nbPost));

    QTest::mouseClick(nav.Button(TNavigateBtn::nbLast), Qt::LeftButton);
    EXPECT_EQ(Id(*ds), 3);
    EXPECT_FALSE(enabled(TNavigateBtn::nbNext));
    EXPECT_TRUE(enabled(TNavigateBtn::nbPrior));

    ui->answerMessage(mbCancel);
    QTest::mouseClick(nav.Button(TNavigateBtn::nbDelete), Qt::LeftButton);
    EXPECT_FALSE(ds->StoredDeleted(3));
    ui->answerMessage(mbOK);
    QTest::mouseClick(nav.Button(TNavigateBtn::nbDelete), Qt::LeftButton);
    EXPECT_TRUE(ds->StoredDeleted(3));
    // The deleted record was the last one, so the cursor falls back to the record before it, ID 2,
    // instead of moving forward as it does from the middle.
    EXPECT_EQ(Id(*ds), 2);
    EXPECT_EQ(ui->messageTexts(),
              (QStringList{QStringLiteral("Удалить запись?"), QStringLiteral("Удалить запись?")}));
    EXPECT_EQ(nav.Button(TNavigateBtn::nbDelete)->toolTip(), QStringLiteral("Удалить запись"));

    // BtnClick runs a button's action directly, without a mouse event. Insert turns Post and
    // Cancel on and Edit off, and Cancel returns the dataset to browsing.
    nav.BtnClick(TNavigateBtn::nbInsert);
    EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
    EXPECT_TRUE(enabled(TNavigateBtn::nbPost));
    EXPECT_TRUE(enabled(TNavigateBtn::nbCancel));
    EXPECT_FALSE(enabled(TNavigateBtn::nbEdit));
    nav.BtnClick(TNavigateBtn::nbCancel);
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);

    nav.SetVisibleButtons(kMoveNavButtons);
    // isVisible is true only while the parent is shown too, so this count depends on the
    // nav.show() call above.
    int shown = 0;
    for (int i = 0; i < kNavigateBtnCount; ++i)
        shown += nav.Button(static_cast<TNavigateBtn>(i))->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 4);
    EXPECT_TRUE(nav.Button(TNavigateBtn::nbFirst)->isVisible());

    // A closed dataset has no record to act on, so even the buttons that do not depend on the
    // cursor position go grey.
    ds->Close();
    EXPECT_FALSE(enabled(TNavigateBtn::nbFirst));
    EXPECT_FALSE(enabled(TNavigateBtn::nbRefresh));
}

TEST(DBNavigator, shouldReportRefusedOperationsAsErrors)
{
    ScopedScriptedUi ui;
    auto ds = MakeTable({1});
    ds->Open();
    TDataSource source(ds.get());
    TDBNavigator nav;
    nav.SetDataSource(&source);
    ds->OnPostError = [](TDataSet&, const EDatabaseError&, TDataAction& action) {
        action = TDataAction::daFail;
    };
    // Raises the error before the record is written, which makes the Post below fail.
    ds->BeforePost = [](TDataSet&) { DatabaseError(QStringLiteral("Field 'ID' must have a value")); };
    nav.BtnClick(TNavigateBtn::nbEdit);
    ui->answerMessage(mbOK);
    nav.BtnClick(TNavigateBtn::nbPost);
    // The failure must not escape from BtnClick as an exception: it arrives as one error box with
    // the original text, and the dataset stays in dsEdit, so the input is not lost.
    EXPECT_EQ(ui->messageTexts(), QStringList{"Field 'ID' must have a value"});
    EXPECT_EQ(ui->messages.front().icon, MsgIcon::Error);
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
}

// Cable types as the options window uses them: key CID, shown CABLETYPE.
std::unique_ptr<TMemDataSet> CableTypes()
{
    // The keys run 0, 1, 2 in row order, so a key equals its row index and is one less than RecNo.
    // The dataset is returned closed; the caller opens it.
    auto ds = std::make_unique<TMemDataSet>();
    ds->FieldDefs().Add(QStringLiteral("CID"), TFieldType::ftInteger);
    ds->FieldDefs().Add(QStringLiteral("CABLETYPE"), TFieldType::ftString, 60);
    ds->AddRow({0, QStringLiteral("Витая пара")});
    ds->AddRow({1, QStringLiteral("Экранированная витая пара")});
    ds->AddRow({2, QStringLiteral("Тонкий коаксиал")});
    return ds;
}

TEST(RxLookupEdit, shouldMoveTheListDataSetWhenARowIsChosen)
{
    auto ds = CableTypes();
    ds->Open();
    TDataSource source(ds.get());
    TRxLookupEdit edit;
    edit.SetLookupSource(&source);
    edit.SetLookupField(QStringLiteral("CID"));
    edit.SetLookupDisplay(QStringLiteral("CABLETYPE"));
    QStringList events;
    // Both handlers write to one list, so comparing it checks the order of the events as well as
    // their values.
    edit.OnChange = [&](TRxLookupEdit& e) { events << "change:" + e.Value(); };
    edit.OnCloseUp = [&](TRxLookupEdit& e) { events << "closeup:" + e.Value(); };
    edit.show();

    // Setting the value shows its row and leaves the list's cursor alone.
    edit.SetValue(QStringLiteral("1"));
    EXPECT_EQ(edit.DisplayValue(), QStringLiteral("Экранированная витая пара"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CID")).AsInteger(), 0);
    EXPECT_EQ(events, QStringList{"change:1"});

    events.clear();
    // Unlike SetValue, a choice by the user moves the list's cursor and raises the close-up event
    // after the change event.
    QTest::keyClick(&edit, Qt::Key_Down);  // the user picks the next row of the list
    EXPECT_EQ(edit.Value(), QStringLiteral("2"));
    EXPECT_EQ(edit.DisplayValue(), QStringLiteral("Тонкий коаксиал"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CID")).AsInteger(), 2);
    EXPECT_EQ(events, (QStringList{"change:2", "closeup:2"}));

    events.clear();
    // ChooseRow counts from 0 and RecNo from 1, hence row 0 and record 1.
    edit.ChooseRow(0);
    EXPECT_EQ(edit.Value(), QStringLiteral("0"));
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(events, (QStringList{"change:0", "closeup:0"}));

    // A value no row has shows nothing.
    edit.SetValue(QStringLiteral("7"));
    EXPECT_EQ(edit.DisplayValue(), QString());
    EXPECT_EQ(edit.currentIndex(), -1);
}

TEST(RxLookupEdit, shouldKeepShowingItsValueWhenTheListChanges)
{
    auto ds = CableTypes();
    ds->Open();
    TDataSource source(ds.get());
    TRxLookupEdit edit;
    edit.SetLookupSource(&source);
    edit.SetLookupField(QStringLiteral("CID"));
    edit.SetLookupDisplay(QStringLiteral("CABLETYPE"));
    edit.SetValue(QStringLiteral("2"));
    ds->First();
    // Changes a row other than the one shown. The widget has to find key 2 again in the changed
    // list and must not slip to the row being edited.
    ds->Edit();
    ds->FieldByName(QStringLiteral("CABLETYPE")).SetAsString(QStringLiteral("UTP"));
    ds->Post();
    EXPECT_EQ(edit.DisplayValue(), QStringLiteral("Тонкий коаксиал"));
    // Key 0 now shows the new text, which proves the list was read again after the Post.
    edit.SetValue(QStringLiteral("0"));
    EXPECT_EQ(edit.DisplayValue(), QStringLiteral("UTP"));
}

TEST(DBEdit, shouldShowTheFieldOfTheCurrentRecord)
{
    auto ds = MakeTable({1, 2});
    ds->Open();
    TDataSource source(ds.get());
    TDBEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField(QStringLiteral("PRICE"));
    EXPECT_TRUE(edit.isReadOnly());
    // Numbers are shown without padding: 1.5 for the first record, and 3, not 3.0, for the second.
    EXPECT_EQ(edit.text(), QStringLiteral("1.5"));
    ds->Next();
    EXPECT_EQ(edit.text(), QStringLiteral("3"));
    ds->Edit();
    // A value set during an edit shows at once, before any Post, and Cancel brings the stored 3
    // back.
    ds->FieldByName(QStringLiteral("PRICE")).SetAsFloat(0.25);
    EXPECT_EQ(edit.text(), QStringLiteral("0.25"));
    ds->Cancel();
    EXPECT_EQ(edit.text(), QStringLiteral("3"));
    ds->Close();
    EXPECT_EQ(edit.text(), QString());
}

}  // namespace
