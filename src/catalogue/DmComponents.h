#pragma once
// The catalogue data module: the six catalogue tables, each with its data
// source, kept open for the whole run. It finds the program folder, creates
// the catalogue folder "BASE" and any missing table file (empty), opens the
// tables in module order, numbers new records and fills their defaults, and
// hides the computer templates that describe more than one computer. A
// table the user may not write (a lab install, a shared folder) is opened
// read-only; the catalogue then answers ReadOnly() and its datasets refuse edits.

#include "catalogue/CatalogueSchemas.h"
#include "catalogue/FoxDSet.h"
#include "platform/dataset/DataSource.h"

#include <QString>
#include <array>

namespace qvx {

class TdmComponents {
public:
    // programFolder: the folder holding "BASE" (a trailing separator is added when
    // missing); empty means the folder of the running program. baseFolder: the
    // catalogue folder when it lies elsewhere (installed, lab-wide); empty means
    // "BASE" of the program folder. Runs DataModuleCreate.
    explicit TdmComponents(const QString& programFolder = {}, const QString& baseFolder = {});
    // Runs DataModuleDestroy.
    ~TdmComponents();
    TdmComponents(const TdmComponents&) = delete;
    TdmComponents& operator=(const TdmComponents&) = delete;

    void DataModuleCreate();
    void DataModuleDestroy();

    // The program folder with its trailing "/", and the catalogue folder inside it.
    const QString& ProgramFolder() const { return programFolder_; }
    const QString& BaseFolder() const { return baseFolder_; }
    // Some table is open read-only because the user may not write it.
    bool ReadOnly() const;

    TFoxDSet tblCableT;
    TFoxDSet tblCableM;
    TFoxDSet tblComputer;
    TFoxDSet tblHub;
    TFoxDSet tblSwitch;
    TFoxDSet tblTask;
    TDataSource dsCableT;
    TDataSource dsCableM;
    TDataSource dsComputer;
    TDataSource dsHub;
    TDataSource dsSwitch;
    TDataSource dsTask;

    TFoxDSet& Table(TCatalogueTable table);
    TDataSource& Source(TCatalogueTable table);

    // The next free code of a table: the largest value of its first field over all
    // records, deleted ones included, plus 1 (0 for an empty table).
    int GetNextID(TFoxDSet& table);

    // New-record defaults.
    void tblCableTNewRecord(TDataSet& DataSet);  // tblCableT and tblComputer: CID
    void tblCableMNewRecord(TDataSet& DataSet);  // MID, and CID of the current cable type
    void tblHubNewRecord(TDataSet& DataSet);
    void tblSwitchNewRecord(TDataSet& DataSet);
    void tblTaskNewRecord(TDataSet& DataSet);
    // Only templates of a single computer (CCOUNT below 2) are shown.
    void tblComputerFilterRecord(TDataSet& DataSet, bool& Accept);

private:
    void DeclareFields(TFoxDSet& table, const TTableSchema& schema);
    bool CreateMissingTable(const TTableSchema& schema);

    void OpenTable(TFoxDSet& table);

    QString programFolder_;
    QString baseFolder_;
    bool catalogueFolderOk_ = false;
};

// The program folder with its trailing "/", process-wide once the data module has been
// created (documents are read from it too); empty before.
const QString& ProgramPath();

}  // namespace qvx
