/*
 * Keeps a copy of unsaved work on disk during a run and finds the copies of earlier runs. The
 * timer and Step both lead to Update, which writes the project and its facts, or calls Remove when
 * nothing is modified. The lock is taken before the first write and held until Remove; Leftovers
 * tries the same lock to tell a dead writer from a live one. Its entries are then meant for
 * Discard or SetAside. Leftovers searches by the facts file, which is why Update writes that file
 * last and Remove deletes it first.
 */
#include "workbench/Recovery.h"

#include "platform/FileIo.h"
#include "platform/TextEscape.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>
#include <algorithm>

namespace qvx {

namespace {

const QString kProject = QStringLiteral(".npr");
const QString kFacts = QStringLiteral(".json");
const QString kLock = QStringLiteral(".lock");
// The facts are a few short texts; anything larger is no file of ours.
constexpr qint64 kMaxFactsSize = 64 * 1024;

QByteArray FactsBytes(const TRecoveryFacts& f)
{
    QJsonObject o;
    o.insert(QStringLiteral("file"), f.ProjectFileName);
    o.insert(QStringLiteral("saved"), f.ProjectSaved);
    o.insert(QStringLiteral("family"), f.Family);
    o.insert(QStringLiteral("group"), f.Group);
    // Stored in UTC, so a changed time zone does not shift the moment: 12:00 at UTC+3 is written
    // as 09:00:00.000Z.
    o.insert(QStringLiteral("time"), f.Time.toUTC().toString(Qt::ISODateWithMs));
    return QJsonDocument(o).toJson();
}

// Gives nothing for a file that cannot be opened, exceeds 65536 bytes, is not a JSON object, or
// lacks a project name or a valid time. The student's names may be missing and read as empty; a
// missing "saved" reads as false.
std::optional<TRecoveryFacts> ReadFacts(const QString& path)
{
    QFile file;
    if (!OpenRegularFile(file, path) || file.size() > kMaxFactsSize)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(kMaxFactsSize));
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    TRecoveryFacts f;
    f.ProjectFileName = o.value(QStringLiteral("file")).toString();
    f.ProjectSaved = o.value(QStringLiteral("saved")).toBool();
    f.Family = o.value(QStringLiteral("family")).toString();
    f.Group = o.value(QStringLiteral("group")).toString();
    f.Time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    if (f.ProjectFileName.isEmpty() || !f.Time.isValid())
        return std::nullopt;
    return f;
}

}  // namespace

QString TRecoveryWriter::DefaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // Only an absolute XDG_STATE_HOME counts; a relative one is ignored.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/quorvex");
}

TRecoveryWriter::TRecoveryWriter(QString folder, std::function<QByteArray()> bytes,
                                 std::function<TRecoveryFacts()> facts, std::function<bool()> modified)
    : FFolder(std::move(folder)),
      FBytes(std::move(bytes)),
      FFacts(std::move(facts)),
      FModified(std::move(modified))
{
    // One name per run: a later program with the same process number never
    // writes over what an earlier one left.
    FBase = QDir(FFolder).filePath(QStringLiteral("recovery-%1-%2")
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(QDateTime::currentMSecsSinceEpoch()));
    FTimer.setTimerType(Qt::PreciseTimer);
    FTimer.setInterval(kIntervalMs);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Update(); });
    FTimer.start();
}

TRecoveryWriter::~TRecoveryWriter()
{
    Remove();
}

void TRecoveryWriter::Step()
{
    // Counts every step, modified or not, and timer writes do not reset it: steps 20, 40, 60 call
    // Update.
    if (++FSteps % kStepsPerWrite == 0)
        Update();
}

bool TRecoveryWriter::Update()
{
    if (!FModified()) {
        Remove();
        return true;
    }
    // The lock is taken once and kept over later updates. FLock is set only after tryLock
    // succeeds, so a failed attempt is repeated by the next Update.
    if (!FLock) {
        if (!QDir().mkpath(FFolder))
            return false;
        auto lock = std::make_unique<QLockFile>(FBase + kLock);
        // Only a program that is gone leaves a lock to take over; age is no sign.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            return false;
        FLock = std::move(lock);
    }
    TRecoveryFacts facts = FFacts();
    facts.Time = QDateTime::currentDateTime();
    // The project first: the facts are what makes a leftover, so there is
    // never one without its project.
    if (!SaveWholeFile(FBase + kProject, FBytes()) || !SaveWholeFile(FBase + kFacts, FactsBytes(facts)))
        return false;
    FWritten = true;
    return true;
}

void TRecoveryWriter::Remove()
{
    if (FWritten) {
        // Facts before project: if the program dies between the two, what remains is a project
        // without facts, which Leftovers does not list.
        QFile::remove(FBase + kFacts);
        QFile::remove(FBase + kProject);
        FWritten = false;
    }
    if (FLock) {
        FLock->unlock();
        FLock.reset();
    }
}

std::vector<TRecoveryEntry> TRecoveryWriter::Leftovers(const QString& folder)
{
    std::vector<TRecoveryEntry> found;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("recovery-*") + kFacts},
                                                   QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        // completeBaseName drops only the last extension, so recovery-41-1700.json gives the base
        // recovery-41-1700, from which the project and lock names are built.
        const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
        // A program that still runs holds its lock: its work is its own.
        QLockFile lock(base + kLock);
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        // The lock was only a test of whether the writer is alive; releasing it also removes the
        // lock file that tryLock made.
        lock.unlock();
        TRecoveryEntry entry;
        entry.Base = base;
        // Unreadable facts do not hide the leftover: the entry is still listed, with empty names
        // and no valid time.
        if (const std::optional<TRecoveryFacts> facts = ReadFacts(info.absoluteFilePath()))
            entry.Facts = *facts;
        found.push_back(std::move(entry));
    }
    std::sort(found.begin(), found.end(),
              [](const TRecoveryEntry& a, const TRecoveryEntry& b) { return a.Facts.Time < b.Facts.Time; });
    return found;
}

void TRecoveryWriter::Discard(const TRecoveryEntry& entry)
{
    QFile::remove(entry.Base + kFacts);
    QFile::remove(entry.Base + kProject);
    QFile::remove(entry.Base + kLock);
}

QString TRecoveryWriter::SetAside(const TRecoveryEntry& entry)
{
    // Out of the leftovers' names, beside them.
    const QFileInfo base(entry.Base);
    // The name becomes damaged-recovery-41-1700, which the recovery-* filter of Leftovers no
    // longer matches.
    const QString aside = base.absolutePath() + QStringLiteral("/damaged-") + base.fileName();
    // QFile::rename does not overwrite, so an older file of the target name has to go first.
    QFile::remove(aside + kProject);
    QFile::rename(entry.ProjectPath(), aside + kProject);
    QFile::remove(aside + kFacts);
    QFile::rename(entry.Base + kFacts, aside + kFacts);
    QFile::remove(entry.Base + kLock);
    return aside + kProject;
}

QString RecoveryQuestion(const TRecoveryFacts& facts)
{
    // The two-argument form of arg fills both places in one pass, so a project name that itself
    // contains %2 is not expanded.
    QString text = QStringLiteral("Восстановить работу, не сохранённую в проекте %1 (%2)?")
                       .arg(EscapeUnprintable(facts.ProjectFileName),
                            facts.Time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    // One name is enough for the student line; the other then shows as empty.
    if (!facts.Family.isEmpty() || !facts.Group.isEmpty())
        text += QStringLiteral("\nСтудент: %1, группа %2")
                    .arg(EscapeUnprintable(facts.Family), EscapeUnprintable(facts.Group));
    return text;
}

}  // namespace qvx
