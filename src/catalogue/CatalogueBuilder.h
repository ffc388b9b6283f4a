#pragma once
// The shipped catalogue is kept as text (one UTF-8 CSV file per table, named
// after the table file: CableT.csv, CableM.csv, Stations.csv, Hubs.csv,
// Switch.csv, Task.csv) and turned into the six DBF tables by our own DBF
// writer, so the tables that come with the program are what the program writes.
//
// Source format: lines starting with "#" and blank lines are comments; the
// first other line names the columns (the schema's fields, any case, any order;
// a column NOTE holds a remark that is not stored); every further line is one
// record. Cells follow RFC 4180 quoting on one line. Blank numeric cells are 0.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qvx {

struct TCatalogueSourceRow {
    int line = 0;       // 1-based line in the source file
    QStringList cells;  // in the order of the header's columns
};

struct TCatalogueSource {
    QString path;
    QStringList columns;
    std::vector<TCatalogueSourceRow> rows;

    // Index of a column ignoring case; -1 when absent.
    int Column(const QString& name) const;
};

// Reads one source file; nullopt and *error = "path:line: reason" when it cannot be read.
std::optional<TCatalogueSource> ReadCatalogueSource(const QString& path, QString* error);

// Builds the six tables in dstDir (created when missing) from the sources in srcDir.
// Every source is read and every value encoded before anything is written, so on
// failure (false, *error = "path:line: reason") dstDir is left as it was. Text
// with a character that has no CP866 byte is refused.
bool MakeCatalogue(const QString& srcDir, const QString& dstDir, QString* error);

}  // namespace qvx
