// What quorvex-cli does with input that is not what it seems: devices, FIFOs,
// huge sparse files, names in another code page, bytes that would act on a
// terminal, tables the dataset refuses, a disk that refuses writes.

#include "CliRunner.h"
#include "DbfFixtures.h"
#include "FileSizeLimit.h"
#include "TestFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace qvx::test {
namespace {

// A refusal here has a fixed shape: exit code 2, nothing on stdout and one line on stderr. RunCli
// returns exitCode -1 with empty texts when the tool hangs past its 60 seconds or crashes, so the
// check for 2 also catches those cases.
TEST(CliInputTest, shouldRefuseWhatIsNoRegularFileAndReadOnlyWhatTheStreamHolds)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.npr");
    // No process ever opens the writing end of these pipes. An ordinary blocking open for reading
    // would therefore wait without end, and the tool has to notice the file type without getting
    // stuck there.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("pipe.dbf")).constData(), 0600), 0);
    struct Case {
        QStringList args;
        // Only a fragment of the message, because the temporary folder has a different path in
        // each run.
        const char* says;
    } const cases[] = {
        {{"dump", "/dev/zero"}, "/dev/zero: cannot open: not a regular file"},
        {{"dump", fifo}, "pipe.npr: cannot open: not a regular file"},
        {{"dump", dir.path()}, "cannot open: not a regular file"},
        {{"dbf", dir.filePath("pipe.dbf")}, "Error open "},
        {{"dump", fifo, "--base", dir.filePath("nobase")}, "catalogue folder not found: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QElapsedTimer timer;
        timer.start();
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 2);
        // Well under the 60 seconds RunProgram waits, so a tool that reads /dev/zero for a long
        // while and then gives up still fails.
        EXPECT_LT(timer.elapsed(), 20000);
        EXPECT_EQ(run.out.toStdString(), "");
        EXPECT_TRUE(run.err.startsWith("quorvex-cli: ") && run.err.contains(QString::fromLatin1(c.says)))
            << run.err.toStdString();
        // A single newline means one message and nothing after it, such as a second error or a
        // library warning.
        EXPECT_EQ(run.err.count('\n'), 1);
    }

    // 3 GB, beyond any project the program opens: refused at once, not read.
    const QString sparse = dir.filePath("sparse.npr");
    QFile f(sparse);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("X");
    // Growing the file past its single written byte leaves a hole, so the test needs hardly any
    // disk space on file systems with sparse files. The LL suffix matters: 3 << 30 is 3221225472,
    // which does not fit a 32-bit int.
    ASSERT_TRUE(f.resize(3LL << 30));
    f.close();
    QElapsedTimer timer;
    timer.start();
    const CliRun run = RunCli({"dump", sparse});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out.toStdString(), "");
    // 67108864 is 64 * 1024 * 1024, so this file is 48 times over the limit.
    EXPECT_TRUE(run.err.endsWith(": cannot open: the file is larger than 67108864 bytes\n"))
        << run.err.toStdString();
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST(CliInputTest, shouldShowBytesFromTheFileEscapedOnOneLine)
{
    QTemporaryDir dir;
    // A computer whose block holds a property named with CR, LF, ESC and NUL.
    QByteArray block("CTPF0\x09TComputer\x00", 16);
    // The explicit sizes keep the NUL bytes, at which a plain C string would end. The length byte
    // 0x0c counts the 12 bytes from "L" to the last "x", NUL included. The first part is 16 bytes
    // long, so this length byte stands at offset 16, the position the message reports.
    block += QByteArray("\x0cLe\r\nft\x1b[2J\0x", 13) + QByteArray("\x02\x01", 2) + QByteArray(2, '\0');
    const QString path = dir.filePath("evil.npr");
    ASSERT_TRUE(WriteFile(path, block));
    const CliRun run = RunCli({"dump", path});
    EXPECT_EQ(run.exitCode, 2);
    // Control bytes come out as \x and two hex digits while printable ones stay: ESC [ 2 J becomes
    // \x1b[2J as plain text, which no longer clears a terminal. The NUL must not cut the name
    // short either, so the "x" after it has to appear.
    EXPECT_EQ(run.err.toStdString(),
              ("quorvex-cli: " + path + ": unknown property Le\\x0d\\x0aft\\x1b[2J\\x00x at byte 16\n")
                  .toStdString());
}

// Two field lists that are refused: one with an empty name, and one whose names differ only in
// case, which counts as a duplicate.
TEST(CliInputTest, shouldRefuseTablesTheDatasetCannotOpen)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::vector<FixtureField> fields;
    } const cases[] = {
        {"blank", {{"ID", 'I', 4}, {"", 'C', 3}}},
        {"twice", {{"ID", 'I', 4}, {"Id", 'C', 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        // The record fits the fields, 1 flag byte + 4 + 3 = 8, so its length gives no reason for
        // the refusal.
        ASSERT_TRUE(WriteFile(path + ".dbf", MakeDbf(0xF5, c.fields, {QByteArray(8, ' ')})));
        const CliRun run = RunCli({"dbf", path + ".dbf"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out.toStdString(), "");
        // The message names the table without its ".dbf" extension.
        EXPECT_EQ(run.err.toStdString(), ("quorvex-cli: Error open " + path + "\n").toStdString());
    }
}

TEST(CliInputTest, shouldOpenFilesNamedInAnotherCodePage)
{
    QTemporaryDir dir;
    // "Сеть" in CP1251, as an older system names its files: not UTF-8.
    const QByteArray folder = QFile::encodeName(dir.path()) + "/\xd1\xe5\xf2\xfc";
    ASSERT_EQ(mkdir(folder.constData(), 0700), 0);
    const QByteArray stem = folder + "/\xf2\xe0\xe1";
    std::vector<std::uint32_t> blocks;
    // Uses the system calls directly because they take the path as raw bytes. A short write counts
    // as failure, and an empty array passes, since writing 0 bytes returns 0.
    const auto write = [](const QByteArray& path, const QByteArray& bytes) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        return fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
               ::close(fd) == 0;
    };
    // The memo file comes first: MakeFpt fills in the block numbers, and the table's record needs
    // blocks[0]. The extensions differ in case on purpose, so the tool must find ".FPT" beside
    // ".dbf".
    ASSERT_TRUE(write(stem + ".FPT", MakeFpt({"memo text"}, &blocks)));
    ASSERT_TRUE(
        write(stem + ".dbf", MakeDbf(0xF5, {{"NOTE", 'M', 10}},
                                     {QByteArray(" ") + QByteArray::number(blocks[0]).rightJustified(10)})));
    ASSERT_TRUE(write(folder + "/ok.npr", QByteArray()));

    const auto runRaw = [](const QList<QByteArray>& args) {
        // QProcess hands over arguments in the file-name encoding; raw bytes go through
        // the shell's printf (octal escapes, which every sh knows).
        QString script = QStringLiteral("exec \"$0\"");
        for (const QByteArray& a : args) {
            QString octal;
            // The cast to an unsigned byte comes first because char may be signed: 0xD1 could be
            // -47 and would turn into a huge uint. As a byte it is 209, written as \321. With each
            // byte in octal, quotes or blanks in the path cannot break the script.
            for (const char b : a)
                octal += QStringLiteral("\\%1").arg(uint(std::uint8_t(b)), 3, 8, QLatin1Char('0'));
            script += QStringLiteral(" \"$(printf '%1')\"").arg(octal);
        }
        // RunCliThrough inserts the tool's path at index 2, straight after these two items, and sh
        // takes that argument as $0. The exec replaces the shell, so the exit code seen is the
        // tool's own.
        return RunCliThrough({QStringLiteral("-c"), script});
    };
    CliRun run = runRaw({"dbf", stem + ".dbf"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "kind=Fox2x records=1\n,NOTE\n,memo text\n");
    run = runRaw({"dump", folder + "/ok.npr"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // No file has this name, so the message must show it. The bytes that are not UTF-8 are escaped
    // one by one, which also lets them survive the fromUtf8 in RunProgram.
    run = runRaw({"dump", stem + ".npr"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("\\xd1\\xe5\\xf2\\xfc/\\xf2\\xe0\\xe1.npr: cannot open"))
        << run.err.toStdString();
}

TEST(CliInputTest, shouldLeaveTheOldCatalogueWhenTheDiskRefusesWrites)
{
    QTemporaryDir dir;
    const QString sources = QStringLiteral(QVX_SOURCE_DIR "/data/catalogue");
    const QString base = dir.filePath("BASE");
    ASSERT_EQ(RunCli({"make-catalogue", sources, base}).exitCode, 0);
    ASSERT_TRUE(WriteFile(dir.filePath("BASE/notes.txt"), "the teacher's own file"));
    QMap<QString, QByteArray> before;
    for (const QString& name : QDir(base).entryList(QDir::Files))
        before[name] = ReadFile(QDir(base).filePath(name));
    // Six files from make-catalogue and notes.txt. The count also guards the later comparison,
    // which would pass with two empty maps.
    ASSERT_EQ(before.size(), 7);

    // Room for the small tables, not for the larger ones: nothing may change.
    CliRun run;
    {
        // The inner block ends the limit's life straight after this run, because the build at the
        // end of the test has to succeed.
        const TFileSizeLimit limit(1500);
        run = RunCli({"make-catalogue", sources, base});
    }
    // A process ended by a signal would give -1, so the refused write has to reach the tool as an
    // error it reports.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.startsWith("quorvex-cli: ")) << run.err.toStdString();
    QMap<QString, QByteArray> after;
    for (const QString& name : QDir(base).entryList(QDir::Files))
        after[name] = ReadFile(QDir(base).filePath(name));
    EXPECT_EQ(after, before);
    // Looks beside BASE, hidden entries included: a failed build may leave no temporary or backup
    // folder behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"BASE"});

    // A build that succeeds keeps the other files of the folder.
    ASSERT_EQ(RunCli({"make-catalogue", sources, base}).exitCode, 0);
    EXPECT_EQ(ReadFile(dir.filePath("BASE/notes.txt")), "the teacher's own file");
    EXPECT_EQ(QDir(base).entryList(QDir::Files).size(), 7);
}

}  // namespace
}  // namespace qvx::test
