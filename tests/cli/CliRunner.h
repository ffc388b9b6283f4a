#pragma once
// Runs the built quorvex-cli as its own process, with no display and no platform
// chosen by the caller, as a script would.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qvx::test {

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs program with args in the environment a script gives quorvex-cli, with
// the variables of `extra` added.
inline CliRun RunProgram(const QString& program, const QStringList& args,
                         const QProcessEnvironment& extra = QProcessEnvironment())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(extra);
    // A session has a private runtime folder; without one Qt warns on stderr.
    QTemporaryDir runtime;
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    CliRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline CliRun RunCli(const QStringList& args, const QProcessEnvironment& extra = QProcessEnvironment())
{
    return RunProgram(QStringLiteral(QVX_BIN_DIR "/quorvex-cli"), args, extra);
}

// quorvex-cli with its per-user settings in `config`.
inline CliRun RunCliWithSettings(const QString& config, const QStringList& args)
{
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    return RunCli(args, extra);
}

// Through /bin/sh, with $0 the tool: for arguments that are not text.
inline CliRun RunCliThrough(const QStringList& shellArgs)
{
    QStringList args = shellArgs;
    args.insert(2, QStringLiteral(QVX_BIN_DIR "/quorvex-cli"));
    return RunProgram(QStringLiteral("/bin/sh"), args);
}

}  // namespace qvx::test
