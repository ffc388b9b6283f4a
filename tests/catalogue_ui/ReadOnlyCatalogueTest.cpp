// A catalogue the user may only read (a lab install): the tables open
// read-only, the editor says so and edits nothing.

#include "ScriptedUiServices.h"
#include "TestCatalogues.h"
#include "TestFiles.h"
#include "catalogue/ui/frmCompBase.h"
#include "platform/ui/dbui/DBGrid.h"
#include "platform/ui/dbui/DBNavigator.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

using namespace qvx;

namespace {

// Builds a catalogue, takes away the right to write it, and checks that reading still works while
// every way of editing tried here is refused.
TEST(ReadOnlyCatalogue, shouldOpenTablesTheUserMayNotWriteReadOnlyAndSayItInTheEditor)
{
    test::ScopedScriptedUi ui;  // "Error open " would come as a message box and fail the test
    QTemporaryDir dir;
    {
        // The inner scope destroys this data module, so the tables are closed before their bytes
        // are read and their modes changed.
        TdmComponents dm(dir.path());
        test::AddRecord(dm.tblHub, {{"HID", 0}, {"MODEL", "HUB-8"}, {"UTPCOUNT", 8}});
    }
    const QString base = dir.filePath("BASE");
    // Kept to prove at the end that opening, showing and closing the editor left the file byte for
    // byte the same.
    const QByteArray hubs = test::ReadFile(base + "/Hubs.DBF");
    test::MakeFilesReadOnly(base);
    // Has to exist before the tables are opened again: file modes mean nothing to a process that
    // may override them, and Holds then tells whether they apply.
    const test::TModesApply modes;
    if (!test::TModesApply::Holds(base + "/Hubs.DBF"))
        GTEST_SKIP() << "this process may write a file of mode 0444 (no way to drop the override)";

    TdmComponents dm(dir.path());
    EXPECT_TRUE(dm.ReadOnly());
    for (int i = 0; i < kCatalogueTableCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(dm.Table(TCatalogueTable(i)).Active());
        EXPECT_FALSE(dm.Table(TCatalogueTable(i)).CanModify());
    }
    dm.tblHub.First();
    EXPECT_EQ(dm.tblHub.FieldByName("MODEL").AsString(), QStringLiteral("HUB-8"));

    TfrmCompBase editor;
    editor.SetDataModule(&dm);
    editor.show();
    EXPECT_EQ(editor.lblCatalogueFolder->text(), "Каталог: " + base + " (только чтение)");
    TDataSetTableModel& grid = editor.grdHub->Model();
    // The grid refuses twice, by not offering the cell for editing and by rejecting a direct
    // setData; the table itself throws on Append.
    EXPECT_FALSE(grid.flags(grid.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.setData(grid.index(0, 0), QStringLiteral("HUB-8X")));
    EXPECT_THROW(dm.tblHub.Append(), EDatabaseError);
    editor.close();
    EXPECT_EQ(test::ReadFile(base + "/Hubs.DBF"), hubs);
}

TEST(ReadOnlyCatalogue, shouldEditAWritableCatalogueWithoutTheNotice)
{
    test::ScopedScriptedUi ui;
    QTemporaryDir dir;
    TdmComponents dm(dir.path());
    EXPECT_FALSE(dm.ReadOnly());
    TfrmCompBase editor;
    editor.SetDataModule(&dm);
    editor.show();
    // An exact comparison, so any added read-only notice would fail it.
    EXPECT_EQ(editor.lblCatalogueFolder->text(), "Каталог: " + dir.filePath("BASE"));
    EXPECT_TRUE(dm.tblHub.CanModify());
}

}  // namespace
