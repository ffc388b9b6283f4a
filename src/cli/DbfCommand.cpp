// dbf TABLE.dbf: a table file as CSV, values decoded as the dataset decodes them.

#include "catalogue/DbfTable.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "platform/CodePage.h"

#include <charconv>
#include <cmath>

namespace qvx::cli {

namespace {

// The shortest text that reads back as the same double.
QString ShortestDouble(double v)
{
    if (v == 0.0)
        return QStringLiteral("0");  // also -0
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString Pad(int v, int width)
{
    return QString::number(v).rightJustified(width, QLatin1Char('0'));
}

QString DateText(const QDate& d)
{
    return Pad(d.year(), 4) + '-' + Pad(d.month(), 2) + '-' + Pad(d.day(), 2);
}

// RFC 4180 quoting where a reader needs it; a value ending in blanks is quoted too,
// so no line ends with a space.
QString Csv(const QString& v)
{
    const bool quote = v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('"')) ||
                       v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r')) ||
                       (!v.isEmpty() && v.back().isSpace());
    if (!quote)
        return v;
    QString q = v;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString FieldText(TDbfTable& table, const TDbfField& f, std::span<const char> rec)
{
    switch (f.dataType) {
        case TDbfDataType::ftFloat:
            return ShortestDouble(f.AsFloat(rec));
        case TDbfDataType::ftCurrency:
            return ShortestDouble(f.AsCurrency(rec));
        case TDbfDataType::ftInteger:
            return QString::number(f.AsInteger(rec));
        case TDbfDataType::ftBoolean:
            return f.AsBoolean(rec) ? QStringLiteral("T") : QStringLiteral("F");
        case TDbfDataType::ftDate:
            return DateText(f.AsDate(rec));
        case TDbfDataType::ftDateTime: {
            const QDateTime dt = f.AsDateTime(rec);
            const QTime t = dt.time();
            return DateText(dt.date()) + 'T' + Pad(t.hour(), 2) + ':' + Pad(t.minute(), 2) + ':' +
                   Pad(t.second(), 2) + '.' + Pad(t.msec(), 3);
        }
        case TDbfDataType::ftMemo:
        case TDbfDataType::ftGraphic:
        case TDbfDataType::ftBlob: {
            // A memo that cannot be read has already been reported (and ended the command).
            const QByteArray data = table.ReadMemo(f, rec).value_or(QByteArray());
            if (TDbfMemo::IsPictureSignature(data))
                return QStringLiteral("<binary %1 bytes>").arg(data.size());
            return DecodeCodePage(TCodePage::Cp866, data);
        }
        case TDbfDataType::ftString:
        case TDbfDataType::ftUnknown:
            break;
    }
    return DecodeCodePage(TCodePage::Cp866, f.AsText(rec));
}

}  // namespace

int RunDbf(Args& args, CliIo& io)
{
    args.expectCount(1, QStringLiteral("dbf TABLE.dbf"));
    QString table = args.positional().front();
    if (table.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive))
        table.chop(4);

    // Read-only: the command never writes. The layer's messages end the command.
    TDbfTable t;
    if (t.Open(table, true) != TDbfTable::TOpenResult::Opened)
        throw CliError(dbf::kMsgErrorOpen + table);

    // Everything is collected first, so a failure halfway prints nothing.
    QString out = QStringLiteral("kind=%1 records=%2\n").arg(TypeDBFName(t.Type())).arg(t.RecordCount());
    // The header names the fields only; the record lines carry the deletion column first.
    QStringList names;
    for (const TDbfField& f : t.Fields())
        names << Csv(f.name);
    out += names.join(QLatin1Char(',')) + QLatin1Char('\n');
    QByteArray rec = t.BlankRecord();
    const std::span<const char> image(rec.constData(), std::size_t(rec.size()));
    for (std::uint32_t k = 1; k <= t.RecordCount(); ++k) {
        if (!t.ReadRecord(k, {rec.data(), std::size_t(rec.size())}))
            throw CliError(QStringLiteral("%1: cannot read record %2").arg(t.FileName()).arg(k));
        out += TDbfTable::IsDeleted(image) ? QStringLiteral("*") : QString();
        for (const TDbfField& f : t.Fields())
            out += QLatin1Char(',') + Csv(FieldText(t, f, image));
        out += QLatin1Char('\n');
    }
    io.out << out;
    return kExitOk;
}

}  // namespace qvx::cli
