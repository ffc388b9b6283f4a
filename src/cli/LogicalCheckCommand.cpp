// quorvex-cli logical-check FILE: the lines of the logical check for the
// logical model of an NNC or NNM file, or of a project's student tail.
//
// The model is read as the program reads it, with the task table of the
// catalogue positioned by the stored variant. ReadLogicalModel is shared with
// the commands that meet a logical block at the end of a project file.

#include "catalogue/CatalogueSchemas.h"
#include "catalogue/FindFile.h"
#include "catalogue/FoxDSet.h"
#include "cli/AnalysisInput.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "drawing/DrawingDesktop.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalBlock.h"
#include "platform/Surface.h"
#include "platform/TextEscape.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

namespace qvx::cli {

TLogicalTask::TLogicalTask(const QString& baseFolder)
{
    // The CLI never creates a missing table; every table of the catalogue must be there.
    for (const TTableSchema& schema : CatalogueSchemas()) {
        if (FindFileIgnoringCase(baseFolder + schema.fileName).isEmpty())
            throw CliError(QStringLiteral("catalogue table not found: ") + baseFolder + schema.fileName);
    }
    const TTableSchema& schema = CatalogueSchema(TCatalogueTable::Task);
    for (const TSchemaField& f : schema.fields) {
        if (f.def.dataType == TDbfDataType::ftInteger)
            table.AddField<TIntegerField>(f.def.name);
        else if (f.def.dataType == TDbfDataType::ftFloat)
            table.AddField<TFloatField>(f.def.name);
    }
    table.SetTableType(schema.tableType);
    table.SetReadOnly(true);
    table.SetTableName(baseFolder + schema.fileName);
    try {
        table.Open();
    } catch (const EDatabaseError& e) {
        throw CliError(QStringLiteral("cannot open ") + baseFolder + schema.fileName + QStringLiteral(": ") +
                       QString::fromUtf8(e.what()));
    }
    model.TaskTable = &table;
}

std::unique_ptr<TLogicalTask> ReadModelFileTask(const QString& baseFolder, const QString& path)
{
    QByteArray bytes;
    if (const TModelFileResult r = ReadModelFile(path, bytes); !r.ok)
        throw CliError(r.message);
    auto task = std::make_unique<TLogicalTask>(baseFolder);
    TBinaryReader reader(std::move(bytes));
    ReadLogicalModel(task->model, reader, path);
    return task;
}

void ReadLogicalModel(TLogicalModel& model, TBinaryReader& reader, const QString& fileName)
{
    try {
        // The program names the root after the project until a root record does.
        LoadModelFromStream(model, reader, QStringLiteral("Project1"));
    } catch (const TStreamError& e) {
        throw CliError(fileName + QStringLiteral(": ") + logical::kMsgReadError +
                       QStringLiteral(" at byte ") + QString::number(e.Offset()));
    }
}

namespace {

int PrintCheck(const TLogicalModel& model, CliIo& io)
{
    const QStringList lines = model.LogicalCheck();
    for (const QString& line : lines)
        io.out << EscapeUnprintable(line) << "\n";
    // The check passed when its only line is the success line.
    const bool passed = lines.size() == 1 && lines.front().endsWith(QStringLiteral("выполнено правильно."));
    return passed ? kExitOk : kExitFound;
}

}  // namespace

int RunLogicalCheck(Args& args, CliIo& io)
{
    const QString base = BaseFolder(args);
    args.expectCount(1, QStringLiteral("logical-check FILE [--base DIR]"));
    const QString fileName = args.positional().at(0);
    if (IsModelFile(fileName))
        return PrintCheck(ReadModelFileTask(base, fileName)->model, io);
    // A project: its logical model follows the drawing and the names.
    QFile file;
    OpenProjectInput(file, fileName);
    TBinaryReader reader(file);
    TProjectReader project(reader);
    TSurface sheet;
    TDrawingDesktop desktop(&sheet);
    ReadProjectDrawing(project, desktop, fileName);
    if (!project.HasTail())
        throw CliError(fileName + QStringLiteral(": no logical model: the project has no student tail"));
    project.ReadNames();
    TLogicalTask task(base);
    try {
        project.ReadLogical(task.model, QStringLiteral("Project1"));
    } catch (const TStreamError& e) {
        throw CliError(fileName + QStringLiteral(": ") + logical::kMsgReadError +
                       QStringLiteral(" at byte ") + QString::number(e.Offset()));
    }
    return PrintCheck(task.model, io);
}

}  // namespace qvx::cli
