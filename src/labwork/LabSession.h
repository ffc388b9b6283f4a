#pragma once
// The state of a laboratory work that lives for the whole run: whether a work
// is under way, the project file the drawing belongs to, and the student's
// names. The main window, the laboratory-work flow, the project file and the
// report read and change it here, never through a window.

#include "platform/TextTrim.h"

#include <QString>

namespace qvx {

class TLabSession {
public:
    // The name a project has until it is saved under another or opened.
    static QString InitialProjectFileName() { return QStringLiteral("Project1"); }

    // A work is under way: saves carry the student's names and the logical
    // model. Nothing ends it during a run.
    bool LabWorkActive() const { return FLabWorkActive; }
    void StartLabWork() { FLabWorkActive = true; }

    const QString& ProjectFileName() const { return FProjectFileName; }
    void SetProjectFileName(const QString& name) { FProjectFileName = name; }
    // The project has a file: a later save goes there without asking.
    bool ProjectSaved() const { return FProjectSaved; }
    void SetProjectSaved(bool saved) { FProjectSaved = saved; }

    // True while a project file is read; new figures are not handled then.
    bool LoadingProject() const { return FLoadingProject; }
    // Sets LoadingProject for its lifetime, so a failed read never leaves it on.
    class TLoadingScope {
    public:
        explicit TLoadingScope(TLabSession& session) : FSession(session), FWas(session.FLoadingProject)
        {
            FSession.FLoadingProject = true;
        }
        ~TLoadingScope() { FSession.FLoadingProject = FWas; }
        TLoadingScope(const TLoadingScope&) = delete;
        TLoadingScope& operator=(const TLoadingScope&) = delete;

    private:
        TLabSession& FSession;
        bool FWas;
    };

    // The names as the student typed them (the project file stores these)...
    const QString& TypedFamily() const { return FTypedFamily; }
    const QString& TypedGroup() const { return FTypedGroup; }
    // ...and as the rest of the program uses them: without leading and
    // trailing blanks (the root of a new logical tree, the report).
    const QString& StudentFamily() const { return FStudentFamily; }
    const QString& StudentGroup() const { return FStudentGroup; }
    // The registration dialog closed with these texts in its edits.
    void SetStudentNames(const QString& typedFamily, const QString& typedGroup);

    // Blanks and control characters cut from both ends, as names are kept.
    static QString TrimName(const QString& text) { return TrimControls(text); }

private:
    bool FLabWorkActive = false;
    QString FProjectFileName = InitialProjectFileName();
    bool FProjectSaved = false;
    bool FLoadingProject = false;
    QString FTypedFamily;
    QString FTypedGroup;
    QString FStudentFamily;
    QString FStudentGroup;
};

}  // namespace qvx
