/*
 * Builds a complete catalogue folder of DBF tables from CSV sources and puts it in the place of
 * the old one. MakeCatalogue creates a temporary folder beside the target, and BuildTable fills it
 * with one table per schema, reading the CSV through ReadCatalogueSource and encoding it cell by
 * cell. Only when every table is written does SwapCatalogueFolder touch the target: it carries the
 * old folder's other files across, then exchanges the folders, undoing its moves on failure.
 * Errors travel up as one text naming the path and, where there is one, the line; the first error
 * ends the run.
 */
#include "catalogue/CatalogueBuilder.h"

#include "catalogue/CatalogueSchemas.h"
#include "catalogue/DbfTable.h"
#include "catalogue/FindFile.h"
#include "platform/CodePage.h"
#include "platform/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>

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
    // Quotes shield commas and are removed: a,"b, ""c""",d gives the three cells a / b, "c" / d.
    QStringList cells;
    QString cell;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote is one literal quote, and the extra step skips its
                // second half; a single one closes the quoted part.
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
            // A quote opens a quoted part only at the start of a cell, so 5" pipe keeps its quote
            // as text. Text after a closing quote is appended: "ab"c gives abc.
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
    // The last cell has no comma after it and is added here, even when empty: "a," gives two
    // cells.
    cells << cell;
    return cells;
}

const QString kNoteColumn = QStringLiteral("NOTE");

}  // namespace

int TCatalogueSource::Column(const QString& name) const
{
    // Case is ignored, and of two columns with the same name the first is taken.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

std::optional<TCatalogueSource> ReadCatalogueSource(const QString& path, QString* error)
{
    // A catalogue source is a few kilobytes; a larger file is not one.
    constexpr qint64 kMaxSourceSize = 16 << 20;
    QFile file;
    QString why;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly, &why)) {
        *error = At(path, 0, QStringLiteral("cannot read the file: ") + why);
        return std::nullopt;
    }
    // The limit is 16 * 1048576 = 16777216 bytes. The read below is bounded as well, so a file
    // that grows after this check cannot fill the memory.
    if (file.size() > kMaxSourceSize) {
        *error = At(path, 0, QStringLiteral("the file is larger than %1 bytes").arg(kMaxSourceSize));
        return std::nullopt;
    }
    const QByteArray bytes = file.read(kMaxSourceSize + 1);
    // Stateless, because the whole file is decoded in one call: a character cut off at the end is
    // then an error instead of being held back for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError()) {
        *error = At(path, 0, QStringLiteral("the file is not UTF-8"));
        return std::nullopt;
    }
    TCatalogueSource source;
    source.path = path;
    // Lines are split before quotes are looked at, so a quoted cell cannot contain a line break;
    // one that tries is reported as not closed.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A byte order mark left at the head would become part of the first column name, and that
        // column would not be found.
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        // Skipped before the header as well as between rows. A data row whose first cell begins
        // with # must have that cell quoted, or the row is taken for a comment.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        // Counted over all the lines of the file, skipped ones included, so messages name the line
        // an editor shows.
        const int lineNo = int(i) + 1;
        auto cells = SplitCsvLine(line);
        if (!cells) {
            *error = At(path, lineNo, QStringLiteral("a quoted cell is not closed"));
            return std::nullopt;
        }
        // The first line that is not skipped is the header. Its names are trimmed; the cells of
        // later rows keep their blanks.
        if (source.columns.isEmpty()) {
            for (QString& c : *cells)
                c = c.trimmed();
            source.columns = *cells;
            continue;
        }
        // Short rows are refused, not padded, so BuildTable can index a row by any column number
        // of the header.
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

// A cell as a message quotes it: a long one cut, with its length, so one line stays one line.
QString Shown(const QString& value)
{
    constexpr qsizetype kShownLength = 60;
    if (value.size() <= kShownLength)
        return value;
    return value.left(kShownLength) + QStringLiteral("… (%1 characters)").arg(value.size());
}

// Encodes one source cell into the record image; an error text when it cannot be stored.
QString EncodeCell(const TDbfField& field, const TSchemaField& schema, const QString& cell,
                   std::span<char> image)
{
    const QString name = schema.def.name;
    // Blanks around a number mean nothing and are dropped, while in a text field they are data and
    // count towards its width.
    const QString value = schema.def.dataType == TDbfDataType::ftString ? cell : cell.trimmed();
    switch (schema.def.dataType) {
        case TDbfDataType::ftInteger: {
            bool ok = true;
            // An empty cell is stored as 0. Text that is no number and numbers beyond an int, such
            // as 3000000000, end in the same message.
            const int v = value.isEmpty() ? 0 : value.toInt(&ok);
            if (!ok || !field.SetInteger(image, v))
                return QStringLiteral("%1: \"%2\" is not an integer").arg(name, Shown(value));
            return {};
        }
        case TDbfDataType::ftFloat: {
            bool ok = true;
            const double v = value.isEmpty() ? 0.0 : value.toDouble(&ok);
            if (!ok)
                return QStringLiteral("%1: \"%2\" is not a number").arg(name, Shown(value));
            // A valid number can still be refused here, when the field cannot hold it.
            if (!field.SetFloat(image, v))
                return QStringLiteral("%1: %2 does not fit the field").arg(name, Shown(value));
            return {};
        }
        case TDbfDataType::ftString: {
            // Looked for before encoding, so that the message can name the character. A letter
            // such as é, which code page 866 lacks, stops the build instead of being replaced.
            const qsizetype bad = FirstUnencodable(TCodePage::Cp866, value);
            if (bad >= 0)
                return QStringLiteral("%1: the character \"%2\" (U+%3) has no byte in code page 866")
                    .arg(name, value.mid(bad, value.at(bad).isHighSurrogate() ? 2 : 1))
                    .arg(value.at(bad).unicode(), 4, 16, QLatin1Char('0'));
            const QByteArray oem = EncodeCodePage(TCodePage::Cp866, value);
            // The width counts bytes. Code page 866 uses one byte per character, so the message
            // can speak of characters.
            if (oem.size() > field.width)
                return QStringLiteral("%1: \"%2\" is longer than %3 characters")
                    .arg(name, Shown(value))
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
    // Letter case in the source's file name does not matter; later messages use the name actually
    // found.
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
        // columnOf[i] is the CSV column of schema field i, so the columns may stand in any order:
        // fields A, B with the header B,NOTE,A give {2, 0}.
        columnOf.push_back(c);
    }
    // The other direction of the check: without it a column with an unexpected name would be
    // dropped silently.
    for (const QString& c : source->columns)
        if (!schema.Field(c) && c.compare(kNoteColumn, Qt::CaseInsensitive) != 0) {
            *error = At(path, 0, QStringLiteral("unknown column %1").arg(c));
            return false;
        }

    auto defs = schema.FieldDefs();
    QString createError;
    // The table is created only once the source has been read and its columns matched.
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
        // Each row starts from a fresh blank image, so nothing of the previous record can stay in
        // a field.
        QByteArray image = table.BlankRecord();
        std::span<char> span(image.data(), size_t(image.size()));
        for (size_t i = 0; i < schema.fields.size(); ++i) {
            // Used below without a null test: the lookup relies on the table having been created
            // from this same schema.
            const TDbfField* field = table.FindField(schema.fields[i].def.name);
            const QString& cell = row.cells[columnOf[i]];
            // The table would end the text at the NUL byte without a word.
            if (cell.contains(QChar(0))) {
                *error = At(path, row.line,
                            QStringLiteral("column %1 (%2): a NUL character cannot be stored")
                                .arg(columnOf[i] + 1)
                                .arg(schema.fields[i].def.name));
                return false;
            }
            const QString problem = EncodeCell(*field, schema.fields[i], cell, span);
            if (!problem.isEmpty()) {
                *error = At(path, row.line, problem);
                return false;
            }
        }
        // 0 means that the record was not written.
        if (table.AppendRecord(span) == 0) {
            *error = At(tablePath, row.line, QStringLiteral("cannot write the record"));
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

bool IsTableName(const QString& name)
{
    // Tells the tables, which a rebuild replaces, from the other files of a catalogue folder,
    // which it must carry over. Case is ignored, so an old table in other letter case also counts
    // as replaced.
    for (const auto& schema : CatalogueSchemas())
        if (name.compare(schema.fileName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// New folders and files as the user's umask has them (0755 and 0644 under
// 022): a temporary folder is made private, and a catalogue is read by others.
void FollowUmask(const QString& folder)
{
    // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
    // of 027 the folder gets 0750 and the files 0640.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(folder).constData(), 0777 & ~mask);
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        ::chmod(QFile::encodeName(QDir(folder).filePath(name)).constData(), 0666 & ~mask);
}

}  // namespace

TFolderMoves TFolderMoves::System()
{
    // The two moves are held as functions, so SwapCatalogueFolder can be run with others in their
    // place. exchange returns 0 or the errno, which the caller needs to choose its next step;
    // rename tells only success or failure.
    TFolderMoves moves;
    moves.exchange = [](const QString& a, const QString& b) {
        const QByteArray from = QFile::encodeName(a);
        const QByteArray to = QFile::encodeName(b);
        // RENAME_EXCHANGE swaps two existing paths atomically, so at no moment is either name
        // missing.
        return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0
                   ? 0
                   : errno;
    };
    moves.rename = [](const QString& from, const QString& to) { return QDir().rename(from, to); };
    return moves;
}

bool SwapCatalogueFolder(const QString& built, const QString& target, const TFolderMoves& moves,
                         QString* error, bool* keepBuilt)
{
    // exists() follows links and is false for a dangling one; the second test keeps such a link
    // from being taken for a free name. It is then refused below as not a folder.
    if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) {
        if (moves.rename(built, target))
            return true;
        *error = At(target, 0, QStringLiteral("cannot create the folder"));
        return false;
    }
    if (!QFileInfo(target).isDir()) {
        *error = At(target, 0, QStringLiteral("is not a folder"));
        return false;
    }
    const QDir old(target);
    // The names already carried over, which are exactly the ones an undo has to return.
    QStringList moved;
    // True when every moved file is back in the old folder.
    const auto moveBack = [&] {
        bool all = true;
        // The rename stands before the "&& all", so one failure does not keep the remaining files
        // from being tried.
        for (const QString& name : moved)
            all = moves.rename(QDir(built).filePath(name), old.filePath(name)) && all;
        // The built folder then still holds files of the old catalogue, and the caller must not
        // delete it with its temporary folder.
        if (!all)
            *keepBuilt = true;
        return all;
    };
    // Common end for failures while the old folder stands at its own path: it undoes the moves
    // and, if some files stay behind, adds to the message where they are.
    const auto failed = [&](const QString& path, const QString& reason) {
        *error = At(path, 0, reason);
        if (!moveBack())
            *error +=
                QStringLiteral("; the folder's other files are kept in ") + QDir::toNativeSeparators(built);
        return false;
    };
    // Subfolders and hidden entries go along too. The old tables stay, to be deleted with the old
    // folder.
    for (const QString& name :
         old.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (IsTableName(name))
            continue;
        if (!moves.rename(old.filePath(name), QDir(built).filePath(name)))
            return failed(old.filePath(name), QStringLiteral("cannot move the file into the new catalogue"));
        moved << name;
    }
    // One step that cannot be left half done: the two folders change places.
    const int exchangeError = moves.exchange(built, target);
    // After the exchange the path in built names the old folder, so this removes the old catalogue
    // and not the new one.
    if (exchangeError == 0) {
        QDir(built).removeRecursively();  // the old tables alone
        return true;
    }
    // These two codes say that the exchange itself is not supported. Any other is a real failure,
    // which the two-step way below is not tried for.
    if (exchangeError != EINVAL && exchangeError != ENOSYS)
        return failed(target, QStringLiteral("cannot replace the folder"));
    // A file system that cannot exchange: the old folder goes aside first.
    const QString aside = built + QStringLiteral(".old");
    // If this fails the old folder has not moved, so the usual undo still applies.
    if (!moves.rename(target, aside))
        return failed(target, QStringLiteral("cannot replace the folder"));
    if (!moves.rename(built, target)) {
        // The old folder has to regain its name before failed() runs, because the undo moves files
        // to paths under target. If it cannot, no undo is possible, and both folders are kept and
        // named in the message.
        if (!moves.rename(aside, target)) {
            *keepBuilt = true;
            *error =
                At(target, 0,
                   QStringLiteral("cannot replace the folder; the old catalogue is kept in %1, its other "
                                  "files in %2")
                       .arg(QDir::toNativeSeparators(aside), QDir::toNativeSeparators(built)));
            return false;
        }
        return failed(target, QStringLiteral("cannot replace the folder"));
    }
    // The old tables are deleted only now that the new folder stands under the target name.
    QDir(aside).removeRecursively();
    return true;
}

bool MakeCatalogue(const QString& srcDir, const QString& dstDir, QString* error)
{
    // A caller may pass no error text; pointing at a local one lets the functions below write to
    // it without a test.
    QString ignored;
    if (!error)
        error = &ignored;
    // A link to the catalogue folder stays a link: the folder it names is replaced.
    const QFileInfo dstInfo(dstDir);
    // cleanPath drops a trailing slash, so for /data/cat/ the parent taken below is /data and not
    // the folder itself. A dangling link is left as it is, and the swap refuses it.
    const QString target = dstInfo.isSymLink() && dstInfo.exists()
                               ? dstInfo.canonicalFilePath()
                               : QDir::cleanPath(dstInfo.absoluteFilePath());
    const QFileInfo targetInfo(target);
    if (!QDir().mkpath(targetInfo.absolutePath())) {
        *error = At(dstDir, 0, QStringLiteral("cannot create the folder"));
        return false;
    }
    // Built beside the old catalogue, on the same file system, and swapped in whole:
    // a failure anywhere leaves the old tables as they were.
    QTemporaryDir work(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
                       QStringLiteral(".new-XXXXXX"));
    // For /data/cat the folder is named /data/.cat.new- plus six random characters. It deletes
    // itself on the early returns that follow, taking half-built tables with it.
    if (!work.isValid()) {
        *error = At(dstDir, 0, QStringLiteral("cannot create a temporary folder beside it"));
        return false;
    }
    QDir built(work.path());
    for (const auto& schema : CatalogueSchemas()) {
        if (!BuildTable(schema, srcDir, work.filePath(schema.BaseName()), error))
            return false;
        const QString made = work.filePath(schema.BaseName() + QStringLiteral(".dbf"));
        // The table is looked for under the base name with .dbf; when the schema spells the file
        // name differently, be it only in letter case, it is renamed to that exact spelling.
        if (made != work.filePath(schema.fileName) && !built.rename(made, schema.fileName)) {
            *error = At(made, 0, QStringLiteral("cannot rename the file"));
            return false;
        }
    }
    // Done before the swap, while the folder holds the new tables alone, so files carried over
    // from the old catalogue keep their own permissions.
    FollowUmask(work.path());
    bool keepBuilt = false;
    if (!SwapCatalogueFolder(work.path(), target, TFolderMoves::System(), error, &keepBuilt)) {
        // Normally the failed build is deleted. It stays when files of the old catalogue could not
        // be moved out of it, since deleting it would lose them.
        work.setAutoRemove(!keepBuilt);
        return false;
    }
    work.setAutoRemove(false);  // it is the catalogue now
    return true;
}

}  // namespace qvx
