#pragma once
// A writable copy of a catalogue for the teacher: a lab installs the
// catalogue where students may only read it, so the teacher edits a copy of
// it in a folder of their own and may make that copy the lab-wide one (the
// system settings every account of a machine reads).

#include <QString>

namespace qvx {

struct TCatalogueCopyResult {
    bool ok = false;
    QString message;  // why it failed, in the program's language
};

// Copies the table and memo files of the catalogue folder `from` into `to`
// (created when missing). Refuses a folder that already holds catalogue files
// and the folder itself; a failed copy removes what it had written.
TCatalogueCopyResult CopyCatalogue(const QString& from, const QString& to);

// Names `folder` as the lab-wide catalogue in the system settings. False,
// with the settings file named in *settingsFile, when it cannot be written
// (only an administrator may).
bool SetLabCatalogue(const QString& folder, QString* settingsFile = nullptr);

}  // namespace qvx
