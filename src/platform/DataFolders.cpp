/*
 * Decides which folder the catalogue or the documents are read from and says in words where that
 * choice came from. FindDataFolder tries its sources in order of precedence and returns the first
 * hit with its source, which DataFolderSourceText then turns into a label. Folders named by a
 * person or by settings are taken unchecked, while the two derived from the program folder must
 * prove they hold the data.
 */
#include "platform/DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#ifndef QVX_BIN_TO_DATA
// A build may define its own path. It must be a string literal, since QStringLiteral is applied to
// it.
#define QVX_BIN_TO_DATA "../share/quorvex"
#endif

namespace qvx {

namespace {

// A relative path is resolved against the current working directory, so the result depends on
// where the program was started.
QString Clean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

// The part of a data folder that tells it is there.
bool Holds(TDataKind kind, const QString& folder)
{
    if (kind == TDataKind::Catalogue)
        return QFileInfo(folder).isDir();
    // For documents the folder is the program's own, which exists anyway, so its presence proves
    // nothing and a known file is looked for instead.
    return QFileInfo(folder + QStringLiteral("/task.rtf")).isFile();
}

QString Inside(TDataKind kind, const QString& dataFolder)
{
    return kind == TDataKind::Catalogue ? dataFolder + QStringLiteral("/BASE") : dataFolder;
}

}  // namespace

const char* DataFolderEnvironment(TDataKind kind)
{
    return kind == TDataKind::Catalogue ? "QUORVEX_BASE" : "QUORVEX_DOCS";
}

const char* DataFolderSettingKey(TDataKind kind)
{
    return kind == TDataKind::Catalogue ? "BaseFolder" : "DocFolder";
}

// With the default path, a program in /opt/app/bin gives /opt/app/share/quorvex.
QString InstalledDataFolder(const QString& programFolder)
{
    return QDir::cleanPath(programFolder + u'/' + QStringLiteral(QVX_BIN_TO_DATA));
}

TDataFolder FindDataFolder(TDataKind kind, const TDataFolderSearch& search)
{
    if (!search.explicitFolder.isEmpty())
        return {Clean(search.explicitFolder), TDataFolderSource::Explicit};
    // Named by the user or the lab: taken as it stands, so a wrong name shows
    // up as an error instead of quietly falling back to another catalogue.
    const QString fromEnvironment = qEnvironmentVariable(DataFolderEnvironment(kind));
    if (!fromEnvironment.isEmpty())
        return {Clean(fromEnvironment), TDataFolderSource::Environment};
    {
        QSettings lab(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Tessaly Software"),
                      QStringLiteral("Quorvex"));
        // Puts the key under the group, so the catalogue is looked up as Lab/BaseFolder. An absent
        // key gives an empty string and the search goes on.
        lab.beginGroup(QLatin1String(kLabSettingsGroup));
        const QString fromLab = lab.value(QLatin1String(DataFolderSettingKey(kind))).toString();
        if (!fromLab.isEmpty())
            return {Clean(fromLab), TDataFolderSource::LabSettings};
    }
    const QString program =
        Clean(search.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : search.programFolder);
    const QString beside = Inside(kind, program);
    if (Holds(kind, beside))
        return {beside, TDataFolderSource::BesideProgram};
    const QString installed = Inside(kind, InstalledDataFolder(program));
    if (Holds(kind, installed))
        return {installed, TDataFolderSource::Installed};
    // Nothing was found, so this path may not exist; callers cannot take BesideProgram as proof
    // that the data is there.
    return {beside, TDataFolderSource::BesideProgram};
}

QString DataFolderSourceText(TDataKind kind, TDataFolderSource source)
{
    switch (source) {
        case TDataFolderSource::Explicit:
            return QStringLiteral("задан в командной строке");
        case TDataFolderSource::Environment:
            return QStringLiteral("переменная %1").arg(QLatin1String(DataFolderEnvironment(kind)));
        case TDataFolderSource::LabSettings:
            return QStringLiteral("общая настройка лаборатории");
        case TDataFolderSource::BesideProgram:
            return QStringLiteral("рядом с программой");
        case TDataFolderSource::Installed:
            // Leaves the switch for the shared return below, which also covers a value outside the
            // enumerators.
            break;
    }
    return QStringLiteral("установлен с программой");
}

}  // namespace qvx
