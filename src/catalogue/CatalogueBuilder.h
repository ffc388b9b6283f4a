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
#include <functional>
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
// The tables are built in a temporary folder beside dstDir, every write checked,
// and that folder then takes dstDir's place (other files of dstDir move into it),
// so on failure (false, *error = "path:line: reason") dstDir is left as it was.
// Text with a character that has no CP866 byte is refused.
bool MakeCatalogue(const QString& srcDir, const QString& dstDir, QString* error);

// The moves by which a built catalogue folder takes the old one's place.
// MakeCatalogue uses the system's; a test stands in for them to fail one.
struct TFolderMoves {
    // The two paths change places in one step: 0, or the errno of why not
    // (EINVAL or ENOSYS: the file system cannot, and plain renames are used).
    std::function<int(const QString& a, const QString& b)> exchange;
    std::function<bool(const QString& from, const QString& to)> rename;

    static TFolderMoves System();
};

// Puts the folder `built` in the place of the folder `target` (or creates it).
// Entries of `target` that are no tables (a user's own files) move with it.
// On failure the old folder is back as it was, with its files; should even that
// fail, the message says where they are and *keepBuilt asks the caller to leave
// `built` where it is.
bool SwapCatalogueFolder(const QString& built, const QString& target, const TFolderMoves& moves,
                         QString* error, bool* keepBuilt);

}  // namespace qvx
