// quorvex-cli resave FILE OUT: what the program writes when FILE is opened and
// saved again at once under the same kind, through the program's own readers
// and writers. A project goes the way of "Открыть работу" then "Сохранить"; a
// logical model file (NNC, NNM) is loaded and saved as a model file.
//
// The whole input is read and the new bytes made before OUT is touched, and
// OUT is replaced as a whole, so a damaged input writes nothing.

#include "cli/AnalysisInput.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "drawing/DrawingDesktop.h"
#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalBlock.h"
#include "platform/BinaryStream.h"
#include "platform/FileIo.h"
#include "platform/Surface.h"
#include "platform/TextEscape.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

namespace qvx::cli {

namespace {

QByteArray ResavedModel(const QString& base, const QString& path)
{
    const std::unique_ptr<TLogicalTask> task = ReadModelFileTask(base, path);
    TBinaryWriter writer;
    SaveModelToStream(task->model, writer);
    return writer.TakeData();
}

QByteArray ResavedProject(const QString& base, const QString& path)
{
    QFile file;
    OpenProjectInput(file, path);
    TBinaryReader reader(file);
    TProjectReader project(reader);
    TSurface sheet;
    TDrawingDesktop desktop(&sheet);
    TLabSession session;
    std::unique_ptr<TLogicalTask> task;
    try {
        project.ReadDrawing(desktop);
        if (project.HasTail()) {
            // The task table is needed only for a logical model.
            task = std::make_unique<TLogicalTask>(base);
            session.StartLabWork();
            const TProjectNames names = project.ReadNames();
            // The registration dialog shows them and is closed with them as they stand.
            session.SetStudentNames(names.family, names.group);
            project.ReadLogical(task->model, session.ProjectFileName());
        }
    } catch (const TStreamError& e) {
        throw CliError(EscapeUnprintable(path) + QStringLiteral(": ") + e.Message());
    }
    static const TLogicalModel noModel;
    return ProjectFileBytes(desktop, session, task ? task->model : noModel);
}

}  // namespace

int RunResave(Args& args, CliIo&)
{
    const QString base = BaseFolder(args);
    args.expectCount(2, QStringLiteral("resave FILE OUT [--base DIR]"));
    const QString path = args.positional().at(0);
    const QString out = args.positional().at(1);
    const QByteArray bytes = IsModelFile(path) ? ResavedModel(base, path) : ResavedProject(base, path);
    QString why;
    if (!SaveWholeFile(OutputPath(out), bytes, &why))
        throw CliError(QStringLiteral("cannot write ") + EscapeUnprintable(out) + QStringLiteral(": ") + why);
    return kExitOk;
}

}  // namespace qvx::cli
