#pragma once
// The six catalogue tables: their files, kinds and field lists. Every part of
// the program that reads a catalogue field uses these names; missing files are
// created from these definitions and the shipped catalogue is built from them.

#include "catalogue/DbfTypes.h"

#include <QString>
#include <vector>

namespace qvx {

struct TSchemaField {
    TDbfFieldDef def;
    QString label;             // display label; empty: the field name is the column title
    int displayWidth = 0;      // 0: the framework's default
    bool visible = true;       // false: kept in the table, not shown by grids
    int displayPrecision = 0;  // significant digits shown for floats; 0: default
};

struct TTableSchema {
    QString datasetName;  // tblCableT ...
    QString sourceName;   // dsCableT ...
    QString fileName;     // "CableT.DBF" ...: the name in the catalogue folder
    TTypeDBF tableType;   // the kind the dataset is set to (files are created as Fox2x)
    std::vector<TSchemaField> fields;

    // The definitions from which a missing file is created.
    std::vector<TDbfFieldDef> FieldDefs() const;
    // The field of the given name, ignoring case; nullptr when there is none.
    const TSchemaField* Field(const QString& name) const;
    // The file's base name without extension ("CableT").
    QString BaseName() const;
};

// Index of each table in module order.
enum class TCatalogueTable { CableT, CableM, Computer, Hub, Switch, Task };
constexpr int kCatalogueTableCount = 6;

// The schemas in module order: tblCableT, tblCableM, tblComputer, tblHub, tblSwitch, tblTask.
const std::vector<TTableSchema>& CatalogueSchemas();
const TTableSchema& CatalogueSchema(TCatalogueTable table);

}  // namespace qvx
