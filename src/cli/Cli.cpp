#include "cli/Cli.h"

#include "platform/DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qvx::cli {

Args::Args(QStringList args) : args_(std::move(args)) {}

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

bool Args::hasOption(const QString& name) const
{
    return args_.contains(QStringLiteral("--") + name);
}

void Args::expectCount(qsizetype n, const QString& usage) const
{
    if (args_.size() != n)
        throw CliError(QStringLiteral("usage: quorvex-cli ") + usage);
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
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

}  // namespace qvx::cli
