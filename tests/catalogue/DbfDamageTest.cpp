// Damaged and foreign table files: each one fails to open with the message of the
// layer, leaves the table closed and the file exactly as it was.

#include "catalogue/DbfTable.h"

#include "DbfFixtures.h"
#include "ScriptedUiServices.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <functional>

using namespace qvx;
using namespace qvx::test;

namespace {

const std::vector<FixtureField> kFields = {{"CID", 'I', 4}, {"NAME", 'C', 10}};

QByteArray Good(int records = 2)
{
    // Fifteen blanks are one whole record: the deletion flag, 4 bytes of CID and 10 of NAME. A
    // blank flag marks the record as live.
    std::vector<QByteArray> r(std::size_t(records), QByteArray(15, ' '));
    return MakeDbf(0xF5, kFields, r);
}

}  // namespace

TEST(DbfDamage, damagedTablesFailToOpenWithoutTouchingTheFile)
{
    struct Case {
        const char* name;
        std::function<QByteArray()> bytes;
        QByteArray memo;  // written as t.fpt when not empty
    };
    // Of the two cuts, 20 bytes end inside the 32-byte header and 50 bytes inside the first
    // descriptor, which runs to byte 64.
    const Case cases[] = {
        {"empty file", [] { return QByteArray(); }, {}},
        {"truncated header", [] { return Good().left(20); }, {}},
        {"truncated descriptor list", [] { return Good(0).left(50); }, {}},
        {"header size beyond the file",
         [] {
             QByteArray b = Good(0);
             // Bytes 8 and 9 hold the header size, 10 and 11 the record size and 4 to 7 the record
             // count, low byte first.
             PutLE(b, 8, 4000, 2);
             return b;
         },
         {}},
        {"header size below 32",
         [] {
             QByteArray b = Good();
             PutLE(b, 8, 16, 2);
             return b;
         },
         {}},
        {"record size smaller than the fields",
         [] {
             QByteArray b = Good();
             PutLE(b, 10, 10, 2);
             return b;
         },
         {}},
        {"record size 0",
         [] {
             // Without fields no field width can contradict the record size, so the zero alone
             // must be refused.
             QByteArray b = MakeDbf(0xF5, {}, {});
             PutLE(b, 10, 0, 2);
             return b;
         },
         {}},
        {"record count beyond the file",
         [] {
             QByteArray b = Good(2);
             PutLE(b, 4, 3, 4);
             return b;
         },
         {}},
        {"record count near 2^32",
         [] {
             QByteArray b = Good(2);
             // In 32 bits, this many 15-byte records plus the header wrap round to the header size
             // minus 15, which would seem to fit the file; the size must not be worked out that
             // way.
             PutLE(b, 4, 0xFFFFFFFFu, 4);
             return b;
         },
         {}},
        {"129 fields",
         [] {
             return MakeDbf(0xF5, std::vector<FixtureField>(129, {"F", 'C', 1}), {});
         },
         {}},
        {"memo file shorter than its header", [] { return Good(); }, QByteArray(100, '\0')},
        {"memo block size 0", [] { return Good(); }, QByteArray(512, '\0')},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString table = dir.filePath("t");
        const QByteArray bytes = c.bytes();
        ASSERT_TRUE(WriteFile(table + ".dbf", bytes));
        if (!c.memo.isEmpty()) {
            // The table itself is good in these cases, so the failure has to come from the memo
            // file: 100 bytes fall short of its 512-byte header, and 512 zero bytes are a full
            // header with block size 0.
            ASSERT_TRUE(WriteFile(table + ".fpt", c.memo));
        }
        ScopedScriptedUi ui;
        ui->answerMessage(mbYes);
        TDbfTable t;
        EXPECT_EQ(t.Open(table), TDbfTable::TOpenResult::Failed) << c.name;
        EXPECT_EQ(ui->messageTexts(), QStringList{"Error open " + table}) << c.name;
        // Stops here if no message came, because the lines below read messages[0].
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].icon, MsgIcon::Information);
        EXPECT_EQ(ui->messages[0].buttons, MsgButtons(mbYes));
        // The closed table offers nothing and refuses everything.
        EXPECT_FALSE(t.IsOpen());
        EXPECT_EQ(t.RecordCount(), 0u);
        EXPECT_EQ(t.FieldCount(), 0);
        // Longer than the 15-byte record, so a refusal cannot come from a short buffer.
        QByteArray rec(64, ' ');
        EXPECT_FALSE(t.ReadRecord(1, {rec.data(), std::size_t(rec.size())}));
        EXPECT_EQ(t.AppendRecord({rec.constData(), std::size_t(rec.size())}), 0u);
        // Compared after the append attempt, so neither opening nor appending may have written.
        EXPECT_EQ(ReadFile(table + ".dbf"), bytes) << c.name;
        if (!c.memo.isEmpty()) {
            EXPECT_EQ(ReadFile(table + ".fpt"), c.memo) << c.name;
        }
    }
}

TEST(DbfDamage, aMissingTableIsNotFound)
{
    QTemporaryDir dir;
    const QString table = dir.filePath("none");
    ScopedScriptedUi ui;
    ui->answerMessage(mbYes);
    TDbfTable t;
    EXPECT_EQ(t.Open(table), TDbfTable::TOpenResult::NotFound);
    EXPECT_EQ(ui->messageTexts(), QStringList{"File not found " + table});
    EXPECT_FALSE(QFile::exists(table + ".dbf"));

    QString message;
    EXPECT_EQ(t.OpenQuietly(table, false, &message), TDbfTable::TOpenResult::NotFound);
    EXPECT_EQ(message, "File not found " + table);
    // Still the one message from Open(): OpenQuietly() gives its text through the pointer and
    // shows nothing.
    EXPECT_EQ(ui->messages.size(), 1u);
}

TEST(DbfDamage, toleratedOddities)
{
    // An empty table is the header alone; bytes behind the last record are ignored;
    // a header without any descriptor has no fields.
    QTemporaryDir dir;
    const QString table = dir.filePath("t");
    // The 7 bytes of "garbage" are less than a record and do not raise the count. The last table
    // has no fields, so its record is the flag byte alone and still counts as one.
    const std::pair<QByteArray, int> cases[] = {
        {Good(0), 0}, {Good(2) + "garbage", 2}, {MakeDbf(0xF5, {}, {QByteArray(" ")}), 1}};
    for (const auto& [bytes, count] : cases) {
        ASSERT_TRUE(WriteFile(table + ".dbf", bytes));
        TDbfTable t;
        ASSERT_EQ(t.Open(table), TDbfTable::TOpenResult::Opened);
        EXPECT_EQ(int(t.RecordCount()), count);
    }
}
