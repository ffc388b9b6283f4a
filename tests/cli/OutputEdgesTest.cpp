// Every command that writes a file, against what can go wrong with its output:
// a name that is not UTF-8 (new and existing), a missing folder, a file-size
// limit and a device in the output's place (a FIFO here: a test run as root
// must never risk /dev/full being replaced by a file). The command either writes the file under its exact
// name or ends with exit 2 and one line; an old file stays as it was.

#include "CliRunner.h"
#include "ProjectFixtures.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <set>

namespace qvx::test {
namespace {

const QByteArray kOld = "the old file";

// Each byte as an octal escape for the shell's printf, so any name gets through.
QByteArray ShellWord(const QByteArray& raw)
{
    QByteArray word = "\"$(printf '";
    for (char c : raw)
        word += '\\' + QByteArray::number(std::uint8_t(c), 8).rightJustified(3, '0');
    return word + "')\"";
}

// quorvex-cli with arguments as bytes, optionally under a file-size limit (in
// 512-byte blocks) with the signal of that limit as the system sets it.
CliRun RunBytes(const QList<QByteArray>& args, int sizeLimitBlocks = -1)
{
    QByteArray script;
    if (sizeLimitBlocks >= 0)
        script += "ulimit -f " + QByteArray::number(sizeLimitBlocks) + "; ";
    script += "exec \"$0\"";
    for (const QByteArray& a : args)
        script += ' ' + ShellWord(a);
    return RunCliThrough({QStringLiteral("-c"), QString::fromLatin1(script)});
}

// The names in a folder as bytes.
std::set<QByteArray> Names(const QByteArray& folder)
{
    std::set<QByteArray> names;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(d))
            if (QByteArray(e->d_name) != "." && QByteArray(e->d_name) != "..")
                names.insert(QByteArray(e->d_name));
        ::closedir(d);
    }
    return names;
}

enum class TWhere { NewName, ExistingName, MissingFolder, SizeLimit, Device };

TEST(OutputEdges, shouldWriteTheExactNameOrFailWithOneLineAndKeepOldFiles)
{
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    const QString program = dir.filePath("program");
    const QString project = WriteLabWorkProject(program, dir.filePath("work.npr"), true);
    ASSERT_FALSE(project.isEmpty());
    const QByteArray base = QFile::encodeName(program + "/BASE");
    const QByteArray works = root + "/works";
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(works)));
    ASSERT_TRUE(QFile::copy(project, QFile::decodeName(works) + "/work.npr"));
    const QByteArray sources = QVX_SOURCE_DIR "/data/catalogue";
    const QByteArray p = QFile::encodeName(project);

    struct Command {
        const char* name;
        std::function<QList<QByteArray>(const QByteArray& out)> args;
        bool folder;  // the output is a folder
    } const commands[] = {
        {"resave",
         [&](const QByteArray& o) {
             return QList<QByteArray>{"resave", p, o, "--base", base};
         },
         false},
        {"report",
         [&](const QByteArray& o) { return QList<QByteArray>{"report", p, "--pdf", o, "--base", base}; },
         false},
        {"print",
         [&](const QByteArray& o) {
             return QList<QByteArray>{"print", p, "--pdf", o};
         },
         false},
        {"grade --csv",
         [&](const QByteArray& o) { return QList<QByteArray>{"grade", works, "--base", base, "--csv", o}; },
         false},
        {"grade --html",
         [&](const QByteArray& o) { return QList<QByteArray>{"grade", works, "--base", base, "--html", o}; },
         false},
        {"make-catalogue",
         [&](const QByteArray& o) {
             return QList<QByteArray>{"make-catalogue", sources, o};
         },
         true},
    };
    const TWhere wheres[] = {TWhere::NewName, TWhere::ExistingName, TWhere::MissingFolder, TWhere::SizeLimit,
                             TWhere::Device};
    int n = 0;
    for (const Command& c : commands) {
        for (TWhere where : wheres) {
            SCOPED_TRACE(std::string(c.name) + " case " + std::to_string(int(where)));
            const QByteArray folder = root + "/out" + QByteArray::number(++n);
            ASSERT_TRUE(QDir().mkpath(QFile::decodeName(folder)));
            const QByteArray name = "caf\xe9-" + QByteArray::number(n);
            QByteArray out = folder + '/' + name;
            const QByteArray old = c.folder ? out + "/notes.txt" : out;
            if (where == TWhere::ExistingName || where == TWhere::SizeLimit) {
                if (c.folder) {
                    ASSERT_EQ(::mkdir(out.constData(), 0755), 0);
                }
                ASSERT_TRUE(WriteFile(old, kOld));
            }
            if (where == TWhere::MissingFolder)
                out = folder + "/missing/" + name;
            if (where == TWhere::Device) {
                ASSERT_EQ(::mkfifo(out.constData(), 0600), 0);
            }
            const std::set<QByteArray> before = Names(folder);

            const CliRun run = RunBytes(c.args(out), where == TWhere::SizeLimit ? 0 : -1);
            const bool written = where == TWhere::NewName || where == TWhere::ExistingName;
            if (written) {
                EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode << run.err.toStdString();
                std::set<QByteArray> expected = before;
                expected.insert(name);
                EXPECT_EQ(Names(folder), expected) << "only the output itself is new";
                if (c.folder) {
                    EXPECT_EQ(Names(out).count("CableT.DBF"), 1u);
                    if (where == TWhere::ExistingName) {
                        EXPECT_EQ(ReadFile(old), kOld) << "the folder's other files stay";
                    }
                } else {
                    const QByteArray made = ReadFile(out);
                    EXPECT_FALSE(made.isEmpty());
                    EXPECT_NE(made, kOld);
                }
            } else {
                EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
                EXPECT_TRUE(run.err.startsWith("quorvex-cli: ")) << run.err.toStdString();
                EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
                EXPECT_FALSE(run.err.contains(QChar(0xFFFD))) << "names are shown escaped";
                EXPECT_EQ(Names(folder), before);
                if (where == TWhere::SizeLimit) {
                    EXPECT_EQ(ReadFile(old), kOld);
                }
                struct stat st {};
                if (where == TWhere::Device) {
                    EXPECT_TRUE(::stat(out.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
                }
            }
        }
    }
}

}  // namespace
}  // namespace qvx::test
