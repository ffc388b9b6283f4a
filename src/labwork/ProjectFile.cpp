/*
 * Writes and reads project files: the drawing, then an optional tail with the student's names and
 * the logical model. Saving builds all bytes in memory before touching the file. Reading goes
 * strictly forward through one TBinaryReader, so the parts must be read in the order drawing,
 * names, logical block. Stream errors travel as exceptions inside TProjectReader and become a
 * TProjectFileResult in ReadProjectFile.
 */
#include "labwork/ProjectFile.h"

#include "drawing/DrawingDesktop.h"
#include "labwork/LabSession.h"
#include "logical/LogicalBlock.h"
#include "logical/LogicalModel.h"
#include "platform/FileIo.h"
#include "platform/TextEscape.h"

#include <QFile>

namespace qvx {

namespace {

QString OpenError(const QString& name, const QString& reason)
{
    // Passing both values to one arg call matters: a file name that itself contains "%2" is not
    // substituted again.
    return QStringLiteral("Cannot open file \"%1\". %2").arg(EscapeUnprintable(name), reason);
}

QString CreateError(const QString& name, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(EscapeUnprintable(name), reason);
}

}  // namespace

// Without a work under way the drawing stream is the whole file, and the model is ignored.
QByteArray ProjectFileBytes(TDrawingDesktop& desktop, const TLabSession& session, const TLogicalModel& model)
{
    TBinaryWriter w;
    desktop.SaveToStream(w);
    if (session.LabWorkActive()) {
        w.WriteU8(std::uint8_t(project::kEndOfDrawing));
        // The edits' texts as they stand, blanks and all; the rest of the program trims.
        w.WriteShortText(session.TypedFamily(), project::kNameCapacity);
        w.WriteShortText(session.TypedGroup(), project::kNameCapacity);
        SaveModelToStream(model, w);
    }
    return w.TakeData();
}

TProjectFileResult WriteProjectFile(const QString& name, TDrawingDesktop& desktop, TLabSession& session,
                                    TLogicalModel& model)
{
    const QByteArray bytes = ProjectFileBytes(desktop, session, model);
    QString why;
    if (!SaveWholeFile(name, bytes, &why))
        return {false, CreateError(name, why)};
    // Reached only after the file is in place, so a failed save leaves the project marked as
    // modified. The model's flag is cleared only during a work, since otherwise the file does not
    // contain it. The session's project file name is left to the caller.
    session.SetProjectSaved(true);
    desktop.SetModified(false);
    if (session.LabWorkActive())
        model.SetModified(false);
    return {};
}

void TProjectReader::ReadDrawing(TDrawingDesktop& desktop)
{
    desktop.LoadFromStream(FReader);
}

// Family comes before group, matching the order in ProjectFileBytes.
TProjectNames TProjectReader::ReadNames()
{
    TProjectNames names;
    names.family = FReader.ReadShortText(project::kNameCapacity);
    names.group = FReader.ReadShortText(project::kNameCapacity);
    return names;
}

void TProjectReader::ReadLogical(TLogicalModel& model, const QString& projectFileName)
{
    // A model file of its own has the same bound.
    if (FReader.Remaining() > logical::kMaxFileSize)
        FReader.Fail(QStringLiteral("logical block larger than %1 bytes").arg(logical::kMaxFileSize));
    LoadModelFromStream(model, FReader, projectFileName);
}

TProjectFileResult OpenProjectFile(QFile& file, const QString& name)
{
    QString why;
    if (!OpenRegularFile(file, name, QIODevice::ReadOnly, &why))
        return {false, OpenError(name, why)};
    // A file of exactly 67,108,864 bytes is still accepted.
    if (file.size() > project::kMaxFileSize)
        return {
            false,
            OpenError(name, QStringLiteral("The file is larger than %1 bytes.").arg(project::kMaxFileSize))};
    return {};
}

TProjectFileResult ProjectReadError(const TStreamError& error)
{
    return {false, logical::kMsgReadError, error.Offset()};
}

TProjectFileResult ReadProjectFile(const QString& name, TDrawingDesktop& desktop, TLogicalModel& model,
                                   TProjectContents& contents, const QString& projectFileName)
{
    QFile file;
    if (TProjectFileResult r = OpenProjectFile(file, name); !r.ok)
        return r;
    TBinaryReader reader(file);
    TProjectReader project(reader);
    try {
        project.ReadDrawing(desktop);
        // The threshold is 2 × 31 + 3 = 65, so 66 remaining bytes count as a tail and 65 do not.
        if (project.HasTail()) {
            // Stored before the logical block is read: if that throws, the caller still sees that
            // the tail was reached.
            contents.names = project.ReadNames();
            project.ReadLogical(model, projectFileName);
        }
    } catch (const TStreamError& e) {
        return ProjectReadError(e);
    }
    return {};
}

}  // namespace qvx
