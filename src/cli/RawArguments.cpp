/*
 * Gives each command-line file name a QString path that reaches the same file even when its bytes
 * do not survive a round trip through QString. Decode records what it substituted, Output looks a
 * decoded argument up in those records and hands out a staging path, and CommitOutputs renames the
 * results to the exact bytes. Restore uses the same records to put the original names back into
 * messages. Decode has to come before Output, and Output before CommitOutputs. The object must
 * outlive every use of the returned paths, since they run through descriptors and folders it owns.
 */
#include "cli/RawArguments.h"

#include "cli/Cli.h"
#include "platform/TextEscape.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qvx::cli {

TRawArguments::TRawArguments() = default;

TRawArguments::~TRawArguments()
{
    // Outputs never moved to their names (the command failed) go with their folders.
    for (const TPendingOutput& o : outputs_)
        QDir(o.staging).removeRecursively();
    if (!linkFolder_.isEmpty())
        QDir(linkFolder_).removeRecursively();
    // Closed last: the staging paths removed above run through /proc/self/fd and stop resolving
    // once their descriptor is closed.
    for (int fd : descriptors_)
        ::close(fd);
}

QString TRawArguments::LinkFolder()
{
    // Made on first need. mkdtemp fills in the X's of `name` in place; if it fails the folder
    // stays empty, callers get an empty string, and the next call tries again.
    if (linkFolder_.isEmpty()) {
        QByteArray name = QFile::encodeName(QDir::tempPath()) + "/quorvex-cli-XXXXXX";
        if (::mkdtemp(name.data()))
            linkFolder_ = QFile::decodeName(name);
    }
    return linkFolder_;
}

QString TRawArguments::Decode(const QByteArray& raw)
{
    // The round trip is the test: bytes that come back unchanged can be opened through the QString
    // as they are.
    const QString decoded = QFile::decodeName(raw);
    if (QFile::encodeName(decoded) == raw)
        return decoded;
    const qsizetype slash = raw.lastIndexOf('/');
    // "x" gives folder ".", "/x" gives "/", and "a/b/x" gives "a/b".
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : raw.left(slash);
    const QByteArray name = raw.mid(slash + 1);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // Nothing can be reached there; messages still show the name as it is.
        standIns_.append({decoded, EscapeUnprintableUtf8(raw)});
        // The folder value -1 makes Output refuse this argument.
        rawNames_.append({decoded, -1, QByteArray(), EscapeUnprintableUtf8(raw)});
        return decoded;
    }
    descriptors_.append(fd);
    const QString folderPath = QStringLiteral("/proc/self/fd/%1").arg(fd);
    const QString decodedName = QFile::decodeName(name);
    // Only the folder part needed help. No raw name is recorded, so Output returns this path
    // unchanged and the file is written directly through the descriptor.
    if (QFile::encodeName(decodedName) == name) {
        standIns_.append({folderPath, EscapeUnprintableUtf8(folder)});
        return folderPath + QLatin1Char('/') + decodedName;
    }

    // The name itself: links to it and to every file with the same stem.
    const QString links = LinkFolder();
    if (links.isEmpty())
        return decoded;
    const qsizetype dot = name.lastIndexOf('.');
    // A dot in first place does not start a suffix, so ".abc" is all stem.
    const QByteArray stem = dot <= 0 ? name : name.left(dot);
    const QString standIn = QStringLiteral("%1/f%2").arg(links).arg(++linkCount_);
    // closedir closes the descriptor it was given, so the listing gets a duplicate and `fd` stays
    // open for the links.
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
        // Accepts the bare stem or the stem with one suffix: for stem "t", "t" and "t.dbf" pass,
        // while "t2.dbf" and "t.dbf.bak" do not.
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
    const QString answer = standIn + QFile::decodeName(name.mid(stem.size()));
    // Recorded whether or not the file exists, because an output may be a new name.
    rawNames_.append({answer, fd, name, EscapeUnprintableUtf8(raw)});
    return answer;
}

namespace {

QList<QByteArray> Entries(int folder)
{
    QList<QByteArray> names;
    // Duplicated so that closedir leaves the caller's descriptor open; a folder that cannot be
    // listed gives an empty list.
    const int listFd = ::dup(folder);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return names;
    }
    while (const dirent* e = ::readdir(dir))
        if (QByteArrayView(e->d_name) != "." && QByteArrayView(e->d_name) != "..")
            names << QByteArray(e->d_name);
    ::closedir(dir);
    return names;
}

// The folder made at `staged` takes the place of the existing folder `name`:
// the entries of the old folder that the new one does not have (a user's own
// files) move into it, then the two change places in one step. False, with
// errno set and the old folder as it was, on failure.
bool ReplaceFolder(const QByteArray& staged, int parent, const QByteArray& name)
{
    const int oldFd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // With no folder to open under that name, a plain rename decides the result and sets errno.
    if (oldFd < 0)
        return ::renameat(AT_FDCWD, staged.constData(), parent, name.constData()) == 0;
    const int newFd = ::open(staged.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const QList<QByteArray> made = Entries(newFd);
    QList<QByteArray> moved;
    bool ok = newFd >= 0;
    for (const QByteArray& entry : Entries(oldFd)) {
        // Case is ignored, so an old "TABLE.DBF" counts as rebuilt by "table.dbf" and is not
        // carried over beside it.
        const bool built = std::any_of(made.begin(), made.end(), [&](const QByteArray& m) {
            return m.compare(entry, Qt::CaseInsensitive) == 0;
        });
        if (!ok || built)
            continue;
        ok = ::renameat(oldFd, entry.constData(), newFd, entry.constData()) == 0;
        if (ok)
            moved << entry;
    }
    ok = ok && ::renameat2(AT_FDCWD, staged.constData(), parent, name.constData(), RENAME_EXCHANGE) == 0;
    // Kept now, since the moves back and the closes below may overwrite errno, which the caller
    // reports.
    const int saved = errno;
    if (!ok) {
        for (const QByteArray& entry : moved)
            ::renameat(newFd, entry.constData(), oldFd, entry.constData());
    }
    ::close(oldFd);
    if (newFd >= 0)
        ::close(newFd);
    errno = saved;
    return ok;  // on success the old folder is at `staged` and goes with the staging folder
}

}  // namespace

QString TRawArguments::Output(const QString& decoded)
{
    const auto raw = std::find_if(rawNames_.begin(), rawNames_.end(),
                                  [&](const TRawName& r) { return r.decoded == decoded; });
    if (raw == rawNames_.end())
        return decoded;
    if (raw->folder < 0)
        throw CliError(QStringLiteral("cannot write ") + raw->display +
                       QStringLiteral(": the folder cannot be opened"));
    // Beside the output, so the final move stays on its file system and replaces atomically.
    QByteArray staging = QStringLiteral("/proc/self/fd/%1/.quorvex-cli-XXXXXX").arg(raw->folder).toUtf8();
    if (!::mkdtemp(staging.data()))
        throw CliError(QStringLiteral("cannot write ") + raw->display + QStringLiteral(": ") +
                       QString::fromLocal8Bit(std::strerror(errno)));
    const qsizetype dot = raw->name.lastIndexOf('.');
    const QByteArray suffix = dot > 0 ? raw->name.mid(dot) : QByteArray();
    const QString suffixText = QFile::decodeName(suffix);
    // The suffix is kept where a QString can hold it, so "x.pdf" is staged as "output.pdf";
    // otherwise it is dropped, and the final rename still uses the exact bytes.
    const QString staged = QFile::decodeName(staging) + QStringLiteral("/output") +
                           (QFile::encodeName(suffixText) == suffix ? suffixText : QString());
    outputs_.append({QFile::decodeName(staging), staged, raw->folder, raw->name, raw->display});
    standIns_.append({staged, raw->display});
    return staged;
}

bool TRawArguments::CommitOutputs(QString* error)
{
    bool ok = true;
    for (const TPendingOutput& o : outputs_) {
        struct stat st {};
        const QByteArray staged = QFile::encodeName(o.staged);
        // After the first failure the remaining outputs are skipped, so *error keeps the first
        // reason; outputs already moved stay in place.
        if (!ok || ::lstat(staged.constData(), &st) != 0)
            continue;  // nothing was made there
        // A rename replaces an existing file but not a folder with entries, so folders go through
        // ReplaceFolder.
        const bool replaced =
            S_ISDIR(st.st_mode) ? ReplaceFolder(staged, o.folder, o.name)
                                : ::renameat(AT_FDCWD, staged.constData(), o.folder, o.name.constData()) == 0;
        if (!replaced) {
            *error = QStringLiteral("cannot write ") + o.display + QStringLiteral(": ") +
                     QString::fromLocal8Bit(std::strerror(errno));
            ok = false;
        }
    }
    for (const TPendingOutput& o : outputs_)
        QDir(o.staging).removeRecursively();
    outputs_.clear();
    return ok;
}

QString TRawArguments::Restore(const QString& message) const
{
    // Escaped before the replacement, because the display names are already escaped and must not
    // be escaped twice.
    QString text = EscapeUnprintable(message);
    // Longest first, so no stand-in is replaced inside a longer one.
    QList<TStandIn> order = standIns_;
    // For example, ".../f10" is replaced before ".../f1", which would otherwise match inside it
    // and leave a stray 0.
    std::sort(order.begin(), order.end(),
              [](const TStandIn& a, const TStandIn& b) { return a.path.size() > b.path.size(); });
    for (const TStandIn& s : order)
        text.replace(s.path, s.display);
    return text;
}

}  // namespace qvx::cli
