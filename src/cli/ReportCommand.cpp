// quorvex-cli report PROJECT --pdf OUT.pdf: the final report of a laboratory
// work as the program exports it from its preview.
//
// The project is read whole: the drawing for the equipment and the cables, the
// student tail for the names and the logical model. The logical block positions
// the task table, so the catalogue is opened before the project is read. A
// project without a tail has no work under way, and the program refuses the
// report then; the CLI ends with that refusal.

#include "cli/AnalysisInput.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalModel.h"
#include "report/ReportJob.h"

#include <QDateTime>

namespace qvx::cli {

int RunReport(Args& args, CliIo&)
{
    const QString usage = QStringLiteral("report PROJECT --pdf OUT.pdf [--base DIR] [--calc-log FILE]");
    const bool hasLog = args.hasOption(QStringLiteral("calc-log"));
    const QString calcLog = args.option(QStringLiteral("calc-log"));
    const QString out = args.option(QStringLiteral("pdf"));
    const QString base = BaseFolder(args);
    args.expectCount(1, usage);
    if (out.isEmpty())
        throw CliError(QStringLiteral("report: --pdf OUT.pdf is required"));
    if (hasLog && calcLog.isEmpty())
        throw CliError(QStringLiteral("report: --calc-log needs a FILE"));
    const QString path = args.positional().first();

    TAnalysisInput input;
    OpenAnalysisCatalogue(base, input);
    TLogicalModel logical;
    logical.TaskTable = &input.dm->tblTask;
    TProjectContents contents;
    if (const TProjectFileResult r =
            ReadProjectFile(path, input.desktop, logical, contents, TLabSession::InitialProjectFileName());
        !r.ok) {
        // An open failure names the file itself; a read failure gives the offset.
        if (r.offset < 0)
            throw CliError(r.message);
        throw CliError(path + QStringLiteral(": ") + r.message + QStringLiteral(" at byte ") +
                       QString::number(r.offset));
    }
    if (!contents.names)
        throw CliError(path + QStringLiteral(": ") + kMsgNoCalculations);

    TReportJob job;
    job.Desktop = &input.desktop;
    job.StudFamily = TLabSession::TrimName(contents.names->family);
    job.StudGroup = TLabSession::TrimName(contents.names->group);
    job.Logical = &logical;
    job.Catalogue = input.dm.get();
    job.Now = QDateTime::currentDateTime();
    QString why;
    if (hasLog && !ReadCalcLog(calcLog, job.CalcLines, &why))
        throw CliError(why);
    if (!WriteReportPdf(job, OutputPath(out), &why))
        throw CliError(QStringLiteral("%1: cannot write: %2").arg(out, why));
    return kExitOk;
}

}  // namespace qvx::cli
