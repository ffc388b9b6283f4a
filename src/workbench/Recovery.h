#pragma once
// Recovery of unsaved work after a crash or a power cut. While the project
// is changed and not saved, the program writes it through the project
// writer into the user's state folder every minute and after every 20th
// step, with what the next start needs to offer it (the project's file
// name, the student's names, the time) beside it, and holds a lock that
// shows the writing program is alive. A save removes it, and so does a
// clean exit (the writer going). A later start finds what a program that
// is no longer running left and offers it.
//
// Files of one program: <base>.npr (the project bytes), <base>.json (the
// facts) and <base>.lock (QLockFile: pid, host and program name).

#include <QByteArray>
#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qvx {

struct TRecoveryFacts {
    QString ProjectFileName;
    bool ProjectSaved = false;  // the project had a file of its own
    QString Family;
    QString Group;
    QDateTime Time;
};

// What a program that is no longer running left behind.
struct TRecoveryEntry {
    QString Base;  // path without the extension
    TRecoveryFacts Facts;
    QString ProjectPath() const { return Base + QStringLiteral(".npr"); }
};

class TRecoveryWriter {
public:
    static constexpr int kIntervalMs = 60000;
    static constexpr int kStepsPerWrite = 20;

    // $XDG_STATE_HOME/quorvex, or ~/.local/state/quorvex without it.
    static QString DefaultFolder();

    // `bytes`: the project as a save would write it; `facts`: what is said
    // about it; `modified`: whether it differs from its saved state.
    TRecoveryWriter(QString folder, std::function<QByteArray()> bytes, std::function<TRecoveryFacts()> facts,
                    std::function<bool()> modified);
    // A clean exit: nothing stays behind.
    ~TRecoveryWriter();
    TRecoveryWriter(const TRecoveryWriter&) = delete;
    TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

    // A step of the user: every kStepsPerWrite-th writes.
    void Step();
    // Writes the project when it is modified, else removes what was written.
    // False when a file could not be written.
    bool Update();
    // The project was saved (or dropped): nothing to recover any more.
    void Remove();
    bool Written() const { return FWritten; }
    const QString& Base() const { return FBase; }

    // What programs that are no longer running left in `folder`, oldest first.
    static std::vector<TRecoveryEntry> Leftovers(const QString& folder);
    // Removes a leftover's files.
    static void Discard(const TRecoveryEntry& entry);
    // Keeps a damaged leftover's files aside (renamed, never offered again);
    // answers where its project went.
    static QString SetAside(const TRecoveryEntry& entry);

private:
    QString FFolder;
    QString FBase;
    std::function<QByteArray()> FBytes;
    std::function<TRecoveryFacts()> FFacts;
    std::function<bool()> FModified;
    std::unique_ptr<QLockFile> FLock;
    QTimer FTimer;
    int FSteps = 0;
    bool FWritten = false;
};

// The question of the start: "Восстановить работу, не сохранённую …?".
QString RecoveryQuestion(const TRecoveryFacts& facts);

}  // namespace qvx
