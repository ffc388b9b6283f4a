/*
 * Holds the field lists of the six catalogue tables as one list that is built once and then only
 * read. Build fills it through Int, Str and Float, which set a field's stored type and its display
 * settings together. CatalogueSchemas hands out the whole list and CatalogueSchema one entry by
 * its enum position, so the entries in Build must stay in the order of TCatalogueTable.
 */
#include "catalogue/CatalogueSchemas.h"

namespace qvx {

namespace {

using DT = TDbfDataType;

// Without a label the column title is the field name; the last 0 leaves the shown precision at its
// default.
TSchemaField Int(const char* name, const QString& label = {}, int width = 0, bool visible = true)
{
    return {{QString::fromLatin1(name), DT::ftInteger, 0, 0}, label, width, visible, 0};
}

TSchemaField Str(const char* name, int size, const QString& label)
{
    return {{QString::fromLatin1(name), DT::ftString, size, 0}, label, 0, true, 0};
}

// decimals belongs to the stored number, shownDigits to the display, where it counts significant
// digits: with 4 and 4, 12.3456 keeps its decimals in the table and is meant to show as 12.35.
TSchemaField Float(const char* name, int decimals, const QString& label, int width = 0, bool visible = true,
                   int shownDigits = 0)
{
    return {{QString::fromLatin1(name), DT::ftFloat, 0, decimals}, label, width, visible, shownDigits};
}

// The order of the fields counts as well: FieldDefs passes it on unchanged to the files that are
// created.
std::vector<TTableSchema> Build()
{
    std::vector<TTableSchema> s;
    s.push_back({QStringLiteral("tblCableT"),
                 QStringLiteral("dsCableT"),
                 QStringLiteral("CableT.DBF"),
                 TTypeDBF::Fox2x,
                 {Int("CID", QStringLiteral("Код")), Str("CABLETYPE", 60, QStringLiteral("Тип"))}});
    s.push_back(
        {QStringLiteral("tblCableM"),
         QStringLiteral("dsCableM"),
         QStringLiteral("CableM.DBF"),
         TTypeDBF::Fox2x,
         {Int("MID"), Int("CID"), Str("CABLEMARK", 60, QStringLiteral("Марка")),
          Float("SGMLENGTH", 1, QStringLiteral("L сегмента"), 10),
          Float("MAXINTER", 1, QStringLiteral("L max узл.")),
          Float("MININTER", 1, QStringLiteral("L min узл.")), Int("NODECOUNT", QStringLiteral("N max узлов")),
          Int("REPCOUNT", QStringLiteral("N max репитеров")),
          Float("PRICE", 2, QStringLiteral("Стоимость"), 0, false),
          Float("DELAYM", 3, QStringLiteral("Задержка на метр при 10Мбит"))}});
    s.push_back({QStringLiteral("tblComputer"),
                 QStringLiteral("dsComputer"),
                 QStringLiteral("Stations.DBF"),
                 TTypeDBF::Fox2x,
                 {Int("CID"), Int("MINTRAF", QStringLiteral("Минимальный траффик"), 0, false),
                  Int("MAXTRAF", QStringLiteral("Трафик")), Int("CCOUNT", QStringLiteral("Количество машин")),
                  Float("PRICE", 2, QStringLiteral("Стоимость"), 0, false)}});
    s.push_back(
        {QStringLiteral("tblHub"),
         QStringLiteral("dsHub"),
         QStringLiteral("Hubs.DBF"),
         TTypeDBF::Fox2x,
         {Int("HID"), Str("MODEL", 30, QStringLiteral("Модель")), Int("UTPCOUNT", QStringLiteral("UTP"), 10),
          Float("UTPDELAY", 4, QStringLiteral("UTP (bt)"), 0, true, 4),
          Int("BNCCOUNT", QStringLiteral("BNC")),
          Float("BNCDELAY", 4, QStringLiteral("BNC (bt)"), 0, true, 4), Int("OPTCOUNT", QStringLiteral("FX")),
          Float("OPTDELAY", 4, QStringLiteral("TX (bt)"), 0, true, 4)}});
    // The one table whose dataset is not set to Fox2x; a missing file is still created as Fox2x.
    s.push_back(
        {QStringLiteral("tblSwitch"),
         QStringLiteral("dsSwitch"),
         QStringLiteral("Switch.DBF"),
         TTypeDBF::UnKnown,
         {Int("SWID"), Str("MODEL", 20, QStringLiteral("Модель")), Int("UTPCOUNT", QStringLiteral("UTP")),
          Int("BNCCOUNT", QStringLiteral("BNC")), Int("OPTCOUNT", QStringLiteral("TX"))}});
    s.push_back({QStringLiteral("tblTask"),
                 QStringLiteral("dsTask"),
                 QStringLiteral("Task.DBF"),
                 TTypeDBF::Fox2x,
                 {Int("TaskID", QStringLiteral("Вариант")), Int("GCount", QStringLiteral("Количество групп")),
                  Int("CCount", QStringLiteral("Компьютеров в группе")),
                  Float("SLen", 1, QStringLiteral("Длина сегмента")),
                  Float("ZLen", 1, QStringLiteral("Длина фрагмента")),
                  Float("CSpeed", 3, QStringLiteral("Трафик компьютера"))}});
    return s;
}

}  // namespace

std::vector<TDbfFieldDef> TTableSchema::FieldDefs() const
{
    std::vector<TDbfFieldDef> defs;
    defs.reserve(fields.size());
    for (const auto& f : fields)
        defs.push_back(f.def);
    return defs;
}

// The pointer leads into this schema's own fields and lasts only as long as they do. Ignoring case
// lets TASKID find TaskID.
const TSchemaField* TTableSchema::Field(const QString& name) const
{
    for (const auto& f : fields)
        if (f.def.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QString TTableSchema::BaseName() const
{
    // CableT.DBF has its last dot at index 6, so the first 6 characters remain; a name without a
    // dot comes back whole.
    return fileName.left(fileName.lastIndexOf(u'.'));
}

const std::vector<TTableSchema>& CatalogueSchemas()
{
    // Built on the first call, once even when threads race for it, and const from then on, so
    // references into it may be kept.
    static const std::vector<TTableSchema> schemas = Build();
    return schemas;
}

const TTableSchema& CatalogueSchema(TCatalogueTable table)
{
    // The enum value is the index and is not checked: Hub is 3, the fourth entry, tblHub.
    return CatalogueSchemas()[static_cast<int>(table)];
}

}  // namespace qvx
