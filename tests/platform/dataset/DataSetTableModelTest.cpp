/*
 * Checks the table model that presents a dataset to Qt views, in both directions: cursor moves and
 * edits in the dataset must show in the model, and GotoRow and setData must act on the dataset.
 * Each test builds an in-memory table, puts a data source on it and attaches the model to that
 * source. Model rows count visible records from 0, while stored records count from 1 with hidden
 * ones included. The fetch counter of the table shows how much the model really reads.
 */
#include "DataSetFixture.h"

#include "ScriptedUiServices.h"
#include "platform/dataset/DataSetTableModel.h"

#include <gtest/gtest.h>
#include <QFont>
#include <QSignalSpy>

using namespace qvx;
using namespace qvx::test;

namespace {

QString Cell(const TDataSetTableModel& m, int row, int column)
{
    return m.data(m.index(row, column)).toString();
}

// Collects the rows the model has counted so far. A long table is counted in chunks, so this gives
// the full column just for tables that fit into the first one.
QStringList Column(const TDataSetTableModel& m, int column)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << Cell(m, r, column);
    return out;
}

TEST(DataSetTableModel, shouldShowVisibleRecordsUnderFieldLabels)
{
    auto ds = MakeTable({1, 2, 3, 4, 5}, {2});
    // The filter drops ID 4 and the deletion mark hides ID 2, which leaves 1, 3 and 5. The
    // candidate record is read through the dataset passed in.
    ds->OnFilterRecord = [](TDataSet& d, bool& accept) {
        accept = d.FieldByName(QStringLiteral("ID")).AsInteger() != 4;
    };
    ds->Open();
    ds->FieldByName(QStringLiteral("NAME")).SetDisplayLabel(QStringLiteral("Имя"));
    ds->FieldByName(QStringLiteral("PRICE")).SetVisible(false);
    TDataSource source(ds.get());
    TDataSetTableModel model;
    model.SetDataSource(&source);
    ASSERT_EQ(model.columnCount(), 2);  // hidden fields get no default column
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Имя"));
    EXPECT_EQ(Column(model, 0), (QStringList{"1", "3", "5"}));
    EXPECT_EQ(Column(model, 1), (QStringList{"N1", "N3", "N5"}));

    // An explicit column shows its field even though the field is hidden. Prices are ID times 1.5,
    // so IDs 1, 3 and 5 give 1.5, 4.5 and 7.5.
    TColumn price(QStringLiteral("PRICE"), 40);
    price.Title = QStringLiteral("k");
    price.TitleBold = true;
    model.SetColumns({price, TColumn(QStringLiteral("NAME"))});
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("k"));
    EXPECT_TRUE(model.headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    // A column without a bold title returns an invalid variant, which leaves the choice of font to
    // the view.
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::FontRole).isValid());
    EXPECT_EQ(Column(model, 0), (QStringList{"1.5", "4.5", "7.5"}));
}

TEST(DataSetTableModel, shouldKeepCurrentRowAndCurrentRecordTogether)
{
    auto ds = MakeTable({1, 2, 3, 4, 5}, {2});
    ds->Open();
    TDataSource source(ds.get());
    TDataSetTableModel model;
    model.SetDataSource(&source);
    QSignalSpy moved(&model, &TDataSetTableModel::CurrentRowChanged);
    EXPECT_EQ(model.CurrentRow(), 0);
    ds->Next();
    EXPECT_EQ(model.CurrentRow(), 1);
    // Visible IDs are 1, 3, 4, 5, so ID 5 stands in row 3, not in row 4.
    ds->Locate(QStringLiteral("ID"), 5);
    EXPECT_EQ(model.CurrentRow(), 3);
    // A lower bound: the two moves must each be announced, and further signals are tolerated.
    EXPECT_GE(moved.count(), 2);
    EXPECT_EQ(model.headerData(3, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
    EXPECT_TRUE(model.GotoRow(2));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    EXPECT_FALSE(model.GotoRow(9));
    // Deleting ID 4 makes the next visible record, ID 5, current. It slides up into row 2, so the
    // row number stays while the record changes.
    ds->Delete();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.CurrentRow(), 2);
    EXPECT_EQ(Cell(model, 2, 0), QStringLiteral("5"));
}

TEST(DataSetTableModel, shouldReadOnlyTheRowsAskedFor)
{
    auto ds = MakeTable({});
    for (int i = 1; i <= 10000; ++i)
        ds->AddRow({i, QStringLiteral("N%1").arg(i), 0.0});
    ds->Open();
    TDataSource source(ds.get());
    TDataSetTableModel model;
    // Reset before the model is attached, so the fetches made while attaching count against the
    // limit of one chunk and two spare reads.
    ds->Fetches = 0;
    model.SetDataSource(&source);
    EXPECT_EQ(model.rowCount(), TDataSetTableModel::kChunk);
    EXPECT_LE(ds->Fetches, TDataSetTableModel::kChunk + 2);
    EXPECT_TRUE(model.canFetchMore({}));

    ds->Fetches = 0;
    // Three passes ask for 90 cells, but 30 rows may cost at most 30 fetches. IDs start at 1,
    // hence row r shows r + 1.
    for (int pass = 0; pass < 3; ++pass)  // repaints of the same rows come from the cache
        for (int r = 100; r < 130; ++r)
            EXPECT_EQ(Cell(model, r, 0), QString::number(r + 1));
    EXPECT_LE(ds->Fetches, 30);

    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 2 * TDataSetTableModel::kChunk);

    // Going to the end reads up to there once; moving back is free.
    ds->Fetches = 0;
    // Finding the row number of the last record forces the model to count past its two loaded
    // chunks, up to all 10000 rows.
    ds->Last();
    EXPECT_EQ(model.CurrentRow(), 9999);
    EXPECT_EQ(model.rowCount(), 10000);
    EXPECT_LE(ds->Fetches, 10000 + 10);
    ds->Fetches = 0;
    // 9999 - 20 = 9979. The rows before the end are already known, so a move back may cost about
    // as many reads as its distance.
    ds->MoveBy(-20);
    EXPECT_EQ(model.CurrentRow(), 9979);
    EXPECT_LE(ds->Fetches, 25);
}

TEST(DataSetTableModel, shouldShowTheNewRecordWhereItIsInserted)
{
    auto ds = MakeTable({1, 2, 3});
    ds->OnNewRecord = [](TDataSet& d) {
        d.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("NONAME"));
    };
    ds->Open();
    TDataSource source(ds.get());
    TDataSetTableModel model;
    model.SetDataSource(&source);
    ds->Next();
    // The cursor is on row 1, so the new record takes that row and pushes N2 down. Cancelling
    // gives row 1 back to N2.
    ds->Insert();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.CurrentRow(), 1);
    EXPECT_EQ(Column(model, 1), (QStringList{"N1", "NONAME", "N2", "N3"}));
    EXPECT_EQ(model.headerData(1, Qt::Vertical).toString(), QStringLiteral("*"));
    ds->Cancel();
    EXPECT_EQ(Column(model, 1), (QStringList{"N1", "N2", "N3"}));
    EXPECT_EQ(model.CurrentRow(), 1);
    ds->Append();
    EXPECT_EQ(model.CurrentRow(), 3);
    ds->FieldByName(QStringLiteral("ID")).SetAsInteger(9);
    // The model shows the pending value before Post has stored it.
    EXPECT_EQ(Cell(model, 3, 0), QStringLiteral("9"));
    ds->Post();
    EXPECT_EQ(Column(model, 0), (QStringList{"1", "2", "3", "9"}));
    EXPECT_EQ(model.CurrentRow(), 3);
}

TEST(DataSetTableModel, shouldEditInPlaceAndPostWhenTheRowIsLeft)
{
    ScopedScriptedUi ui;
    auto ds = MakeTable({1, 2, 3});
    ds->Open();
    TDataSource source(ds.get());
    TDataSetTableModel model;
    model.SetDataSource(&source);
    ASSERT_TRUE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    // Row 0 is current here, so setData must first move the dataset to row 1 and then start the
    // edit.
    EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("edited")));
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    EXPECT_EQ(model.CurrentRow(), 1);
    EXPECT_EQ(Cell(model, 1, 1), QStringLiteral("edited"));
    // Records count from 1 and fields from 0: this is NAME of the second record.
    EXPECT_EQ(ds->StoredValue(2, 1).toString(), QStringLiteral("N2"));  // not yet written
    EXPECT_TRUE(model.GotoRow(2));
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds->StoredValue(2, 1).toString(), QStringLiteral("edited"));

    // A text that is no number is refused with the framework's message.
    ui->answerMessage(mbOK);
    // The model turns the conversion error into a message box and a false result. The answer
    // queued above is what closes the box.
    EXPECT_FALSE(model.setData(model.index(2, 0), QStringLiteral("abc")));
    EXPECT_EQ(ui->messageTexts(), QStringList{"'abc' is not a valid integer value"});
    ds->Cancel();

    model.SetReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    // Read-only must hold in setData too, since code can call it without asking for the flags.
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("no")));
}

TEST(DataSetTableModel, shouldShowOnlyTheDetailRowsOfTheCurrentMaster)
{
    auto master = MakeTable({1, 2});
    TDataSource masterSource(master.get());
    TMemDataSet detail;
    detail.FieldDefs().Add(QStringLiteral("MID"), TFieldType::ftInteger);
    detail.FieldDefs().Add(QStringLiteral("OWNER"), TFieldType::ftInteger);
    for (auto [mid, owner] : {std::pair{10, 1}, {11, 2}, {12, 1}})
        detail.AddRow({mid, owner});
    // OWNER of the detail is matched against ID of the master.
    detail.KeyField = QStringLiteral("OWNER");
    detail.SetMasterSource(&masterSource);
    detail.SetMasterFields(QStringLiteral("ID"));
    master->Open();
    detail.Open();
    TDataSource detailSource(&detail);
    TDataSetTableModel model;
    model.SetDataSource(&detailSource);
    // Opening the detail does not apply the link: all rows show until the master moves. Master ID
    // 2 then leaves row 11, and ID 1 leaves rows 10 and 12.
    EXPECT_EQ(Column(model, 0), (QStringList{"10", "11", "12"}));
    master->Next();
    EXPECT_EQ(Column(model, 0), QStringList{"11"});
    master->Prior();
    EXPECT_EQ(Column(model, 0), (QStringList{"10", "12"}));
    EXPECT_EQ(model.CurrentRow(), 0);
}

}  // namespace
