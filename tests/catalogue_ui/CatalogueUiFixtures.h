#pragma once
// A small catalogue in a temporary folder and settings redirected beside it.

#include "catalogue/DmComponents.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <utility>

namespace qvx::test {

// Points the per-user settings at a fresh folder for the life of the object.
class TempSettings {
public:
    TempSettings() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path()); }
    // Writes a raw value beside the program's own.
    static void Put(const char* name, const QVariant& value)
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Tessaly Software", "Quorvex");
        s.setValue(QStringLiteral("1.0/") + QString::fromLatin1(name), value);
        s.sync();
    }
    static QVariant Get(const char* name)
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Tessaly Software", "Quorvex");
        return s.value(QStringLiteral("1.0/") + QString::fromLatin1(name));
    }

private:
    QTemporaryDir dir_;
};

inline void AddRecord(TDataSet& table, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    table.Append();
    for (const auto& [field, value] : values)
        table.FieldByName(QString::fromLatin1(field)).SetAsString(value.toString());
    table.Post();
}

// Two cable types with their marks, one template, two hubs, one switch.
class SmallCatalogue {
public:
    explicit SmallCatalogue(bool filled = true) : dm(std::make_unique<TdmComponents>(dir_.path()))
    {
        if (!filled)
            return;
        AddRecord(dm->tblCableT, {{"CID", 0}, {"CABLETYPE", "Витая пара"}});
        AddRecord(dm->tblCableT, {{"CID", 2}, {"CABLETYPE", "Тонкий коаксиал"}});
        // Marks are entered with their type current, as the editor does.
        dm->tblCableT.Locate("CID", 0);
        AddRecord(dm->tblCableM, {{"MID", 0}, {"CABLEMARK", "UTP-5"}, {"DELAYM", "0.556"}});
        AddRecord(dm->tblCableM, {{"MID", 1}, {"CABLEMARK", "UTP-6"}, {"DELAYM", "0.5"}});
        dm->tblCableT.Locate("CID", 2);
        AddRecord(dm->tblCableM, {{"MID", 7}, {"CABLEMARK", "RG-58"}, {"DELAYM", "0.513"}});
        AddRecord(dm->tblCableM, {{"MID", 8}, {"CABLEMARK", "RG-59"}, {"DELAYM", "0.6"}});
        dm->tblCableT.First();
        AddRecord(dm->tblComputer, {{"CID", 0}, {"MINTRAF", 100}, {"MAXTRAF", 500}, {"CCOUNT", 1}});
        AddRecord(dm->tblComputer, {{"CID", 1}, {"MINTRAF", 7}, {"MAXTRAF", 9}, {"CCOUNT", 3}});
        AddRecord(dm->tblHub, {{"HID", 0}, {"MODEL", "HUB-8"}, {"UTPCOUNT", 8}});
        AddRecord(dm->tblHub, {{"HID", 4}, {"MODEL", "HUB-16"}, {"UTPCOUNT", 16}, {"BNCCOUNT", 1}});
        AddRecord(dm->tblSwitch, {{"SWID", 3}, {"MODEL", "SW-24"}, {"UTPCOUNT", 24}});
        dm->tblComputer.First();
        dm->tblHub.First();
    }

private:
    QTemporaryDir dir_;

public:
    std::unique_ptr<TdmComponents> dm;
};

}  // namespace qvx::test
