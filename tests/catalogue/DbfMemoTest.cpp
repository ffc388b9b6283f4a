/*
 * Runs memo fields end to end: a table and its memo file are written to a temporary folder, opened
 * through TDbfTable, and memos are read or written by way of a record image. The record holds only
 * a block number; the text lies in the memo file at that number times the block size. Failures
 * come back as an empty optional or false together with a message, which the scripted UI records
 * and answers. Answers are queued before the call that shows the message. Several tests end by
 * comparing whole files, to show what a call left alone.
 */
#include "catalogue/DbfTable.h"

#include "DbfFixtures.h"
#include "ScriptedUiServices.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace qvx;
using namespace qvx::test;

namespace {

// A new fixture object is made for each test, so each starts with an empty folder that is removed
// afterwards.
class DbfMemo : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

QByteArray MemoRef10(std::uint32_t block)
{
    // Block 8 becomes nine blanks and "8". The largest 32-bit number, 4294967295, has exactly 10
    // digits, so the width is never exceeded.
    return QByteArray::number(block).rightJustified(10, ' ');
}

}  // namespace

TEST_F(DbfMemo, readsFoxProMemosAndTreatsBlankOrZeroAsNone)
{
    std::vector<std::uint32_t> blocks;
    // 8 header bytes and 103 of text make 111, which takes two 64-byte blocks. The memo starts at
    // block 8, right behind the 512-byte header, so the empty memo lands in block 10 and 11 is the
    // next free one.
    const QByteArray text = QByteArray(100, 'x') + "end";  // spans two blocks
    ASSERT_TRUE(WriteFile(path("m.fpt"), MakeFpt({text, QByteArray()}, &blocks)));
    ASSERT_EQ(blocks, (std::vector<std::uint32_t>{8, 10}));
    const std::vector<QByteArray> refs = {MemoRef10(8), QByteArray(10, ' '), "         0", MemoRef10(10)};
    std::vector<QByteArray> records;
    for (const QByteArray& r : refs)
        records.push_back(" " + r);
    ASSERT_TRUE(WriteFile(path("m.dbf"), MakeDbf(0xF5, {{"NOTE", 'M', 10}}, records)));

    ScopedScriptedUi ui;
    TDbfTable t;
    ASSERT_EQ(t.Open(path("m")), TDbfTable::TOpenResult::Opened);
    ASSERT_TRUE(t.HasMemoFile());
    EXPECT_EQ(t.MemoFile()->BlockSize(), 64u);
    EXPECT_EQ(t.MemoFile()->NextFreeBlock(), 11u);
    // A blank reference, a zero reference and a stored memo of length 0 all read as a present but
    // empty value; an optional without a value is left for errors.
    const std::vector<QByteArray> expected = {text, {}, {}, {}};
    QByteArray rec = t.BlankRecord();
    for (std::uint32_t k = 1; k <= 4; ++k) {
        ASSERT_TRUE(t.ReadRecord(k, Out(rec)));
        EXPECT_EQ(t.ReadMemo(t.Fields()[0], In(rec)), std::optional<QByteArray>(expected[k - 1])) << k;
    }
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(DbfMemo, writingAppendsABlockAndLeavesOldMemosInPlace)
{
    ASSERT_TRUE(WriteFile(path("m.fpt"), MakeFpt({"first"})));
    ASSERT_TRUE(WriteFile(path("m.dbf"), MakeDbf(0xF5, {{"NOTE", 'M', 10}}, {" " + MemoRef10(8)})));
    const QByteArray before = ReadFile(path("m.fpt"));
    ASSERT_EQ(before.size(), 512 + 8 + 5);

    TDbfTable t;
    ASSERT_EQ(t.Open(path("m")), TDbfTable::TOpenResult::Opened);
    QByteArray rec = t.BlankRecord();
    ASSERT_TRUE(t.ReadRecord(1, Out(rec)));
    ASSERT_TRUE(t.WriteMemo(t.Fields()[0], Out(rec), "second memo"));
    // WriteMemo puts the new block number into the image only. Until the caller writes the record,
    // the table on disk keeps the old reference.
    EXPECT_EQ(rec.mid(1), MemoRef10(9));
    EXPECT_EQ(t.ReadMemo(t.Fields()[0], In(rec)), std::optional<QByteArray>("second memo"));
    t.Close();

    const QByteArray after = ReadFile(path("m.fpt"));
    QByteArray expected = before;
    // The first memo ends at 525 and block 9 starts at 9 × 64 = 576, so 51 zero bytes fill the
    // gap.
    expected += QByteArray(576 - expected.size(), '\0');  // padded to block 9
    // A memo starts with two big-endian 32-bit numbers: 1 here, then the text length without these
    // 8 bytes.
    QByteArray head(8, '\0');
    PutBE(head, 0, 1);
    PutBE(head, 4, 11);
    expected += head + "second memo";
    PutBE(expected, 0, 10);  // 576 + 19 bytes end inside block 9, next free is 10
    EXPECT_EQ(after, expected);
    // The record is written back by its owner; the file still points at the old memo.
    EXPECT_EQ(ReadFile(path("m.dbf")).right(10), MemoRef10(8));
}

TEST_F(DbfMemo, fox30MemoReferencesAreBinary)
{
    std::vector<TDbfFieldDef> defs = {{"NOTE", TDbfDataType::ftMemo, 0, 0}};
    ASSERT_TRUE(TDbfTable::Create(path("f"), TTypeDBF::Fox30, defs));
    TDbfTable t;
    ASSERT_EQ(t.Open(path("f")), TDbfTable::TOpenResult::Opened);
    QByteArray rec = t.BlankRecord();
    ASSERT_TRUE(t.WriteMemo(t.Fields()[0], Out(rec), "abc"));
    EXPECT_EQ(rec.mid(1), QByteArray("\x08\0\0\0", 4));
    // Writing an empty memo still uses up a block: the reference moves on to 9 and does not become
    // 0.
    ASSERT_TRUE(t.WriteMemo(t.Fields()[0], Out(rec), QByteArray()));
    EXPECT_EQ(rec.mid(1), QByteArray("\x09\0\0\0", 4));
    EXPECT_EQ(t.ReadMemo(t.Fields()[0], In(rec)), std::optional<QByteArray>(QByteArray()));
    EXPECT_EQ(t.AppendRecord(In(rec)), 1u);
}

TEST_F(DbfMemo, dBaseMemosAreReadButNeverWritten)
{
    // dBase memo blocks are 512 bytes whatever the header says; the length is little-endian
    // at offset 4 and the data follows 8 bytes later.
    QByteArray dbt(1024, '\0');
    dbt[0] = 2;
    dbt[5] = 0x02;  // a header value that is not the block size
    // Block 1 starts at 512, so the length is at 516 and the text at 528.
    PutLE(dbt, 512 + 4, 5, 4);
    dbt.replace(512 + 16, 5, "hello");
    ASSERT_TRUE(WriteFile(path("d.dbt"), dbt));
    ASSERT_TRUE(WriteFile(path("d.dbf"), MakeDbf(0x8B, {{"NOTE", 'M', 10}}, {" " + MemoRef10(1)})));

    ScopedScriptedUi ui;
    TDbfTable t;
    ASSERT_EQ(t.Open(path("d")), TDbfTable::TOpenResult::Opened);
    EXPECT_EQ(t.Type(), TTypeDBF::dBxMemo);
    EXPECT_EQ(t.MemoFile()->BlockSize(), 512u);
    QByteArray rec = t.BlankRecord();
    ASSERT_TRUE(t.ReadRecord(1, Out(rec)));
    EXPECT_EQ(t.ReadMemo(t.Fields()[0], In(rec)), std::optional<QByteArray>("hello"));

    ui->answerMessage(mbYes);
    EXPECT_FALSE(t.WriteMemo(t.Fields()[0], Out(rec), "x"));
    // The text is compared exactly, including the blank at its end.
    EXPECT_EQ(ui->messageTexts(), QStringList{"Not write Memo this TableType "});
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui->messages[0].buttons, MsgButtons(mbYes));
    EXPECT_EQ(rec.mid(1), MemoRef10(1));
    t.Close();
    EXPECT_EQ(ReadFile(path("d.dbt")), dbt);
}

TEST_F(DbfMemo, withoutAMemoFileEveryAccessSaysSoAndWritesNothing)
{
    // A FoxPro table with a memo field whose memo file is missing, and a dBase III table
    // (which never has one) with a memo file lying beside it.
    ASSERT_TRUE(WriteFile(path("a.dbf"), MakeDbf(0xF5, {{"NOTE", 'M', 10}}, {" " + MemoRef10(8)})));
    ASSERT_TRUE(WriteFile(path("b.dbf"), MakeDbf(0x03, {{"NOTE", 'M', 10}}, {" " + MemoRef10(8)})));
    ASSERT_TRUE(WriteFile(path("b.fpt"), MakeFpt({"ignored"})));
    for (const char* name : {"a", "b"}) {
        ScopedScriptedUi ui;
        TDbfTable t;
        ASSERT_EQ(t.Open(path(name)), TDbfTable::TOpenResult::Opened);
        EXPECT_FALSE(t.HasMemoFile());
        QByteArray rec = t.BlankRecord();
        ASSERT_TRUE(t.ReadRecord(1, Out(rec)));
        // Two answers, because the read and the write below each show one message.
        ui->answerMessage(mbYes);
        ui->answerMessage(mbYes);
        EXPECT_FALSE(t.ReadMemo(t.Fields()[0], In(rec)).has_value());
        EXPECT_FALSE(t.WriteMemo(t.Fields()[0], Out(rec), "x"));
        EXPECT_EQ(ui->messageTexts(), (QStringList{"Memo file not open", "Memo file not open"})) << name;
        EXPECT_EQ(rec.mid(1), MemoRef10(8));
    }
    // The failed write must not create the missing memo file either.
    EXPECT_FALSE(QFile::exists(path("a.fpt")));
    EXPECT_EQ(ReadFile(path("b.fpt")), MakeFpt({"ignored"}));
}

TEST_F(DbfMemo, referencesOutsideTheMemoFileAreReportedNotFollowed)
{
    QByteArray fpt = MakeFpt({"abc"});  // block 8 at 512, 11 bytes: the file ends at 523
    // Only the length is changed. Reference 8 stays valid, so the read can fail only because 512 +
    // 8 + 1000 lies beyond the end at 523.
    const QByteArray longMemo = [&] {
        QByteArray f = fpt;
        PutBE(f, 512 + 4, 1000);  // length beyond the end
        return f;
    }();
    struct Case {
        const char* name;
        QByteArray fpt;
        QByteArray ref;
    } const cases[] = {
        {"block beyond the file", fpt, MemoRef10(9)},
        {"huge block", fpt, MemoRef10(4294967295u)},
        {"length beyond the file", longMemo, MemoRef10(8)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFile(path("m.fpt"), c.fpt));
        ASSERT_TRUE(WriteFile(path("m.dbf"), MakeDbf(0xF5, {{"NOTE", 'M', 10}}, {" " + c.ref})));
        ScopedScriptedUi ui;
        ui->answerMessage(mbYes);
        TDbfTable t;
        // A bad reference does not stop the table from opening; it is noticed when the memo is
        // read.
        ASSERT_EQ(t.Open(path("m")), TDbfTable::TOpenResult::Opened) << c.name;
        QByteArray rec = t.BlankRecord();
        ASSERT_TRUE(t.ReadRecord(1, Out(rec)));
        EXPECT_FALSE(t.ReadMemo(t.Fields()[0], In(rec)).has_value()) << c.name;
        EXPECT_EQ(ui->messageTexts(), QStringList{"Error read memo " + path("m")}) << c.name;
        t.Close();
        EXPECT_EQ(ReadFile(path("m.fpt")), c.fpt) << c.name;
    }
}

TEST(DbfMemoSignature, picturesAreKnownByTheirFirstTwoBytes)
{
    // Both bytes must be there and in this order, so "B" and "MB" fail, while further bytes do not
    // matter. Values such as 0xD7 are negative where char is signed, so they have to be compared
    // as unsigned bytes. Literals containing a NUL need their length given.
    const std::pair<QByteArray, bool> cases[] = {{"BM..", true},
                                                 {QByteArray("\0\0", 2), true},
                                                 {QByteArray("\x01\0", 2), true},
                                                 {"\xD7\xCD", true},
                                                 {"\xFF\xD8\xFF", true},
                                                 {"B", false},
                                                 {QByteArray(), false},
                                                 {"MB", false},
                                                 {"text", false}};
    for (const auto& [data, picture] : cases)
        EXPECT_EQ(TDbfMemo::IsPictureSignature(data), picture) << data.toHex().constData();
}
