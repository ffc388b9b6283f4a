// quorvex-cli dump FILE: the drawing section of a project file as JSON.
//
// The drawing stream is read from the start of the file up to the end or to
// the first byte that is no item tag (the project file's own sections follow
// it). Keys keep the order in which they are listed for the command, and each
// figure and link stands on a line of its own, so the output can be grepped.

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "drawing/StreamFormat.h"
#include "platform/BinaryStream.h"
#include "platform/Surface.h"

#include <QFile>
#include <QLocale>
#include <cmath>
#include <utility>
#include <vector>

namespace qvx::cli {

namespace {

QString JsonString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        switch (ch.unicode()) {
            case '"':
                out += QLatin1String("\\\"");
                break;
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            default:
                if (ch.unicode() < 0x20)
                    out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
                else
                    out += ch;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// The shortest text that reads back to the same double; JSON has no
// infinities or NaN, so those become null.
QString JsonNumber(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("null");
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString JsonBool(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

// One JSON object written key by key in the order given.
class TJsonObject {
public:
    TJsonObject& Add(const char* key, const QString& rawValue)
    {
        fields_.emplace_back(QString::fromLatin1(key), rawValue);
        return *this;
    }
    TJsonObject& Int(const char* key, qint64 v) { return Add(key, QString::number(v)); }
    TJsonObject& Text(const char* key, const QString& v) { return Add(key, JsonString(v)); }
    TJsonObject& Bool(const char* key, bool v) { return Add(key, JsonBool(v)); }
    TJsonObject& Null(const char* key) { return Add(key, QStringLiteral("null")); }

    QString ToString() const
    {
        QString out = QStringLiteral("{");
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (i)
                out += QLatin1String(", ");
            out += JsonString(fields_[i].first) + QLatin1String(": ") + fields_[i].second;
        }
        return out + QLatin1Char('}');
    }

private:
    std::vector<std::pair<QString, QString>> fields_;
};

TJsonObject FigureJson(const TFlowchart& f)
{
    TJsonObject o;
    o.Text("kind", QString::fromLatin1(StreamKindOf(f).ClassName)).Text("caption", f.Caption());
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
    return o;
}

TJsonObject LinkJson(const TFlowline& l)
{
    TJsonObject o;
    // The reader keeps only links with both ends.
    o.Int("gateA", l.GateA ? l.GateA->StreamIndex : -1).Int("gateB", l.GateB ? l.GateB->StreamIndex : -1);
    o.Int("sideA", l.SideA).Int("sideB", l.SideB);
    o.Int("lineAX", l.LineAX()).Int("lineAY", l.LineAY()).Int("lineBX", l.LineBX()).Int("lineBY", l.LineBY());
    o.Int("lineCenter", l.LineCenter());
    o.Text("orientation", l.Orientation() == TFragmentOrientation::foHorizontal
                              ? QStringLiteral("foHorizontal")
                              : QStringLiteral("foVertical"));
    o.Add("length", JsonNumber(l.Length));
    o.Int("cableKind", l.CableKind()).Int("cableMark", l.CableMark());
    o.Int("color", l.LColor()).Int("width", l.LWidth());
    o.Bool("arrowA", l.ArrowA()).Bool("arrowB", l.ArrowB());
    o.Text("linkName", l.LinkName);
    return o;
}

void WriteArray(QString& out, const char* key, const QStringList& items, bool last)
{
    out += QStringLiteral("  \"%1\": [").arg(QLatin1String(key));
    if (items.isEmpty()) {
        out += QLatin1String("]");
    } else {
        out += QLatin1Char('\n');
        for (qsizetype i = 0; i < items.size(); ++i)
            out += QLatin1String("    ") + items[i] +
                   (i + 1 < items.size() ? QLatin1String(",\n") : QLatin1String("\n"));
        out += QLatin1String("  ]");
    }
    out += last ? QLatin1String("\n") : QLatin1String(",\n");
}

}  // namespace

int RunDump(Args& args, CliIo& io)
{
    args.option(QStringLiteral("base"));  // taken by every project command; the drawing needs no catalogue
    args.expectCount(1, QStringLiteral("dump FILE [--base DIR]"));
    const QString path = args.positional().first();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CliError(QStringLiteral("%1: cannot open: %2").arg(path, file.errorString()));
    TBinaryReader reader(file.readAll());

    TSurface sheet;
    TDrawingDesktop desktop(&sheet);
    try {
        desktop.LoadFromStream(reader);
    } catch (const TStreamError& e) {
        throw CliError(QStringLiteral("%1: %2").arg(path, e.Message()));
    }

    QStringList figures;
    QStringList links;
    for (const TDrawingItem& item : desktop.Components()) {
        if (item.Figure)
            figures.append(FigureJson(*item.Figure).ToString());
        else if (item.Link && item.Link->Live)
            links.append(LinkJson(*item.Link).ToString());
    }
    // Everything is composed before anything is printed: a failure prints nothing.
    QString out = QStringLiteral("{\n");
    WriteArray(out, "figures", figures, false);
    WriteArray(out, "links", links, true);
    out += QLatin1String("}\n");
    io.out << out;
    return kExitOk;
}

}  // namespace qvx::cli
