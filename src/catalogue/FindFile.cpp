#include "catalogue/FindFile.h"

#include <QDir>
#include <QFileInfo>

namespace qvx {

QString FindFileIgnoringCase(const QString& path)
{
    const QFileInfo wanted(path);
    if (wanted.isFile())
        return path;
    const QString name = wanted.fileName();
    if (name.isEmpty())
        return {};
    const QDir dir = wanted.dir();
    // Sorted by name so the choice among several case variants is always the same.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

}  // namespace qvx
