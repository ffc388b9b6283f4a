#pragma once
// Files that this process may only read, also when the tests run as root (CI):
// root passes every mode check through its override capabilities, so while a
// TModesApply lives they are left out of the calling thread's effective set
// and the modes of the files count as for any user.

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QString>

namespace qvx::test {

class TModesApply {
public:
    TModesApply()
    {
        if (Call(SYS_capget, data_) != 0)
            return;
        saved_[0] = data_[0];
        saved_[1] = data_[1];
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            data_[cap / 32].effective &= ~(1u << (cap % 32));
        dropped_ = Call(SYS_capset, data_) == 0;
    }
    ~TModesApply()
    {
        if (dropped_)
            Call(SYS_capset, saved_);
    }
    TModesApply(const TModesApply&) = delete;
    TModesApply& operator=(const TModesApply&) = delete;

    // Whether a file of mode 0444 now refuses a write (false: the case cannot be made here).
    static bool Holds(const QString& probe)
    {
        const int fd = ::open(QFile::encodeName(probe).constData(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        return fd < 0;
    }

private:
    int Call(long number, __user_cap_data_struct* data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return int(::syscall(number, &header, data));
    }

    __user_cap_data_struct data_[2]{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

// Every file of the folder readable by all and writable by nobody; the folder
// itself readable and searchable by all (a lab install).
inline void MakeFilesReadOnly(const QString& folder)
{
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        ::chmod(QFile::encodeName(QDir(folder).filePath(name)).constData(), 0444);
}

}  // namespace qvx::test
