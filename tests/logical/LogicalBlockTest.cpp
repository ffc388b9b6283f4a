/*
 * Checks the binary form of a logical model by writing models to bytes and reading bytes back, in
 * memory and through files. A block is a 4-byte variant followed by records, and a record opens
 * with a kind letter and a 21-byte text, to which domains and computers add their fields. Text20
 * and Example build such bytes by hand, so writer and reader are held against fixed bytes and not
 * just against each other. Save and Load wrap the stream calls. Broken input has to leave a usable
 * tree with the records read before the break.
 */
#include "LogicalFixture.h"
#include "TestBytes.h"
#include "TestCatalogues.h"
#include "TestFiles.h"
#include "logical/LogicalBlock.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace qvx::test {
namespace {

// Builds a stored text: one length byte, then 20 bytes padded with zeros, 21 in all. "A" becomes a
// 1, the letter and 19 zeros. The argument must not exceed 20 bytes, because the padding is 20
// minus its size.
QByteArray Text20(const QByteArray& s)
{
    QByteArray b(1, char(s.size()));
    return b + s + QByteArray(20 - s.size(), '\0');
}

// The 170-byte example: variant 3, root A, Group 0 holding Comp 0.
QByteArray Example()
{
    QByteArray b = Hex("03000000");
    b += 'R' + Text20("A");
    // A domain record takes 108 bytes: 22 for kind and text, 10 for the length, 4 for the speed
    // and 72 for the worksheet fields, all zero here.
    b += 'G' + Text20("Group 0") + Hex("00000000000000fa0740") + Hex("80969800") + QByteArray(72, '\0');
    // A computer record takes 22 + 10 + 4 = 36 bytes, which brings the block to 4 + 22 + 108 + 36
    // = 170.
    b += 'C' + Text20("Comp 0") + Hex("00000000000000a00040") + Hex("20a10700");
    return b;
}

QByteArray Save(const TLogicalModel& m)
{
    TBinaryWriter w;
    SaveModelToStream(m, w);
    return w.TakeData();
}

// The project name becomes the root's text when the bytes hold no root record.
void Load(TLogicalModel& m, const QByteArray& bytes, const QString& project = QStringLiteral("Project1"))
{
    TBinaryReader r(bytes);
    LoadModelFromStream(m, r, project);
}

TEST(LogicalBlockTest, shouldWriteAndReadTheExampleByteForByte)
{
    const QByteArray example = Example();
    ASSERT_EQ(example.size(), 170);
    TLogicalModel m;
    // The writer takes the variant from this grid cell, which gives the leading 03 of the example.
    m.sgTask.SetCell(0, 1, QStringLiteral("3"));
    m.BuildInitialTree(QStringLiteral("A"));
    TNetNode* d = m.AddDomain(m.Root(), 0);
    // Has to be set before AddComputer, which copies it into the new computer's traffic.
    m.DefComputerTraffic = 500000;
    m.AddComputer(d);
    EXPECT_EQ(Save(m).toHex().toStdString(), example.toHex().toStdString());

    TLogicalModel back;
    // The name Project7 must lose to the root text stored in the block.
    Load(back, example, QStringLiteral("Project7"));
    EXPECT_EQ(TreeLines(back), (QStringList{"A", "  Group 0", "    Comp 0"}));
    const TtvSegment* s = back.Root()->Item(0)->Segment();
    EXPECT_EQ(s->SegmentLength, 500.0L);
    EXPECT_EQ(s->SegmentSpeed, 10000000);
    const TtvComputer* c = back.Root()->Item(0)->Item(0)->Computer();
    EXPECT_EQ(c->FragmentLength, 2.5L);
    EXPECT_EQ(c->Traffic, 500000);
    EXPECT_TRUE(back.tvNet.Enabled());
    EXPECT_TRUE(back.Root()->Expanded() && back.Root()->Item(0)->Expanded());
    // Without a task table the variant positions nothing; the block writes the grid's cell.
    EXPECT_EQ(Save(back).left(4), Hex("01000000"));
}

TEST(LogicalBlockTest, shouldCutLongTextsAndDefaultTheVariant)
{
    TLogicalModel m;
    m.BuildInitialTree(QStringLiteral("r"));
    TNetNode* d = m.AddDomain(m.Root(), 0);
    m.tvNet.SetText(d, QStringLiteral("Домен номер 1234567890"));  // 22 characters
    const QByteArray bytes = Save(m);
    EXPECT_EQ(bytes.left(4), Hex("01000000"));  // empty variant cell
    // A root of 22 bytes and a domain of 108, whatever the length of their texts.
    EXPECT_EQ(bytes.size(), 4 + 22 + 108);
    // Skips the variant, the root record and the domain's kind letter to reach its length byte.
    EXPECT_EQ(quint8(bytes.at(4 + 22 + 1)), 20);
    TLogicalModel back;
    Load(back, bytes);
    EXPECT_EQ(back.Root()->Item(0)->Text, QStringLiteral("Домен номер 12345678"));

    // A length byte above 20 counts as 20.
    QByteArray wide = Hex("05000000") + 'R' + Text20("abc");
    // Offset 5 is the root's length byte, after 4 bytes of variant and the kind letter. As 200 is
    // taken as 20, the text is abc plus its 17 padding zeros.
    wide[5] = char(200);
    TLogicalModel w;
    Load(w, wide);
    EXPECT_EQ(w.Root()->Text, QStringLiteral("abc") + QString(17, QChar(0)));
}

// The reader hangs a computer under the last domain read, or under the root while there is none,
// and keeps the project name for a root without a record.
TEST(LogicalBlockTest, shouldReadOddBlocks)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList tree;
    };
    const QByteArray comp = 'C' + Text20("early") + Hex("00000000000000a00040") + Hex("0a000000");
    const QByteArray group = 'G' + Text20("G") + QByteArray(86, '\0');
    const Case cases[] = {
        {"only the variant", Hex("07000000"), {"Project9"}},
        {"computer before any domain",
         Hex("07000000") + 'R' + Text20("root") + comp + group + comp,
         {"root", "  early", "  G", "    early"}},
        {"unknown kind is its header alone",
         Hex("07000000") + 'X' + Text20("x") + group,
         {"Project9", "  G"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLogicalModel m;
        Load(m, c.bytes, QStringLiteral("Project9"));
        EXPECT_EQ(TreeLines(m), c.tree);
    }
}

TEST(LogicalBlockTest, shouldKeepCompleteRecordsOfACutBlock)
{
    const QByteArray example = Example();
    // The cuts fall in the variant (2), the root record (14), the domain record (76) and the
    // computer record (164 of 170).
    for (int cut : {2, 4 + 10, 4 + 22 + 50, 4 + 22 + 108 + 30}) {
        SCOPED_TRACE(cut);
        TLogicalModel m;
        TBinaryReader r(example.left(cut));
        EXPECT_THROW(LoadModelFromStream(m, r, QStringLiteral("P")), TStreamError);
        // The exception must not leave the tree disabled or stuck in a batch update.
        EXPECT_TRUE(m.tvNet.Enabled());
        EXPECT_FALSE(m.tvNet.Updating());
        // The root record ends at 26 and the domain record at 134. A node takes its place only
        // when its record is complete, so the first two cuts still show the project name.
        QStringList expected{cut > 4 + 22 ? "A" : "P"};
        if (cut > 4 + 22 + 108)
            expected << "  Group 0";
        EXPECT_EQ(TreeLines(m), expected);
    }
}

TEST(LogicalBlockTest, shouldSaveAndReloadTheWholeModel)
{
    TShippedCatalogue cat;
    TLogicalModel m;
    m.TaskTable = &cat.dm->tblTask;
    m.LoadTaskVariant(6);
    m.NetworkSpeed = 100000000;
    m.BuildInitialTree(QStringLiteral("Петров"));
    TNetNode* g0 = m.Root()->Item(0);
    TNetNode* g1 = m.AddDomain(m.Root(), 2);
    m.tvNet.SetText(g1, QStringLiteral("Бухгалтерия"));
    TtvSegment& s = *g1->Segment();
    // Each field gets its own value, so two fields swapped in the stream would show. 123.4 and
    // 0.05 have no exact binary form, so the comparisons below need the full long double to
    // survive.
    s = TtvSegment{123.4L, 1000000000, 0.05L, 1.25L, 0.35L, 0.125L, 7, 0.2L, 4, 5, 6};
    g0->Item(3)->Computer()->Traffic = 123456;
    m.ToggleMark(g0->Item(1));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("model.NNC"));
    ASSERT_TRUE(SaveModelToFile(m, file).ok);
    TLogicalModel back;
    back.TaskTable = &cat.dm->tblTask;
    // Both models use this one table. Its cursor goes back to the first record, so that the load
    // has to position it again.
    cat.dm->tblTask.First();
    ASSERT_TRUE(LoadModelFromFile(back, file, QStringLiteral("Project1")).ok);
    EXPECT_EQ(TreeLines(back), TreeLines(m));
    EXPECT_EQ(back.sgTask.Cell(0, 1), QStringLiteral("6"));  // positioned by the stored variant
    EXPECT_EQ(back.GroupCount, 4);
    EXPECT_EQ(back.NetworkSpeed, 10000000);  // not part of the block
    const TtvSegment& r = *back.Root()->Item(1)->Segment();
    EXPECT_EQ(r.SegmentLength, 123.4L);
    EXPECT_EQ(r.SegmentSpeed, 1000000000);
    EXPECT_EQ(r.F1A, 0.05L);
    EXPECT_EQ(r.F2C, 1.25L);
    EXPECT_EQ(r.F3A, 0.35L);
    EXPECT_EQ(r.F4B, 0.125L);
    EXPECT_EQ(r.F5A, 7.0L);
    EXPECT_EQ(r.F6A, 0.2L);
    EXPECT_EQ(r.F2A, 4);
    EXPECT_EQ(r.F2B, 5);
    EXPECT_EQ(r.F4A, 6);
    EXPECT_EQ(back.Root()->Item(0)->Item(3)->Computer()->Traffic, 123456);
    EXPECT_FALSE(back.Root()->Item(0)->Item(1)->Computer()->Marked);  // marks are not stored
    EXPECT_EQ(back.Root()->Item(0)->Item(1)->ImageIndex, 2);
    // The file is the bare block, without a header of its own.
    EXPECT_EQ(ReadFile(file), Save(m));
}

TEST(LogicalBlockTest, shouldReportFilesItCannotUse)
{
    QTemporaryDir dir;
    TLogicalModel m;
    m.BuildInitialTree(QStringLiteral("kept"));
    // A file that cannot be opened is refused before the tree is touched, hence "kept" below.
    const TModelFileResult missing = LoadModelFromFile(m, dir.filePath("none.NNM"), "P");
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.startsWith(QStringLiteral("Cannot open file \"")))
        << missing.message.toStdString();
    EXPECT_FALSE(LoadModelFromFile(m, dir.path(), "P").ok);  // a folder
    EXPECT_EQ(TreeLines(m), QStringList{"kept"});
    const TModelFileResult save = SaveModelToFile(m, dir.filePath("no/such/folder/x.NNC"));
    EXPECT_FALSE(save.ok);
    EXPECT_TRUE(save.message.startsWith(QStringLiteral("Cannot create file \"")));

    // The largest file allowed is read whole; one byte more is refused.
    QFile largest(dir.filePath("largest.NNM"));
    // Zeros fill the example up to exactly 4 * 1024 * 1024 bytes. ReadModelFile just fetches the
    // bytes, so the padding is not parsed as records.
    const QByteArray example = Example();
    ASSERT_TRUE(WriteFile(largest.fileName(),
                          example + QByteArray(int(logical::kMaxFileSize - example.size()), '\0')));
    ASSERT_EQ(QFileInfo(largest).size(), 4194304);
    QByteArray bytes;
    EXPECT_TRUE(ReadModelFile(largest.fileName(), bytes).ok);
    EXPECT_EQ(bytes.size(), 4194304);
    EXPECT_TRUE(bytes.startsWith(example));
    ASSERT_TRUE(largest.open(QIODevice::Append));
    largest.write("x");
    largest.close();
    const TModelFileResult over = ReadModelFile(largest.fileName(), bytes);
    EXPECT_FALSE(over.ok);
    EXPECT_TRUE(over.message.contains(QStringLiteral("larger than 4194304 bytes")))
        << over.message.toStdString();

    // The domain's fields start at 48. Length (10), speed (4) and three 10-byte values reach 92,
    // where the next value needs 10 bytes and finds 8. The offset reported is the start of that
    // value, not the end of the data.
    const TWrittenFile cut = WriteFile(dir, "cut.NNM", Example().left(100));
    ASSERT_TRUE(cut);
    const TModelFileResult bad = LoadModelFromFile(m, cut.path, "P");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.message, QStringLiteral("Stream read error"));
    EXPECT_EQ(bad.offset, 92);  // F4B of the cut domain record
    // Unlike a failed open, a failed read has already replaced the old tree.
    EXPECT_EQ(TreeLines(m), QStringList{"A"});
    EXPECT_TRUE(m.tvNet.Enabled());
}

}  // namespace
}  // namespace qvx::test
