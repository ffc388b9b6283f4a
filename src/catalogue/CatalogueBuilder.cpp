#include "catalogue/CatalogueBuilder.h"

#include "catalogue/CatalogueSchemas.h"
#include "catalogue/DbfTable.h"
#include "catalogue/FindFile.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace qvx {

namespace {

QString At(const QString& path, int line, const QString& reason)
{
    if (line <= 0)
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
    return QStringLiteral("%1:%2: %3").arg(QDir::toNativeSeparators(path)).arg(line).arg(reason);
}

// One line of RFC 4180 cells; nullopt for an unterminated quote.
std::optional<QStringList> SplitCsvLine(const QString& line)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == u'"' && cell.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == u',') {
            cells << cell;
            cell.clear();
            wasQuoted = false;
        } else {
            cell += c;
        }
    }
    if (quoted)
        return std::nullopt;
    cells << cell;
    return cells;
}

const QString kNoteColumn = QStringLiteral("NOTE");

}  // namespace

int TCatalogueSource::Column(const QString& name) const
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

std::optional<TCatalogueSource> ReadCatalogueSource(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = At(path, 0, QStringLiteral("cannot read the file"));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError()) {
        *error = At(path, 0, QStringLiteral("the file is not UTF-8"));
        return std::nullopt;
    }
    TCatalogueSource source;
    source.path = path;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const int lineNo = int(i) + 1;
        auto cells = SplitCsvLine(line);
        if (!cells) {
            *error = At(path, lineNo, QStringLiteral("a quoted cell is not closed"));
            return std::nullopt;
        }
        if (source.columns.isEmpty()) {
            for (QString& c : *cells)
                c = c.trimmed();
            source.columns = *cells;
            continue;
        }
        if (cells->size() != source.columns.size()) {
            *error = At(path, lineNo,
                        QStringLiteral("%1 cells where the header names %2")
                            .arg(cells->size())
                            .arg(source.columns.size()));
            return std::nullopt;
        }
        source.rows.push_back({lineNo, *cells});
    }
    if (source.columns.isEmpty()) {
        *error = At(path, 0, QStringLiteral("no header line"));
        return std::nullopt;
    }
    return source;
}

namespace {

// Encodes one source cell into the record image; an error text when it cannot be stored.
QString EncodeCell(const TDbfField& field, const TSchemaField& schema, const QString& cell,
                   std::span<char> image)
{
    const QString name = schema.def.name;
    const QString value = schema.def.dataType == TDbfDataType::ftString ? cell : cell.trimmed();
    switch (schema.def.dataType) {
        case TDbfDataType::ftInteger: {
            bool ok = true;
            const int v = value.isEmpty() ? 0 : value.toInt(&ok);
            if (!ok || !field.SetInteger(image, v))
                return QStringLiteral("%1: \"%2\" is not an integer").arg(name, value);
            return {};
        }
        case TDbfDataType::ftFloat: {
            bool ok = true;
            const double v = value.isEmpty() ? 0.0 : value.toDouble(&ok);
            if (!ok)
                return QStringLiteral("%1: \"%2\" is not a number").arg(name, value);
            if (!field.SetFloat(image, v))
                return QStringLiteral("%1: %2 does not fit the field").arg(name, value);
            return {};
        }
        case TDbfDataType::ftString: {
            const qsizetype bad = FirstUnencodable(TCodePage::Cp866, value);
            if (bad >= 0)
                return QStringLiteral("%1: the character \"%2\" (U+%3) has no byte in code page 866")
                    .arg(name, value.mid(bad, value.at(bad).isHighSurrogate() ? 2 : 1))
                    .arg(value.at(bad).unicode(), 4, 16, QLatin1Char('0'));
            const QByteArray oem = EncodeCodePage(TCodePage::Cp866, value);
            if (oem.size() > field.width)
                return QStringLiteral("%1: \"%2\" is longer than %3 characters")
                    .arg(name, value)
                    .arg(field.width);
            field.SetText(image, oem);
            return {};
        }
        default:
            return QStringLiteral("%1: type not supported").arg(name);
    }
}

bool BuildTable(const TTableSchema& schema, const QString& srcDir, const QString& tablePath, QString* error)
{
    const QString wanted = QDir(srcDir).filePath(schema.BaseName() + QStringLiteral(".csv"));
    QString path = FindFileIgnoringCase(wanted);
    if (path.isEmpty()) {
        *error = At(wanted, 0, QStringLiteral("source file not found"));
        return false;
    }
    const auto source = ReadCatalogueSource(path, error);
    if (!source)
        return false;

    // Every column must be a field of the table (or the note), every field a column.
    std::vector<int> columnOf;
    for (const auto& f : schema.fields) {
        const int c = source->Column(f.def.name);
        if (c < 0) {
            *error = At(path, 0, QStringLiteral("no column %1").arg(f.def.name));
            return false;
        }
        columnOf.push_back(c);
    }
    for (const QString& c : source->columns)
        if (!schema.Field(c) && c.compare(kNoteColumn, Qt::CaseInsensitive) != 0) {
            *error = At(path, 0, QStringLiteral("unknown column %1").arg(c));
            return false;
        }

    auto defs = schema.FieldDefs();
    QString createError;
    if (!TDbfTable::Create(tablePath, TTypeDBF::Fox2x, defs, &createError)) {
        *error = At(tablePath, 0, createError);
        return false;
    }
    TDbfTable table;
    QString openMessage;
    if (table.OpenQuietly(tablePath, false, &openMessage) != TDbfTable::TOpenResult::Opened) {
        *error = At(tablePath, 0, openMessage);
        return false;
    }
    for (const auto& row : source->rows) {
        QByteArray image = table.BlankRecord();
        std::span<char> span(image.data(), size_t(image.size()));
        for (size_t i = 0; i < schema.fields.size(); ++i) {
            const TDbfField* field = table.FindField(schema.fields[i].def.name);
            const QString problem = EncodeCell(*field, schema.fields[i], row.cells[columnOf[i]], span);
            if (!problem.isEmpty()) {
                *error = At(path, row.line, problem);
                return false;
            }
        }
        if (table.AppendRecord(span) == 0) {
            *error = At(tablePath, row.line, QStringLiteral("cannot write the record"));
            return false;
        }
    }
    return true;
}

}  // namespace

bool MakeCatalogue(const QString& srcDir, const QString& dstDir, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    QTemporaryDir work;
    if (!work.isValid()) {
        *error = At(dstDir, 0, QStringLiteral("cannot create a temporary folder"));
        return false;
    }
    for (const auto& schema : CatalogueSchemas())
        if (!BuildTable(schema, srcDir, work.filePath(schema.BaseName()), error))
            return false;

    if (!QDir().mkpath(dstDir)) {
        *error = At(dstDir, 0, QStringLiteral("cannot create the folder"));
        return false;
    }
    const QDir dst(dstDir);
    for (const auto& schema : CatalogueSchemas()) {
        const QString target = dst.filePath(schema.fileName);
        QFile built(work.filePath(schema.BaseName() + QStringLiteral(".dbf")));
        if (!built.open(QIODevice::ReadOnly)) {
            *error = At(built.fileName(), 0, built.errorString());
            return false;
        }
        // Each table replaces the old one only once it is complete.
        QSaveFile out(target);
        const QByteArray bytes = built.readAll();
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            *error = At(target, 0, QStringLiteral("cannot write the file"));
            return false;
        }
        // A table of another letter case would be found beside ours: remove it.
        for (const QString& name : dst.entryList(QDir::Files))
            if (name != schema.fileName && name.compare(schema.fileName, Qt::CaseInsensitive) == 0)
                QFile::remove(dst.filePath(name));
    }
    return true;
}

}  // namespace qvx
