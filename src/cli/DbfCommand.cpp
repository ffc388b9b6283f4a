// dbf TABLE.dbf: a table file as CSV, values decoded as the dataset decodes them.

#include "catalogue/DbfTable.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "platform/CodePage.h"

#include <algorithm>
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

// A memo as CSV, read and decoded in pieces so that no memo is held whole (a
// table may point every field of every record at one large memo). A first pass
// decides the quoting, a second writes.
void WriteMemoCell(TDbfTable& table, const TDbfMemo::TMemoSpan& memo, QTextStream& out)
{
    constexpr qint64 kPiece = 64 * 1024;
    TDbfMemo& file = *table.MemoFile();
    QByteArray piece;
    const auto readPiece = [&](qint64 at) {
        piece.resize(qsizetype(std::min<qint64>(kPiece, qint64(memo.length) - at)));
        if (file.ReadAt(memo.dataStart + at, piece.data(), piece.size()) != piece.size())
            throw CliError(dbf::kMsgBadMemo + table.TablePath());
    };
    if (memo.length > 1) {
        readPiece(0);
        if (TDbfMemo::IsPictureSignature(piece)) {
            out << QStringLiteral("<binary %1 bytes>").arg(memo.length);
            return;
        }
    }
    bool quote = false;
    for (qint64 at = 0; at < memo.length && !quote; at += kPiece) {
        readPiece(at);
        quote = piece.contains(',') || piece.contains('"') || piece.contains('\n') || piece.contains('\r');
    }
    if (!quote && memo.length > 0) {
        // CP866 has no byte that decodes to a blank other than space and 0xFF (no-break space).
        readPiece(std::max<qint64>(0, memo.length - 1) / kPiece * kPiece);
        quote = DecodeCodePage(TCodePage::Cp866, piece.right(1)).back().isSpace();
    }
    if (quote)
        out << '"';
    for (qint64 at = 0; at < memo.length; at += kPiece) {
        readPiece(at);
        QString text = DecodeCodePage(TCodePage::Cp866, piece);
        if (quote)
            text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        out << text;
    }
    if (quote)
        out << '"';
}

QString FieldText(const TDbfField& f, std::span<const char> rec)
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
        case TDbfDataType::ftBlob:
            break;  // written by WriteMemoCell
        case TDbfDataType::ftString:
        case TDbfDataType::ftUnknown:
            return DecodeCodePage(TCodePage::Cp866, f.AsText(rec));
    }
    return {};
}

bool IsMemo(const TDbfField& f)
{
    return f.dataType == TDbfDataType::ftMemo || f.dataType == TDbfDataType::ftGraphic ||
           f.dataType == TDbfDataType::ftBlob;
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
    // What the dataset cannot open is not shown either.
    if (!t.FieldNamesBindable())
        throw CliError(dbf::kMsgErrorOpen + table);

    QByteArray rec = t.BlankRecord();
    const std::span<const char> image(rec.constData(), std::size_t(rec.size()));
    const auto readRecord = [&](std::uint32_t k) {
        if (!t.ReadRecord(k, {rec.data(), std::size_t(rec.size())}))
            throw CliError(QStringLiteral("%1: cannot read record %2").arg(t.FileName()).arg(k));
    };
    // Every record and memo reference is checked before anything is printed, so a
    // damaged table prints nothing; then the rows are written as they are decoded.
    for (std::uint32_t k = 1; k <= t.RecordCount(); ++k) {
        readRecord(k);
        for (const TDbfField& f : t.Fields())
            if (IsMemo(f) && !t.LocateMemo(f, image))
                throw CliError(dbf::kMsgBadMemo + table);
    }

    io.out << QStringLiteral("kind=%1 records=%2\n").arg(TypeDBFName(t.Type())).arg(t.RecordCount());
    // The first column is the deletion mark, blank in the header.
    for (const TDbfField& f : t.Fields())
        io.out << ',' << Csv(f.name);
    io.out << '\n';
    for (std::uint32_t k = 1; k <= t.RecordCount(); ++k) {
        readRecord(k);
        io.out << (TDbfTable::IsDeleted(image) ? "*" : "");
        for (const TDbfField& f : t.Fields()) {
            io.out << ',';
            if (!IsMemo(f)) {
                io.out << Csv(FieldText(f, image));
                continue;
            }
            const auto span = t.LocateMemo(f, image);
            if (!span)
                throw CliError(dbf::kMsgBadMemo + table);
            WriteMemoCell(t, *span, io.out);
        }
        io.out << '\n';
    }
    return kExitOk;
}

}  // namespace qvx::cli
