#include "cli/RawArguments.h"

#include "platform/TextEscape.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>

namespace qvx::cli {

TRawArguments::TRawArguments() = default;

TRawArguments::~TRawArguments()
{
    if (!linkFolder_.isEmpty())
        QDir(linkFolder_).removeRecursively();
    for (int fd : descriptors_)
        ::close(fd);
}

QString TRawArguments::LinkFolder()
{
    if (linkFolder_.isEmpty()) {
        QByteArray name = QFile::encodeName(QDir::tempPath()) + "/quorvex-cli-XXXXXX";
        if (::mkdtemp(name.data()))
            linkFolder_ = QFile::decodeName(name);
    }
    return linkFolder_;
}

QString TRawArguments::Decode(const QByteArray& raw)
{
    const QString decoded = QFile::decodeName(raw);
    if (QFile::encodeName(decoded) == raw)
        return decoded;
    const qsizetype slash = raw.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : raw.left(slash);
    const QByteArray name = raw.mid(slash + 1);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return decoded;
    descriptors_.append(fd);
    const QString folderPath = QStringLiteral("/proc/self/fd/%1").arg(fd);
    const QString decodedName = QFile::decodeName(name);
    if (QFile::encodeName(decodedName) == name) {
        standIns_.append({folderPath, EscapeUnprintableUtf8(folder)});
        return folderPath + QLatin1Char('/') + decodedName;
    }

    // The name itself: links to it and to every file with the same stem.
    const QString links = LinkFolder();
    if (links.isEmpty())
        return decoded;
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray stem = dot <= 0 ? name : name.left(dot);
    const QString standIn = QStringLiteral("%1/f%2").arg(links).arg(++linkCount_);
    const int listFd = ::dup(fd);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return decoded;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (!entryName.startsWith(stem))
            continue;
        const QByteArray rest = entryName.mid(stem.size());
        if (!rest.isEmpty() && (rest[0] != '.' || rest.indexOf('.', 1) >= 0))
            continue;
        const QString restText = QFile::decodeName(rest);
        if (QFile::encodeName(restText) != rest)
            continue;
        const QByteArray target = QFile::encodeName(folderPath) + '/' + entryName;
        ::symlink(target.constData(), QFile::encodeName(standIn + restText).constData());
    }
    ::closedir(dir);
    standIns_.append({standIn, EscapeUnprintableUtf8(slash < 0 ? stem : raw.left(slash + 1) + stem)});
    return standIn + QFile::decodeName(name.mid(stem.size()));
}

QString TRawArguments::Restore(const QString& message) const
{
    QString text = EscapeUnprintable(message);
    // Longest first, so no stand-in is replaced inside a longer one.
    QList<TStandIn> order = standIns_;
    std::sort(order.begin(), order.end(),
              [](const TStandIn& a, const TStandIn& b) { return a.path.size() > b.path.size(); });
    for (const TStandIn& s : order)
        text.replace(s.path, s.display);
    return text;
}

}  // namespace qvx::cli
