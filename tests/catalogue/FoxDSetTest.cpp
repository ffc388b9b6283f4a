/*
 * Tests the dataset over DBF files: navigation, editing, filtering, master and detail links, text
 * conversion, memos and failure reports. Make writes a table through the low-level TDbfTable, and
 * a TFoxDSet then opens it and is driven by its public calls. Visible returns what a user of the
 * dataset sees, while InFile returns what the file holds, deleted records included, and comparing
 * the two separates hiding from removing. Answers to message boxes are queued in the scripted UI
 * before the call that raises them. One test swaps file descriptors under an open table to make
 * its writes fail.
 */
#include "catalogue/FoxDSet.h"

#include "ScriptedUiServices.h"
#include "TestFiles.h"
#include "platform/CodePage.h"
#include "platform/dataset/DataSource.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using namespace qvx;

namespace {

// A table of ID (I4), NAME (C20), PRICE (N8.2): one row per entry, "*" names deleted rows.
struct Row {
    int id;
    // Taken as UTF-8 and stored in code page 866 by Make.
    const char* name;
    // A deleted row is appended first and then marked, so it keeps its record number and the rows
    // after it are not renumbered.
    bool deleted = false;
};

// GoogleTest builds a new fixture for each test, so tables of the same name in two tests cannot
// meet. The folder is a member and outlives the datasets local to a test body, which are gone
// before it is removed.
class FoxDSet : public ::testing::Test {
protected:
    // Creates the table by its path without extension and returns the path with ".dbf", the form
    // that SetTableName gets in the tests. PRICE and NOTES are left as BlankRecord makes them. The
    // checks are EXPECT and not ASSERT because GoogleTest's ASSERT macros need a function that
    // returns void.
    QString Make(const QString& name, const std::vector<Row>& rows, TTypeDBF kind = TTypeDBF::Fox2x,
                 bool withMemo = false)
    {
        const QString path = dir.filePath(name);
        std::vector<TDbfFieldDef> defs{{"ID", TDbfDataType::ftInteger, 0, 0},
                                       {"NAME", TDbfDataType::ftString, 20, 0},
                                       {"PRICE", TDbfDataType::ftFloat, 8, 2}};
        if (withMemo)
            defs.push_back({"NOTES", TDbfDataType::ftMemo, 0, 0});
        EXPECT_TRUE(TDbfTable::Create(path, kind, defs));
        TDbfTable t;
        EXPECT_EQ(t.Open(path), TDbfTable::TOpenResult::Opened);
        for (const Row& r : rows) {
            QByteArray img = t.BlankRecord();
            // The span points into the buffer of img, so img must not be resized or reassigned
            // while the span is in use.
            std::span<char> s(img.data(), size_t(img.size()));
            t.Fields()[0].SetInteger(s, r.id);
            t.Fields()[1].SetText(s, EncodeCodePage(TCodePage::Cp866, QString::fromUtf8(r.name)));
            // AppendRecord returns the number of the new record, which DeleteRecord needs to mark
            // the same one.
            const std::uint32_t k = t.AppendRecord(s);
            if (r.deleted)
                t.DeleteRecord(k, s);
        }
        return path + ".dbf";
    }

    // Leaves the dataset at its end, so a test that needs a certain record afterwards has to move
    // there again.
    static std::vector<int> Visible(TDataSet& ds)
    {
        std::vector<int> ids;
        for (ds.First(); !ds.Eof(); ds.Next())
            ids.push_back(ds.FieldByName("ID").AsInteger());
        return ids;
    }

    // Reads the file through a second TDbfTable, past the filters and any state of the dataset
    // under test. A deleted record is returned as -id - 1000, so id 2 becomes -1002, and the
    // offset keeps a deleted id 0 apart from a live one. A file that cannot be opened gives an
    // empty list, the same as a file without records.
    static std::vector<int> InFile(const QString& path)
    {
        TDbfTable t;
        std::vector<int> ids;
        if (t.Open(path.left(path.size() - 4)) != TDbfTable::TOpenResult::Opened)
            return ids;
        QByteArray img = t.BlankRecord();
        // Record numbers start at 1, so the loop includes RecordCount itself.
        for (std::uint32_t k = 1; k <= t.RecordCount(); ++k) {
            t.ReadRecord(k, std::span<char>(img.data(), size_t(img.size())));
            const int id =
                t.Fields()[0].AsInteger(std::span<const char>(img.constData(), size_t(img.size())));
            // The first byte of a record image is its deletion flag, and a star marks the record
            // as deleted.
            ids.push_back(img[0] == '*' ? -id - 1000 : id);
        }
        return ids;
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(FoxDSet, shouldOpenAnEmptyTableWithNoRecordAtEitherEnd)
{
    TFoxDSet ds;
    ds.SetTableName(Make("empty", {}));
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 0);
    ds.First();
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.IsEmpty());
    ds.Last();
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.TableType(), TTypeDBF::Fox2x);
    ds.Close();
    // A closed dataset answers -1, which keeps it apart from an open table with 0 records.
    EXPECT_EQ(ds.RecordCount(), -1);
}

TEST_F(FoxDSet, shouldHideDeletedRecordsButCountThem)
{
    TFoxDSet ds;
    ds.SetTableName(Make("gone", {{1, "a", true}, {2, "b", true}, {3, "c", true}}));
    ds.Open();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.RecordCount(), 3);
    // The switch works on the open table: the next walk shows the deleted records without
    // reopening.
    ds.SetShowDelRec(true);
    EXPECT_EQ(Visible(ds), (std::vector<int>{1, 2, 3}));
}

TEST_F(FoxDSet, shouldMoveToTheNextVisibleRecordOnDeleteAndElseToThePreviousOne)
{
    const QString file = Make("del", {{1, "a"}, {2, "b"}, {3, "c", true}, {4, "d"}, {5, "e", true}});
    TFoxDSet ds;
    ds.SetTableName(file);
    ds.Open();
    ds.Locate("ID", 2);
    // The search for a new current record goes forward first, past the deleted 3 to 4. When 4 goes
    // too, only the deleted 5 lies behind it, so the search turns back over 3 and 2 to 1.
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 4);  // 3 is deleted already
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 1);  // no visible record behind 4
    EXPECT_EQ(ds.RecordCount(), 5);
    // The dataset is still open here, so the marks have reached the file at once. The records
    // themselves stay, which is why the count above is still 5.
    EXPECT_EQ(InFile(file), (std::vector<int>{1, -1002, -1003, -1004, -1005}));
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
}

TEST_F(FoxDSet, shouldAppendAtTheEndAndInsertBeforeTheCurrentRecord)
{
    const QString file = Make("ins", {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}});
    TFoxDSet ds;
    ds.SetTableName(file);
    ds.Open();
    ds.Locate("ID", 2);
    // The current record is 2, yet the new one goes to the end as number 5. Append does not depend
    // on the position.
    ds.Append();
    ds.FieldByName("ID").SetAsInteger(9);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 5);
    ds.SetRecNo(3);
    ASSERT_EQ(ds.FieldByName("ID").AsInteger(), 3);
    // Inserting before record 3 gives the new record that number and moves the later ones up by
    // one, so ID 3 goes to number 4 and ID 9 from 5 to 6. A record number kept from before an
    // insert may then name another record.
    ds.Insert();
    ds.FieldByName("ID").SetAsInteger(7);
    ds.FieldByName("NAME").SetAsString("новый");
    ds.Post();
    EXPECT_EQ(InFile(file), (std::vector<int>{1, 2, 7, 3, 4, 9}));
    EXPECT_EQ(ds.RecordCount(), 6);
    EXPECT_TRUE(ds.Locate("ID", 7));
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "новый");
    ds.Locate("ID", 3);
    EXPECT_EQ(ds.RecNo(), 4);
    // A new record's integer starts at 0, not at the value of four spaces.
    ds.Append();
    // Four spaces read as an integer would be 0x20202020, or 538976288.
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 0);
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "");
    ds.Cancel();
}

TEST_F(FoxDSet, shouldShowTheNextVisibleRecordWhenTheRecordNumberNamesAHiddenOne)
{
    TFoxDSet ds;
    ds.SetTableName(Make("recno", {{1, "a"}, {2, "b", true}, {3, "c"}}));
    ds.Open();
    // Record 2 is deleted, so the dataset settles on 3, and RecNo reports the record reached
    // rather than the one asked for.
    ds.SetRecNo(2);
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 3);
    ds.SetRecNo(1);
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 1);
}

TEST_F(FoxDSet, shouldLetOnFilterRecordActEvenWhenFilteredIsOff)
{
    TFoxDSet ds;
    ds.SetTableName(Make("ev", {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}));
    // Set before Open, so the handler already decides which record becomes the first. It reads the
    // fields of the record being tested through the dataset it is given.
    ds.OnFilterRecord = [](TDataSet& d, bool& accept) { accept = d.FieldByName("ID").AsInteger() % 2 == 0; };
    ASSERT_FALSE(ds.Filtered());
    ds.Open();
    EXPECT_EQ(Visible(ds), (std::vector<int>{2, 4}));
    EXPECT_EQ(ds.RecordCount(), 4);
}

TEST_F(FoxDSet, shouldApplyTheFilterTextOnlyWhileFiltered)
{
    TFoxDSet ds;
    ds.SetTableName(Make("flt", {{1, "Net COM 1"}, {2, "hub"}, {1, "com port"}, {2, "telecom"}}));
    ds.Open();
    // Setting the text alone changes nothing in view, and all four rows still show until
    // SetFiltered.
    ds.SetFilterText("ID = '1' and NAME = '*COM*'");
    EXPECT_EQ(Visible(ds).size(), 4u);
    ds.SetFiltered(true);
    EXPECT_EQ(Visible(ds), (std::vector<int>{1, 1}));
    // The new text takes effect without switching the filter off and on. A starred literal means
    // "contains" whatever the operator, so <> keeps the three rows with COM and drops the hub.
    ds.SetFilterText("NAME <> '*COM*'");
    EXPECT_EQ(Visible(ds), (std::vector<int>{1, 1, 2}));
    ds.SetFiltered(false);
    EXPECT_EQ(Visible(ds).size(), 4u);
}

TEST_F(FoxDSet, shouldLeaveTheDatasetAfterItsLastRecordWhenLocateFindsNothing)
{
    TFoxDSet ds;
    ds.SetTableName(Make("loc", {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d", true}}));
    ds.Open();
    ds.SetRecNo(2);
    // The failed search ends on the last visible record, which is 3 because 4 is deleted. The old
    // position 2 is lost, so a caller may not go on as if nothing had moved.
    EXPECT_FALSE(ds.Locate("ID", 42));
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 3);
    ds.SetRecNo(1);
    // Lookup moves the dataset as well: a miss leaves it at the end, and the hit on ID 2 below
    // leaves it on record 2.
    EXPECT_FALSE(ds.Lookup("ID", {42}, "NAME").isValid());
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.Lookup("ID", {2}, "NAME").toString(), "b");
    EXPECT_EQ(ds.RecNo(), 2);
    // The helper for callers that must stay where they were.
    ds.SetRecNo(1);
    EXPECT_FALSE(LocateOrStay(ds, "ID", 42));
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_TRUE(LocateOrStay(ds, "ID", 3));
    EXPECT_EQ(ds.RecNo(), 3);
}

TEST_F(FoxDSet, shouldShowAllDetailRecordsUntilTheMasterFirstMoves)
{
    TFoxDSet master, detail;
    master.SetTableName(Make("types", {{0, "tp"}, {1, "coax"}}));
    // Detail: ID is the key compared with the master's ID, NAME tells the rows apart.
    detail.SetTableName(Make("marks", {{0, "m0"}, {1, "m1a"}, {0, "m0b"}, {1, "m1b"}}));
    TDataSource source(&master);
    // The master field is the one read in the master, the index field the one compared in the
    // detail. Both are ID here, so master ID 1 selects the rows m1a and m1b.
    detail.SetMasterSource(&source);
    detail.SetMasterFields("ID");
    detail.SetIndexFieldNames("ID");
    master.Open();
    detail.Open();
    EXPECT_FALSE(detail.DetailActive());
    EXPECT_EQ(Visible(detail).size(), 4u);
    // The link starts to work with the first move of the master and not with its opening, so until
    // this call the detail shows all four rows.
    master.Next();
    EXPECT_TRUE(detail.DetailActive());
    EXPECT_EQ(Visible(detail), (std::vector<int>{1, 1}));
    master.First();
    EXPECT_EQ(Visible(detail), (std::vector<int>{0, 0}));
    // Closing the master switches the link off again, and the detail goes back to all its rows.
    master.Close();
    EXPECT_FALSE(detail.DetailActive());
    EXPECT_EQ(Visible(detail).size(), 4u);

    // A second name or a name that is no field is not taken.
    detail.SetIndexFieldNames("ID;NAME");
    // A refused name leaves the previous setting in force rather than clearing it.
    EXPECT_EQ(detail.IndexFieldNames(), "ID");
    detail.SetIndexFieldNames("NOPE");
    EXPECT_EQ(detail.IndexFieldNames(), "ID");
    detail.SetIndexFieldNames("NAME");
    EXPECT_EQ(detail.IndexFieldNames(), "NAME");

    // A source that leads back to the detail is refused.
    TDataSource detailSource(&detail);
    // The detail already follows the master, so this link would close a circle in which each waits
    // for the other's position.
    EXPECT_THROW(master.SetMasterSource(&detailSource), EDatabaseError);
    // Cuts the link while the source still exists, as the source is destroyed before the datasets
    // declared above it.
    detail.SetMasterSource(nullptr);
}

TEST_F(FoxDSet, shouldStoreTextInCp866AndHonourTheHooks)
{
    const QString file = Make("text", {});
    {
        TFoxDSet ds;
        ds.SetTableName(file);
        ds.Open();
        ds.Append();
        ds.FieldByName("NAME").SetAsString("Витая пара");
        ds.FieldByName("PRICE").SetAsFloat(123.456);
        ds.Post();
    }
    const QByteArray bytes = test::ReadFile(file);
    EXPECT_TRUE(bytes.contains(EncodeCodePage(TCodePage::Cp866, QStringLiteral("Витая пара"))));
    // The value 123.456 is rounded to two decimals and right-justified in the eight bytes of the
    // field, which gives two spaces before the six characters.
    EXPECT_TRUE(bytes.contains("  123.46"));

    // OnUserEncode sees every record image after reading and before writing.
    TFoxDSet ds;
    ds.SetTableName(file);
    int reads = 0, writes = 0;
    ds.OnUserEncode = [&](std::span<char> image, int count, int mode) {
        EXPECT_EQ(count, int(image.size()));
        (mode == 0 ? reads : writes)++;
    };
    // OnUserConvert replaces the code-page conversion in both directions.
    ds.OnUserConvert = [](const QByteArray& src, QByteArray& dest, bool toOem) {
        dest = toOem ? src.toLower() : src.toUpper();
    };
    ds.Open();
    // How often a record is read on opening is left open here, whereas one Post must write exactly
    // once.
    EXPECT_GE(reads, 1);
    ds.Edit();
    ds.FieldByName("NAME").SetAsString("ABC");
    ds.Post();
    EXPECT_EQ(writes, 1);
    // The conversion ends at the first zero byte, so only the two bytes before it come back.
    EXPECT_EQ(ds.Translate(QByteArray("Ab\0cd", 5), true), "ab");
    ds.Close();
    // Without the hooks this dataset shows the bytes as stored: "abc" was lowered on its way into
    // the file, and the upper-casing on reading is gone.
    TFoxDSet plain;
    plain.SetTableName(file);
    plain.Open();
    EXPECT_EQ(plain.FieldByName("NAME").AsString(), "abc");
    EXPECT_DOUBLE_EQ(plain.FieldByName("PRICE").AsFloat(), 123.46);
    // Without OnUserConvert the text side of the conversion is code page 1251 and the file side
    // 866.
    EXPECT_EQ(plain.Translate(EncodeCodePage(TCodePage::Cp1251, QStringLiteral("Да")), true),
              EncodeCodePage(TCodePage::Cp866, QStringLiteral("Да")));
}

TEST_F(FoxDSet, shouldReadAndWriteMemosWithThePictureFlag)
{
    TFoxDSet ds;
    ds.SetTableName(Make("memo", {{1, "a"}, {2, "b"}, {3, "c"}}, TTypeDBF::Fox2x, true));
    ds.Open();
    // One field object serves all records, so this pointer follows the current record through the
    // moves below. The pointer form of the cast gives null for another field class, which the next
    // line catches.
    auto* memo = dynamic_cast<TMemoFieldP*>(&ds.FieldByName("NOTES"));
    ASSERT_NE(memo, nullptr);
    ds.Edit();
    memo->SetAsString("Задержка");
    ds.Post();
    EXPECT_EQ(memo->AsString(), "Задержка");
    EXPECT_FALSE(memo->PictureFlag());

    ds.Next();
    ds.Edit();
    memo->SetAsString("x");
    ds.Post();
    EXPECT_EQ(memo->AsString(), "x");
    EXPECT_FALSE(memo->PictureFlag());  // a memo of one byte never looks like a picture

    ds.Next();
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ds.Edit();
    ASSERT_TRUE(memo->AssignPicture(image));
    ds.Post();
    QImage back;
    ASSERT_TRUE(memo->AssignToPicture(back));
    EXPECT_TRUE(memo->PictureFlag());
    // The picture is stored as a BMP, whose first bytes are the letters BM. Read low byte first,
    // 0x42 and 0x4D give 0x4D42.
    EXPECT_EQ(memo->FirstWord(), 0x4D42);
    EXPECT_EQ(back.size(), image.size());
    // Storing a picture switches the text conversion off, since converting image bytes between
    // code pages would destroy them.
    EXPECT_FALSE(memo->Transliterate());

    // Transliteration stays off for the field: the text memo now shows its stored bytes.
    ds.First();
    EXPECT_EQ(memo->AsString(), DecodeCodePage(TCodePage::Cp1251,
                                               EncodeCodePage(TCodePage::Cp866, QStringLiteral("Задержка"))));
}

TEST_F(FoxDSet, shouldReportWhatItCannotDoInInformationBoxes)
{
    test::ScopedScriptedUi ui;
    ui->answerMessage(mbYes);
    TFoxDSet missing;
    missing.SetTableName(dir.filePath("nothere.dbf"));
    missing.Open();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "File not found " + dir.filePath("nothere"));
    EXPECT_EQ(ui->messages[0].buttons, MsgButtons(mbYes));
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Information);
    // The dataset counts as open with 0 records, not as closed, which would give -1. Reading goes
    // on as with an empty table, while Append throws.
    EXPECT_EQ(missing.RecordCount(), 0);
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_THROW(missing.Append(), EDatabaseError);

    TFoxDSet ds;
    ds.SetTableName(Make("add", {{1, "a"}}));
    ds.Open();
    ui->answerMessage(mbYes);
    // Adding a whole record in one call is answered with a message box and not an exception, and
    // the table keeps its single record.
    ds.AppendRecord({5, "x"});
    EXPECT_EQ(ui->messages.back().text, "TFoxDSet.InternalAddRecord");
    EXPECT_EQ(ds.RecordCount(), 1);

    // A declared field that the file lacks makes the table fail to open.
    TFoxDSet wrong;
    wrong.AddField<TIntegerField>("ID");
    wrong.AddField<TIntegerField>("NAME");  // a text field in the file
    wrong.SetTableName(dir.filePath("add.dbf"));
    ui->answerMessage(mbYes);
    wrong.Open();
    EXPECT_EQ(ui->messages.back().text, "Error open " + dir.filePath("add"));
    EXPECT_TRUE(wrong.IsEmpty());
    // Three boxes were expected and three answers queued, so a leftover answer would mean that a
    // report did not come.
    EXPECT_TRUE(ui->allAnswersUsed());
}

namespace {
// A follower whose handler fails: the dataset reports it and goes on.
class TThrowingLink : public TDataLink {
protected:
    // Runs when the dataset moves, so ds.Next() in the test below meets the exception.
    void RecordChanged(TField*) override { throw EDatabaseError("broken follower"); }
};
}  // namespace

TEST_F(FoxDSet, shouldReportAFailingFollowerAndAMissingMemoFileAndGoOn)
{
    test::ScopedScriptedUi ui;
    const QString file = Make("follow", {{1, "a"}, {2, "b"}}, TTypeDBF::Fox2x, true);
    // The memo file goes before the table is opened. Opening raises no box for it, as the first
    // report in the test is the follower's, and the loss is told only when a memo is read.
    ASSERT_TRUE(QFile::remove(dir.filePath("follow.fpt")));
    TFoxDSet ds;
    ds.SetTableName(file);
    ds.Open();
    TDataSource source(&ds);
    TThrowingLink link;
    link.SetDataSource(&source);
    ui->answerMessage(mbYes);
    ds.Next();
    EXPECT_EQ(ui->messageTexts(), QStringList{"TFoxDSet.InternalHandleException"});
    // The move itself was completed although the follower failed.
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
    // Detached so that the link cannot raise further boxes, for which no answer is queued.
    link.SetDataSource(nullptr);

    ui->answerMessage(mbYes);
    EXPECT_TRUE(ds.FieldByName("NOTES").AsString().isEmpty());
    EXPECT_EQ(ui->messageTexts().back(), "Memo file not open");
    EXPECT_TRUE(ui->allAnswersUsed());
}

TEST_F(FoxDSet, shouldCreateItsTableOnRequestAfterConfirmation)
{
    test::ScopedScriptedUi ui;
    TFoxDSet ds;
    // The declared fields supply the columns of the new table and their order.
    ds.AddField<TIntegerField>("Cid");
    ds.AddField<TStringField>("CableType", 60);
    ds.SetTableName(dir.filePath("made.dbf"));
    ds.SetTableType(TTypeDBF::Fox2x);
    ui->answerMessage(mbNo);
    // Setting this property acts as a command: it asks first, and No leaves the disk untouched.
    // After Yes the table is made and the property falls back to false, so it does not ask again
    // on its own.
    ds.SetTableCreate(true);
    EXPECT_FALSE(QFile::exists(dir.filePath("made.dbf")));
    EXPECT_EQ(ui->messageTexts().back(),
              "Creating Table '" + dir.filePath("made") + "'. Fields:Cid,CableType,.?");
    ui->answerMessage(mbYes);
    ds.SetTableCreate(true);
    EXPECT_FALSE(ds.TableCreate());
    ASSERT_TRUE(QFile::exists(dir.filePath("made.dbf")));
    ds.Open();
    EXPECT_EQ(ds.FieldCount(), 2);
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ui->allAnswersUsed());
}

TEST_F(FoxDSet, shouldOpenReadOnlyAndRefuseEdits)
{
    const QString file = Make("ro", {{1, "a"}});
    const QByteArray before = test::ReadFile(file);
    TFoxDSet ds;
    ds.SetTableName(file);
    ds.SetReadOnly(true);
    ds.Open();
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "a");
    EXPECT_FALSE(ds.CanModify());
    EXPECT_THROW(ds.Edit(), EDatabaseError);
    EXPECT_THROW(ds.Append(), EDatabaseError);
    EXPECT_THROW(ds.Delete(), EDatabaseError);
    // Closed before the comparison, so that a write made on closing would show up as well.
    ds.Close();
    EXPECT_EQ(test::ReadFile(file), before);
}

TEST_F(FoxDSet, shouldKeepItsTableFolderAndPathWithoutExtension)
{
    TFoxDSet ds;
    // Neither the folder nor the file exists, so the path is worked out from the text alone. The
    // extension is cut off in upper case too.
    ds.SetTableName(dir.filePath("sub/Table.DBF"));
    EXPECT_EQ(ds.TablePath(), dir.filePath("sub/Table"));
    EXPECT_EQ(ds.TableFolder(), dir.filePath("sub") + "/");
    EXPECT_FALSE(ds.TableCreate());
}

namespace {

TEST_F(FoxDSet, shouldLeaveAMemoAsItIsWhenTheFieldIsCleared)
{
    TFoxDSet ds;
    const QString file = Make("clear", {{1, "a"}}, TTypeDBF::Fox2x, true);
    ds.SetTableName(file);
    ds.Open();
    TField& memo = ds.FieldByName("NOTES");
    ds.Edit();
    memo.SetAsString("kept");
    ds.Post();
    const QString fpt = QString(file).replace(".dbf", ".fpt");
    // Measured after the first memo was stored, so any growth from here on comes from the
    // clearing.
    const qint64 size = QFileInfo(fpt).size();
    ds.Edit();
    memo.Clear();  // through the base class, as a grid or an edit clears a field
    ds.Post();
    EXPECT_EQ(memo.AsString(), "kept");
    EXPECT_EQ(QFileInfo(fpt).size(), size);  // no new empty memo
}

TEST_F(FoxDSet, shouldRefuseAnIndexFieldNameOfNoFieldAlsoBeforeOpening)
{
    const QString file = Make("idx", {{1, "a"}});
    TFoxDSet ds;
    ds.SetTableName(file);
    // Before the first open the names are those of the table file.
    ds.SetIndexFieldNames("NOPE");
    EXPECT_EQ(ds.IndexFieldNames(), "");
    ds.SetIndexFieldNames("NAME");
    EXPECT_EQ(ds.IndexFieldNames(), "NAME");
    ds.SetIndexFieldNames("ID;NAME");
    EXPECT_EQ(ds.IndexFieldNames(), "NAME");
    ds.Open();
    // The name accepted before the open survives it.
    EXPECT_EQ(ds.IndexFieldNames(), "NAME");

    // With no table yet, the declared fields name what the table will hold.
    TFoxDSet declared;
    declared.SetTableName(dir.filePath("missing"));
    declared.AddField(std::make_unique<TIntegerField>("CID"));
    declared.SetIndexFieldNames("XID");
    EXPECT_EQ(declared.IndexFieldNames(), "");
    declared.SetIndexFieldNames("CID");
    EXPECT_EQ(declared.IndexFieldNames(), "CID");
}

}  // namespace

namespace {

// Makes every later write to the open file at `path` fail, as a disk that
// went away would: its descriptor is turned into one opened for reading only.
bool BreakWritesTo(const QString& path)
{
    // The links under /proc name the resolved path, so the wanted path has its symbolic links
    // resolved too before the two are compared.
    const QByteArray wanted = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    const int readOnly = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    bool broken = false;
    // Starts behind the three standard streams.
    for (int n = 3; n < 1024; ++n) {
        char target[4096];
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(n);
        // readlink adds no terminating zero, so the returned size sets the length of the text.
        // Numbers that are not open give -1 and are skipped.
        const ssize_t size = ::readlink(link.constData(), target, sizeof target);
        // The helper's own descriptor names the same file and has to be left out, or it would
        // count as a success where no other was found. dup2 puts the read-only file under the
        // number the table already holds, so its reads go on and its writes fail. The call stands
        // before "|| broken" so that it also runs for further matches after the first.
        if (n != readOnly && size > 0 && QByteArray(target, size) == wanted)
            broken = ::dup2(readOnly, n) == n || broken;
    }
    ::close(readOnly);
    // False means that no descriptor was replaced, and the test must then stop, since its writes
    // would succeed.
    return broken;
}

}  // namespace

TEST_F(FoxDSet, shouldTellAFailedWriteAndKeepTheRecordAsItWas)
{
    const QString file = Make("lost", {{1, "a"}, {2, "b"}});
    TFoxDSet ds;
    ds.SetTableName(file);
    ds.Open();
    ASSERT_TRUE(BreakWritesTo(file));

    ds.Locate("ID", 1);
    ds.Edit();
    ds.FieldByName("NAME").SetAsString("changed");
    // Caught by hand rather than with EXPECT_THROW because the text of the message is checked as
    // well.
    try {
        ds.Post();
        ADD_FAILURE() << "a lost change was taken as posted";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message().toStdString(),
                  ("Error write record in table '" + file.chopped(4) + "'").toStdString());
    }
    // The failed Post leaves the dataset in edit mode with the change still pending, so the caller
    // can try again or, as here, cancel.
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    ds.Cancel();

    ds.Locate("ID", 2);
    EXPECT_THROW(ds.Delete(), EDatabaseError);
    // The failed delete must not move on to another record or hide this one. The walk and the
    // fresh look into the file then confirm that both rows are still live.
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
    EXPECT_EQ(Visible(ds), (std::vector<int>{1, 2}));
    EXPECT_EQ(InFile(file), (std::vector<int>{1, 2}));
}
