/*
 * Reads and writes whole files for tests, runs outside tools, and sets up files that refuse
 * writes. The read and write overloads turn their name into bytes and meet in one descriptor
 * helper each, which reports trouble as a non-fatal test failure and returns an empty or false
 * result, so the caller runs on. The capability code changes the state of the calling thread, so a
 * TModesApply must be destroyed on the thread that made it, and nested ones in reverse order.
 */
#include "TestFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace qvx::test {

namespace {

// By descriptor, so that the name is used as the bytes given.
QByteArray ReadDescriptor(int fd, const QByteArray& shown)
{
    QFile f;
    // AutoCloseHandle hands the descriptor to QFile only once open succeeds; after a failed open
    // it is still ours and is closed below.
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        ADD_FAILURE() << "cannot read " << shown.toStdString();
        return {};
    }
    return f.readAll();
}

bool WriteDescriptor(int fd, const QByteArray& bytes, const QByteArray& shown)
{
    QFile f;
    if (fd < 0 || !f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        ADD_FAILURE() << "cannot create " << shown.toStdString();
        return false;
    }
    // A short write or a failed flush is a failed fixture, not a smaller one.
    const bool whole = f.write(bytes) == bytes.size() && f.flush();
    if (!whole)
        ADD_FAILURE() << "cannot write " << shown.toStdString() << " whole";
    return whole;
}

int OpenForWriting(const QByteArray& encodedPath)
{
    return ::open(encodedPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

long Capabilities(long number, __user_cap_data_struct* data)
{
    // Version 3 passes 64 capability bits as two 32-bit words, hence the arrays of two; pid 0
    // means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(number, &header, data);
}

}  // namespace

QByteArray ReadFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return ReadDescriptor(::open(name.constData(), O_RDONLY | O_CLOEXEC), path.toUtf8());
}

QByteArray ReadFile(const QByteArray& encodedPath)
{
    return ReadDescriptor(::open(encodedPath.constData(), O_RDONLY | O_CLOEXEC), encodedPath);
}

QByteArray ReadFile(const char* path)
{
    return ReadFile(QString::fromUtf8(path));
}

TWrittenFile WriteFile(const QString& path, const QByteArray& bytes)
{
    if (!WriteDescriptor(OpenForWriting(QFile::encodeName(path)), bytes, path.toUtf8()))
        return {};
    return {path};
}

bool WriteFile(const QByteArray& encodedPath, const QByteArray& bytes)
{
    return WriteDescriptor(OpenForWriting(encodedPath), bytes, encodedPath);
}

TWrittenFile WriteFile(const char* path, const QByteArray& bytes)
{
    return WriteFile(QString::fromUtf8(path), bytes);
}

TWrittenFile WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    return WriteFile(dir.filePath(name), bytes);
}

QString ToolOutput(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    // On a timeout the tool is still running; the QProcess destructor kills it on return.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool SetMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

void MakeFilesReadOnly(const QString& folder)
{
    SetMode(folder, 0755);
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        SetMode(QDir(folder).filePath(name), 0444);
}

TModesApply::TModesApply()
{
    if (Capabilities(SYS_capget, data_) != 0)
        return;
    saved_[0] = data_[0];
    saved_[1] = data_[1];
    // Word cap / 32, bit cap % 32: CAP_FOWNER is 3, so bit 3 of word 0. Only the effective set is
    // cleared; the permitted set keeps the bits, which lets the destructor raise them again.
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        data_[cap / 32].effective &= ~(1u << (cap % 32));
    dropped_ = Capabilities(SYS_capset, data_) == 0;
}

TModesApply::~TModesApply()
{
    if (dropped_)
        Capabilities(SYS_capset, saved_);
}

bool TModesApply::Holds(const QString& probe)
{
    // Without O_CREAT or O_TRUNC the probe stays unchanged; it must exist, since a missing file
    // also gives fd < 0.
    const int fd = ::open(QFile::encodeName(probe).constData(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    return fd < 0;
}

}  // namespace qvx::test
