/*
 * Builds the catalogue datasets from their schemas and holds them open from construction to
 * destruction. The constructor settles the folders, declares fields, joins the cable tables and
 * attaches the handlers, and only then calls DataModuleCreate, which names the tables, creates
 * missing files and opens the datasets. A table that fails to open is reported and the others are
 * still tried. While the program runs, the new-record handlers take their key from GetNextID,
 * which scans the table file through a dataset of its own.
 */
#include "catalogue/DmComponents.h"

#include "catalogue/DbfTable.h"
#include "catalogue/FindFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>

namespace qvx {

namespace {

// The path is a function-local static, so it is constructed on first use and can be asked for at
// any time. DataModuleCreate writes it; ProgramPath hands it out as const.
QString& ProgramPathStore()
{
    static QString path;
    return path;
}

}  // namespace

const QString& ProgramPath()
{
    return ProgramPathStore();
}

// The class declares the tables before the data sources, so each source receives the address of a
// table already constructed, and the sources are destroyed first.
TdmComponents::TdmComponents(const QString& programFolder, const QString& baseFolder)
    : dsCableT(&tblCableT),
      dsCableM(&tblCableM),
      dsComputer(&tblComputer),
      dsHub(&tblHub),
      dsSwitch(&tblSwitch),
      dsTask(&tblTask)
{
    programFolder_ = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    programFolder_ = QDir::fromNativeSeparators(programFolder_);
    // The separator must be there before "BASE" is appended: "/opt/app" becomes "/opt/app/" and
    // the catalogue folder "/opt/app/BASE".
    if (!programFolder_.endsWith(u'/'))
        programFolder_ += u'/';
    baseFolder_ = baseFolder.isEmpty() ? programFolder_ + QStringLiteral("BASE")
                                       : QDir::fromNativeSeparators(baseFolder);
    // Users of the base folder add their own "/", so trailing ones are cut: "/srv/base//" becomes
    // "/srv/base". The size test keeps a lone "/" from becoming empty.
    while (baseFolder_.size() > 1 && baseFolder_.endsWith(u'/'))
        baseFolder_.chop(1);

    // The cast needs the enumerators of TCatalogueTable to run from 0 to kCatalogueTableCount - 1
    // without gaps; the other loops over the tables depend on this too.
    for (int i = 0; i < kCatalogueTableCount; ++i) {
        const auto t = static_cast<TCatalogueTable>(i);
        TFoxDSet& table = Table(t);
        table.SetTableType(CatalogueSchema(t).tableType);
        DeclareFields(table, CatalogueSchema(t));
    }
    // CID serves as both master field and index field, so tblCableM is tied to the current record
    // of tblCableT.
    tblCableM.SetMasterSource(&dsCableT);
    tblCableM.SetMasterFields(QStringLiteral("CID"));
    tblCableM.SetIndexFieldNames(QStringLiteral("CID"));

    // The handlers capture this, which stays valid because the module can be neither copied nor
    // moved.
    tblCableT.OnNewRecord = [this](TDataSet& ds) { tblCableTNewRecord(ds); };
    tblCableM.OnNewRecord = [this](TDataSet& ds) { tblCableMNewRecord(ds); };
    tblComputer.OnNewRecord = [this](TDataSet& ds) { tblCableTNewRecord(ds); };
    tblComputer.OnFilterRecord = [this](TDataSet& ds, bool& accept) { tblComputerFilterRecord(ds, accept); };
    tblHub.OnNewRecord = [this](TDataSet& ds) { tblHubNewRecord(ds); };
    tblSwitch.OnNewRecord = [this](TDataSet& ds) { tblSwitchNewRecord(ds); };
    tblTask.OnNewRecord = [this](TDataSet& ds) { tblTaskNewRecord(ds); };

    // Comes last so that the tables open with their fields, master link and record filter already
    // in place.
    DataModuleCreate();
}

TdmComponents::~TdmComponents()
{
    DataModuleDestroy();
    // dsCableT is destroyed before tblCableM, so the link is cut here; otherwise the table would
    // be left pointing at a destroyed source.
    tblCableM.SetMasterSource(nullptr);
}

TFoxDSet& TdmComponents::Table(TCatalogueTable table)
{
    switch (table) {
        case TCatalogueTable::CableT:
            return tblCableT;
        case TCatalogueTable::CableM:
            return tblCableM;
        case TCatalogueTable::Computer:
            return tblComputer;
        case TCatalogueTable::Hub:
            return tblHub;
        case TCatalogueTable::Switch:
            return tblSwitch;
        case TCatalogueTable::Task:
            break;
    }
    // Reached for Task and for a value outside the enumeration, so there is a table to return in
    // either case. Source ends the same way.
    return tblTask;
}

TDataSource& TdmComponents::Source(TCatalogueTable table)
{
    switch (table) {
        case TCatalogueTable::CableT:
            return dsCableT;
        case TCatalogueTable::CableM:
            return dsCableM;
        case TCatalogueTable::Computer:
            return dsComputer;
        case TCatalogueTable::Hub:
            return dsHub;
        case TCatalogueTable::Switch:
            return dsSwitch;
        case TCatalogueTable::Task:
            break;
    }
    return dsTask;
}

void TdmComponents::DeclareFields(TFoxDSet& table, const TTableSchema& schema)
{
    for (const TSchemaField& s : schema.fields) {
        TField* field = nullptr;
        switch (s.def.dataType) {
            case TDbfDataType::ftInteger:
                field = &table.AddField<TIntegerField>(s.def.name);
                break;
            case TDbfDataType::ftString:
                field = &table.AddField<TStringField>(s.def.name, s.def.size);
                break;
            case TDbfDataType::ftFloat: {
                auto& f = table.AddField<TFloatField>(s.def.name);
                if (s.displayPrecision > 0)
                    f.SetPrecision(s.displayPrecision);
                field = &f;
                break;
            }
            // A type without a case gets no field object. The loop moves on at once because field
            // is still null and the settings below would dereference it.
            default:
                continue;
        }
        // An empty label or a width of 0 in the schema means that the field keeps its own default.
        if (!s.label.isEmpty())
            field->SetDisplayLabel(s.label);
        if (s.displayWidth > 0)
            field->SetDisplayWidth(s.displayWidth);
        field->SetVisible(s.visible);
    }
}

// Answers true when the file is already there, whatever the case of its name. This test protects
// existing data, because TDbfTable::Create replaces a file it finds.
bool TdmComponents::CreateMissingTable(const TTableSchema& schema)
{
    const QString wanted = BaseFolder() + u'/' + schema.fileName;
    const QString tablePath = BaseFolder() + u'/' + schema.BaseName();
    if (!FindFileIgnoringCase(tablePath + QStringLiteral(".dbf")).isEmpty())
        return true;
    // Create changes the names in the list to upper case, so it is given a local one.
    auto defs = schema.FieldDefs();
    QString error;
    // Missing files are created as Fox2x whatever kind the dataset is set to.
    if (!TDbfTable::Create(tablePath, TTypeDBF::Fox2x, defs, &error)) {
        TDbfTable::Report(dbf::kMsgErrorCreate + tablePath);
        return false;
    }
    // The writer names the file with a lower-case extension; the catalogue's own
    // names are "CableT.DBF" and so on.
    const QString created = tablePath + QStringLiteral(".dbf");
    if (created != wanted)
        QFile::rename(created, wanted);
    return true;
}

void TdmComponents::DataModuleCreate()
{
    ProgramPathStore() = programFolder_;
    const QString base = BaseFolder();
    // Names are set even if the folder cannot be made, since OpenTable derives its paths and its
    // error text from them.
    for (int i = 0; i < kCatalogueTableCount; ++i) {
        const auto t = static_cast<TCatalogueTable>(i);
        Table(t).SetTableName(base + u'/' + CatalogueSchema(t).fileName);
    }
    catalogueFolderOk_ = QDir().mkpath(base);
    if (!catalogueFolderOk_) {
        // Without its folder the program goes on with empty tables.
        TDbfTable::Report(dbf::kMsgErrorCreate + base);
    } else {
        for (const TTableSchema& schema : CatalogueSchemas())
            CreateMissingTable(schema);
    }
    for (int i = 0; i < kCatalogueTableCount; ++i) {
        TFoxDSet& table = Table(static_cast<TCatalogueTable>(i));
        if (!table.Active())
            OpenTable(table);
    }
}

namespace {

// A file that exists and that this user may not write (modes, a read-only mount).
// Asked by opening it, with the rights the process has now, and writing nothing.
bool ExistsUnwritable(const QString& path)
{
    // FindFileIgnoringCase answers an empty path when there is no such file, so an absent memo
    // file does not make a table read-only.
    if (path.isEmpty())
        return false;
    // Without O_CREAT and O_TRUNC the probe neither creates nor empties a file, and O_NONBLOCK
    // keeps it from waiting on a pipe that has no reader.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    // Other errors say nothing about write permission and are left for the real open to meet.
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

}  // namespace

void TdmComponents::OpenTable(TFoxDSet& table)
{
    const QString stem = table.TablePath();
    bool unwritable = false;
    // One unwritable file is enough: a writable .dbf with a write-protected .fpt makes the whole
    // table read-only. This is settled before Open.
    for (const char* extension : {".dbf", ".fpt", ".dbt"})
        unwritable = unwritable || ExistsUnwritable(FindFileIgnoringCase(stem + QLatin1String(extension)));
    table.SetReadOnly(unwritable);
    try {
        table.Open();
    } catch (const EDatabaseError&) {
        TDbfTable::Report(dbf::kMsgErrorOpen + table.TablePath());
    }
}

bool TdmComponents::ReadOnly() const
{
    for (const TFoxDSet* table : {&tblCableT, &tblCableM, &tblComputer, &tblHub, &tblSwitch, &tblTask})
        if (table->ReadOnly())
            return true;
    return false;
}

void TdmComponents::DataModuleDestroy()
{
    // Details first, so that closing a master does not make them refetch.
    for (int i = kCatalogueTableCount - 1; i >= 0; --i)
        Table(static_cast<TCatalogueTable>(i)).Close();
}

// The key must stay the first field of its table, because the scan reads Fields(0) while the
// handlers store the result by name. Nothing reserves the number: two calls with no record written
// between them give the same one.
int TdmComponents::GetNextID(TFoxDSet& table)
{
    // A second dataset over the same file sees every record, hidden and deleted ones too.
    TFoxDSet scan;
    scan.SetTableName(table.TableName());
    scan.SetShowDelRec(true);
    scan.SetReadOnly(true);
    // Starting at -1 makes an empty table yield 0; keys 0, 1 and 7 yield 8.
    int largest = -1;
    try {
        scan.Open();
        if (scan.RecordCount() > 0 && scan.FieldCount() > 0) {
            for (scan.First(); !scan.Eof(); scan.Next())
                largest = std::max(largest, scan.Fields(0).AsInteger());
        }
    } catch (const EDatabaseError&) {
        // A first field that is not a number: numbering starts from what was seen.
    }
    scan.Close();
    return largest + 1;
}

void TdmComponents::tblCableTNewRecord(TDataSet& DataSet)
{
    // The cast relies on the constructor attaching these handlers to TFoxDSet members only.
    DataSet.FieldByName(QStringLiteral("CID")).SetAsInteger(GetNextID(static_cast<TFoxDSet&>(DataSet)));
}

void TdmComponents::tblCableMNewRecord(TDataSet& DataSet)
{
    auto& table = static_cast<TFoxDSet&>(DataSet);
    DataSet.FieldByName(QStringLiteral("MID")).SetAsInteger(GetNextID(table));
    TDataSource* master = table.MasterSource();
    // With no open master there is no cable type to copy, and the new record's CID is left
    // untouched.
    if (master && master->DataSet() && master->DataSet()->Active()) {
        const TField& cid = master->DataSet()->FieldByName(QStringLiteral("CID"));
        DataSet.FieldByName(QStringLiteral("CID")).SetAsInteger(cid.AsInteger());
    }
}

void TdmComponents::tblHubNewRecord(TDataSet& DataSet)
{
    DataSet.FieldByName(QStringLiteral("HID")).SetAsInteger(GetNextID(static_cast<TFoxDSet&>(DataSet)));
    DataSet.FieldByName(QStringLiteral("MODEL")).SetAsString(QStringLiteral("NONAME"));
    for (const char* name : {"UTPCOUNT", "BNCCOUNT", "OPTCOUNT"})
        DataSet.FieldByName(QString::fromLatin1(name)).SetAsInteger(0);
    for (const char* name : {"UTPDELAY", "BNCDELAY", "OPTDELAY"})
        DataSet.FieldByName(QString::fromLatin1(name)).SetAsFloat(0);
}

void TdmComponents::tblSwitchNewRecord(TDataSet& DataSet)
{
    DataSet.FieldByName(QStringLiteral("SWID")).SetAsInteger(GetNextID(static_cast<TFoxDSet&>(DataSet)));
    DataSet.FieldByName(QStringLiteral("MODEL")).SetAsString(QStringLiteral("NONAME"));
    for (const char* name : {"UTPCOUNT", "BNCCOUNT", "OPTCOUNT"})
        DataSet.FieldByName(QString::fromLatin1(name)).SetAsInteger(0);
}

void TdmComponents::tblTaskNewRecord(TDataSet& DataSet)
{
    DataSet.FieldByName(QStringLiteral("TaskID")).SetAsInteger(GetNextID(static_cast<TFoxDSet&>(DataSet)));
    for (const char* name : {"GCount", "CCount"})
        DataSet.FieldByName(QString::fromLatin1(name)).SetAsInteger(0);
    for (const char* name : {"SLen", "ZLen", "CSpeed"})
        DataSet.FieldByName(QString::fromLatin1(name)).SetAsFloat(0);
}

// CCOUNT 0 or 1 passes and 2 is hidden. A hidden record still counts in GetNextID, so its CID is
// not given out again.
void TdmComponents::tblComputerFilterRecord(TDataSet& DataSet, bool& Accept)
{
    Accept = DataSet.FieldByName(QStringLiteral("CCOUNT")).AsInteger() < 2;
}

}  // namespace qvx
