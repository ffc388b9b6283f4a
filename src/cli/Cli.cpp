/*
 * Picks options out of the argument list and turns path arguments into the ones the commands use.
 * Reading an option removes it, so a command must fetch its options before it counts what is left.
 */
#include "cli/Cli.h"

#include "cli/RawArguments.h"

#include "platform/DataFolders.h"

#include <sys/stat.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qvx::cli {

Args::Args(QStringList args) : args_(std::move(args)) {}

// Removes the flag together with its value: "net.qvx --base /lab" returns "/lab" and leaves one
// argument for expectCount. An absent option gives a null string. Only the first occurrence is
// taken, so a repeated one stays and upsets the count.
QString Args::option(const QString& name)
{
    const QString flag = QStringLiteral("--") + name;
    const qsizetype i = args_.indexOf(flag);
    if (i < 0)
        return {};
    if (i + 1 >= args_.size())
        throw CliError(flag + QStringLiteral(" needs a value"));
    const QString value = args_.at(i + 1);
    args_.remove(i, 2);
    return value;
}

// Only looks: the flag stays in the list and is still counted.
bool Args::hasOption(const QString& name) const
{
    return args_.contains(QStringLiteral("--") + name);
}

void Args::expectCount(qsizetype n, const QString& usage) const
{
    if (args_.size() != n)
        throw CliError(QStringLiteral("usage: quorvex-cli ") + usage);
}

namespace {
// Not owned here; while it is null, OutputPath returns its argument unchanged.
TRawArguments* commandLineNames = nullptr;
}

void SetCommandLineNames(TRawArguments* names)
{
    commandLineNames = names;
}

QString OutputPath(const QString& argument)
{
    // A device or FIFO is never replaced by a file (as root, /dev/full would go).
    struct stat st {};
    // A path that does not exist passes, as it can still be created. stat follows links, so a link
    // to a device is refused too.
    if (::stat(QFile::encodeName(argument).constData(), &st) == 0 && !S_ISREG(st.st_mode) &&
        !S_ISDIR(st.st_mode))
        throw CliError(QStringLiteral("cannot write ") + argument + QStringLiteral(": not a regular file"));
    return commandLineNames ? commandLineNames->Output(argument) : argument;
}

QString BaseFolder(Args& args)
{
    // --base, then QUORVEX_BASE, the lab-wide setting, BASE beside the program, the installed one.
    TDataFolderSearch search;
    search.explicitFolder = args.option(QStringLiteral("base"));
    const QString base = FindDataFolder(TDataKind::Catalogue, search).path;
    const QFileInfo info(base);
    if (!info.isDir())
        throw CliError(QStringLiteral("catalogue folder not found: ") + base);
    QString path = QDir::cleanPath(info.absoluteFilePath());
    // cleanPath drops a trailing slash, and callers append file names directly. The root "/" keeps
    // its own, hence the test.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

}  // namespace qvx::cli
