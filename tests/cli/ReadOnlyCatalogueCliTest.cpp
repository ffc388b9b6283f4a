// The commands that only read the catalogue, run by a user who may only read
// it (a lab install, a shared folder): they work, and a table they cannot open
// is named in the folder given with --base.

#include "CliRunner.h"
#include "ProjectFixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>

namespace qvx::test {
namespace {

// quorvex-cli as a user with no rights of its own; root (CI) becomes nobody.
CliRun RunAsReader(const QStringList& args)
{
    if (::geteuid() != 0)
        return RunCli(args);
    QStringList all{"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                    QStringLiteral(QVX_BIN_DIR "/quorvex-cli")};
    all += args;
    return RunProgram(QStringLiteral("/usr/bin/setpriv"), all);
}

TEST(ReadOnlyCatalogueCli, shouldRunEveryReadingCommandOnTablesTheUserMayNotWrite)
{
    if (::geteuid() == 0 && !QFile::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "running as root without setpriv: no user who may only read can be made";
    QTemporaryDir dir;
    SetMode(dir.path(), 0755);
    const QString program = dir.filePath("program");
    const QString project = WriteLabWorkProject(program, dir.filePath("work.npr"), true);
    ASSERT_FALSE(project.isEmpty());
    const QString base = program + "/BASE";
    SetMode(program, 0755);
    SetMode(base, 0555);
    for (const QString& name : QDir(base).entryList(QDir::Files))
        SetMode(base + '/' + name, 0444);
    SetMode(project, 0644);
    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    SetMode(out, 0777);
    const QString works = dir.filePath("works");
    QDir().mkpath(works);
    QFile::copy(project, works + "/work.npr");
    SetMode(works, 0755);
    SetMode(works + "/work.npr", 0644);
    if (RunAsReader({"--version"}).exitCode != 0)
        GTEST_SKIP() << "the tool cannot be run by a user without rights here (its folder is private)";

    const QStringList cases[] = {
        {"check", project, "--base", base},
        {"domains", project, "--base", base},
        {"paths", project, "--base", base},
        {"delay", project, "A", "B", "--base", base},
        {"logical-check", project, "--base", base},
        {"dump", project, "--base", base},
        {"report", project, "--pdf", out + "/report.pdf", "--base", base},
        {"grade", works, "--base", base, "--csv", out + "/grade.csv"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = RunAsReader(args);
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.err.toStdString();
        EXPECT_EQ(run.err.toStdString(), "");
        EXPECT_FALSE(run.out.isEmpty() && args.front() != "report");
    }
    EXPECT_TRUE(QFile(out + "/report.pdf").size() > 0);
    EXPECT_TRUE(QFile(out + "/grade.csv").size() > 0);

    // A table the user may not even read is named where the user put it.
    SetMode(base + "/CableT.DBF", 0000);
    const CliRun run = RunAsReader({"check", project, "--base", base});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.toStdString(), ("quorvex-cli: Error open " + base + "/CableT\n").toStdString());
    SetMode(base, 0755);  // so the folder can be removed by a user who is not root
}

}  // namespace
}  // namespace qvx::test
