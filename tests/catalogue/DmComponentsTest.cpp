/*
 * Checks the catalogue data module against real DBF files in a temporary folder. Each test hands
 * TdmComponents a folder, lets its constructor create, find or fail to open the six tables under
 * BASE, and then works through the public tables as the program would. The scripted UI has to
 * exist before the module is constructed, because opening can already raise message boxes. Results
 * are read back through the datasets and, for the file layout, straight from the bytes on disk, so
 * a layout error cannot hide behind the code that wrote it.
 */
#include "catalogue/DmComponents.h"

#include "ScriptedUiServices.h"
#include "TestFiles.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qvx;

namespace {

// Reads n bytes, lowest first, as one unsigned number by walking from the highest byte down and
// shifting. The bytes 61 00 give 0x0061, which is 97. The cast to an unsigned byte keeps values
// from 0x80 up from being sign-extended. At most 4 bytes fit the result, and at + n must lie
// inside b.
std::uint32_t LE(const QByteArray& b, int at, int n)
{
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}

// The walk sees only what the dataset shows, so filtered records and those of another master are
// missing from the result. It also moves the current record, which in a master table changes what
// its details show.
std::vector<int> Column(TDataSet& ds, const QString& field)
{
    std::vector<int> values;
    for (ds.First(); !ds.Eof(); ds.Next())
        values.push_back(ds.FieldByName(field).AsInteger());
    return values;
}

}  // namespace

TEST(DmComponents, shouldCreateTheCatalogueFolderAndSixEmptyTablesOnFirstStart)
{
    test::ScopedScriptedUi ui;  // any message box would fail the test
    QTemporaryDir dir;
    TdmComponents dm(dir.path());
    EXPECT_EQ(dm.ProgramFolder(), dir.path() + "/");
    EXPECT_EQ(ProgramPath(), dir.path() + "/");

    struct Expected {
        const char* file;
        int recordSize;
        int headerSize;
        const char* layout;  // name:letter:width.decimals of each field
    };
    // The sizes follow from the layout. A header takes 32 bytes, 32 more per field and one
    // terminator, so CableT with two fields gives 32 + 64 + 1 = 97. A record takes one byte for
    // the deletion flag plus the field widths, so CableT gives 1 + 4 + 60 = 65. A changed field
    // therefore changes all three values of its row.
    const Expected expected[] = {
        {"CableT.DBF", 65, 97, "CID:I4.0 CABLETYPE:C60.0"},
        {"CableM.DBF", 117, 353,
         "MID:I4.0 CID:I4.0 CABLEMARK:C60.0 SGMLENGTH:N8.1 MAXINTER:N8.1 MININTER:N8.1 NODECOUNT:I4.0 "
         "REPCOUNT:I4.0 PRICE:N8.2 DELAYM:N8.3"},
        {"Stations.DBF", 25, 193, "CID:I4.0 MINTRAF:I4.0 MAXTRAF:I4.0 CCOUNT:I4.0 PRICE:N8.2"},
        {"Hubs.DBF", 71, 289,
         "HID:I4.0 MODEL:C30.0 UTPCOUNT:I4.0 UTPDELAY:N8.4 BNCCOUNT:I4.0 BNCDELAY:N8.4 OPTCOUNT:I4.0 "
         "OPTDELAY:N8.4"},
        {"Switch.DBF", 37, 193, "SWID:I4.0 MODEL:C20.0 UTPCOUNT:I4.0 BNCCOUNT:I4.0 OPTCOUNT:I4.0"},
        {"Task.DBF", 37, 225, "TASKID:I4.0 GCOUNT:I4.0 CCOUNT:I4.0 SLEN:N8.1 ZLEN:N8.1 CSPEED:N8.3"},
    };
    const QStringList created = QDir(dir.filePath("BASE")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(created, (QStringList{"CableM.DBF", "CableT.DBF", "Hubs.DBF", "Stations.DBF", "Switch.DBF",
                                    "Task.DBF"}));
    for (const auto& e : expected) {
        const QByteArray b = test::ReadFile(dir.filePath("BASE/") + e.file);
        // The header is read at fixed offsets below, so a shorter file has to end the test before
        // the first index.
        ASSERT_GE(b.size(), 32) << e.file;
        EXPECT_EQ(std::uint8_t(b[0]), 0xF5) << e.file;
        EXPECT_EQ(LE(b, 4, 4), 0u) << e.file;
        EXPECT_EQ(int(LE(b, 8, 2)), e.headerSize) << e.file;
        EXPECT_EQ(int(LE(b, 10, 2)), e.recordSize) << e.file;
        EXPECT_EQ(b.size(), e.headerSize) << e.file;
        QStringList layout;
        // A field descriptor takes 32 bytes: the zero-padded name in the first 11, the type letter
        // at 11, the width at 16 and the decimals at 17. The byte 0x0D ends the list, and the
        // length check stops the loop if that byte is absent.
        for (int at = 32; at + 32 <= b.size() && b[at] != 0x0D; at += 32)
            layout << QStringLiteral("%1:%2%3.%4")
                          .arg(QString::fromLatin1(b.mid(at, 11)).remove(QChar(0)))
                          .arg(QChar(b[at + 11]))
                          .arg(int(std::uint8_t(b[at + 16])))
                          .arg(int(std::uint8_t(b[at + 17])));
        EXPECT_EQ(layout.join(' ').toStdString(), e.layout);
    }
    for (int i = 0; i < kCatalogueTableCount; ++i) {
        TFoxDSet& t = dm.Table(TCatalogueTable(i));
        EXPECT_TRUE(t.Active());
        EXPECT_TRUE(t.IsEmpty());
        EXPECT_EQ(t.RecordCount(), 0);
    }
    // The field list is the schema's, with its labels.
    EXPECT_EQ(dm.tblTask.Fields(0).FieldName(), "TaskID");
    EXPECT_EQ(dm.tblTask.Fields(0).DisplayLabel(), "Вариант");
    EXPECT_EQ(dm.tblCableM.FieldByName("MID").DisplayLabel(), "MID");
    EXPECT_FALSE(dm.tblCableM.FieldByName("PRICE").Visible());
    EXPECT_EQ(dm.tblSwitch.TableType(), TTypeDBF::Fox2x);  // the kind of the file, once open
}

TEST(DmComponents, shouldNeverReuseCodesAndGiveNewRecordsTheirDefaults)
{
    test::ScopedScriptedUi ui;
    QTemporaryDir dir;
    TdmComponents dm(dir.path());

    dm.tblCableT.Append();
    dm.tblCableT.FieldByName("CABLETYPE").SetAsString("Витая пара");
    dm.tblCableT.Post();
    EXPECT_EQ(dm.tblCableT.FieldByName("CID").AsInteger(), 0);
    // The deleted record still counts for the next code, so the following one gets 1 although the
    // table looks empty at that moment.
    dm.tblCableT.Delete();
    dm.tblCableT.Append();
    dm.tblCableT.Post();
    EXPECT_EQ(dm.tblCableT.FieldByName("CID").AsInteger(), 1);
    dm.tblCableT.Append();
    dm.tblCableT.Post();
    EXPECT_EQ(dm.tblCableT.FieldByName("CID").AsInteger(), 2);

    // A mark takes the code of the current cable type; MID counts over all marks.
    ASSERT_TRUE(dm.tblCableT.Locate("CID", 1));
    dm.tblCableM.Append();
    dm.tblCableM.Post();
    dm.tblCableM.Append();
    dm.tblCableM.Post();
    // With cable type 2 current, the next mark gets CID 2. Its MID goes on from the marks 0 and 1
    // to 2, although those belong to type 1 and are out of view here.
    ASSERT_TRUE(dm.tblCableT.Locate("CID", 2));
    dm.tblCableM.Append();
    EXPECT_EQ(dm.tblCableM.FieldByName("CID").AsInteger(), 2);
    EXPECT_EQ(dm.tblCableM.FieldByName("MID").AsInteger(), 2);
    dm.tblCableM.Post();
    EXPECT_EQ(Column(dm.tblCableM, "MID"), (std::vector<int>{2}));
    ASSERT_TRUE(dm.tblCableT.Locate("CID", 1));
    EXPECT_EQ(Column(dm.tblCableM, "MID"), (std::vector<int>{0, 1}));

    dm.tblHub.Append();
    dm.tblHub.Post();
    EXPECT_EQ(dm.tblHub.FieldByName("HID").AsInteger(), 0);
    EXPECT_EQ(dm.tblHub.FieldByName("MODEL").AsString(), "NONAME");
    for (const char* f : {"UTPCOUNT", "BNCCOUNT", "OPTCOUNT", "UTPDELAY", "BNCDELAY", "OPTDELAY"})
        EXPECT_EQ(dm.tblHub.FieldByName(f).AsFloat(), 0.0) << f;
    dm.tblSwitch.Append();
    dm.tblSwitch.Post();
    EXPECT_EQ(dm.tblSwitch.FieldByName("MODEL").AsString(), "NONAME");
    dm.tblTask.Append();
    dm.tblTask.Post();
    dm.tblTask.Append();
    dm.tblTask.Post();
    EXPECT_EQ(Column(dm.tblTask, "TaskID"), (std::vector<int>{0, 1}));
}

TEST(DmComponents, shouldHideComputerTemplatesOfMoreThanOneComputer)
{
    test::ScopedScriptedUi ui;
    QTemporaryDir dir;
    TdmComponents dm(dir.path());
    for (int count : {1, 2, 3, -1, 0}) {
        dm.tblComputer.Append();
        // Minus one stands for a record whose CCOUNT is left untouched. The records get the codes
        // 0 to 4 in loop order, so the counts 2 and 3 belong to codes 1 and 2.
        if (count >= 0)
            dm.tblComputer.FieldByName("CCOUNT").SetAsInteger(count);
        dm.tblComputer.Post();
    }
    // CCOUNT 2 and 3 are hidden, 1 and a blank one (read as 0) are shown.
    EXPECT_EQ(Column(dm.tblComputer, "CID"), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(dm.tblComputer.RecordCount(), 5);
    EXPECT_EQ(dm.GetNextID(dm.tblComputer), 5);
}

TEST(DmComponents, shouldOpenATableWhoseFileNameDiffersInCaseAndCreateNothing)
{
    test::ScopedScriptedUi ui;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("BASE"));
    std::vector<TDbfFieldDef> defs = CatalogueSchema(TCatalogueTable::CableT).FieldDefs();
    ASSERT_TRUE(TDbfTable::Create(dir.filePath("BASE/cablet"), TTypeDBF::Fox2x, defs));
    {
        // The inner block destroys this dataset before the module opens the same file.
        TFoxDSet t;
        t.SetTableName(dir.filePath("BASE/cablet.dbf"));
        t.Open();
        t.Append();
        t.FieldByName("CID").SetAsInteger(4);
        t.FieldByName("CABLETYPE").SetAsString("Одномодовое оптоволокно");
        t.Post();
    }
    TdmComponents dm(dir.path());
    const QStringList files = QDir(dir.filePath("BASE")).entryList(QDir::Files, QDir::Name);
    EXPECT_TRUE(files.contains("cablet.dbf"));
    EXPECT_FALSE(files.contains("CableT.DBF"));
    ASSERT_FALSE(dm.tblCableT.IsEmpty());
    EXPECT_EQ(dm.tblCableT.FieldByName("CABLETYPE").AsString(), "Одномодовое оптоволокно");
    // The next code is the stored code plus one, 4 + 1, and not the number of records, which would
    // give 1.
    EXPECT_EQ(dm.GetNextID(dm.tblCableT), 5);
}

TEST(DmComponents, shouldReportAMissingCatalogueFolderAndGoOnWithEmptyTables)
{
    test::ScopedScriptedUi ui;
    QTemporaryDir dir;
    ASSERT_TRUE(test::WriteFile(dir, "BASE", {}));  // a file where the folder should be
    // The folder raises one box and each of the six tables another, so seven answers must be
    // queued before the constructor runs.
    for (int i = 0; i < 1 + kCatalogueTableCount; ++i)
        ui->answerMessage(mbYes);
    TdmComponents dm(dir.path());
    const QStringList texts = ui->messageTexts();
    ASSERT_EQ(texts.size(), 1 + kCatalogueTableCount);
    EXPECT_EQ(texts[0], "Error create " + dir.filePath("BASE"));
    EXPECT_EQ(texts[1], "File not found " + dir.filePath("BASE/CableT"));
    // Index 0 is the folder, so table i is reported at i + 1, and Task as the sixth table at 6.
    EXPECT_EQ(texts[6], "File not found " + dir.filePath("BASE/Task"));
    for (int i = 0; i < kCatalogueTableCount; ++i) {
        // A table without a file still counts as open and reads as empty, so callers can walk it
        // without a special case. Adding a record is refused with an exception.
        EXPECT_TRUE(dm.Table(TCatalogueTable(i)).Active());
        EXPECT_TRUE(dm.Table(TCatalogueTable(i)).IsEmpty());
    }
    EXPECT_THROW(dm.tblHub.Append(), EDatabaseError);
}
