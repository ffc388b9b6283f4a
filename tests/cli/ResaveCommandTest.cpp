// quorvex-cli resave: opening and saving again at once, through the program's
// own readers and writers.

#include "CliRunner.h"
#include "ProjectFixtures.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

namespace qvx::test {
namespace {

// QVX_BIN_DIR is joined to "/BASE" as adjacent literals at compile time, so the build must define
// it as a quoted string.
const QString kBase = QStringLiteral(QVX_BIN_DIR "/BASE");

// Gives the bytes in memory from the program's own model writer, so the expected result is not a
// stored sample that could fall behind the format.
QByteArray ModelFileBytes(int variant)
{
    TLogicalModel model;
    TProjectPlan plan;
    plan.variant = variant;
    FillLogicalModel(model, plan);
    TBinaryWriter w;
    SaveModelToStream(model, w);
    return w.TakeData();
}

CliRun Resave(const QString& in, const QString& out)
{
    return RunCli({QStringLiteral("resave"), in, out, QStringLiteral("--base"), kBase});
}

TEST(ResaveCommand, shouldComeBackByteForByte)
{
    QTemporaryDir dir;
    TProjectPlan noTail;
    noTail.withTail = false;
    // The extensions come in both cases, .npr beside .NPR and .NNC beside .nnm, so the command
    // must recognise a file whichever way its name is written.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"with tail.npr", ProjectBytes({})},
        {"without tail.NPR", ProjectBytes(noTail)},
        {"model.NNC", ModelFileBytes(3)},
        {"model.nnm", ModelFileBytes(12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = WriteFile(dir.filePath(QString::fromUtf8(c.name)), c.bytes);
        const QString out = dir.filePath(QStringLiteral("out"));
        const CliRun run = Resave(in, out);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty() && run.err.isEmpty());
        EXPECT_EQ(ReadFile(out), c.bytes);
        // The cases share the one output path. Without the removal, a run that wrote nothing could
        // be compared with a file left by the case before it.
        QFile::remove(out);
    }
}

TEST(ResaveCommand, shouldWriteWhatTheWritersWriteNotACopy)
{
    // Bytes after a short text carry no meaning: another writer may leave
    // anything there, and the program writes zeros.
    QTemporaryDir dir;
    const QByteArray clean = ProjectBytes({});
    // The byte after the first 'X' is taken as the length of the family name. The assertion checks
    // that guess: "Иванов" has six letters, so the byte must be 6, and a changed layout stops the
    // test here.
    const qsizetype family = clean.indexOf('X') + 1;
    ASSERT_EQ(clean.at(family), char(QStringLiteral("Иванов").size()));
    QByteArray foreign = clean;
    // With a length of 6 at this offset and one byte a letter, the text ends at family + 6, so
    // offset 29 falls in the unused rest of the field.
    foreign[family + 29] = 'z';
    const QString in = WriteFile(dir.filePath(QStringLiteral("foreign.npr")), foreign);
    const CliRun run = Resave(in, dir.filePath(QStringLiteral("out.npr")));
    EXPECT_EQ(run.exitCode, 0);
    // The result is compared with the clean bytes, not with the input: a plain copy would carry
    // the 'z' along and fail.
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("out.npr"))), clean);
}

TEST(ResaveCommand, shouldWriteNothingFromADamagedFile)
{
    QTemporaryDir dir;
    const QByteArray project = ProjectBytes({});
    const QString cutDrawing = WriteFile(dir.filePath(QStringLiteral("cut1.npr")), project.left(60));
    const QString cutTail =
        WriteFile(dir.filePath(QStringLiteral("cut2.npr")), project.left(project.size() - 3));
    const QString cutModel = WriteFile(dir.filePath(QStringLiteral("cut.nnc")), ModelFileBytes(3).left(30));
    const QString out = dir.filePath(QStringLiteral("new.npr"));
    // An existing output file must survive a failed run, so this one holds known text that is read
    // again after each case.
    const QString kept = WriteFile(dir.filePath(QStringLiteral("kept.npr")), "old");
    // The cases cover cut inputs, a missing input, a directory as input, a missing base, an output
    // folder that does not exist, and a call without its output argument.
    const QStringList cases[] = {
        {"resave", cutDrawing, out, "--base", kBase},
        {"resave", cutTail, out, "--base", kBase},
        {"resave", cutModel, out, "--base", kBase},
        {"resave", dir.filePath("missing.npr"), out, "--base", kBase},
        {"resave", dir.path(), out, "--base", kBase},
        {"resave", cutTail, kept, "--base", kBase},
        {"resave", cutModel, out, "--base", dir.filePath("nobase")},
        {"resave", WriteFile(dir.filePath("good.npr"), project), dir.filePath("no/dir/x.npr"), "--base",
         kBase},
        {"resave", cutModel, "--base", kBase},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("quorvex-cli: ") && run.err.count('\n') == 1) << run.err.toStdString();
        // Checked even for the cases that name another output, which works because no case may
        // create this file.
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_EQ(ReadFile(kept), "old");
    }
}

}  // namespace
}  // namespace qvx::test
