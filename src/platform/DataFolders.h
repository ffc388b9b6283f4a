#pragma once
// Where the program's shipped data is: the catalogue (the folder of the six
// tables) and the documents. A lab installs the program once for every
// account, so the data may sit beside the program (the build tree, a portable
// copy) or under the installed share folder, and a teacher may point every
// machine at one shared folder. Searched in this order:
//   1. the folder given explicitly (the CLI's --base);
//   2. the environment (QUORVEX_BASE, QUORVEX_DOCS);
//   3. the lab-wide system settings (group "Lab", BaseFolder / DocFolder);
//   4. beside the program (BASE, or the documents themselves);
//   5. the installed share/quorvex folder, found relative to the program.
// When none of them exists the folder beside the program is answered, so a
// fresh portable copy behaves as before (its catalogue is created there).

#include <QString>

namespace qvx {

enum class TDataKind { Catalogue, Documents };

enum class TDataFolderSource { Explicit, Environment, LabSettings, BesideProgram, Installed };

struct TDataFolder {
    QString path;  // absolute, cleaned, without a trailing separator
    TDataFolderSource source = TDataFolderSource::BesideProgram;
};

struct TDataFolderSearch {
    QString explicitFolder;  // empty: not given
    QString programFolder;   // empty: the folder of the running program
};

// The environment variable and lab-wide setting key of a kind.
const char* DataFolderEnvironment(TDataKind kind);
const char* DataFolderSettingKey(TDataKind kind);
// The organization/application of the lab-wide settings (the system scope of
// the program's settings, /etc/xdg on Linux).
constexpr const char* kLabSettingsGroup = "Lab";

TDataFolder FindDataFolder(TDataKind kind, const TDataFolderSearch& search = {});

// The installed data folder (share/quorvex) as seen from a program folder.
QString InstalledDataFolder(const QString& programFolder);

// A short Russian description of where a folder came from, for the about box
// and the catalogue editor ("переменная QUORVEX_BASE", "рядом с программой", ...).
QString DataFolderSourceText(TDataKind kind, TDataFolderSource source);

}  // namespace qvx
