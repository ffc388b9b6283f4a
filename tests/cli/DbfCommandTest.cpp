/*
 * Runs the dbf command on small tables built byte by byte and compares the CSV it prints,
 * character for character. Each test writes its table to a temporary folder and starts the tool as
 * a separate process; a memo file is built before its table, since the records hold its block
 * numbers. Bad tables must give exit code 2, an empty stdout and one exact message.
 */
#include "CliRunner.h"
#include "DbfFixtures.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <cstring>

namespace qvx::test {
namespace {

// The eight bytes of a double as a type B field stores them, lowest first. Copying with memcpy
// keeps the bit pattern: 1.0 is 0x3FF0000000000000 and ends in F0 3F.
QByteArray Double(double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    return LE(bits, 8);
}

TEST(DbfCommandTest, shouldPrintAFoxProTableWithMemosAsCsv)
{
    QTemporaryDir dir;
    std::vector<std::uint32_t> blocks;
    // The second memo contains a NUL, hence the explicit size 4. It is the one printed as <binary
    // 4 bytes>.
    ASSERT_TRUE(WriteFile(dir.filePath("Cab.FPT"),
                          MakeFpt({"line one\r\nline \"two\"", QByteArray("BM\x10\0", 4)}, &blocks)));
    const std::vector<FixtureField> fields = {{"CID", 'I', 4}, {"NAME", 'C', 12}, {"PRICE", 'N', 8, 3},
                                              {"OK", 'L', 1},  {"MADE", 'D', 8},  {"NOTE", 'M', 10}};
    // Builds a record of 1 + 4 + 12 + 8 + 1 + 8 + 10 = 44 bytes. The price and the date are not
    // padded here, so callers must pass exactly 8 characters for each or the later fields shift.
    auto rec = [&](char flag, std::int32_t id, const QByteArray& name, const char* price, char ok,
                   const char* made, const QByteArray& note) {
        return QByteArray(1, flag) + LE(std::uint32_t(id), 4) + name.leftJustified(12, ' ') + price + ok +
               made + note.rightJustified(10, ' ');
    };
    // "Витая пара" in CP866, then a name with a comma.
    const QByteArray twisted("\x82\xA8\xE2\xA0\xEF \xAF\xA0\xE0\xA0");
    ASSERT_TRUE(
        WriteFile(dir.filePath("Cab.DBF"),
                  MakeDbf(0xF5, fields,
                          {rec(' ', 0, twisted, "   0.113", 'T', "20240517", QByteArray::number(blocks[0])),
                           rec('*', 1, "a,b", "  12.50 ", 'F', "        ", ""),
                           rec(' ', -7, "", "abc     ", '?', "20241305", QByteArray::number(blocks[1]))})));

    // The name is asked for in lower case although the files are Cab.DBF and Cab.FPT, so both must
    // be found regardless of case.
    const CliRun run = RunCli({QStringLiteral("dbf"), dir.filePath("cab.dbf")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err.toStdString(), "");
    // The first column is the deletion mark. Unusable values get fixed substitutes: "abc" prints
    // 0, "?" prints F, the blank date prints 0001-01-01 and the date with month 13 prints
    // 1899-12-31. Quotes inside a memo are doubled and its line break is kept.
    EXPECT_EQ(run.out.toStdString(),
              "kind=Fox2x records=3\n"
              ",CID,NAME,PRICE,OK,MADE,NOTE\n"
              ",0,Витая пара,0.113,T,2024-05-17,\"line one\r\nline \"\"two\"\"\"\n"
              "*,1,\"a,b\",12.5,F,0001-01-01,\n"
              ",-7,,0,F,1899-12-31,<binary 4 bytes>\n");
}

TEST(DbfCommandTest, shouldPrintTheBinaryTypesOfFox30Tables)
{
    QTemporaryDir dir;
    const std::vector<FixtureField> fields = {{"RATE", 'B', 8}, {"SUM", 'Y', 8}, {"AT", 'T', 8}};
    // The Y field counts ten-thousandths: -125000 / 10000 = -12.5. The T field is a Julian day
    // number, 2460448 for 2024-05-17, then milliseconds since midnight: 45296789 = 12 h 34 min
    // 56.789 s.
    const QByteArray r =
        QByteArray(" ") + Double(0.1) + LE(std::uint64_t(-125000), 8) + LE(2460448, 4) + LE(45296789, 4);
    ASSERT_TRUE(WriteFile(dir.filePath("t.dbf"), MakeDbf(0x30, fields, {r}, 263)));
    const CliRun run = RunCli({QStringLiteral("dbf"), dir.filePath("t.dbf")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.toStdString(),
              "kind=Fox30 records=1\n"
              ",RATE,SUM,AT\n"
              ",0.1,-12.5,2024-05-17T12:34:56.789\n");
}

TEST(DbfCommandTest, shouldEndWithTheLayersMessageOnBadTables)
{
    QTemporaryDir dir;
    QByteArray damaged = MakeDbf(0xF5, {{"CID", 'I', 4}}, {QByteArray(5, ' ')});
    // Overwrites the header's record count, the four bytes at offset 4, with 9, while the data
    // holds one record.
    PutLE(damaged, 4, 9, 4);  // more records than the file holds
    ASSERT_TRUE(WriteFile(dir.filePath("bad.dbf"), damaged));
    // The record points to memo block 8, but no memo file is written beside the table. Stdout must
    // still be empty, so no heading may come out before the failure.
    ASSERT_TRUE(WriteFile(dir.filePath("memo.dbf"),
                          MakeDbf(0xF5, {{"NOTE", 'M', 10}}, {QByteArray(" 8").leftJustified(11)})));

    struct Case {
        QString file;
        std::string err;
    } const cases[] = {
        {dir.filePath("bad.dbf"), "quorvex-cli: Error open " + dir.filePath("bad").toStdString() + "\n"},
        {dir.filePath("none.dbf"),
         "quorvex-cli: File not found " + dir.filePath("none").toStdString() + "\n"},
        {dir.filePath("memo.dbf"), "quorvex-cli: Memo file not open\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli({QStringLiteral("dbf"), c.file});
        EXPECT_EQ(run.exitCode, 2) << c.err;
        EXPECT_EQ(run.out.toStdString(), "");
        EXPECT_EQ(run.err.toStdString(), c.err);
    }
    // Reading a damaged table must not repair or rewrite it.
    EXPECT_EQ(ReadFile(dir.filePath("bad.dbf")), damaged);
    EXPECT_EQ(RunCli({QStringLiteral("dbf")}).exitCode, 2);
}

}  // namespace
}  // namespace qvx::test
