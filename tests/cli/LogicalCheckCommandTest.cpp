/*
 * Runs logical-check on model files, on a project with a model in its tail and on input that
 * cannot be used. ModelBytes builds each model in memory and saves it with the program's own
 * writer, so the files follow the current format. A model without findings gives status 0, one
 * with findings gives 1 with the messages on stdout, and a failed run gives 2 with a single line
 * on stderr and nothing on stdout.
 */
#include "CliRunner.h"
#include "TestFiles.h"
#include "logical/LogicalBlock.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace qvx::test {
namespace {

const QString kBase = QStringLiteral(QVX_BIN_DIR "/BASE");

// A model of domains holding computers of the given traffic, written by the program's writer.
QByteArray ModelBytes(const std::vector<std::vector<std::int32_t>>& domains)
{
    TLogicalModel m;
    m.sgTask.SetCell(0, 1, QStringLiteral("15"));
    // The tree comes first, because the domains below are attached to its root.
    m.BuildInitialTree(QStringLiteral("Student"));
    for (const auto& traffic : domains) {
        TNetNode* d = m.AddDomain(m.Root(), 0);
        for (std::int32_t t : traffic)
            m.AddComputer(d)->Computer()->Traffic = t;
    }
    TBinaryWriter w;
    SaveModelToStream(m, w);
    return w.TakeData();
}

TEST(LogicalCheckCommandTest, shouldPrintCheckLinesWithExitStatus)
{
    QTemporaryDir dir;
    // Seven computers add up to 3,500,000 and eight to 4,000,000; a domain passes with the first
    // sum and is reported with the second.
    const std::vector<std::int32_t> seven(7, 500000);
    const std::vector<std::int32_t> eight(8, 500000);
    struct Case {
        const char* name;
        QByteArray bytes;
        int exitCode;
        const char* out;
    };
    // Two domains of seven make 7,000,000 in all and pass. Seven and eight make 7,500,000, which
    // brings the network message as well as the one for the second domain; that is "Group 1"
    // because the names count from 0.
    const Case cases[] = {
        {"both limits met exactly", ModelBytes({seven, seven}), 0,
         "• Логическое проектирование выполнено правильно.\n"},
        {"one domain and the network over the limit", ModelBytes({seven, eight}), 1,
         "• Домен \"Group 1\" перегружен. Требуется реструктуризация сети.\n"
         "• Междоменный траффик превышает допустимое значение. Увеличьте пропускную способность сети.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = WriteFile(dir, QStringLiteral("m.NNC"), c.bytes);
        const CliRun run = RunCli({QStringLiteral("logical-check"), file, QStringLiteral("--base"), kBase});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out.toStdString(), c.out);
        EXPECT_EQ(run.err.toStdString(), "");
    }
}

TEST(LogicalCheckCommandTest, shouldCheckTheLogicalModelOfAProjectsTail)
{
    QTemporaryDir dir;
    const std::vector<std::int32_t> eight(8, 500000);
    TBinaryWriter names;
    names.WriteShortText(u" Student", 30);
    names.WriteShortText(u"G", 30);
    // An empty drawing, the marker, the names, the model.
    const QString project = WriteFile(dir, QStringLiteral("work.npr"),
                                      QByteArray("X") + names.Data() + ModelBytes({eight, {500000}}));
    // The domains carry 4,000,000 and 500,000, together 4,500,000, so only the first is reported
    // and the network message does not appear.
    const CliRun run = RunCli({QStringLiteral("logical-check"), project, QStringLiteral("--base"), kBase});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.toStdString(), "• Домен \"Group 0\" перегружен. Требуется реструктуризация сети.\n");
    EXPECT_EQ(run.err.toStdString(), "");

    // An empty file reads as a project with an empty drawing, so the failure concerns the absent
    // tail and is not a read error.
    const QString plain = WriteFile(dir, QStringLiteral("plain.npr"), QByteArray());
    const CliRun none = RunCli({QStringLiteral("logical-check"), plain, QStringLiteral("--base"), kBase});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.err, QStringLiteral("quorvex-cli: ") + plain +
                            QStringLiteral(": no logical model: the project has no student tail\n"));
}

TEST(LogicalCheckCommandTest, shouldFailOnUnreadableInput)
{
    QTemporaryDir dir;
    // 40 bytes end inside the model: the read that starts at byte 27 runs out of data, and that
    // start is the position reported.
    const QString cut = WriteFile(dir, QStringLiteral("cut.NNM"), ModelBytes({{1}}).left(40));
    struct Case {
        QStringList args;
        QString err;
    };
    // The cases with a bad base folder use the cut file too, yet expect only the catalogue
    // message, so a catalogue problem is reported ahead of a damaged model. An existing folder
    // without tables is told apart from a folder that does not exist.
    const Case cases[] = {
        {{"logical-check", cut, "--base", kBase}, "quorvex-cli: " + cut + ": Stream read error at byte 27\n"},
        {{"logical-check", dir.filePath("none.NNM"), "--base", kBase},
         "quorvex-cli: Cannot open file \"" + dir.filePath("none.NNM") + "\". No such file or directory.\n"},
        {{"logical-check", cut, "--base", dir.filePath("nobase")},
         "quorvex-cli: catalogue folder not found: " + dir.filePath("nobase") + "\n"},
        {{"logical-check", cut, "--base", dir.path()},
         "quorvex-cli: catalogue table not found: " + dir.path() + "/CableT.DBF\n"},
        {{"logical-check"}, "quorvex-cli: usage: quorvex-cli logical-check FILE [--base DIR]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out.toStdString(), "");
        EXPECT_EQ(run.err.toStdString(), c.err.toStdString());
    }
}

}  // namespace
}  // namespace qvx::test
