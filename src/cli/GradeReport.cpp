/*
 * Turns graded rows into the three outputs of the grade command: console lines, a CSV table and an
 * HTML page. The verdict methods reduce a row to a few fixed English words, which the console and
 * the table show directly and the page translates into Russian. Escaping is done where text enters
 * an output, by different rules for each format, so rows carry their texts unescaped. The drawing
 * is the exception, as it arrives as finished SVG markup. NoteNetworks has to fill the rows before
 * the table or the page is made, or their lists of matching files stay empty.
 */
#include "cli/GradeReport.h"

#include "cli/GradeNetworks.h"
#include "platform/TextEscape.h"

namespace qvx::cli {

namespace {

// VerdictCell compares verdicts with these same constants, so a changed wording reaches the page's
// translation as well.
const QString kCorrect = QStringLiteral("correct");
const QString kFindings = QStringLiteral("findings");
const QString kCatalogueIncomplete = QStringLiteral("catalogue incomplete");

QString Verdict(bool correct)
{
    return correct ? kCorrect : kFindings;
}

// A missing value gives an empty text rather than 0, so an unknown variant can't be mistaken for
// variant 0.
QString Number(const std::optional<int>& v)
{
    return v ? QString::number(*v) : QString();
}

}  // namespace

// The order of the tests matters. Damage comes first, as nothing was checked then; missing
// catalogue records come before the check's own result, because their delays count as 0 and a
// "correct" would rest on them.
QString TGradeRow::PhysicalVerdict() const
{
    if (Damaged())
        return QStringLiteral("error");
    return CatalogueIncomplete() ? kCatalogueIncomplete : Verdict(PhysicalCorrect);
}

// A readable file without a student part has no logical model to check, so it gets its own wording
// instead of "findings".
QString TGradeRow::LogicalVerdict() const
{
    if (Damaged())
        return QStringLiteral("error");
    return HasStudent ? Verdict(LogicalCorrect) : QStringLiteral("no logical model");
}

// Gives one part per domain, such as "Domain 1: A - B 480 bt; Domain 2: no pair". An empty source
// stands for a domain where no worst pair was found.
QString TGradeRow::RoundTripText() const
{
    QStringList parts;
    for (const TGradeRoundTrip& r : RoundTrips) {
        QString text = QStringLiteral("Domain %1: ").arg(r.Domain);
        if (r.Source.isEmpty())
            text += QStringLiteral("no pair");
        else
            text += r.Source + QStringLiteral(" - ") + r.Target + QLatin1Char(' ') +
                    QString::number(r.Delay) + QStringLiteral(" bt");
        parts << text;
    }
    return parts.join(QStringLiteral("; "));
}

// Damaged rows count among the files too. RunGrade succeeds only when the fully correct count
// equals the file count, which also holds for a folder without project files (0 of 0).
TGradeSummary Summarize(const std::vector<TGradeRow>& rows)
{
    TGradeSummary s;
    for (const TGradeRow& r : rows) {
        ++s.Files;
        s.FullyCorrect += r.FullyCorrect() ? 1 : 0;
        s.Damaged += r.Damaged() ? 1 : 0;
    }
    return s;
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
QString CsvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Puts an apostrophe before a text that a spreadsheet could take for a formula: =1+2 becomes
// '=1+2. It would also change a negative number, so it is meant for texts. The empty test has to
// come first, because front() needs at least one character.
QString CsvText(const QString& text)
{
    static const QString starts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && starts.contains(text.front()) ? QLatin1Char('\'') + text : text;
}

// Each record has the 15 columns named here plus the three of kNetworkCsvHeader, 18 in all. Both
// branches below have to add the same number of cells, or the columns after them shift.
QByteArray GradeCsv(const std::vector<TGradeRow>& rows)
{
    static const char* const header[] = {"file",
                                         "family",
                                         "group",
                                         "variant",
                                         "computers",
                                         "hubs",
                                         "switches",
                                         "links",
                                         "domains",
                                         "physical check",
                                         "physical findings",
                                         "logical check",
                                         "logical findings",
                                         "largest round trips",
                                         "error"};
    QStringList lines;
    QStringList head;
    for (const char* h : header)
        head << QString::fromLatin1(h);
    for (const char* h : kNetworkCsvHeader)
        head << QString::fromLatin1(h);
    lines << head.join(QLatin1Char(','));
    for (const TGradeRow& r : rows) {
        QStringList f;
        f << r.FileName << r.Family << r.Group << Number(r.Variant);
        // The cells for counts stay empty, since a 0 would read as a result. The branch adds 5
        // blanks and 5 more cells to the first 4, giving 14, the same as the other branch; the
        // error makes 15.
        if (r.Damaged()) {
            for (int i = 0; i < 5; ++i)
                f << QString();
            f << r.PhysicalVerdict() << QString() << r.LogicalVerdict() << QString() << QString();
        } else {
            // Without a student the count of logical findings is left empty, which tells "not
            // checked" from "checked, 0 findings".
            f << QString::number(r.Computers) << QString::number(r.Hubs) << QString::number(r.Switches)
              << QString::number(r.Links) << QString::number(r.Domains) << r.PhysicalVerdict()
              << QString::number(r.PhysicalFindingCount) << r.LogicalVerdict()
              << (r.HasStudent ? QString::number(r.LogicalFindingCount) : QString()) << r.RoundTripText();
        }
        f << r.Error;
        // Texts from the files (name, family, group, error) never start a
        // spreadsheet formula; numbers and verdicts are the program's own.
        const int texts = int(f.size());
        // The size was taken before these cells are added, so texts - 1 is still the error column:
        // 15 - 1 = 14. The round trips in column 13 need no prefix, as a filled cell there starts
        // with "Domain".
        f << NetworkCsvCells(r);
        for (int i : {0, 1, 2, texts - 1})
            f[i] = CsvText(f[i]);
        // The added cells start with a caption or a file name.
        for (int i = texts; i < int(f.size()); ++i)
            f[i] = CsvText(f[i]);
        // Quoting comes after CsvText, because once a field is quoted its first character is the
        // quote mark and a leading "=" would go unnoticed.
        for (QString& field : f)
            field = CsvField(field);
        lines << f.join(QLatin1Char(','));
    }
    // The leading bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding of the Cyrillic names. Records end in CR LF, the last one included.
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Replaces character by character, so the "&" of an entity just written is not escaped again. Both
// kinds of quote are covered too, which makes the result usable inside an attribute value. Apply
// it once per text: a second pass would turn "&lt;" into "&amp;lt;".
QString HtmlEscaped(const QString& text)
{
    // Control characters from a damaged file are shown as the messages show them.
    const QString shown = EscapeUnprintable(text);
    QString out;
    out.reserve(shown.size());
    for (QChar c : shown) {
        switch (c.unicode()) {
            case '&':
                out += QStringLiteral("&amp;");
                break;
            case '<':
                out += QStringLiteral("&lt;");
                break;
            case '>':
                out += QStringLiteral("&gt;");
                break;
            case '"':
                out += QStringLiteral("&quot;");
                break;
            case '\'':
                out += QStringLiteral("&#39;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {

// Placed inside the page's own style element, so the page needs no stylesheet beside it. The text
// is read as Latin-1 and should stay plain ASCII. The classes "ok" and "bad" are used by
// VerdictCell and "bad" also by NetworkHtml, so renaming one means changing those functions. The
// print rules ask the browser not to split a file's section across pages.
const char* const kStyle = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 11pt; color: #111; margin: 2em; max-width: 60em; }
h1 { font-size: 18pt; margin-bottom: 0.2em; }
h2 { font-size: 13pt; margin: 0 0 0.4em 0; }
p.folder { color: #555; margin-top: 0; }
table { border-collapse: collapse; margin: 0.5em 0 1.5em 0; }
th, td { border: 1px solid #999; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
th { background: #eee; }
td.num { text-align: right; }
.ok { color: #0a5d0a; font-weight: bold; }
.bad { color: #a30000; font-weight: bold; }
section { border: 1px solid #bbb; border-radius: 4px; padding: 0.8em 1em; margin: 1em 0; }
section dl { display: grid; grid-template-columns: max-content auto; gap: 0.1em 1em; margin: 0 0 0.6em 0; }
section dt { color: #555; }
section dd { margin: 0; }
h3 { font-size: 11pt; margin: 0.6em 0 0.2em 0; }
figure.drawing { margin: 0.6em 0; }
figure.drawing svg { display: block; width: 100%; height: auto; border: 1px solid #ccc; }
ul { margin: 0.2em 0; padding-left: 1.5em; }
@media print {
  body { margin: 0; font-size: 10pt; }
  section { page-break-inside: avoid; break-inside: avoid; }
  th { background: #eee; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

// The page is for the teacher: verdicts in the program's language.
QString VerdictCell(const QString& verdict)
{
    // Only the full "correct" verdict gets the good colour; a missing logical model or an
    // incomplete catalogue is marked like findings. The last branch takes whatever is left, so a
    // new verdict needs a branch of its own or it will be shown as a missing logical model.
    const bool ok = verdict == kCorrect;
    QString text = verdict;
    if (ok)
        text = QStringLiteral("верно");
    else if (verdict == kFindings)
        text = QStringLiteral("есть замечания");
    else if (verdict == QLatin1String("error"))
        text = QStringLiteral("файл не прочитан");
    else if (verdict == kCatalogueIncomplete)
        text = QStringLiteral("нет данных в базе компонентов");
    else
        text = QStringLiteral("нет логической модели");
    return QStringLiteral("<span class=\"%1\">%2</span>").arg(QLatin1String(ok ? "ok" : "bad"), text);
}

// Returns markup that is already escaped, so callers add it to the page as it is. The dash keeps
// an empty cell from looking like an omission.
QString Dash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("—") : HtmlEscaped(text);
}

// Writes a heading and then either the list or, when it is empty, the text in none. The total is
// the number found, which may exceed the lines kept in the row; the default of -1 means the list
// is complete.
void FindingList(QString& h, const QString& title, const QStringList& lines, const QString& none,
                 int total = -1)
{
    h += QStringLiteral("<h3>") + HtmlEscaped(title) + QStringLiteral("</h3>\n");
    if (lines.isEmpty()) {
        h += QStringLiteral("<p>") + HtmlEscaped(none) + QStringLiteral("</p>\n");
        return;
    }
    h += QStringLiteral("<ul>\n");
    for (QString line : lines) {
        // The window's bullet is the list's own.
        if (line.startsWith(QStringLiteral("• ")))
            line = line.mid(2);
        h += QStringLiteral("<li>") + HtmlEscaped(line) + QStringLiteral("</li>\n");
    }
    // With 12 found and 10 kept, the list ends with an item for the other 2.
    if (total > lines.size())
        h += QStringLiteral("<li>и ещё %1</li>\n").arg(total - lines.size());
    h += QStringLiteral("</ul>\n");
}

}  // namespace

// Builds the page in one string: the summary, a table with one line per file, the matching
// networks, then a section per file. Style and drawings are embedded, so the page can be passed on
// as a single file.
QByteArray GradeHtml(const std::vector<TGradeRow>& rows, const QString& folder)
{
    const TGradeSummary s = Summarize(rows);
    QString h;
    h += QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Quorvex: проверка работ</title>\n<style>");
    h += QString::fromLatin1(kStyle);
    h += QStringLiteral("</style>\n</head>\n<body>\n<h1>Quorvex: проверка работ</h1>\n");
    h += QStringLiteral("<p class=\"folder\">") + HtmlEscaped(folder) + QStringLiteral("</p>\n");
    h += QStringLiteral(
             "<p>Файлов: <b>%1</b>; полностью правильных: <b>%2</b>; повреждённых: <b>%3</b>.</p>\n")
             .arg(s.Files)
             .arg(s.FullyCorrect)
             .arg(s.Damaged);
    h += QStringLiteral(
        "<table>\n<tr><th>Файл</th><th>Фамилия</th><th>Группа</th><th>Вариант</th>"
        "<th>Физическая модель</th><th>Логическая модель</th></tr>\n");
    for (const TGradeRow& r : rows) {
        h += QStringLiteral("<tr><td>") + HtmlEscaped(r.FileName) + QStringLiteral("</td><td>") +
             Dash(r.Family) + QStringLiteral("</td><td>") + Dash(r.Group) +
             QStringLiteral("</td><td class=\"num\">") + Dash(Number(r.Variant)) +
             QStringLiteral("</td><td>") + VerdictCell(r.PhysicalVerdict()) + QStringLiteral("</td><td>") +
             VerdictCell(r.LogicalVerdict()) + QStringLiteral("</td></tr>\n");
    }
    h += QStringLiteral("</table>\n");
    // The findings are worked out again from the rows, as the function isn't given those of
    // RunGrade. The sections below use the lists that NoteNetworks stored instead.
    h += NetworkHtml(FindNetworks(rows), rows);

    for (const TGradeRow& r : rows) {
        // A file with a student is headed by the family name, others by the file name, which is
        // repeated in the list below in either case.
        h += QStringLiteral("<section>\n<h2>") + HtmlEscaped(r.HasStudent ? r.Family : r.FileName) +
             QStringLiteral("</h2>\n<dl>\n");
        // The value is inserted as markup, so callers pass it through HtmlEscaped, Dash or
        // VerdictCell first, or build it from fixed words and numbers.
        auto item = [&h](const QString& term, const QString& value) {
            h += QStringLiteral("<dt>") + term + QStringLiteral("</dt><dd>") + value +
                 QStringLiteral("</dd>\n");
        };
        item(QStringLiteral("Файл"), HtmlEscaped(r.FileName));
        item(QStringLiteral("Фамилия"), Dash(r.Family));
        item(QStringLiteral("Группа"), Dash(r.Group));
        item(QStringLiteral("Вариант"), Dash(Number(r.Variant)));
        item(QStringLiteral("Физическая модель"), VerdictCell(r.PhysicalVerdict()));
        item(QStringLiteral("Логическая модель"), VerdictCell(r.LogicalVerdict()));
        if (!r.Damaged())
            item(QStringLiteral("Состав"),
                 QStringLiteral("компьютеров %1, концентраторов %2, коммутаторов %3, связей %4, доменов %5")
                     .arg(r.Computers)
                     .arg(r.Hubs)
                     .arg(r.Switches)
                     .arg(r.Links)
                     .arg(r.Domains));
        h += QStringLiteral("</dl>\n");
        // A damaged file has nothing more to show, so this branch closes the section itself before
        // going on; without that, later sections would be nested in this one.
        if (r.Damaged()) {
            h += QStringLiteral("<p class=\"bad\">") + HtmlEscaped(r.Error) +
                 QStringLiteral("</p>\n</section>\n");
            continue;
        }
        // Inserted without escaping, since it is SVG markup; escaping it would show its source
        // text instead of the picture.
        if (!r.DrawingSvg.isEmpty())
            h +=
                QStringLiteral("<figure class=\"drawing\">\n") + r.DrawingSvg + QStringLiteral("</figure>\n");
        // The row holds only the first findings but the full count, and passing both lets the list
        // say how many were cut.
        FindingList(h, QStringLiteral("Комплексная проверка"), r.PhysicalFindings,
                    QStringLiteral("Модель корректна."), r.PhysicalFindingCount);
        // Explains the "catalogue incomplete" verdict by naming the parts whose delays were
        // missing.
        if (r.CatalogueIncomplete())
            FindingList(h, QStringLiteral("Нет в базе компонентов (задержка считается равной 0)"),
                        r.MissingRecords, {});
        if (!r.SameNetworkAs.isEmpty())
            FindingList(h, QStringLiteral("Та же сеть, что в файлах"), r.SameNetworkAs, {});
        if (!r.SimilarTo.isEmpty())
            FindingList(h, QStringLiteral("Почти та же сеть, что в файлах"), r.SimilarTo, {});
        if (r.HasStudent)
            FindingList(h, QStringLiteral("Логическая проверка"), r.LogicalFindings,
                        QStringLiteral("Логическое проектирование выполнено правильно."),
                        r.LogicalFindingCount);
        else
            FindingList(h, QStringLiteral("Логическая проверка"), {},
                        QStringLiteral("В файле нет логической модели."));
        // Built separately from RoundTripText because the page needs Russian wording and one list
        // item per domain.
        QStringList trips;
        for (const TGradeRoundTrip& t : r.RoundTrips)
            trips << (t.Source.isEmpty() ? QStringLiteral("Domain %1: нет пары").arg(t.Domain)
                                         : QStringLiteral("Domain %1: ").arg(t.Domain) + t.Source +
                                               QStringLiteral(" - ") + t.Target + QStringLiteral(", ") +
                                               QString::number(t.Delay) + QStringLiteral(" bt"));
        FindingList(h, QStringLiteral("Наибольший двойной оборот в доменах"), trips,
                    QStringLiteral("Доменов нет."));
        h += QStringLiteral("</section>\n");
    }
    h += QStringLiteral("</body>\n</html>\n");
    // The encoding has to agree with the charset declared in the page's head.
    return h.toUtf8();
}

// Escapes the finished line as a whole, so control characters in a name or an error can't break
// the console output into extra lines.
QString GradeLine(const TGradeRow& row)
{
    return EscapeUnprintable(GradeLineText(row));
}

// Composes the line with its texts unescaped; GradeLine is the form that RunGrade prints.
QString GradeLineText(const TGradeRow& row)
{
    // Counts and verdicts would be mere defaults here, so the line stops after the error.
    if (row.Damaged())
        return row.FileName + QStringLiteral(": error: ") + row.Error;
    QString line = row.FileName + QStringLiteral(": ");
    // Family, group and variant go into one arg call, so a "%3" typed in a name is not taken for a
    // marker.
    if (row.HasStudent)
        line += QStringLiteral("%1, %2, variant %3; ").arg(row.Family, row.Group, Number(row.Variant));
    else
        line += QStringLiteral("no student; ");
    line += QStringLiteral("%1 computers, %2 hubs, %3 switches, %4 links, %5 domains; ")
                .arg(row.Computers)
                .arg(row.Hubs)
                .arg(row.Switches)
                .arg(row.Links)
                .arg(row.Domains);
    line += QStringLiteral("physical %1 (%2); logical %3")
                .arg(row.PhysicalVerdict())
                .arg(row.PhysicalFindingCount)
                .arg(row.LogicalVerdict());
    // The count in brackets is added only when a logical check was made; otherwise the verdict "no
    // logical model" stands alone.
    if (row.HasStudent)
        line += QStringLiteral(" (%1)").arg(row.LogicalFindingCount);
    if (!row.RoundTrips.empty())
        line += QStringLiteral("; ") + row.RoundTripText();
    if (row.CatalogueIncomplete())
        line += QStringLiteral("; not in the catalogue: ") + row.MissingRecords.join(QStringLiteral(", "));
    return line;
}

}  // namespace qvx::cli
