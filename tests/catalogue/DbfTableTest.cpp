/*
 * Tests the table file as a whole: creating it, opening it, and reading, appending, inserting,
 * rewriting and deleting records. Most tests lay down a file from fixture bytes, work on it
 * through TDbfTable, close it and compare the bytes on disk with an expected image. Record numbers
 * start at 1, which leaves 0 free as the failure result of appending and inserting. The creation
 * tests also cover what happens to files already there: a refused or failed creation must leave
 * them as they were. The last test lowers the file size limit to make writes fail.
 */
#include "catalogue/DbfTable.h"
#include "catalogue/FindFile.h"

#include "DbfFixtures.h"
#include "FileSizeLimit.h"
#include "ScriptedUiServices.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

using namespace qvx;
using namespace qvx::test;

namespace {

class DbfTable : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// Records of the CID (I4) + CABLETYPE (C60) table.
QByteArray CableRecord(std::int32_t cid, const QByteArray& name, char flag = ' ')
{
    // The image is 1 flag byte + 4 + 60 = 65 bytes. leftJustified pads but does not cut, so a name
    // over 60 characters would make the record too long.
    QByteArray r(1, flag);
    QByteArray id(4, '\0');
    PutLE(id, 0, std::uint32_t(cid), 4);
    r += id + name.leftJustified(60, ' ');
    return r;
}

// Order and widths must match what CableRecord builds, since the records are joined to this header
// as raw bytes.
const std::vector<FixtureField> kCableFields = {{"CID", 'I', 4}, {"CABLETYPE", 'C', 60}};

// Returns the first field of the records in file order, deleted ones included. The first field has
// to be an integer.
std::vector<std::int32_t> CidsInFile(TDbfTable& t)
{
    std::vector<std::int32_t> ids;
    QByteArray rec = t.BlankRecord();
    for (std::uint32_t k = 1; k <= t.RecordCount(); ++k) {
        EXPECT_TRUE(t.ReadRecord(k, Out(rec)));
        ids.push_back(t.Fields()[0].AsInteger(In(rec)));
    }
    return ids;
}

}  // namespace

TEST_F(DbfTable, createsTheCableTypeTableByteForByte)
{
    // Not const, because Create turns the names into upper case in the caller's own definitions.
    std::vector<TDbfFieldDef> defs = {{"Cid", TDbfDataType::ftInteger, 0, 0},
                                      {"CableType", TDbfDataType::ftString, 60, 0}};
    QString error;
    ASSERT_TRUE(TDbfTable::Create(path("CableT"), TTypeDBF::Fox2x, defs, &error)) << error.toStdString();
    EXPECT_EQ(defs[0].name, "CID");
    EXPECT_EQ(defs[1].name, "CABLETYPE");

    const QByteArray b = ReadFile(path("CableT.dbf"));
    // 32 bytes of header, two descriptors of 32 and the closing 0x0D make 97. No end-of-file byte
    // follows in a new table.
    ASSERT_EQ(b.size(), 97);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(std::uint8_t(b[0]), 0xF5);
    EXPECT_EQ(int(b[1]), today.year() % 100);
    EXPECT_EQ(int(b[2]), today.month());
    EXPECT_EQ(int(b[3]), today.day());
    EXPECT_EQ(GetLE(b, 4, 4), 0u);
    EXPECT_EQ(GetLE(b, 8, 2), 97u);
    // The record size counts the flag byte: 1 + 4 + 60.
    EXPECT_EQ(GetLE(b, 10, 2), 65u);
    EXPECT_EQ(b.mid(12, 20), QByteArray(20, '\0'));
    // CID: I, width 4 at displacement 1, binary flag.
    EXPECT_EQ(b.mid(32, 11), QByteArray("CID\0\0\0\0\0\0\0\0", 11));
    EXPECT_EQ(b[43], 'I');
    EXPECT_EQ(GetLE(b, 44, 4), 1u);
    EXPECT_EQ(int(b[48]), 4);
    EXPECT_EQ(int(b[49]), 0);
    EXPECT_EQ(int(b[50]), 0x04);
    EXPECT_EQ(b.mid(51, 13), QByteArray(13, '\0'));
    // CABLETYPE: C, width 60 at displacement 5.
    EXPECT_EQ(b.mid(64, 11), QByteArray("CABLETYPE\0\0", 11));
    EXPECT_EQ(b[75], 'C');
    EXPECT_EQ(GetLE(b, 76, 4), 5u);
    EXPECT_EQ(int(std::uint8_t(b[80])), 60);
    EXPECT_EQ(int(b[82]), 0);
    EXPECT_EQ(int(b[96]), 0x0D);
    EXPECT_FALSE(QFile::exists(path("CableT.fpt")));

    TDbfTable t;
    ASSERT_EQ(t.Open(path("CableT")), TDbfTable::TOpenResult::Opened);
    EXPECT_EQ(t.Type(), TTypeDBF::Fox2x);
    EXPECT_EQ(t.RecordCount(), 0u);
    EXPECT_EQ(t.RecordSize(), 65);
    ASSERT_EQ(t.FieldCount(), 2);
    EXPECT_EQ(t.Fields()[1].offset, 5u);
}

TEST_F(DbfTable, catalogueSchemasGetTheirRecordAndHeaderSizes)
{
    using T = TDbfDataType;
    // The fields all share the name X, so these schemas also show that Create accepts duplicate
    // names.
    const TDbfFieldDef i{"X", T::ftInteger, 0, 0};
    auto n = [](int dec) { return TDbfFieldDef{"X", T::ftFloat, 8, dec}; };
    auto c = [](int size) { return TDbfFieldDef{"X", T::ftString, size, 0}; };
    // The header takes 32 bytes per field plus 33, and the record is the sum of the widths plus 1.
    // For Stations that is 5 × 32 + 33 = 193 and 1 + 4 × 4 + 8 = 25.
    struct Case {
        const char* file;
        std::vector<TDbfFieldDef> defs;
        int recordSize, headerSize;
    } cases[] = {
        {"CableM", {i, i, c(60), n(1), n(1), n(1), i, i, n(2), n(3)}, 117, 353},
        {"Stations", {i, i, i, i, n(2)}, 25, 193},
        {"Hubs", {i, c(30), i, n(4), i, n(4), i, n(4)}, 71, 289},
        {"Switch", {i, c(20), i, i, i}, 37, 193},
        {"Task", {i, i, i, n(1), n(1), n(3)}, 37, 225},
    };
    for (auto& cs : cases) {
        ASSERT_TRUE(TDbfTable::Create(path(cs.file), TTypeDBF::Fox2x, cs.defs)) << cs.file;
        const QByteArray b = ReadFile(path(QString::fromLatin1(cs.file) + ".dbf"));
        EXPECT_EQ(int(GetLE(b, 10, 2)), cs.recordSize) << cs.file;
        EXPECT_EQ(int(GetLE(b, 8, 2)), cs.headerSize) << cs.file;
        EXPECT_EQ(b.size(), cs.headerSize) << cs.file;
    }
}

TEST_F(DbfTable, fox30TablesGetTheirTailBinaryFloatsAndAMemoFile)
{
    std::vector<TDbfFieldDef> defs = {{"price", TDbfDataType::ftFloat, 0, 2},
                                      {"notes", TDbfDataType::ftMemo, 0, 0},
                                      {"blob", TDbfDataType::ftBlob, 0, 0},  // no descriptor
                                      {"when", TDbfDataType::ftDateTime, 0, 0}};
    ASSERT_TRUE(TDbfTable::Create(path("t30"), TTypeDBF::Fox30, defs));
    // The skipped field keeps its lower-case name, as no descriptor is written for it.
    EXPECT_EQ(defs[2].name, "blob");
    const QByteArray b = ReadFile(path("t30.dbf"));
    // The 263 bytes of the tail count as part of the header, so the stored header size equals the
    // size of a table with no records.
    ASSERT_EQ(b.size(), 32 + 3 * 32 + 1 + 263);
    EXPECT_EQ(std::uint8_t(b[0]), 0x30);
    EXPECT_EQ(GetLE(b, 8, 2), 32u + 96 + 1 + 263);
    EXPECT_EQ(GetLE(b, 10, 2), 1u + 8 + 4 + 8);
    EXPECT_EQ(int(b[28]), 0x02);
    EXPECT_EQ(b[32 + 11], 'B');
    EXPECT_EQ(int(b[32 + 16]), 8);
    EXPECT_EQ(int(b[32 + 17]), 2);
    EXPECT_EQ(int(b[32 + 18]), 0x04);
    EXPECT_EQ(b[64 + 11], 'M');
    EXPECT_EQ(int(b[64 + 16]), 4);
    EXPECT_EQ(b[96 + 11], 'T');
    // 1 flag byte + 8 for the price + 4 for the memo reference = 13; the skipped blob takes no
    // room.
    EXPECT_EQ(GetLE(b, 96 + 12, 4), 13u);
    EXPECT_EQ(int(b[128]), 0x0D);
    EXPECT_EQ(b.mid(129), QByteArray(263, '\0'));

    const QByteArray fpt = ReadFile(path("t30.fpt"));
    ASSERT_EQ(fpt.size(), 512);
    // Block 8 of 64 bytes starts at 512, exactly at the end of the empty file, so the first memo
    // goes there.
    EXPECT_EQ(GetBE(fpt, 0), 8u);
    EXPECT_EQ(GetBE(fpt, 4), 64u);
    EXPECT_EQ(fpt.mid(8), QByteArray(504, '\0'));

    // The tail lies inside the header; the descriptor loop stops at 0x0D.
    TDbfTable t;
    ASSERT_EQ(t.Open(path("t30")), TDbfTable::TOpenResult::Opened);
    ASSERT_EQ(t.FieldCount(), 3);
    EXPECT_EQ(t.Fields()[0].dataType, TDbfDataType::ftFloat);
    // Index 2 here is definition 3: a skipped definition shifts the ones behind it, so the two
    // lists cannot be used with the same index.
    EXPECT_EQ(t.Fields()[2].name, "WHEN");
    EXPECT_TRUE(t.HasMemoFile());
}

TEST_F(DbfTable, readsAFox30FileWithItsTailAndUntrustedDisplacements)
{
    // Names NUL- and blank-padded, stored displacements 0, odd widths.
    const std::vector<FixtureField> fields = {{" ID", 'N', 5, 0}, {"NAME", 'C', 3}, {"OK", 'L', 1}};
    // Each record is 1 + 5 + 3 + 1 = 10 bytes. With a tail of 263 bytes, records are found only if
    // the header size is taken from the file and not worked out from the field count.
    QByteArray b = MakeDbf(0x30, fields, {QByteArray("    42abcT"), QByteArray("*   -7xy F")}, 263);
    b[64 + 6] = 'Z';           // garbage behind the name's NUL, as some writers leave it
    PutLE(b, 64 + 12, 77, 4);  // a displacement that would be wrong
    ASSERT_TRUE(WriteFile(path("fox.dbf"), b));
    TDbfTable t;
    ASSERT_EQ(t.Open(path("fox")), TDbfTable::TOpenResult::Opened);
    EXPECT_EQ(t.Type(), TTypeDBF::Fox30);
    ASSERT_EQ(t.FieldCount(), 3);
    EXPECT_EQ(t.Fields()[0].name, "ID");
    EXPECT_EQ(t.Fields()[1].name, "NAME");
    // 1 + 5 + 3 = 9: offsets are added up from the widths, and neither the stored zeros nor the 77
    // have any effect.
    EXPECT_EQ(t.Fields()[2].offset, 9u);
    EXPECT_EQ(t.FieldIndex(u"name"), 1);
    EXPECT_FALSE(t.HasMemoFile());

    QByteArray rec = t.BlankRecord();
    ASSERT_TRUE(t.ReadRecord(2, Out(rec)));
    EXPECT_TRUE(TDbfTable::IsDeleted(In(rec)));
    EXPECT_EQ(t.Fields()[0].AsFloat(In(rec)), -7.0);
    EXPECT_EQ(t.Fields()[1].AsText(In(rec)), QByteArray("xy"));
    EXPECT_FALSE(t.Fields()[2].AsBoolean(In(rec)));
    // Valid numbers run from 1 to the record count, so 3 and 0 are both refused.
    EXPECT_FALSE(t.ReadRecord(3, Out(rec)));
    EXPECT_FALSE(t.ReadRecord(0, Out(rec)));
}

TEST_F(DbfTable, appendOverwritesATrailingEndByteAndRewritesOnlyTheCount)
{
    QByteArray b = MakeDbf(0xF5, kCableFields, {CableRecord(0, "UTP")});
    b[29] = 0x65;  // the code page mark of another writer stays as read
    // The file ends with one byte beyond its only record. The new record has to go to header size
    // + 1 × 65 = 162, where that byte stands, and not to the end of the file.
    ASSERT_TRUE(WriteFile(path("c.dbf"), b + char(0x1A)));
    TDbfTable t;
    ASSERT_EQ(t.Open(path("c")), TDbfTable::TOpenResult::Opened);
    const QByteArray rec = CableRecord(1, "STP");
    EXPECT_EQ(t.AppendRecord(In(rec)), 2u);
    t.Close();

    const QByteArray after = ReadFile(path("c.dbf"));
    ASSERT_EQ(after.size(), b.size() + 65);  // no new 0x1A
    QByteArray expected = b + rec;
    // The count is the only header change expected; the date bytes keep their old value too.
    PutLE(expected, 4, 2, 4);
    EXPECT_EQ(after, expected);
}

TEST_F(DbfTable, insertAtPositionTwoShiftsTheFollowingRecords)
{
    ASSERT_TRUE(WriteFile(path("c.dbf"), MakeDbf(0xF5, kCableFields,
                                                 {CableRecord(1, "a"), CableRecord(2, "b"),
                                                  CableRecord(3, "c"), CableRecord(4, "d")})));
    TDbfTable t;
    ASSERT_EQ(t.Open(path("c")), TDbfTable::TOpenResult::Opened);
    EXPECT_EQ(t.InsertRecord(2, In(CableRecord(99, "new"))), 2u);
    EXPECT_EQ(t.RecordCount(), 5u);
    EXPECT_EQ(CidsInFile(t), (std::vector<std::int32_t>{1, 99, 2, 3, 4}));
    // Position 0 means at the end, so the record becomes number 6. The return value is the number
    // the record got.
    EXPECT_EQ(t.InsertRecord(0, In(CableRecord(7, "end"))), 6u);
    EXPECT_EQ(t.InsertRecord(1, In(CableRecord(8, "first"))), 1u);
    EXPECT_EQ(CidsInFile(t), (std::vector<std::int32_t>{8, 1, 99, 2, 3, 4, 7}));
    t.Close();
    EXPECT_EQ(GetLE(ReadFile(path("c.dbf")), 4, 4), 7u);
}

TEST_F(DbfTable, deletedRecordsKeepTheirPlaceAndCount)
{
    ASSERT_TRUE(WriteFile(
        path("c.dbf"),
        MakeDbf(0xF5, kCableFields, {CableRecord(1, "a"), CableRecord(2, "b"), CableRecord(3, "c")})));
    TDbfTable t;
    ASSERT_EQ(t.Open(path("c")), TDbfTable::TOpenResult::Opened);
    QByteArray rec = t.BlankRecord();
    ASSERT_TRUE(t.ReadRecord(2, Out(rec)));
    EXPECT_TRUE(t.DeleteRecord(2, Out(rec)));
    t.Close();
    // Opening the table again shows that the mark reached the disk and is not just held in memory.
    ASSERT_EQ(t.Open(path("c")), TDbfTable::TOpenResult::Opened);
    EXPECT_EQ(t.RecordCount(), 3u);
    EXPECT_EQ(CidsInFile(t), (std::vector<std::int32_t>{1, 2, 3}));
    ASSERT_TRUE(t.ReadRecord(2, Out(rec)));
    // Only the flag byte differs; the contents stay readable, and the count still includes the
    // record.
    EXPECT_EQ(rec, CableRecord(2, "b", '*'));
}

TEST_F(DbfTable, rewritesARecordInPlace)
{
    const QByteArray original = MakeDbf(0xF5, kCableFields, {CableRecord(1, "a"), CableRecord(2, "b")});
    ASSERT_TRUE(WriteFile(path("c.dbf"), original));
    TDbfTable t;
    ASSERT_EQ(t.Open(path("c")), TDbfTable::TOpenResult::Opened);
    QByteArray rec = t.BlankRecord();
    ASSERT_TRUE(t.ReadRecord(1, Out(rec)));
    ASSERT_TRUE(t.Fields()[1].SetText(Out(rec), "Coax"));
    EXPECT_TRUE(t.WriteRecord(1, In(rec)));
    // Writing just past the last record is refused; adding one is left to AppendRecord and
    // InsertRecord.
    EXPECT_FALSE(t.WriteRecord(3, In(rec)));
    t.Close();
    // The whole file is compared, which also shows that the neighbouring record and the header are
    // untouched.
    EXPECT_EQ(ReadFile(path("c.dbf")),
              MakeDbf(0xF5, kCableFields, {CableRecord(1, "Coax"), CableRecord(2, "b")}));
}

TEST_F(DbfTable, readOnlyTablesRefuseEveryWrite)
{
    const QByteArray original = MakeDbf(0xF5, kCableFields, {CableRecord(1, "a")});
    ASSERT_TRUE(WriteFile(path("c.dbf"), original));
    TDbfTable t;
    // The second argument opens the table for reading only.
    ASSERT_EQ(t.Open(path("c"), true), TDbfTable::TOpenResult::Opened);
    QByteArray rec = t.BlankRecord();
    ASSERT_TRUE(t.ReadRecord(1, Out(rec)));
    EXPECT_FALSE(t.WriteRecord(1, In(rec)));
    EXPECT_EQ(t.AppendRecord(In(rec)), 0u);
    EXPECT_EQ(t.InsertRecord(1, In(rec)), 0u);
    EXPECT_FALSE(t.DeleteRecord(1, Out(rec)));
    // The refused calls must not raise the count held in memory either.
    EXPECT_EQ(t.RecordCount(), 1u);
    t.Close();
    EXPECT_EQ(ReadFile(path("c.dbf")), original);
}

TEST_F(DbfTable, namesAreFoundIgnoringCaseAndCreatedAsAsked)
{
    ASSERT_TRUE(WriteFile(path("cablet.dbf"), MakeDbf(0xF5, kCableFields, {CableRecord(5, "x")})));
    ASSERT_TRUE(WriteFile(path("CABLET.FPT"), MakeFpt({})));
    // The result is the name as it stands on disk, not as it was asked for. The whole name has to
    // match, so cable.dbf does not find cablet.dbf.
    EXPECT_EQ(FindFileIgnoringCase(path("CableT.DBF")), path("cablet.dbf"));
    EXPECT_EQ(FindFileIgnoringCase(path("cablet.dbf")), path("cablet.dbf"));
    EXPECT_TRUE(FindFileIgnoringCase(path("cable.dbf")).isEmpty());
    QDir(dir.path()).mkdir("Sub.DBF");
    EXPECT_TRUE(FindFileIgnoringCase(path("sub.dbf")).isEmpty());  // folders never match

    TDbfTable t;
    ASSERT_EQ(t.Open(path("CableT")), TDbfTable::TOpenResult::Opened);
    EXPECT_EQ(t.RecordCount(), 1u);
    // An 0xF5 table takes up a memo file lying beside it even though it has no memo field.
    EXPECT_TRUE(t.HasMemoFile());
    t.Close();

    // Creating replaces the file found, under exactly the name asked.
    std::vector<TDbfFieldDef> defs = {{"CID", TDbfDataType::ftInteger, 0, 0}};
    ASSERT_TRUE(TDbfTable::Create(path("CableT"), TTypeDBF::Fox2x, defs));
    // Both old files have gone, including the memo file in capitals, which the new table would
    // otherwise pick up.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.dbf", "*.DBF", "*.fpt", "*.FPT"}, QDir::Files),
              QStringList{"CableT.dbf"});
}

TEST_F(DbfTable, creatingWithoutMemoRemovesALeftoverMemoFile)
{
    // Without the removal, opening the new table would attach this old file, as an 0xF5 table does
    // with a memo file of its name.
    ASSERT_TRUE(WriteFile(path("m.fpt"), MakeFpt({"old"})));
    std::vector<TDbfFieldDef> defs = {{"A", TDbfDataType::ftString, 5, 0}};
    ASSERT_TRUE(TDbfTable::Create(path("m"), TTypeDBF::Fox2x, defs));
    EXPECT_FALSE(QFile::exists(path("m.fpt")));
}

TEST_F(DbfTable, creationRefusesWhatADescriptorCannotHoldAndKeepsTheOldFile)
{
    const QByteArray old = MakeDbf(0xF5, kCableFields, {CableRecord(1, "keep")});
    ASSERT_TRUE(WriteFile(path("x.dbf"), old));
    ASSERT_TRUE(WriteFile(path("x.fpt"), MakeFpt({"keep"})));
    // Width 256 and 300 decimals exceed the single byte a descriptor has for each. The € is one
    // character but lies outside Latin-1, and 129 fields are one too many.
    std::vector<std::vector<TDbfFieldDef>> bad = {
        {{"ABCDEFGHIJKL", TDbfDataType::ftInteger, 0, 0}},  // 12 characters
        {{"", TDbfDataType::ftInteger, 0, 0}},
        {{"A", TDbfDataType::ftString, 256, 0}},
        {{"A", TDbfDataType::ftString, 0, 0}},
        {{"A", TDbfDataType::ftFloat, 8, 300}},
        {{QString::fromUtf8("€"), TDbfDataType::ftInteger, 0, 0}},
        std::vector<TDbfFieldDef>(129, {"F", TDbfDataType::ftInteger, 0, 0}),
    };
    for (auto& defs : bad) {
        QString error;
        EXPECT_FALSE(TDbfTable::Create(path("x"), TTypeDBF::Fox2x, defs, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // The definitions have to be checked before any existing file is touched, so both the table
    // and its memo file survive each refusal.
    EXPECT_EQ(ReadFile(path("x.dbf")), old);
    EXPECT_TRUE(QFile::exists(path("x.fpt")));
    // 128 fields and 11-character names are fine.
    std::vector<TDbfFieldDef> most(128, {"ABCDEFGHIJK", TDbfDataType::ftInteger, 0, 0});
    EXPECT_TRUE(TDbfTable::Create(path("x"), TTypeDBF::Fox2x, most));
    TDbfTable t;
    ASSERT_EQ(t.Open(path("x")), TDbfTable::TOpenResult::Opened);
    EXPECT_EQ(t.FieldCount(), 128);
}

TEST_F(DbfTable, tableCreateAsksTwiceAndCreatesOnlyOnYes)
{
    std::vector<TDbfFieldDef> defs = {{"Cid", TDbfDataType::ftInteger, 0, 0},
                                      {"CableType", TDbfDataType::ftString, 60, 0}};
    const QString table = path("CableT");
    // Each name is followed by a comma, the last one too, which is why the list ends in ",.?".
    EXPECT_EQ(TDbfTable::CreateQuestion(table, defs),
              "Creating Table '" + table + "'. Fields:Cid,CableType,.?");
    {
        ScopedScriptedUi ui;
        ui->answerMessage(mbNo);
        EXPECT_FALSE(TDbfTable::CreateOnRequest(table, TTypeDBF::Fox2x, defs));
        // After No to the first question the second is not asked.
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].icon, MsgIcon::Question);
        EXPECT_EQ(ui->messages[0].buttons, MsgButtons(mbYes | mbNo));
        EXPECT_FALSE(QFile::exists(table + ".dbf"));
    }
    {
        ScopedScriptedUi ui;
        ui->answerMessage(mbYes);
        EXPECT_TRUE(TDbfTable::CreateOnRequest(table, TTypeDBF::Fox2x, defs));
        EXPECT_EQ(ui->messages.size(), 1u);  // no file yet: no second question
    }
    const QByteArray created = ReadFile(table + ".dbf");
    // The extra 65 bytes make a replaced table visible: 162 bytes means the old file is still
    // there, 97 a new one.
    ASSERT_TRUE(WriteFile(table + ".dbf", created + CableRecord(1, "x")));
    {
        ScopedScriptedUi ui;
        ui->answerMessage(mbYes);
        ui->answerMessage(mbNo);
        EXPECT_FALSE(TDbfTable::CreateOnRequest(table, TTypeDBF::Fox2x, defs));
        EXPECT_EQ(ui->messageTexts(),
                  (QStringList{TDbfTable::CreateQuestion(table, defs), "The table exist, destroy ?"}));
        EXPECT_EQ(ReadFile(table + ".dbf").size(), 97 + 65);
    }
    {
        ScopedScriptedUi ui;
        ui->answerMessage(mbYes);
        ui->answerMessage(mbYes);
        EXPECT_TRUE(TDbfTable::CreateOnRequest(table, TTypeDBF::Fox2x, defs));
        // The added record is gone, so the second Yes really replaced the table.
        EXPECT_EQ(ReadFile(table + ".dbf").size(), 97);
    }
}

namespace qvx::test {
namespace {

TEST(DbfRefusedWritesTest, shouldKeepOldFilesWhenTheDiskRefusesWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t");
    std::vector<TDbfFieldDef> defs{{"ID", TDbfDataType::ftInteger, 0, 0},
                                   {"NOTE", TDbfDataType::ftMemo, 0, 0}};
    ASSERT_TRUE(TDbfTable::Create(path, TTypeDBF::Fox2x, defs));
    const QByteArray oldDbf = ReadFile(path + ".dbf");
    const QByteArray oldFpt = ReadFile(path + ".fpt");
    {
        // Smaller than either file: QSaveFile would buffer the write and commit an empty file.
        const TFileSizeLimit limit(40);
        QString error;
        EXPECT_FALSE(TDbfTable::Create(path, TTypeDBF::Fox2x, defs, &error));
        EXPECT_FALSE(error.isEmpty());
        // Called directly as well, because the memo file must survive a failed rewrite in its own
        // right and not only because the table failed first.
        EXPECT_FALSE(TDbfMemo::CreateEmptyFpt(path + ".fpt", &error));
    }
    EXPECT_EQ(ReadFile(path + ".dbf"), oldDbf);
    EXPECT_EQ(ReadFile(path + ".fpt"), oldFpt);

    // A memo that does not fit is refused where it is written; the memo file's header
    // still points at its old end.
    TDbfTable t;
    ASSERT_EQ(t.Open(path), TDbfTable::TOpenResult::Opened);
    EXPECT_EQ(t.FileName(), path + ".dbf");
    ASSERT_TRUE(t.HasMemoFile());
    EXPECT_EQ(t.MemoFile()->FileName(), path + ".fpt");
    QByteArray rec = t.BlankRecord();
    {
        // The memo would need 512 + 8 + 200 = 720 bytes. 600 leaves room for its start, so the
        // write can break off in the middle.
        const TFileSizeLimit limit(600);
        EXPECT_FALSE(t.WriteMemo(t.Fields()[1], Out(rec), QByteArray(200, 'm')));
    }
    t.Close();
    // Only the header is compared, since part of the refused memo may remain behind it. An
    // unchanged header still names block 8 as free, so such leftovers belong to no memo.
    EXPECT_EQ(ReadFile(path + ".fpt").left(512), oldFpt.left(512));
}

}  // namespace
}  // namespace qvx::test
