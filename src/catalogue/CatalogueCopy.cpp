/*
 * Copies a catalogue's tables and memo files into a folder that holds none yet, and records a
 * folder as the machine-wide catalogue in the system settings. CatalogueFiles picks files by the
 * names in CatalogueSchemas and serves twice: to find what to copy and to see whether the target
 * is taken. CopyCatalogue makes these checks before it creates anything, then copies file by file.
 * SetLabCatalogue works on its own and neither copies nor checks the folder.
 */
#include "catalogue/CatalogueCopy.h"

#include "catalogue/CatalogueSchemas.h"
#include "platform/DataFolders.h"
#include "platform/FileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace qvx {

namespace {

// The catalogue's own files: the tables and their memo files, any letter case.
bool IsCatalogueFile(const QString& name)
{
    const QString lower = name.toLower();
    for (const TTableSchema& schema : CatalogueSchemas()) {
        const QString base = schema.BaseName().toLower();
        if (lower == base + QStringLiteral(".dbf") || lower == base + QStringLiteral(".fpt") ||
            lower == base + QStringLiteral(".dbt"))
            return true;
    }
    return false;
}

// Looks in the folder itself, not below it, and counts hidden files; a folder that does not exist
// gives an empty list.
QStringList CatalogueFiles(const QString& folder)
{
    QStringList files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (IsCatalogueFile(name))
            files << name;
    return files;
}

}  // namespace

TCatalogueCopyResult CopyCatalogue(const QString& from, const QString& to)
{
    const QString source = QDir::cleanPath(QFileInfo(from).absoluteFilePath());
    const QString target = QDir::cleanPath(QFileInfo(to).absoluteFilePath());
    // Links are not resolved here, but another path to the same folder is refused further down,
    // since its tables are found there.
    if (source == target)
        return {false, QStringLiteral("Копия каталога не может лежать в той же папке.")};
    const QStringList files = CatalogueFiles(source);
    if (files.isEmpty())
        return {false,
                QStringLiteral("В папке %1 нет таблиц каталога.").arg(QDir::toNativeSeparators(source))};
    if (!CatalogueFiles(target).isEmpty())
        return {
            false,
            QStringLiteral("В папке %1 уже есть таблицы каталога.").arg(QDir::toNativeSeparators(target))};
    if (!QDir().mkpath(target))
        return {false, QStringLiteral("Не удалось создать папку %1.").arg(QDir::toNativeSeparators(target))};
    QStringList written;
    for (const QString& name : files) {
        QFile in;
        QString error;
        QByteArray bytes;
        if (OpenRegularFile(in, source + u'/' + name, QIODevice::ReadOnly, &error))
            bytes = in.readAll();
        const QString out = target + u'/' + name;
        // Saving is tried only after opening and reading went well. The target held no catalogue
        // files before, so undoing removes just this call's files.
        if (!error.isEmpty() || in.error() != QFileDevice::NoError || !SaveWholeFile(out, bytes, &error)) {
            for (const QString& done : written)
                QFile::remove(done);
            return {false, QStringLiteral("Не удалось скопировать %1: %2")
                               .arg(QDir::toNativeSeparators(source + u'/' + name),
                                    error.isEmpty() ? in.errorString() : error)};
        }
        written << out;
    }
    return {true, {}};
}

bool SetLabCatalogue(const QString& folder, QString* settingsFile)
{
    QSettings lab(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Tessaly Software"),
                  QStringLiteral("Quorvex"));
    // Set before the first return, so the caller can name the file on failure too.
    if (settingsFile)
        *settingsFile = lab.fileName();
    if (!lab.isWritable())
        return false;
    lab.beginGroup(QLatin1String(kLabSettingsGroup));
    lab.setValue(QLatin1String(DataFolderSettingKey(TDataKind::Catalogue)), QDir::cleanPath(folder));
    lab.endGroup();
    // setValue may leave the change in memory; sync writes it out, so status is asked only
    // afterwards.
    lab.sync();
    return lab.status() == QSettings::NoError;
}

}  // namespace qvx
