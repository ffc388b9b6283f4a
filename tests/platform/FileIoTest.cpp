/*
 * Exercises the path of bytes between disk and program: escaping text for display, opening and
 * saving files, and reading binary and component streams. Failures are provoked for real, with a
 * FIFO, a file size limit and a file cut under its reader, and the tests check both the reported
 * error and what is left on disk. The component tests write a stream into memory with
 * TBinaryWriter and read it back, so the reader meets damaged names and lengths exactly as they
 * would lie in a file.
 */
#include "FileSizeLimit.h"
#include "TestFiles.h"
#include "platform/BinaryStream.h"
#include "platform/ComponentStream.h"
#include "platform/FileIo.h"
#include "platform/TextEscape.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

using namespace qvx;

namespace {

TEST(TextEscapeTest, shouldEscapeWhatWouldActOnATerminal)
{
    struct Case {
        QString in;
        QString out;
    } const cases[] = {
        {QStringLiteral("Caption"), QStringLiteral("Caption")},
        {QStringLiteral("Сеть 1"), QStringLiteral("Сеть 1")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a\\x0d\\x0ab")},
        {QString::fromUtf8("\x1b[31mred"), QStringLiteral("\\x1b[31mred")},
        {QString(QChar(0)) + "x", QStringLiteral("\\x00x")},
        {QString(QChar(0x7F)) + QChar(0x85), QStringLiteral("\\x7f\\x85")},
        {QString(QChar(0x2028)) + QChar(0x202E),
         QStringLiteral("\\u2028\\u202e")},                   // line break, bidi override
        {QString(QChar(0xD800)), QStringLiteral("\\ud800")},  // lone surrogate
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x98\x80")},
        {QStringLiteral("C:\\path"), QStringLiteral("C:\\path")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeUnprintable(c.in).toStdString(), c.out.toStdString());

    // Bytes of a file name: valid UTF-8 is kept, every other byte escaped.
    EXPECT_EQ(EscapeUnprintableUtf8("dir/\xff\xfe.dbf").toStdString(), "dir/\\xff\\xfe.dbf");
    EXPECT_EQ(EscapeUnprintableUtf8("\xd0\xa1\xc0\xaf\n").toStdString(), "С\\xc0\\xaf\\x0a");  // overlong "/"
    EXPECT_EQ(EscapeUnprintableUtf8("\xed\xa0\x80").toStdString(), "\\xed\\xa0\\x80");  // encoded surrogate
}

TEST(FileIoTest, shouldOpenOnlyRegularFilesAndNeverBlock)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    // A plain open of a FIFO for reading waits until a writer appears, so an opener that does not
    // guard against it would hang here instead of failing.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(test::WriteFile(dir, "plain", "abc"));
    // A link is judged by its target, so this one opens like the plain file.
    ASSERT_TRUE(QFile::link(dir.filePath("plain"), dir.filePath("link")));

    struct Case {
        QString path;
        bool opens;
    } const cases[] = {
        {dir.filePath("plain"), true}, {dir.filePath("link"), true}, {fifo, false},
        {"/dev/zero", false},          {dir.path(), false},          {dir.filePath("none"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile f;
        QString why;
        EXPECT_EQ(OpenRegularFile(f, c.path, QIODevice::ReadOnly, &why), c.opens);
        EXPECT_EQ(f.isOpen(), c.opens);
        // The reason is filled in exactly when the open is refused.
        EXPECT_EQ(why.isEmpty(), c.opens);
        if (c.opens) {
            EXPECT_EQ(f.readAll(), "abc");
        }
    }
}

TEST(FileIoTest, shouldKeepTheOldFileWhenAWriteIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("table.dbf");
    ASSERT_TRUE(SaveWholeFile(path, "old contents"));
    EXPECT_EQ(test::ReadFile(path), "old contents");
    {
        // Small enough for QSaveFile's buffer: the failure shows only when it is flushed.
        const test::TFileSizeLimit limit(100);
        QString error;
        EXPECT_FALSE(SaveWholeFile(path, QByteArray(1000, 'x'), &error));
        // The system's reason, not the one of a cancelled save.
        EXPECT_EQ(error.toStdString(), std::strerror(EFBIG));

        QSaveFile piecewise(path);
        ASSERT_TRUE(OpenForSaving(piecewise));
        // 60 bytes fit under the limit of 100, but the second 60 would make 120. The refusal is
        // expected from that very call, not first from the commit.
        EXPECT_TRUE(WriteChecked(piecewise, QByteArray(60, 'y')));
        EXPECT_FALSE(WriteChecked(piecewise, QByteArray(60, 'y')));
        // After a failed write the commit must fail too, or a file holding just the first part
        // would replace the old one.
        EXPECT_FALSE(CommitChecked(piecewise));
    }
    EXPECT_EQ(test::ReadFile(path), "old contents");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"table.dbf"});  // no temporary left
}

TEST(FileIoTest, shouldReadADeviceOnDemandAsItReadsBytes)
{
    // The same values from memory and from a file, across window boundaries and seeks.
    TBinaryWriter w;
    // 70000 values of four bytes make 280000 bytes, and value i is i * 7 - 3, so a misplaced read
    // shows up as a wrong number.
    for (int i = 0; i < 70000; ++i)
        w.WriteI32(i * 7 - 3);
    w.WriteShortString(u"end");
    QTemporaryDir dir;
    ASSERT_TRUE(test::WriteFile(dir, "data", w.Data()));

    QFile in(dir.filePath("data"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    TBinaryReader fromFile(in);
    TBinaryReader fromMemory(w.Data());
    EXPECT_EQ(fromFile.Size(), fromMemory.Size());
    for (int i = 0; i < 70000; ++i)
        ASSERT_EQ(fromFile.ReadI32(), fromMemory.ReadI32()) << i;
    EXPECT_EQ(fromFile.ReadShortString(), "end");
    EXPECT_TRUE(fromFile.AtEnd());
    // Value 16383 fills bytes 65532 to 65535, the last ones before the 64 KiB mark.
    fromFile.Seek(4 * 16383);
    EXPECT_EQ(fromFile.ReadI32(), 16383 * 7 - 3);
    // Going back to byte 4 gives value 1, which is 1 * 7 - 3 = 4.
    fromFile.Seek(4);
    EXPECT_EQ(fromFile.ReadI32(), 4);
    // Two bytes remain where four are needed. The error carries the offset at which the read
    // began, not the end of the data.
    fromFile.Seek(fromFile.Size() - 2);
    try {
        fromFile.ReadI32();
        ADD_FAILURE() << "read past the end";
    } catch (const TStreamError& e) {
        EXPECT_EQ(e.Offset(), fromFile.Size() - 2);
    }

    // A file that is cut while it is read fails where the bytes end, never reads stale ones.
    QFile grow(dir.filePath("data"));
    ASSERT_TRUE(grow.open(QIODevice::ReadOnly));
    // The reader has to exist before the file is cut, so that the cut happens under it. Of the 10
    // bytes left, 8 are skipped, and the 2 remaining are too few for an integer.
    TBinaryReader shrinking(grow);
    ASSERT_TRUE(QFile::resize(dir.filePath("data"), 10));
    shrinking.Skip(8);
    EXPECT_THROW(shrinking.ReadI32(), TStreamError);
}

TEST(ComponentStreamTest, shouldShowBytesOfAnUnknownNameEscaped)
{
    TBinaryWriter w;
    TComponentWriter c(w, "TComputer");
    // The length is given because the name holds a zero byte, at which a constructor going by the
    // terminator would stop.
    c.WriteInteger(QByteArray("Left\r\nforged line\x1b[2J\0x", 23), 1);
    c.Finish();
    TBinaryReader r(w.Data());
    const TComponentBlock block = ReadComponentBlock(r);
    ASSERT_EQ(block.Properties.size(), 1u);
    try {
        FailUnknownProperty(block.Properties[0]);
        ADD_FAILURE() << "no error";
    } catch (const TStreamError& e) {
        // Byte 15 is where the property name starts: 4 bytes of TPF0, a length byte and 9 letters
        // of TComputer, then the length byte of the empty name.
        EXPECT_EQ(e.Message().toStdString(),
                  "unknown property Left\\x0d\\x0aforged line\\x1b[2J\\x00x at byte 15");
    }

    // A long string longer than any text of a figure is refused before it is read.
    TBinaryWriter big;
    big.WriteBytes("TPF0");
    big.WriteShortStringBytes("TComputer");
    big.WriteShortStringBytes("");
    big.WriteShortStringBytes("Caption");
    big.WriteU8(std::uint8_t(TValueType::vaLString));
    big.WriteI32((1 << 20) + 1);
    // The announced text is really there, with two zero bytes to spare, so the exception cannot
    // come from running off the end of the data.
    big.WriteZeros((1 << 20) + 3);
    TBinaryReader rb(big.Data());
    EXPECT_THROW(ReadComponentBlock(rb), TStreamError);
}

}  // namespace
