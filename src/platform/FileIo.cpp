#include "platform/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace qvx {

bool OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error)
{
    const auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Non-blocking, so a FIFO without a writer cannot hold the open; the flag is
    // dropped again once the file is known to be regular.
    const int access = (mode & QIODevice::WriteOnly) ? O_RDWR : O_RDONLY;
    const int fd = ::open(QFile::encodeName(path).constData(), access | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("not a regular file"));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
}

bool OpenForSaving(QSaveFile& file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool WriteChecked(QSaveFile& file, QByteArrayView bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            // A failed write keeps the file from being committed and its reason
            // ("No space left on device") in errorString(); cancelling would
            // replace that reason with its own.
            if (file.error() == QFileDevice::NoError)
                file.cancelWriting();
            return false;
        }
        done += n;
    }
    return true;
}

bool CommitChecked(QSaveFile& file)
{
    // An unfinished save is dropped with its temporary file; the old file stays.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        if (file.error() == QFileDevice::NoError)
            file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool SaveWholeFile(const QString& path, QByteArrayView bytes, QString* error)
{
    QSaveFile file(path);
    const bool ok = OpenForSaving(file) && WriteChecked(file, bytes) && CommitChecked(file);
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

}  // namespace qvx
