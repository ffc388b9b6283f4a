/*
 * Builds catalogues in temporary folders from CSV text or from a copy of the shipped files, or
 * directly from a network's delays. Write stores a test's own table and remembers its name; Build
 * then fills in the defaults for the rest and turns the sources into BASE, so Write has to come
 * before Build.
 */
#include "TestCatalogues.h"
#include "TestFiles.h"

#include "catalogue/CatalogueBuilder.h"

#include <QDir>
#include <QFile>

namespace qvx::test {

namespace {

// Table name and CSV text, the first row naming the fields. Empty cells hold the columns in place:
// in "0,0,UTP-3,,,,,,,0.113" the last value falls under DELAYM.
const char* const kDefaults[][2] = {
    {"CableT",
     "CID,CABLETYPE\n0,Витая пара\n1,Экранированная витая пара\n2,Тонкий коаксиал\n3,Толстый коаксиал\n"
     "4,Одномодовое оптоволокно\n5,Многомодовое оптоволокно\n"},
    {"CableM",
     "MID,CID,CABLEMARK,SGMLENGTH,MAXINTER,MININTER,NODECOUNT,REPCOUNT,PRICE,DELAYM\n"
     "0,0,UTP-3,,,,,,,0.113\n1,0,UTP-5,,,,,,,0.113\n3,1,STP-5,,,,,,,0.113\n5,2,RG-58,,,,,,,0.103\n"
     "7,3,RG-8,,,,,,,0.087\n9,4,SM,,,,,,,0.1\n11,5,MM,,,,,,,0.1\n"},
    {"Stations", "CID,MINTRAF,MAXTRAF,CCOUNT,PRICE\n0,1,2,1,0\n"},
    {"Hubs",
     "HID,MODEL,UTPCOUNT,UTPDELAY,BNCCOUNT,BNCDELAY,OPTCOUNT,OPTDELAY\n0,HUB-2TP,2,28,0,0,0,0\n"
     "1,HUB-2TP-1BNC,2,28,1,20,0,0\n2,HUB-8TP,8,28,0,0,0,0\n"},
    {"Switch", "SWID,MODEL,UTPCOUNT,BNCCOUNT,OPTCOUNT\n0,SW-2TP,2,0,0\n"},
    {"Task", "TASKID,GCOUNT,CCOUNT,SLEN,ZLEN,CSPEED\n1,2,3,100,50,1\n"},
};

}  // namespace

void TCatalogueFolder::Write(const QString& table, const QString& csv)
{
    QDir().mkpath(dir.filePath(QStringLiteral("src")));
    WriteFile(dir.filePath(QStringLiteral("src/%1.csv").arg(table)), csv.toUtf8());
    written_ << table;
}

TDelayCatalogue CatalogueOf(const testdrawings::TDelayFacts& facts)
{
    TDelayCatalogue c;
    for (const auto& m : facts.Marks)
        c.AddMark(m.Kind, m.Mark, TCableMarkInfo{QStringLiteral("M"), m.DelayM});
    for (const auto& h : facts.Hubs)
        c.AddHub(h.Hid, THubDelays{{h.Utp, h.Bnc, h.Opt}});
    return c;
}

TShippedCatalogue::TShippedCatalogue()
{
    const QString from = QStringLiteral(QVX_BIN_DIR "/BASE");
    QDir().mkpath(dir_.path() + QStringLiteral("/BASE"));
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + u'/' + name, dir_.path() + QStringLiteral("/BASE/") + name);
    // Made after the copying, so the tables are already in the folder it is given.
    dm = std::make_unique<TdmComponents>(dir_.path());
}

bool TCatalogueFolder::Build(QString* error)
{
    QDir().mkpath(dir.filePath(QStringLiteral("src")));
    // A table named in written_ is skipped, or its default would overwrite the test's own source.
    for (const auto& d : kDefaults)
        if (!written_.contains(QString::fromLatin1(d[0])))
            WriteFile(dir.filePath(QStringLiteral("src/%1.csv").arg(QString::fromLatin1(d[0]))),
                      QByteArray(d[1]));
    return MakeCatalogue(dir.filePath(QStringLiteral("src")), dir.filePath(QStringLiteral("BASE")), error);
}

}  // namespace qvx::test
