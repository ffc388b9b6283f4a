#pragma once
// Files of the tests: whole-file reads and writes, modes, and files that this
// process may only read, also when the tests run as root (CI).

#include <linux/capability.h>
#include <sys/types.h>
#include <QByteArray>
#include <QString>
#include <QStringList>

class QTemporaryDir;

namespace qvx::test {

// The file's bytes; a file that cannot be opened fails the test and reads empty.
QByteArray ReadFile(const QString& path);
// The same for a name given as the bytes the system has it (no text decoding).
QByteArray ReadFile(const QByteArray& encodedPath);
// A literal is a name as text.
QByteArray ReadFile(const char* path);

// A file written for a test: its path, empty when it could not be written
// whole. Tests assert on it or go on with the path.
struct TWrittenFile {
    QString path;
    explicit operator bool() const { return !path.isEmpty(); }
    operator QString() const { return path; }
};

// Writes the bytes whole (a new file gets mode 0666 less the umask, as QFile
// makes it); a file that cannot be written whole fails the test.
TWrittenFile WriteFile(const QString& path, const QByteArray& bytes);
// The file `name` in dir, written as above.
TWrittenFile WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);
// The same for a name given as the bytes the system has it: whether it was written.
bool WriteFile(const QByteArray& encodedPath, const QByteArray& bytes);
// A literal is a name as text.
TWrittenFile WriteFile(const char* path, const QByteArray& bytes);

// What a tool prints about a file (pdftotext, pdfinfo, pdftoppm ...); a tool
// that does not end within a minute or fails fails the test and prints nothing.
QString ToolOutput(const QString& tool, const QStringList& args);

// Sets the permission bits; false when it could not.
bool SetMode(const QString& path, mode_t mode);

// Every file of the folder readable by all and writable by nobody; the folder
// itself readable and searchable by all (a lab install).
void MakeFilesReadOnly(const QString& folder);

// Root passes every mode check through its override capabilities, so while a
// TModesApply lives they are left out of the calling thread's effective set
// and the modes of the files count as for any user.
class TModesApply {
public:
    TModesApply();
    ~TModesApply();
    TModesApply(const TModesApply&) = delete;
    TModesApply& operator=(const TModesApply&) = delete;

    // Whether a file of mode 0444 now refuses a write (false: the case cannot be made here).
    static bool Holds(const QString& probe);

private:
    __user_cap_data_struct data_[2]{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

}  // namespace qvx::test
