#pragma once
// Finding an existing file whatever the letter case of its name: the
// catalogue was made on a case-blind disk, so "CableT.DBF" may be asked for
// while the disk holds "cablet.dbf". Only the last path element is matched
// ignoring case; the folders must be spelled as they are.

#include <QString>

namespace qvx {

// The path of the existing file that matches `path` ignoring the case of its file
// name: `path` itself when it exists, else the first match in name order, else an
// empty string. Folders never match.
QString FindFileIgnoringCase(const QString& path);

}  // namespace qvx
