// The project file: the drawing, then during a laboratory work 'X', the two
// names as typed and the logical block; the 65-byte rule on reading; reads
// that fail keep what was read.

#include "FileSizeLimit.h"
#include "TestDrawing.h"
#include "TestFiles.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalBlock.h"
#include "logical/LogicalModel.h"
#include "platform/CodePage.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace qvx {
namespace {

// A short text field of capacity 30 as the layout gives it.
QByteArray NameField(const QByteArray& cp1251)
{
    // One length byte and 30 bytes of text, the unused ones zero: "Petrov" gives 6, its six
    // letters and 24 zeros. The text must be at most 30 bytes long, or the replacement would make
    // the field longer than 31.
    QByteArray field(31, '\0');
    field[0] = char(cp1251.size());
    field.replace(1, cp1251.size(), cp1251);
    return field;
}

// Writes the model by itself, so a test can compare the end of a project file with the same bytes
// that the model's own writer produces.
QByteArray LogicalBlock(const TLogicalModel& model)
{
    TBinaryWriter w;
    SaveModelToStream(model, w);
    return w.TakeData();
}

class ProjectFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::TTestDrawing drawing;
    // Bound to the desktop that the drawing holds, so the drawing must be declared before this
    // reference. Figures added through the drawing are the ones the writer sees here.
    TDrawingDesktop& desktop = *drawing.desktop;
    TLabSession session;
    TLogicalModel model;

    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    TComputer* AddComputer(const QString& caption, int left)
    {
        return drawing.Add<TComputer>(caption, left, 30);
    }
    QByteArray DrawingBytes() const { return drawing.StreamBytes(); }
};

TEST_F(ProjectFileTest, shouldWriteTheDrawingAloneBeforeAnyWork)
{
    AddComputer(QStringLiteral("PC1"), 10);
    desktop.SetModified(true);
    // Taken before the write as the expected content. The local name hides the fixture's drawing
    // for the rest of the test.
    const QByteArray drawing = DrawingBytes();
    ASSERT_FALSE(drawing.isEmpty());

    ASSERT_TRUE(WriteProjectFile(Path("a.npr"), desktop, session, model).ok);
    // No marker, no tail.
    EXPECT_EQ(test::ReadFile(Path("a.npr")), drawing);
    // A successful write reports itself in both places: the session becomes saved and the desktop
    // loses the modified mark set above.
    EXPECT_TRUE(session.ProjectSaved());
    EXPECT_FALSE(desktop.Modified());
}

TEST_F(ProjectFileTest, shouldWriteMarkerNamesAsTypedAndLogicalBlockDuringAWork)
{
    session.StartLabWork();
    session.SetStudentNames(QStringLiteral("  Иванов "), QStringLiteral("ИВТ-21"));
    // The tree is built from the trimmed family while the file's name field must hold the typed
    // one, so the two forms cannot be confused without the comparison failing.
    model.BuildInitialTree(session.StudentFamily());

    ASSERT_TRUE(WriteProjectFile(Path("w.npr"), desktop, session, model).ok);
    // One marker byte, two fields of 31 bytes, then the model's block. The first field starts with
    // 9, the length of the family with its two leading blanks and one trailing blank.
    const QByteArray expected = QByteArray("X") + NameField(EncodeCodePage(TCodePage::Cp1251, u"  Иванов ")) +
                                NameField(EncodeCodePage(TCodePage::Cp1251, u"ИВТ-21")) + LogicalBlock(model);
    EXPECT_EQ(test::ReadFile(Path("w.npr")), expected);
}

TEST_F(ProjectFileTest, shouldCutNamesToThirtyCharacters)
{
    session.StartLabWork();
    const QString longName = QStringLiteral("Константинопольский-Задунайский");  // 31 letters
    ASSERT_EQ(longName.size(), 31);
    // Both names are over the limit by a different amount, 31 and 40 characters, and both must
    // come back with 30. The family loses just its last letter.
    session.SetStudentNames(longName, QString(40, QLatin1Char('g')));
    ASSERT_TRUE(WriteProjectFile(Path("l.npr"), desktop, session, model).ok);

    // The file is read into a fresh desktop and model, so what is found there can only come from
    // the file and not from the objects that were saved.
    TSurface otherSheet;
    TDrawingDesktop other(&otherSheet);
    TLogicalModel back;
    TProjectContents contents;
    ASSERT_TRUE(ReadProjectFile(Path("l.npr"), other, back, contents, QStringLiteral("Project1")).ok);
    ASSERT_TRUE(contents.names);
    EXPECT_EQ(contents.names->family, longName.left(30));
    EXPECT_EQ(contents.names->group, QString(30, QLatin1Char('g')));
}

TEST_F(ProjectFileTest, shouldReadATailOnlyWhenMoreThan65BytesFollowTheDrawing)
{
    AddComputer(QStringLiteral("PC1"), 10);
    const QByteArray drawing = DrawingBytes();
    // Two fields of 31 bytes make 62. With 3 more bytes the count is 65 and no tail is read; with
    // 4 more it is 66 and the tail is read. The marker is not part of this count: the 65-byte case
    // has 66 bytes after the drawing.
    const QByteArray names = NameField("Petrov") + NameField("G1");
    struct Case {
        const char* name;
        QByteArray after;  // what follows the drawing
        bool tail;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, false},
        {"marker alone", "X", false},
        {"65 bytes after the marker", "X" + names + QByteArray(3, '\0'), false},
        // Two names and a variant number: a tree with its root alone.
        {"66 bytes after the marker", "X" + names + QByteArray("\x07\0\0\0", 4), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(Path("t.npr"), drawing + c.after);
        TSurface s;
        TDrawingDesktop d(&s);
        TLogicalModel m;
        // The model starts with a root text and a domain of its own. A read with a tail must
        // replace both, and a read without one must leave both, so either mistake shows.
        m.BuildInitialTree(QStringLiteral("before"));
        m.AddDomain(m.Root(), 0);
        const int domains = m.Root()->Count();
        ASSERT_GT(domains, 0);
        TProjectContents contents;
        ASSERT_TRUE(ReadProjectFile(Path("t.npr"), d, m, contents, QStringLiteral("Project1")).ok);
        EXPECT_EQ(d.Figures().size(), 1u);
        EXPECT_EQ(contents.names.has_value(), c.tail);
        if (c.tail) {
            EXPECT_EQ(contents.names->family, QStringLiteral("Petrov"));
            EXPECT_EQ(contents.names->group, QStringLiteral("G1"));
            ASSERT_NE(m.Root(), nullptr);
            EXPECT_EQ(m.Root()->Count(), 0);
            // The root's text is the project name passed as the last argument of the read, not the
            // family stored in the file.
            EXPECT_EQ(m.Root()->Text, QStringLiteral("Project1"));
        } else {
            // The logical model keeps what it had.
            EXPECT_EQ(m.Root()->Text, QStringLiteral("before"));
            EXPECT_EQ(m.Root()->Count(), domains);
        }
    }
}

TEST_F(ProjectFileTest, shouldEndDamagedFilesWithTheReadErrorKeepingWhatWasRead)
{
    AddComputer(QStringLiteral("PC1"), 10);
    AddComputer(QStringLiteral("PC2"), 100);
    session.StartLabWork();
    session.SetStudentNames(QStringLiteral("Petrov"), QStringLiteral("G1"));
    model.BuildInitialTree(QStringLiteral("Petrov"));
    // The whole file image is built in memory and then cut at chosen places. The drawing's size is
    // measured separately, because the offsets of the marker, the names and the block are counted
    // from its end.
    const QByteArray whole = ProjectFileBytes(desktop, session, model);
    const qint64 drawingSize = DrawingBytes().size();

    struct Case {
        const char* name;
        QByteArray bytes;
        std::size_t figures;
        bool names;
    };
    const std::vector<Case> cases = {
        // The second computer's record ends early: the first stays.
        {"cut inside the drawing", whole.left(drawingSize - 5), 1, false},
        // The names were read; the logical block ends inside its first node record.
        {"cut inside the logical block", whole.left(drawingSize + 1 + 62 + 10), 2, true},
        // More than a model file may hold: refused before it is read.
        {"logical block too large",
         whole.left(drawingSize + 1 + 62) + QByteArray(logical::kMaxFileSize + 1, '\0'), 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(Path("d.npr"), c.bytes);
        TSurface s;
        TDrawingDesktop d(&s);
        TLogicalModel m;
        TProjectContents contents;
        const TProjectFileResult r =
            ReadProjectFile(Path("d.npr"), d, m, contents, QStringLiteral("Project1"));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QStringLiteral("Stream read error"));
        // A failed read also gives the place where it stopped, which must not be negative.
        EXPECT_GE(r.offset, 0);
        EXPECT_EQ(d.Figures().size(), c.figures);
        EXPECT_EQ(contents.names.has_value(), c.names);
    }
}

TEST_F(ProjectFileTest, shouldKeepThePreviousFileWhenASaveFails)
{
    AddComputer(QStringLiteral("PC1"), 10);
    ASSERT_TRUE(WriteProjectFile(Path("k.npr"), desktop, session, model).ok);
    const QByteArray before = test::ReadFile(Path("k.npr"));
    // Twenty more computers make the new file far larger than the first one, which held a single
    // computer. The limit of three times the old size is therefore reached during the write and
    // not after it.
    for (int i = 0; i < 20; ++i)
        AddComputer(QStringLiteral("PC%1").arg(i + 2), 60 * i);
    // Both flags are set against what a successful write leaves, since the first save has just
    // made the session saved and the desktop unmodified. If the failed save touched either one,
    // the checks below would see it.
    desktop.SetModified(true);
    session.SetProjectSaved(false);
    {
        // The disk fills up in the middle of the new file.
        const test::TFileSizeLimit limit(rlim_t(before.size() * 3));
        const TProjectFileResult r = WriteProjectFile(Path("k.npr"), desktop, session, model);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("Cannot create file"))) << r.message.toStdString();
    }
    EXPECT_FALSE(session.ProjectSaved());
    EXPECT_TRUE(desktop.Modified());
    // The previous content must be there byte for byte: a save that wrote over the file in place
    // would leave it cut off at the limit.
    EXPECT_EQ(test::ReadFile(Path("k.npr")), before);
}

TEST_F(ProjectFileTest, shouldRefuseWhatIsNotARegularFile)
{
    TProjectContents contents;
    // The temporary directory itself is passed as the file: the path exists, so the refusal has to
    // come from what kind of entry it is and not from a missing name.
    const TProjectFileResult r = ReadProjectFile(dir.path(), desktop, model, contents, QStringLiteral("P"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Cannot open file"))) << r.message.toStdString();
}

}  // namespace
}  // namespace qvx
