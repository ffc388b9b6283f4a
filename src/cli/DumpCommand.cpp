// quorvex-cli dump FILE: a project file or a logical model file as JSON.
//
// A project's drawing stream is read from the start of the file up to the end
// or to the first byte that is no item tag; a student tail after it gives the
// names and the logical model, read as the program reads them. An NNC or NNM
// file is a logical model alone. Keys keep the order in which they are listed
// for the command, and each figure, link and tree node stands on a line of
// its own, so the output can be grepped.

#include "cli/AnalysisInput.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/JsonWriter.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "drawing/StreamFormat.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalBlock.h"
#include "platform/BinaryStream.h"
#include "platform/FileIo.h"
#include "platform/Surface.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>

namespace qvx::cli {

namespace {

void WriteFigure(TJsonWriter& o, const TFlowchart& f)
{
    o.BeginObject();
    o.String("kind", QString::fromLatin1(StreamKindOf(f).ClassName)).String("caption", f.Caption());
    o.Int("left", f.Left()).Int("top", f.Top()).Int("width", f.Width()).Int("height", f.Height());
    // Fields a kind does not have are null, so every figure has the same keys.
    if (const auto* c = dynamic_cast<const TComputer*>(&f))
        o.Int("traffic", c->Traffic).Int("minTraffic", c->MinTraffic);
    else
        o.Null("traffic").Null("minTraffic");
    o.Int("deviceId", f.DeviceID());
    if (const auto* g = dynamic_cast<const TCompGroup*>(&f))
        o.Int("count", g->Count);
    else
        o.Null("count");
    o.Int("streamIndex", f.StreamIndex);
    o.EndObject();
}

void WriteLink(TJsonWriter& o, const TFlowline& l)
{
    o.BeginObject();
    // The reader keeps only links with both ends.
    o.Int("gateA", l.GateA ? l.GateA->StreamIndex : -1).Int("gateB", l.GateB ? l.GateB->StreamIndex : -1);
    o.Int("sideA", int(l.SideA)).Int("sideB", int(l.SideB));
    o.Int("lineAX", l.LineAX()).Int("lineAY", l.LineAY()).Int("lineBX", l.LineBX()).Int("lineBY", l.LineBY());
    o.Int("lineCenter", l.LineCenter());
    o.String("orientation", l.Orientation() == TFragmentOrientation::foHorizontal
                                ? QStringLiteral("foHorizontal")
                                : QStringLiteral("foVertical"));
    o.Number("length", l.Length);
    o.Int("cableKind", int(l.CableKind())).Int("cableMark", l.CableMark());
    o.Int("color", l.LColor()).Int("width", l.LWidth());
    o.Bool("arrowA", l.ArrowA()).Bool("arrowB", l.ArrowB());
    o.String("linkName", l.LinkName);
    o.EndObject();
}

// Payload fields of every node, null where its kind has none.
void WriteNode(TJsonWriter& o, const TStoredNode& n)
{
    o.BeginObject();
    o.String("text", n.node->Text).String("kind", QString(QLatin1Char(n.kind))).Int("depth", n.depth);
    const TtvSegment* s = n.node->Segment();
    const TtvComputer* c = n.node->Computer();
    auto real = [&o](const char* key, bool has, long double v) {
        if (has)
            o.Extended(key, v);
        else
            o.Null(key);
    };
    auto integer = [&o](const char* key, bool has, std::int32_t v) {
        if (has)
            o.Int(key, v);
        else
            o.Null(key);
    };
    real("segmentLength", s, s ? s->SegmentLength : 0);
    integer("segmentSpeed", s, s ? s->SegmentSpeed : 0);
    real("f1a", s, s ? s->F1A : 0);
    integer("f2a", s, s ? s->F2A : 0);
    integer("f2b", s, s ? s->F2B : 0);
    real("f2c", s, s ? s->F2C : 0);
    real("f3a", s, s ? s->F3A : 0);
    integer("f4a", s, s ? s->F4A : 0);
    real("f4b", s, s ? s->F4B : 0);
    real("f5a", s, s ? s->F5A : 0);
    real("f6a", s, s ? s->F6A : 0);
    real("fragmentLength", c, c ? c->FragmentLength : 0);
    integer("traffic", c, c ? c->Traffic : 0);
    o.EndObject();
}

void WriteLogical(TJsonWriter& o, std::int32_t variant, const TLogicalModel& model)
{
    o.Key("logical").BeginObject(TJsonLayout::Lines);
    o.Int("variant", variant);
    o.Key("tree").BeginArray(TJsonLayout::Lines);
    VisitStoredNodes(model, [&o](const TStoredNode& n) { WriteNode(o, n); });
    o.EndArray();
    o.EndObject();
}

// The variant number that opens a logical block, left unread.
std::int32_t PeekVariant(TBinaryReader& reader, const QString& path)
{
    const qint64 at = reader.Position();
    try {
        const std::int32_t variant = reader.ReadI32();
        reader.Seek(at);
        return variant;
    } catch (const TStreamError& e) {
        throw CliError(path + QStringLiteral(": ") + logical::kMsgReadError + QStringLiteral(" at byte ") +
                       QString::number(e.Offset()));
    }
}

int DumpModelFile(const QString& base, const QString& path, CliIo& io)
{
    QByteArray bytes;
    if (const TModelFileResult r = ReadModelFile(path, bytes); !r.ok)
        throw CliError(r.message);
    TLogicalTask task(base);
    TBinaryReader reader(std::move(bytes));
    const std::int32_t variant = PeekVariant(reader, path);
    ReadLogicalModel(task.model, reader, path);
    TJsonWriter json(io.out);
    json.BeginObject(TJsonLayout::Lines);
    WriteLogical(json, variant, task.model);
    json.EndObject();
    return kExitOk;
}

}  // namespace

bool IsModelFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toUpper();
    return suffix == QLatin1String("NNC") || suffix == QLatin1String("NNM");
}

int RunDump(Args& args, CliIo& io)
{
    const QString base = BaseFolder(args);  // taken by every project command: a missing folder is an error
    args.expectCount(1, QStringLiteral("dump FILE [--base DIR]"));
    const QString path = args.positional().first();
    if (IsModelFile(path))
        return DumpModelFile(base, path, io);

    QFile file;
    QString why;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly, &why))
        throw CliError(QStringLiteral("%1: cannot open: %2").arg(path, why));
    // The program opens no bigger project; a tail of zeros would otherwise be read to its end.
    if (file.size() > project::kMaxFileSize)
        throw CliError(QStringLiteral("%1: cannot open: the file is larger than %2 bytes")
                           .arg(path)
                           .arg(project::kMaxFileSize));
    // Read as the items need it: the drawing may end long before the file does.
    TBinaryReader reader(file);
    TProjectReader project(reader);

    TSurface sheet;
    TDrawingDesktop desktop(&sheet);
    ReadProjectDrawing(project, desktop, path);
    // The student tail, when the file has one: the catalogue is needed only then.
    std::optional<TProjectNames> names;
    std::unique_ptr<TLogicalTask> task;
    std::int32_t variant = 0;
    if (project.HasTail()) {
        names = project.ReadNames();
        task = std::make_unique<TLogicalTask>(base);
        if (reader.Remaining() > logical::kMaxFileSize)
            throw CliError(QStringLiteral("%1: logical block larger than %2 bytes at byte %3")
                               .arg(path)
                               .arg(logical::kMaxFileSize)
                               .arg(reader.Position()));
        variant = PeekVariant(reader, path);
        ReadLogicalModel(task->model, reader, path);
    }

    // The file is read whole before a byte is printed, so a failure prints nothing;
    // the text is written as it goes.
    TJsonWriter json(io.out);
    json.BeginObject(TJsonLayout::Lines);
    json.Key("figures").BeginArray(TJsonLayout::Lines);
    for (const TDrawingItem& item : desktop.Components())
        if (item.Figure)
            WriteFigure(json, *item.Figure);
    json.EndArray();
    json.Key("links").BeginArray(TJsonLayout::Lines);
    for (const TDrawingItem& item : desktop.Components())
        if (item.Link && item.Link->Live)
            WriteLink(json, *item.Link);
    json.EndArray();
    if (names) {
        json.Key("student").BeginObject();
        json.String("family", names->family).String("group", names->group);
        json.EndObject();
        WriteLogical(json, variant, task->model);
    }
    json.EndObject();
    return kExitOk;
}

}  // namespace qvx::cli
