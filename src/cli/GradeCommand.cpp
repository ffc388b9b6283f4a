// quorvex-cli grade DIR: every project file of a folder checked as the
// program checks it, one row each, then a summary; optionally a CSV table and
// an HTML page of the rows.
//
// A file that cannot be read gets a row with its error and the others go on;
// only bad usage, a missing catalogue or outputs that cannot be written end
// the command with exit 2, and then neither output is written.

#include "analysis/DelayCatalogue.h"
#include "analysis/ModelCheck.h"
#include "analysis/NetGraph.h"
#include "cli/AnalysisInput.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/DomainPaths.h"
#include "cli/GradeReport.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalBlock.h"
#include "platform/FileIo.h"
#include "platform/Surface.h"
#include "platform/TextEscape.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <memory>

namespace qvx::cli {

namespace {

// Progress is worth showing from this many files on, every so many files.
constexpr qsizetype kProgressFrom = 20;
constexpr qsizetype kProgressStep = 10;

QStringList ProjectFiles(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        throw CliError(QStringLiteral("not a folder: ") + EscapeUnprintable(folder));
    QDir dir(folder);
    // System entries too, so a FIFO or socket named *.npr gets its error row.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    QStringList names;
    for (const QFileInfo& e : entries)
        if (e.suffix().compare(QLatin1String("npr"), Qt::CaseInsensitive) == 0)
            names << e.fileName();
    // Name order by code point, the same on every locale.
    std::sort(names.begin(), names.end());
    return names;
}

struct TGradeContext {
    QString base;
    TDelayCatalogue catalogue;
    std::unique_ptr<TLogicalTask> task;
};

void Analyse(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue, TGradeRow& row)
{
    for (const TFlowchart* f : desktop.Figures()) {
        switch (NodeKindOf(f)) {
            case TNodeKind::Computer:
                ++row.Computers;
                break;
            case TNodeKind::Hub:
                ++row.Hubs;
                break;
            case TNodeKind::Switch:
                ++row.Switches;
                break;
            case TNodeKind::Other:
                break;
        }
    }
    for (const TDrawingItem& item : desktop.Components())
        if (item.Link && item.Link->Live)
            ++row.Links;
    const TFullCheckResult check = FullCheck(desktop, catalogue);
    row.PhysicalCorrect = !check.Failed;
    if (check.Failed)
        row.PhysicalFindings = check.Texts();
    const std::vector<TDomainWorstPair> pairs = WorstPairs(desktop, catalogue, false);
    row.Domains = int(pairs.size());
    for (const TDomainWorstPair& p : pairs)
        row.RoundTrips.push_back({p.Domain, p.Source ? p.Source->Caption() : QString(),
                                  p.Target ? p.Target->Caption() : QString(), p.Delay});
}

TGradeRow GradeFile(const QString& folder, const QString& name, TGradeContext& context)
{
    TGradeRow row;
    row.FileName = name;
    const QString path = QDir(folder).filePath(name);
    QFile file;
    if (const TProjectFileResult r = OpenProjectFile(file, path); !r.ok) {
        row.Error = r.message;
        return row;
    }
    TBinaryReader reader(file);
    TProjectReader project(reader);
    TSurface sheet;
    TDrawingDesktop desktop(&sheet);
    try {
        project.ReadDrawing(desktop);
    } catch (const TStreamError& e) {
        row.Error = e.Message();
        return row;
    }
    TLogicalModel model;
    model.TaskTable = &context.task->table;
    if (project.HasTail()) {
        try {
            const TProjectNames names = project.ReadNames();
            const qint64 at = reader.Position();
            row.Variant = reader.ReadI32();
            reader.Seek(at);
            project.ReadLogical(model, TLabSession::InitialProjectFileName());
            row.HasStudent = true;
            // Kept as typed in the file; the program shows them trimmed.
            row.Family = TLabSession::TrimName(names.family);
            row.Group = TLabSession::TrimName(names.group);
        } catch (const TStreamError& e) {
            row = TGradeRow{};
            row.FileName = name;
            row.Error = logical::kMsgReadError + QStringLiteral(" at byte ") + QString::number(e.Offset());
            return row;
        }
    }
    Analyse(desktop, context.catalogue, row);
    if (row.HasStudent) {
        QStringList lines = model.LogicalCheck();
        row.LogicalCorrect =
            lines.size() == 1 && lines.front().endsWith(QStringLiteral("выполнено правильно."));
        if (!row.LogicalCorrect)
            row.LogicalFindings = lines;
    }
    return row;
}

// Both outputs are written completely before either replaces its file.
void WriteOutputs(const QList<std::pair<QString, QByteArray>>& outputs)
{
    std::vector<std::unique_ptr<QSaveFile>> files;
    for (const auto& [name, bytes] : outputs) {
        auto f = std::make_unique<QSaveFile>(name);
        if (!OpenForSaving(*f) || !WriteChecked(*f, bytes))
            throw CliError(QStringLiteral("cannot write ") + EscapeUnprintable(name) + QStringLiteral(": ") +
                           f->errorString());
        files.push_back(std::move(f));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!CommitChecked(*files[i])) {
            // What was committed before goes again: nothing is written on exit 2.
            for (std::size_t j = 0; j < i; ++j)
                QFile::remove(outputs[qsizetype(j)].first);
            throw CliError(QStringLiteral("cannot write ") + EscapeUnprintable(outputs[qsizetype(i)].first));
        }
    }
}

}  // namespace

int RunGrade(Args& args, CliIo& io)
{
    const QString usage = QStringLiteral("grade DIR [--base DIR] [--csv OUT.csv] [--html OUT.html]");
    const QString base = BaseFolder(args);
    const QString csv = args.option(QStringLiteral("csv"));
    const QString html = args.option(QStringLiteral("html"));
    args.expectCount(1, usage);
    if (!csv.isEmpty() && QFileInfo(csv).absoluteFilePath() == QFileInfo(html).absoluteFilePath())
        throw CliError(QStringLiteral("--csv and --html name the same file"));
    const QString folder = args.positional().first();
    const QStringList names = ProjectFiles(folder);

    TGradeContext context;
    context.base = base;
    const std::unique_ptr<TdmComponents> dm = OpenCatalogue(base);
    context.catalogue = TDelayCatalogue(*dm);
    context.task = std::make_unique<TLogicalTask>(base);

    std::vector<TGradeRow> rows;
    rows.reserve(std::size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        try {
            rows.push_back(GradeFile(folder, names[i], context));
        } catch (const std::exception& e) {
            TGradeRow row;
            row.FileName = names[i];
            const auto* cli = dynamic_cast<const CliError*>(&e);
            row.Error = cli ? cli->text() : QString::fromLocal8Bit(e.what());
            rows.push_back(row);
        }
        if (names.size() >= kProgressFrom && ((i + 1) % kProgressStep == 0 || i + 1 == names.size())) {
            io.err << "grade: " << (i + 1) << "/" << names.size() << " files\n";
            io.err.flush();
        }
    }

    QList<std::pair<QString, QByteArray>> outputs;
    if (!csv.isEmpty())
        outputs.append({csv, GradeCsv(rows)});
    if (!html.isEmpty())
        outputs.append({html, GradeHtml(rows, QFileInfo(folder).absoluteFilePath())});
    WriteOutputs(outputs);

    for (const TGradeRow& row : rows)
        io.out << GradeLine(row) << "\n";
    const TGradeSummary s = Summarize(rows);
    io.out << "files " << s.Files << ", fully correct " << s.FullyCorrect << ", damaged " << s.Damaged
           << "\n";
    return s.FullyCorrect == s.Files ? kExitOk : kExitFound;
}

}  // namespace qvx::cli
