/*
 * Finds graded files that hold equal or closely similar networks, and students whose files hold
 * different ones, and words the results for the console, the HTML page and the CSV table.
 * AnalyseNetwork first leaves a fingerprint in the row of a drawing; FindNetworks then compares
 * those fingerprints without going back to the drawings. The findings refer to files by row index,
 * so the functions that take them need the same rows in the same order. NoteNetworks copies the
 * findings back into the rows, and has to run before a row's own CSV cells are built.
 */
#include "cli/GradeNetworks.h"

#include "analysis/DomainMargin.h"
#include "analysis/NetFingerprint.h"
#include "analysis/NetGraph.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/TextEscape.h"

#include <QHash>
#include <cmath>
#include <map>

namespace qvx::cli {

// The order has to match the cells of NetworkCsvCells; GradeCsv appends both after its own
// columns.
const char* const kNetworkCsvHeader[3] = {"missing catalogue records", "same network as", "similar to"};

namespace {

// Accepts null, so a link that lacks a figure at one end can still be named.
QString CaptionOf(const TFlowchart* f)
{
    return f ? f->Caption() : QStringLiteral("(none)");
}

QString FileList(const std::vector<int>& files, const std::vector<TGradeRow>& rows)
{
    QStringList names;
    for (int r : files)
        names << rows[std::size_t(r)].FileName;
    return names.join(QStringLiteral(", "));
}

// The zero character keeps the two parts apart: family "AB" with group "C" and family "A" with
// group "BC" would otherwise give one key. The key serves only for matching; the findings show the
// names as the student's first file has them.
QString StudentKey(const TGradeRow& row)
{
    // Names as a teacher reads them: case and inner runs of blanks aside.
    return row.Family.simplified().toCaseFolded() + QChar(0) + row.Group.simplified().toCaseFolded();
}

}  // namespace

// Flooring keeps a near match below the full mark: 0.996 becomes 99.6 and then "99 %", where
// rounding would give "100 %".
QString SimilarityPercent(double similarity)
{
    return QString::number(int(std::floor(similarity * 100.0))) + QStringLiteral(" %");
}

QStringList MissingRecordTexts(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue)
{
    const TNetGraph graph(desktop);
    // The result holds indexes into this graph, so they have to be resolved through the same graph
    // object.
    const TMissingRecords missing = MissingRecords(graph, catalogue);
    QStringList texts;
    for (int l : missing.Links) {
        const TFlowline* link = graph.Link(l);
        texts << QStringLiteral("link %1 - %2: cable kind %3 mark %4 not in the catalogue")
                     .arg(CaptionOf(link->GateA), CaptionOf(link->GateB))
                     .arg(int(link->CableKind()))
                     .arg(link->CableMark());
    }
    for (int f : missing.Hubs)
        texts << QStringLiteral("hub %1: model %2 not in the catalogue")
                     .arg(CaptionOf(graph.Figure(f)))
                     .arg(graph.Figure(f)->DeviceID());
    return texts;
}

void AnalyseNetwork(const TDrawingDesktop& desktop, const TDelayCatalogue& catalogue, TGradeRow& row)
{
    row.MissingRecords = MissingRecordTexts(desktop, catalogue);
    row.Network = FingerprintOf(desktop);
}

// Works in three passes: rows are grouped by fingerprint, the groups are compared pairwise, and
// the files of each student are compared with that student's first file. GradeHtml calls it again
// on the same rows, so the result has to depend on the rows alone.
TNetworkFindings FindNetworks(const std::vector<TGradeRow>& rows)
{
    TNetworkFindings findings;
    // The files of each network, networks in the order of their first file.
    std::vector<std::vector<int>> networks;
    // Fingerprint value to position in networks. The vector keeps the order, because iterating a
    // QHash gives no dependable one.
    QHash<quint64, int> networkOf;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TGradeRow& row = rows[r];
        // Rows that pass have a fingerprint, which is what lets the pairwise loop dereference
        // Network of a group's first file.
        if (!row.Network || row.Network->Links == 0)
            continue;
        auto it = networkOf.find(row.Network->Network);
        if (it == networkOf.end()) {
            it = networkOf.insert(row.Network->Network, int(networks.size()));
            networks.emplace_back();
        }
        networks[std::size_t(*it)].push_back(int(r));
    }
    for (const std::vector<int>& files : networks)
        if (files.size() >= 2)
            findings.SameNetwork.push_back(files);
    // Every two networks once: a few hundred files make tens of thousands of
    // merges of short sorted lists.
    for (std::size_t a = 0; a < networks.size(); ++a) {
        // One file stands for its whole group, since the group was formed by equal fingerprint
        // values.
        const TNetFingerprint& pa = *rows[std::size_t(networks[a].front())].Network;
        for (std::size_t b = a + 1; b < networks.size(); ++b) {
            const TNetFingerprint& pb = *rows[std::size_t(networks[b].front())].Network;
            // The index can reach the threshold only when the sizes allow it.
            const double small = double(std::min(pa.Features.size(), pb.Features.size()));
            const double large = double(std::max(pa.Features.size(), pb.Features.size()));
            // With 6 features against 9 the index is at most 6/9 = 0.67, so the merge is skipped;
            // 7 against 9 could reach 0.78 and goes on to Similarity.
            if (small < kSimilarFrom * large)
                continue;
            const double similarity = Similarity(pa, pb);
            if (similarity < kSimilarFrom)
                continue;
            findings.Similar.push_back({networks[a], networks[b], similarity});
        }
    }
    // One student's files with different networks, students in the order of their first file.
    std::map<int, std::vector<int>> byFirst;
    QHash<QString, int> firstOf;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TGradeRow& row = rows[r];
        // One filled name is enough to take part. With both blank, unrelated files would fall
        // under one key and be reported as one student's.
        if (!row.HasStudent || row.Damaged() ||
            (row.Family.trimmed().isEmpty() && row.Group.trimmed().isEmpty()))
            continue;
        // Gives the row stored for this student or, for a new key, the current row; inserting it
        // again leaves a known student unchanged. If rows 2 and 5 share a key, both end up in
        // byFirst[2].
        const int first = firstOf.value(StudentKey(row), int(r));
        firstOf.insert(StudentKey(row), first);
        byFirst[first].push_back(int(r));
    }
    for (const auto& [first, files] : byFirst) {
        if (files.size() < 2)
            continue;
        // Comparing with the first file is enough: files that all equal it also equal one another.
        // Drawings without live cables are not left out here, so a student's empty sheet beside a
        // wired one can count as a difference.
        bool differ = false;
        for (int r : files) {
            const auto& n = rows[std::size_t(r)].Network;
            const auto& m = rows[std::size_t(first)].Network;
            if (n.has_value() != m.has_value() || (n && n->Network != m->Network))
                differ = true;
        }
        if (differ)
            findings.SameStudent.push_back(
                {files, rows[std::size_t(first)].Family, rows[std::size_t(first)].Group});
    }
    return findings;
}

void NoteNetworks(const TNetworkFindings& findings, std::vector<TGradeRow>& rows)
{
    // Row indexes start at 0, so passing -1 as self leaves nobody out.
    auto others = [&rows](const std::vector<int>& files, int self, const QString& suffix) {
        QStringList names;
        for (int r : files)
            if (r != self)
                names << rows[std::size_t(r)].FileName + suffix;
        return names;
    };
    // A row belongs to one group at most, so its list is assigned. For files 0, 2 and 5, row 2
    // gets the names of 0 and 5.
    for (const std::vector<int>& files : findings.SameNetwork)
        for (int r : files)
            rows[std::size_t(r)].SameNetworkAs = others(files, r, QString());
    // A network can resemble several others, so these lists are appended to; a second call on the
    // same rows would double them.
    for (const TNetworkFindings::TSimilar& s : findings.Similar) {
        const QString percent = QStringLiteral(" (") + SimilarityPercent(s.Similarity) + QLatin1Char(')');
        for (int r : s.A)
            rows[std::size_t(r)].SimilarTo += others(s.B, -1, percent);
        for (int r : s.B)
            rows[std::size_t(r)].SimilarTo += others(s.A, -1, percent);
    }
}

QStringList NetworkLines(const TNetworkFindings& findings, const std::vector<TGradeRow>& rows)
{
    QStringList lines;
    for (const std::vector<int>& files : findings.SameNetwork)
        lines << QStringLiteral("same network: ") + FileList(files, rows);
    // The texts go into one arg call, which replaces the markers in a single pass, so a file name
    // that contains "%2" stays as it is.
    for (const TNetworkFindings::TSimilar& s : findings.Similar)
        lines << QStringLiteral("similar network (%1): %2 ~ %3")
                     .arg(SimilarityPercent(s.Similarity), FileList(s.A, rows), FileList(s.B, rows));
    for (const TNetworkFindings::TSameStudent& s : findings.SameStudent)
        lines << QStringLiteral("same student, different networks: %1 (%2, %3)")
                     .arg(FileList(s.Rows, rows), s.Family, s.Group);
    for (QString& line : lines)
        line = EscapeUnprintable(line);
    return lines;
}

// Returns finished markup: file names, families and groups are escaped here, and GradeHtml inserts
// the result unchanged.
QString NetworkHtml(const TNetworkFindings& findings, const std::vector<TGradeRow>& rows)
{
    if (findings.SameNetwork.empty() && findings.Similar.empty() && findings.SameStudent.empty())
        return {};
    auto files = [&rows](const std::vector<int>& list) {
        QStringList names;
        for (int r : list)
            names << HtmlEscaped(rows[std::size_t(r)].FileName);
        return names.join(QStringLiteral(", "));
    };
    QString h = QStringLiteral("<h2>Совпадающие работы</h2>\n<ul>\n");
    for (const std::vector<int>& list : findings.SameNetwork)
        h += QStringLiteral("<li><span class=\"bad\">Одна и та же сеть:</span> ") + files(list) +
             QStringLiteral("</li>\n");
    for (const TNetworkFindings::TSimilar& s : findings.Similar)
        h += QStringLiteral("<li><span class=\"bad\">Почти одна и та же сеть (%1):</span> ")
                 .arg(HtmlEscaped(SimilarityPercent(s.Similarity))) +
             files(s.A) + QStringLiteral(" ~ ") + files(s.B) + QStringLiteral("</li>\n");
    for (const TNetworkFindings::TSameStudent& s : findings.SameStudent)
        h += QStringLiteral("<li><span class=\"bad\">Один студент, разные сети:</span> ") + files(s.Rows) +
             QStringLiteral(" (") + HtmlEscaped(s.Family) + QStringLiteral(", ") + HtmlEscaped(s.Group) +
             QStringLiteral(")</li>\n");
    h += QStringLiteral("</ul>\n");
    return h;
}

// The cells are raw text; GradeCsv applies CsvText and CsvField to them afterwards.
QStringList NetworkCsvCells(const TGradeRow& row)
{
    return {row.MissingRecords.join(QStringLiteral("; ")), row.SameNetworkAs.join(QStringLiteral("; ")),
            row.SimilarTo.join(QStringLiteral("; "))};
}

}  // namespace qvx::cli
