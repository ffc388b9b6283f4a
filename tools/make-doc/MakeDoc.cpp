// make-doc: turns a document source (UTF-8 text with a few marks) into the RTF
// file shipped beside the program. Every character beyond ASCII goes out as
// \uN followed (under \uc1) by its code-page 1251 byte \'xx, or '?' where the
// page has none: readers that know \uN (word processors, pandoc, unrtf) take
// the character, older ones the byte. The file is plain 7-bit RTF.
//
// Marks, one paragraph per line (blank lines are ignored):
//   # text        the document's heading (bold, centred)
//   ## text       a section heading
//   > text        a formula line (centred, italic)
//   - text        a list item
//   | a | b |     a table row; the first row of a table is its header
//   text          a body paragraph
// Inside a line: **bold**, _{subscript}, ^{superscript}.
//
// Usage: make-doc SOURCE OUTPUT

#include "platform/CodePage.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Failure {
    QString text;
};

QByteArray Escaped(QStringView text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == u'\\' || ch == u'{' || ch == u'}') {
            out += '\\';
            out += char(ch.unicode());
        } else if (ch.unicode() < 0x80) {
            out += char(ch.unicode());
        } else {
            // RTF writes \u as a signed 16-bit number; the byte after it is the
            // fallback that \uc1 tells readers to skip.
            const int code = ch.unicode() > 0x7FFF ? int(ch.unicode()) - 0x10000 : int(ch.unicode());
            out += "\\u" + QByteArray::number(code);
            if (const auto b = qvx::UnicodeToCodePage(qvx::TCodePage::Cp1251, ch.unicode()))
                out += QByteArray("\\'") + QByteArray::number(*b, 16).rightJustified(2, '0');
            else
                out += '?';
        }
    }
    return out;
}

// A line's text with its inline marks turned into RTF groups.
QByteArray Inline(const QString& line, int lineNo)
{
    QByteArray out;
    QString plain;
    bool bold = false;
    int openScripts = 0;
    const auto flush = [&] {
        out += Escaped(plain);
        plain.clear();
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.mid(i, 2) == u"**") {
            flush();
            out += bold ? "}" : "{\\b ";
            bold = !bold;
            ++i;
        } else if ((line[i] == u'_' || line[i] == u'^') && i + 1 < line.size() && line[i + 1] == u'{') {
            flush();
            out += line[i] == u'_' ? "{\\sub " : "{\\super ";
            ++openScripts;
            ++i;
        } else if (line[i] == u'}' && openScripts > 0) {
            flush();
            out += "}";
            --openScripts;
        } else {
            plain += line[i];
        }
    }
    flush();
    if (bold || openScripts > 0)
        throw Failure{QStringLiteral("line %1: an unclosed mark").arg(lineNo)};
    return out;
}

QStringList Cells(const QString& line)
{
    QString body = line.trimmed();
    body = body.mid(1);
    if (body.endsWith(u'|'))
        body.chop(1);
    QStringList cells = body.split(u'|');
    for (QString& c : cells)
        c = c.trimmed();
    return cells;
}

// A cell's text as it is shown: without the inline marks.
QString ShownText(const QString& cell)
{
    return QString(cell)
        .remove(QStringLiteral("**"))
        .remove(QStringLiteral("_{"))
        .remove(QStringLiteral("^{"))
        .remove(u'}');
}

// Column widths in twips. Every column is at least as wide as its longest
// word (a word is never broken inside a cell); the rest of the table's width
// goes to the columns whose texts are longer than that.
std::vector<int> ColumnRights(const std::vector<QStringList>& rows)
{
    constexpr int kTableWidth = 8500;
    // A generous width of one character of the 11 pt table text (Cyrillic
    // letters of the common serif faces, bold in the header row), and what a
    // cell takes besides its text: the gaps, the viewer's padding, the borders.
    constexpr int kCharTwips = 150;
    constexpr int kBoldCharTwips = 170;
    constexpr int kCellExtra = 2 * 85 + 2 * 60 + 30;
    std::size_t columns = 0;
    for (const QStringList& r : rows)
        columns = std::max<std::size_t>(columns, r.size());
    std::vector<int> least(columns, kCellExtra + 4 * kCharTwips);
    std::vector<int> wanted(columns, 0);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const QString text = ShownText(rows[r][c]);
            const int perChar = r == 0 ? kBoldCharTwips : kCharTwips;
            qsizetype longest = 0;
            for (const QString& word : text.split(u' '))
                longest = std::max(longest, word.size());
            least[std::size_t(c)] = std::max(least[std::size_t(c)], kCellExtra + int(longest) * perChar);
            wanted[std::size_t(c)] = std::max(
                wanted[std::size_t(c)], kCellExtra + int(std::min<qsizetype>(text.size(), 40)) * perChar);
        }
    int leastTotal = 0;
    int moreTotal = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        leastTotal += least[c];
        moreTotal += std::max(0, wanted[c] - least[c]);
    }
    const int spare = std::max(0, kTableWidth - leastTotal);
    std::vector<int> rights;
    int acc = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        const int more = std::max(0, wanted[c] - least[c]);
        acc += least[c] + (moreTotal > 0 ? int(std::int64_t(spare) * more / moreTotal) : 0);
        rights.push_back(acc);
    }
    return rights;
}

QByteArray Table(const std::vector<QStringList>& rows, const std::vector<int>& lineNos)
{
    const std::vector<int> rights = ColumnRights(rows);
    QByteArray out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += "\\trowd\\trgaph85\\trleft0\\trqc";
        for (int right : rights) {
            out +=
                "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                "\\clbrdrr\\brdrs\\brdrw10";
            if (r == 0)
                out += "\\clcbpat2";
            out += "\\cellx" + QByteArray::number(right);
        }
        out += "\n\\pard\\plain\\intbl\\ql\\fs22 ";
        for (std::size_t c = 0; c < rights.size(); ++c) {
            const QString text = c < std::size_t(rows[r].size()) ? rows[r][qsizetype(c)] : QString();
            const QByteArray cell = Inline(text, lineNos[r]);
            out += r == 0 ? "{\\b " + cell + "}" : cell;
            out += "\\cell ";
        }
        out += "\\row\n";
    }
    return out;
}

QByteArray Convert(const QString& source)
{
    const QStringList lines = source.split(u'\n');
    QByteArray body;
    QString title;
    std::vector<QStringList> tableRows;
    std::vector<int> tableLines;
    bool afterTable = false;
    const auto endTable = [&] {
        if (!tableRows.empty()) {
            body += Table(tableRows, tableLines);
            afterTable = true;
        }
        tableRows.clear();
        tableLines.clear();
    };
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const int lineNo = n + 1;
        const QString t = line.trimmed();
        if (t.startsWith(u'|')) {
            tableRows.push_back(Cells(t));
            tableLines.push_back(lineNo);
            continue;
        }
        endTable();
        if (t.isEmpty())
            continue;
        // Air between a table and the text under it.
        const QByteArray gap = afterTable ? "\\sb120" : "";
        afterTable = false;
        if (t.startsWith(u"## ")) {
            body += "\\pard\\plain\\sb240\\sa120\\keepn{\\f1\\b\\fs26\\cf1 " + Inline(t.mid(3), lineNo) +
                    "}\\par\n";
        } else if (t.startsWith(u"# ")) {
            if (!title.isEmpty())
                throw Failure{QStringLiteral("line %1: a second heading").arg(lineNo)};
            if (!body.isEmpty())
                throw Failure{QStringLiteral("line %1: the heading must come first").arg(lineNo)};
            title = t.mid(2);
            body += "\\pard\\plain\\qc\\sa240{\\f1\\b\\fs32\\cf1 " + Inline(title, lineNo) + "}\\par\n";
        } else if (t.startsWith(u"> ")) {
            body += "\\pard\\plain\\qc\\sb60\\sa120\\fs24" + gap + "{\\i " + Inline(t.mid(2), lineNo) +
                    "}\\par\n";
        } else if (t.startsWith(u"- ")) {
            body += "\\pard\\plain\\li360\\fi-180\\sa60\\fs24" + gap + " " + Escaped(u"\u2022 ") +
                    Inline(t.mid(2), lineNo) + "\\par\n";
        } else {
            body += "\\pard\\plain\\qj\\sa120\\fs24" + gap + " " + Inline(t, lineNo) + "\\par\n";
        }
    }
    endTable();
    if (title.isEmpty())
        throw Failure{QStringLiteral("the document has no heading")};
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\\uc1\n"
        "{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}{\\f1\\fswiss\\fcharset204 Arial;}}\n"
        "{\\colortbl;\\red0\\green51\\blue102;\\red222\\green230\\blue240;}\n"
        "{\\info{\\title ";
    rtf += Escaped(title);
    rtf +=
        "}{\\author Quorvex}}\n"
        "\\paperw11906\\paperh16838\\margl1418\\margr1134\\margt1134\\margb1134\\viewkind4\n";
    rtf += body;
    rtf += "}\n";
    return rtf;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() != 3)
            throw Failure{QStringLiteral("usage: make-doc SOURCE OUTPUT")};
        QFile in(args[1]);
        if (!in.open(QIODevice::ReadOnly))
            throw Failure{args[1] + QStringLiteral(": ") + in.errorString()};
        const QByteArray bytes = in.readAll();
        const QString source = QString::fromUtf8(bytes);
        if (source.toUtf8() != bytes)
            throw Failure{args[1] + QStringLiteral(": not UTF-8 text")};
        QByteArray rtf;
        try {
            rtf = Convert(source);
        } catch (const Failure& f) {
            throw Failure{args[1] + QStringLiteral(": ") + f.text};
        }
        QSaveFile out(args[2]);
        if (!out.open(QIODevice::WriteOnly) || out.write(rtf) != rtf.size() || !out.commit())
            throw Failure{args[2] + QStringLiteral(": ") + out.errorString()};
    } catch (const Failure& f) {
        std::fprintf(stderr, "make-doc: %s\n", qPrintable(f.text));
        return 2;
    }
    return 0;
}
