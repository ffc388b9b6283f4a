#pragma once
// Catalogues for the tests: the delays alone, the six tables built from text
// sources, the shipped catalogue copied, and a small one entered by hand.
// None is ever the build's own BASE, which a test must not write.

#include "TestDrawings.h"

#include "analysis/DelayCatalogue.h"
#include "catalogue/DmComponents.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <utility>

namespace qvx::test {

// Mark code k of kind k with the given delay per metre; hubs by HID.
inline TDelayCatalogue SimpleCatalogue(double delayM = 0.113, double utp = 28, double bnc = 20,
                                       double opt = 10)
{
    TDelayCatalogue c;
    for (int k = 0; k < 6; ++k)
        c.AddMark(k, k, TCableMarkInfo{QStringLiteral("M%1").arg(k), delayM});
    c.AddHub(0, THubDelays{{utp, bnc, opt}});
    return c;
}

// The delays a generated network assumes.
TDelayCatalogue CatalogueOf(const testdrawings::TDelayFacts& facts);

// The six tables built from text sources in a temporary program folder
// (BASE inside it), as the shipped catalogue is built.
struct TCatalogueFolder {
    QTemporaryDir dir;
    // Replaces a source table; the others stay as the defaults below.
    void Write(const QString& table, const QString& csv);
    // Writes the defaults for any table not written and builds BASE.
    bool Build(QString* error = nullptr);
    QString Path() const { return dir.path(); }

private:
    QStringList written_;
};

// The shipped catalogue, copied so a test never writes into the build's BASE.
class TShippedCatalogue {
public:
    TShippedCatalogue();
    QTemporaryDir dir_;
    std::unique_ptr<TdmComponents> dm;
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
