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
#include "cli/GradeNetworks.h"
#include "cli/GradeReport.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/DrawingExtent.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "icons/FigureImages.h"
#include "labwork/DrawingPicture.h"
#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalBlock.h"
#include "platform/FileIo.h"
#include "platform/ImageList.h"
#include "platform/Surface.h"
#include "platform/TextEscape.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <memory>

namespace qvx::cli {

namespace {

// Progress is worth showing from this many files on, every so many files.
constexpr qsizetype kProgressFrom = 20;
constexpr qsizetype kProgressStep = 10;

// One entry of the graded folder: its name as shown, and a path that opens it.
struct TGradeEntry {
    QString name;
    QString path;
};

// The folder listed byte for byte: Qt's listing drops names that are not UTF-8,
// and every *.npr entry (a FIFO, a folder) gets its row. A name that is not
// UTF-8 is reached through a link in `links` and shown escaped.
std::vector<TGradeEntry> ProjectFiles(const QString& folder, const QTemporaryDir& links)
{
    const QByteArray folderBytes = QFile::encodeName(folder);
    const int fd = ::open(folderBytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        throw CliError(QStringLiteral("not a folder: ") + EscapeUnprintable(folder));
    }
    std::vector<TGradeEntry> entries;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == ".." || name.size() < 4 || name.right(4).toLower() != ".npr")
            continue;
        const QString decoded = QFile::decodeName(name);
        if (QFile::encodeName(decoded) == name) {
            entries.push_back({decoded, QDir(folder).filePath(decoded)});
            continue;
        }
        const QString link = links.filePath(QStringLiteral("e%1.npr").arg(entries.size()));
        const QByteArray target = QFile::encodeName(QDir(folder).absolutePath()) + '/' + name;
        if (!links.isValid() || ::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
            throw CliError(QStringLiteral("cannot list ") + EscapeUnprintable(folder));
        entries.push_back({EscapeUnprintableUtf8(name), link});
    }
    ::closedir(dir);
    // Name order by code point, the same on every locale.
    std::sort(entries.begin(), entries.end(),
              [](const TGradeEntry& a, const TGradeEntry& b) { return a.name < b.name; });
    return entries;
}

struct TGradeContext {
    QString base;
    TDelayCatalogue catalogue;
    std::unique_ptr<TLogicalTask> task;
    std::unique_ptr<TImageList> images = LoadFigureImages();
};

// The drawing for the teacher's page: the default work area, grown to hold
// whatever the student drew beyond it.
QString DrawingForPage(TDrawingDesktop& desktop, TSurface& sheet)
{
    const QRect extent = DrawingExtent(desktop) | QRect(0, 0, 900, 600);
    const int width = std::min(extent.right() + 1, int(TSurface::kMaxCoord));
    const int height = std::min(extent.bottom() + 1, int(TSurface::kMaxCoord));
    sheet.SetSize(width, height);
    desktop.SetScrWidth(std::uint16_t(width));
    desktop.SetScrHeight(std::uint16_t(height));
    return InlineSvg(TDrawingPicture(desktop).Svg(QString()));
}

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
    row.PhysicalCorrect = !FullCheck(desktop, catalogue, [&row](const TLogLine& line) {
        if (row.PhysicalFindingCount++ < kKeptFindings)
            row.PhysicalFindings << line.Text;
    });
    AnalyseNetwork(desktop, catalogue, row);
    const std::vector<TDomainWorstPair> pairs = WorstPairs(desktop, catalogue, false);
    row.Domains = int(pairs.size());
    for (const TDomainWorstPair& p : pairs)
        row.RoundTrips.push_back({p.Domain, p.Source ? p.Source->Caption() : QString(),
                                  p.Target ? p.Target->Caption() : QString(), p.Delay});
}

TGradeRow GradeFile(const TGradeEntry& entry, TGradeContext& context)
{
    TGradeRow row;
    row.FileName = entry.name;
    const QString& path = entry.path;
    if (QFileInfo(path).isDir()) {
        row.Error = QStringLiteral("is a folder, not a project file");
        return row;
    }
    QFile file;
    if (const TProjectFileResult r = OpenProjectFile(file, path); !r.ok) {
        row.Error = r.message;
        row.Error.replace(path, entry.name);
        return row;
    }
    TBinaryReader reader(file);
    TProjectReader project(reader);
    TSurface sheet;
    TDrawingDesktop desktop(&sheet);
    desktop.SetImageList(context.images.get());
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
            row.FileName = entry.name;
            row.Error = logical::kMsgReadError + QStringLiteral(" at byte ") + QString::number(e.Offset());
            return row;
        }
    }
    Analyse(desktop, context.catalogue, row);
    row.DrawingSvg = DrawingForPage(desktop, sheet);
    if (row.HasStudent) {
        QStringList lines = model.LogicalCheck();
        row.LogicalCorrect =
            lines.size() == 1 && lines.front().endsWith(QStringLiteral("выполнено правильно."));
        if (!row.LogicalCorrect) {
            row.LogicalFindingCount = int(lines.size());
            row.LogicalFindings = lines.mid(0, kKeptFindings);
        }
    }
    return row;
}

// The teacher's files. Opened before any file is graded, so an output that
// cannot be written ends the command at once; written whole before either
// replaces its file; a failed replacement puts back what was there before,
// so a failed command leaves every existing output as it was.
class TGradeOutputs {
public:
    TGradeOutputs() = default;
    TGradeOutputs(const TGradeOutputs&) = delete;
    TGradeOutputs& operator=(const TGradeOutputs&) = delete;
    ~TGradeOutputs()
    {
        for (const TOutput& o : outputs_)
            if (!o.backup.isEmpty())
                QFile::remove(o.backup);
    }

    void Open(const QString& name)
    {
        TOutput o{name, OutputPath(name), nullptr, {}};
        if (QFileInfo(o.path).isDir())
            Fail(o, QStringLiteral("is a folder"));
        o.file = std::make_unique<QSaveFile>(o.path);
        if (!OpenForSaving(*o.file))
            Fail(o, o.file->errorString());
        outputs_.push_back(std::move(o));
    }
    void Write(std::size_t i, const QByteArray& bytes)
    {
        if (!WriteChecked(*outputs_[i].file, bytes))
            Fail(outputs_[i], outputs_[i].file->errorString());
    }
    void Commit()
    {
        for (std::size_t i = 0; i < outputs_.size(); ++i) {
            TOutput& o = outputs_[i];
            KeepOldFile(o);
            if (!CommitChecked(*o.file)) {
                const QString why = o.file->errorString();
                for (std::size_t j = 0; j < i; ++j)
                    PutBack(outputs_[j]);
                Fail(o, why);
            }
        }
    }

private:
    struct TOutput {
        QString name;  // as given
        QString path;  // where it is written
        std::unique_ptr<QSaveFile> file;
        QString backup;  // a second name of the file it replaces
    };

    [[noreturn]] static void Fail(const TOutput& o, const QString& why)
    {
        throw CliError(QStringLiteral("cannot write ") + o.name + QStringLiteral(": ") + why);
    }
    // A hard link to the old file, so putting it back is one rename.
    static void KeepOldFile(TOutput& o)
    {
        if (!QFileInfo::exists(o.path))
            return;
        for (int n = 0; n < 100 && o.backup.isEmpty(); ++n) {
            const QString backup = o.path + QStringLiteral(".old-%1").arg(n);
            if (::link(QFile::encodeName(o.path).constData(), QFile::encodeName(backup).constData()) == 0)
                o.backup = backup;
            else if (errno != EEXIST)
                break;
        }
        if (o.backup.isEmpty())
            Fail(o, QStringLiteral("cannot keep the old file while it is replaced"));
    }
    static void PutBack(TOutput& o)
    {
        if (o.backup.isEmpty()) {
            QFile::remove(o.path);
        } else if (::rename(QFile::encodeName(o.backup).constData(), QFile::encodeName(o.path).constData()) ==
                   0) {
            o.backup.clear();
        }
    }

    std::vector<TOutput> outputs_;
};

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
    QTemporaryDir links;
    const std::vector<TGradeEntry> names = ProjectFiles(folder, links);
    TGradeOutputs outputs;
    if (!csv.isEmpty())
        outputs.Open(csv);
    if (!html.isEmpty())
        outputs.Open(html);

    TGradeContext context;
    context.base = base;
    const std::unique_ptr<TdmComponents> dm = OpenCatalogue(base);
    context.catalogue = TDelayCatalogue(*dm);
    context.task = std::make_unique<TLogicalTask>(base);

    std::vector<TGradeRow> rows;
    rows.reserve(std::size_t(names.size()));
    const qsizetype count = qsizetype(names.size());
    for (qsizetype i = 0; i < count; ++i) {
        try {
            rows.push_back(GradeFile(names[std::size_t(i)], context));
        } catch (const std::exception& e) {
            TGradeRow row;
            row.FileName = names[std::size_t(i)].name;
            const auto* cli = dynamic_cast<const CliError*>(&e);
            row.Error = cli ? cli->text() : QString::fromLocal8Bit(e.what());
            rows.push_back(row);
        }
        if (count >= kProgressFrom && ((i + 1) % kProgressStep == 0 || i + 1 == count)) {
            io.err << "grade: " << (i + 1) << "/" << count << " files\n";
            io.err.flush();
        }
    }

    const TNetworkFindings networks = FindNetworks(rows);
    NoteNetworks(networks, rows);
    std::size_t written = 0;
    if (!csv.isEmpty())
        outputs.Write(written++, GradeCsv(rows));
    if (!html.isEmpty())
        outputs.Write(written++, GradeHtml(rows, QFileInfo(folder).absoluteFilePath()));
    outputs.Commit();

    for (const TGradeRow& row : rows)
        io.out << GradeLine(row) << "\n";
    for (const QString& line : NetworkLines(networks, rows))
        io.out << line << "\n";
    const TGradeSummary s = Summarize(rows);
    io.out << "files " << s.Files << ", fully correct " << s.FullyCorrect << ", damaged " << s.Damaged
           << "\n";
    return s.FullyCorrect == s.Files ? kExitOk : kExitFound;
}

}  // namespace qvx::cli
