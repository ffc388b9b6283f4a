// quorvex-cli dump FILE: the drawing section of a project file as JSON.
//
// The drawing stream is read from the start of the file up to the end or to
// the first byte that is no item tag (the project file's own sections follow
// it). Keys keep the order in which they are listed for the command, and each
// figure and link stands on a line of its own, so the output can be grepped.

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/JsonWriter.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "drawing/StreamFormat.h"
#include "platform/BinaryStream.h"
#include "platform/FileIo.h"
#include "platform/Surface.h"

#include <QFile>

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
    o.Int("sideA", l.SideA).Int("sideB", l.SideB);
    o.Int("lineAX", l.LineAX()).Int("lineAY", l.LineAY()).Int("lineBX", l.LineBX()).Int("lineBY", l.LineBY());
    o.Int("lineCenter", l.LineCenter());
    o.String("orientation", l.Orientation() == TFragmentOrientation::foHorizontal
                                ? QStringLiteral("foHorizontal")
                                : QStringLiteral("foVertical"));
    o.Number("length", l.Length);
    o.Int("cableKind", l.CableKind()).Int("cableMark", l.CableMark());
    o.Int("color", l.LColor()).Int("width", l.LWidth());
    o.Bool("arrowA", l.ArrowA()).Bool("arrowB", l.ArrowB());
    o.String("linkName", l.LinkName);
    o.EndObject();
}

}  // namespace

int RunDump(Args& args, CliIo& io)
{
    BaseFolder(args);  // taken by every project command: a missing folder is an error
    args.expectCount(1, QStringLiteral("dump FILE [--base DIR]"));
    const QString path = args.positional().first();

    QFile file;
    QString why;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly, &why))
        throw CliError(QStringLiteral("%1: cannot open: %2").arg(path, why));
    // Read as the items need it: the drawing may end long before the file does.
    TBinaryReader reader(file);

    TSurface sheet;
    TDrawingDesktop desktop(&sheet);
    try {
        desktop.LoadFromStream(reader);
    } catch (const TStreamError& e) {
        throw CliError(QStringLiteral("%1: %2").arg(path, e.Message()));
    }

    // The drawing is read whole before a byte is printed, so a failure prints nothing;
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
    json.EndObject();
    return kExitOk;
}

}  // namespace qvx::cli
