#pragma once
// The rows of a graded folder and the two files a teacher keeps of them: a
// CSV table for a spreadsheet and one printable HTML page.

#include "analysis/NetFingerprint.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qvx::cli {

struct TGradeRoundTrip {
    int Domain = 0;
    QString Source;  // empty when the domain has no pair
    QString Target;
    int Delay = -1;
};

struct TGradeRow {
    QString FileName;
    QString Error;  // set when the file could not be read; the other fields are then empty
    bool HasStudent = false;
    QString Family;
    QString Group;
    std::optional<int> Variant;
    int Computers = 0;
    int Hubs = 0;
    int Switches = 0;
    int Links = 0;
    int Domains = 0;
    bool PhysicalCorrect = false;
    QStringList PhysicalFindings;  // the first lines of the check-result window
    int PhysicalFindingCount = 0;  // all of them
    bool LogicalCorrect = false;   // only with a student tail
    QStringList LogicalFindings;   // the check's first lines without its success line
    int LogicalFindingCount = 0;
    std::vector<TGradeRoundTrip> RoundTrips;
    // Links and hubs the catalogue has no record of: they add 0 to the delays
    // the check compares, so its verdict is not to be trusted.
    QStringList MissingRecords;
    // The network the drawing holds (none for a damaged file), and the files
    // found to hold the same one or nearly it ("b.npr (93 %)").
    std::optional<TNetFingerprint> Network;
    QStringList SameNetworkAs;
    QStringList SimilarTo;
    QString DrawingSvg;  // the drawing as an inline SVG element of the page

    bool Damaged() const { return !Error.isEmpty(); }
    bool CatalogueIncomplete() const { return !Damaged() && !MissingRecords.isEmpty(); }
    // Read, both designs there, both checks without findings, every part known to the catalogue.
    bool FullyCorrect() const
    {
        return !Damaged() && HasStudent && PhysicalCorrect && LogicalCorrect && !CatalogueIncomplete();
    }
    // "correct", "findings", "catalogue incomplete", "no logical model", "error".
    QString PhysicalVerdict() const;
    QString LogicalVerdict() const;
    // "Domain 0: A - B 434 bt; Domain 1: no pair"
    QString RoundTripText() const;
};

// The findings a row keeps of a file: a drawing can have millions, and one
// file must never stop the others.
constexpr int kKeptFindings = 100;

struct TGradeSummary {
    int Files = 0;
    int FullyCorrect = 0;
    int Damaged = 0;
};
TGradeSummary Summarize(const std::vector<TGradeRow>& rows);

// One field as RFC 4180 has it: quoted only where a comma, quote or line break needs it.
QString CsvField(const QString& text);
// A text from a file as a cell: one that a spreadsheet would take for a
// formula (=, +, -, @, tab, CR first) gets a leading apostrophe.
QString CsvText(const QString& text);
// UTF-8 with a byte-order mark (so spreadsheet programs take Cyrillic right),
// CRLF line ends, a header line and one line per row.
QByteArray GradeCsv(const std::vector<TGradeRow>& rows);
// Every character that could end a text or start markup, escaped.
QString HtmlEscaped(const QString& text);
// One page without outside resources: the summary first, then a section per file.
QByteArray GradeHtml(const std::vector<TGradeRow>& rows, const QString& folder);
// The line printed for a row on stdout, unprintable characters escaped.
QString GradeLine(const TGradeRow& row);
QString GradeLineText(const TGradeRow& row);

}  // namespace qvx::cli
