/*
 * Builds the catalogue tables from their CSV sources and checks that the result says what the
 * sources say. One shared comparison serves both a fresh build and the tables found in the program
 * folder. Two further tests read the built records as data: one puts cable and hub delays through
 * a round-trip formula, the other holds the task variants to their ranges and counts how many
 * exceed a load threshold. The last test damages one source line and expects the builder and the
 * command line to name that line and leave no output. Everything is written to temporary folders.
 */
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/DmComponents.h"

#include "ScriptedUiServices.h"
#include "TestFiles.h"
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

using namespace qvx;

namespace {

const QString kSources = QStringLiteral(QVX_SOURCE_DIR "/data/catalogue");
const QString kShipped = QStringLiteral(QVX_BIN_DIR "/BASE");

// Copies the plain files of one folder without descending into subfolders, and stops at the first
// failure. QFile::copy does not overwrite, so a target that already holds a file of the same name
// makes this return false.
bool CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(from + "/" + name, to + "/" + name))
            return false;
    return true;
}

// Every record of every table against its source, field by field, in file order.
void ExpectTablesMatchSources(TdmComponents& dm)
{
    for (int i = 0; i < kCatalogueTableCount; ++i) {
        // The same index picks the schema and the table, so the order of CatalogueSchemas() has to
        // agree with the values of TCatalogueTable.
        const TTableSchema& schema = CatalogueSchemas()[size_t(i)];
        TFoxDSet& table = dm.Table(TCatalogueTable(i));
        QString error;
        const auto source = ReadCatalogueSource(kSources + "/" + schema.BaseName() + ".csv", &error);
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // later checks still run.
        ASSERT_TRUE(source.has_value()) << error.toStdString();
        ASSERT_EQ(table.RecordCount(), int(source->rows.size())) << schema.fileName.toStdString();
        TFoxDSet plain;  // sees the hidden computer templates and the marks of every type
        plain.SetTableName(table.TableName());
        plain.Open();
        size_t row = 0;
        for (plain.First(); !plain.Eof(); plain.Next(), ++row) {
            // Guards the indexing below: a table that yields more records than the source has rows
            // stops here instead of reading past the end.
            ASSERT_LT(row, source->rows.size());
            for (const TSchemaField& f : schema.fields) {
                // The column is looked up by field name, so the order of columns in the CSV does
                // not matter. Trimming serves the numeric cases; the text case below goes back to
                // the untrimmed cell, so blanks in text count as differences.
                const QString cell = source->rows[row].cells[source->Column(f.def.name)].trimmed();
                const TField& field = plain.FieldByName(f.def.name);
                const std::string where =
                    (schema.fileName + " " + f.def.name + " row ").toStdString() + std::to_string(row + 1);
                switch (f.def.dataType) {
                    case TDbfDataType::ftInteger:
                        // toInt() gives 0 for an empty or unreadable cell, so such a cell matches
                        // only a field that reads as 0.
                        EXPECT_EQ(field.AsInteger(), cell.toInt()) << where;
                        break;
                    case TDbfDataType::ftFloat:
                        // Allows half a unit of the last stored decimal: with a precision of 3 the
                        // tolerance is 0.0005. The extra 1e-9 absorbs binary error when a source
                        // value lies exactly halfway.
                        EXPECT_NEAR(field.AsFloat(), cell.toDouble(),
                                    0.5 * std::pow(10.0, -f.def.precision) + 1e-9)
                            << where;
                        break;
                    default:
                        EXPECT_EQ(field.AsString(), source->rows[row].cells[source->Column(f.def.name)])
                            << where;
                }
            }
        }
        // Catches the opposite case, where the walk ends before the source rows do.
        EXPECT_EQ(row, source->rows.size());
    }
}

// Round trip of computer - n hubs - computer with equal links: each link term
// and each port delay rounded by itself, every hub entered and left once.
int RoundTrip(int hubs, double linkTerm, double portDelay)
{
    // Rounding comes before multiplying, and the order shows in the result: a term of 11.3 counts
    // as 11, so four hubs with a port delay of 46 give 846, where the unrounded term would give
    // 849.
    const auto link = RoundHalfEven(linkTerm);
    const auto port = RoundHalfEven(portDelay);
    return int(2 * ((hubs + 1) * link + 2 * hubs * port));
}

}  // namespace

TEST(ShippedCatalogue, shouldBuildTheSixTablesFromTheSourcesAndHoldWhatTheySay)
{
    test::ScopedScriptedUi ui;
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(MakeCatalogue(kSources, dir.filePath("BASE"), &error)) << error.toStdString();
    TdmComponents dm(dir.path());
    ExpectTablesMatchSources(dm);
    // An exact count also fails if the builder leaves an extra file beside the tables.
    EXPECT_EQ(QDir(dir.filePath("BASE")).entryList(QDir::Files).size(), 6);
}

TEST(ShippedCatalogue, shouldShipTheTablesInTheProgramFolder)
{
    test::ScopedScriptedUi ui;
    for (const TTableSchema& schema : CatalogueSchemas())
        ASSERT_TRUE(QFile::exists(kShipped + "/" + schema.fileName)) << schema.fileName.toStdString();
    QTemporaryDir dir;
    // The tables are opened from a copy, so whatever opening does to the files stays out of the
    // program folder. The copy must be called BASE, because TdmComponents gets the parent folder.
    ASSERT_TRUE(CopyFolder(kShipped, dir.filePath("BASE")));
    TdmComponents dm(dir.path());
    ExpectTablesMatchSources(dm);
    // The filter leaves the group templates out of sight.
    int shown = 0;
    for (dm.tblComputer.First(); !dm.tblComputer.Eof(); dm.tblComputer.Next(), ++shown)
        EXPECT_LT(dm.tblComputer.FieldByName("CCOUNT").AsInteger(), 2);
    // The two bounds together show that the filter hides something but not everything.
    // RecordCount() is expected to include the hidden records, otherwise the second bound could
    // not hold.
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, dm.tblComputer.RecordCount());
}

TEST(ShippedCatalogue, shouldLetFourHubsPassAndFiveHubsFailTheRoundTripLimit)
{
    test::ScopedScriptedUi ui;
    QTemporaryDir dir;
    ASSERT_TRUE(MakeCatalogue(kSources, dir.filePath("BASE"), nullptr));
    TdmComponents dm(dir.path());

    // Twisted pair (kinds 0, 1) with 100 m segments through the UTP ports,
    // thin coaxial (kind 2) with 185 m segments through the BNC ports.
    struct Medium {
        // Value of CID that selects the cable type, and through it the marks listed in tblCableM.
        int kind;
        double length;
        const char* countField;
        const char* delayField;
    };
    int checked = 0;
    for (const Medium m : {Medium{0, 100, "UTPCOUNT", "UTPDELAY"}, Medium{1, 100, "UTPCOUNT", "UTPDELAY"},
                           Medium{2, 185, "BNCCOUNT", "BNCDELAY"}}) {
        // Moving to the cable type also decides which marks tblCableM shows; the check on CID
        // inside the loop confirms that the detail table followed.
        ASSERT_TRUE(dm.tblCableT.Locate("CID", m.kind));
        ASSERT_FALSE(dm.tblCableM.IsEmpty());
        for (dm.tblCableM.First(); !dm.tblCableM.Eof(); dm.tblCableM.Next()) {
            ASSERT_EQ(dm.tblCableM.FieldByName("CID").AsInteger(), m.kind);
            const double term = m.length * dm.tblCableM.FieldByName("DELAYM").AsFloat();
            for (dm.tblHub.First(); !dm.tblHub.Eof(); dm.tblHub.Next()) {
                // A hub without ports for this medium cannot be part of such a chain, so its delay
                // is not judged.
                if (dm.tblHub.FieldByName(m.countField).AsInteger() == 0)
                    continue;
                const double d = dm.tblHub.FieldByName(m.delayField).AsFloat();
                const QString model = dm.tblHub.FieldByName("MODEL").AsString();
                EXPECT_LE(RoundTrip(4, term, d), 1000) << model.toStdString() << " kind " << m.kind;
                EXPECT_GT(RoundTrip(5, term, d), 1000) << model.toStdString() << " kind " << m.kind;
                ++checked;
            }
        }
    }
    // Without a minimum, empty tables or hubs skipped throughout would let the test pass with
    // nothing compared.
    EXPECT_GT(checked, 10);
    // The worked figures: 2 x (5*11 + 8*46) and 2 x (6*11 + 10*46).
    EXPECT_EQ(RoundTrip(4, 100 * 0.113, 46), 846);
    EXPECT_EQ(RoundTrip(5, 100 * 0.113, 46), 1052);
}

TEST(ShippedCatalogue, shouldOfferVariantsWithinTheTaskRangesSomeNeedingFasterNetworks)
{
    test::ScopedScriptedUi ui;
    QTemporaryDir dir;
    ASSERT_TRUE(MakeCatalogue(kSources, dir.filePath("BASE"), nullptr));
    TdmComponents dm(dir.path());
    int variants = 0, needFastNetwork = 0, needFastDomain = 0;
    for (dm.tblTask.First(); !dm.tblTask.Eof(); dm.tblTask.Next(), ++variants) {
        const int m = dm.tblTask.FieldByName("GCount").AsInteger();
        const int n = dm.tblTask.FieldByName("CCount").AsInteger();
        const double s = dm.tblTask.FieldByName("SLen").AsFloat();
        const double l = dm.tblTask.FieldByName("ZLen").AsFloat();
        const double k = dm.tblTask.FieldByName("CSpeed").AsFloat();
        EXPECT_TRUE(m >= 2 && m <= 6 && n >= 3 && n <= 12 && s >= 100 && s <= 500 && l >= 2.5 && l <= 50 &&
                    k >= 0.01 && k <= 0.1);
        const double total = m * n * k;      // in units of 10 Mbit/s
        // With the range limits checked above this holds with room to spare: 6 * 12 * 0.1 = 7.2,
        // and 7.2 * 0.5 / 100 = 0.036.
        EXPECT_LE(total * 0.5 / 100, 0.35);  // a 1 Gbit/s network always carries it
        // Each comparison adds 1 or 0. The whole network uses half of m * n * k, while a single
        // group uses n * k in full: with m = 2, n = 4 and k = 0.1 the first gives 0.4 and counts,
        // and the second gives 0.4 and counts too.
        needFastNetwork += total * 0.5 > 0.35;
        needFastDomain += n * k > 0.35;
    }
    EXPECT_GE(variants, 18);
    EXPECT_GE(needFastNetwork, 5);
    EXPECT_GE(needFastDomain, 3);
}

TEST(ShippedCatalogue, shouldRefuseTextWithoutACp866ByteNamingFileAndLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(CopyFolder(kSources, dir.filePath("src")));
    const QString hubs = dir.filePath("src/Hubs.csv");
    QStringList lines = QString::fromUtf8(test::ReadFile(hubs)).split('\n');
    // indexOf gives -1 when no line matches, which becomes 0 and fails the next check. Otherwise
    // the result is the line number counted from 1, as the error message is expected to give it.
    const int line = int(lines.indexOf(QRegularExpression("^0,HUB-8TP,.*"))) + 1;
    ASSERT_GT(line, 0);
    // The euro sign has no place in code page 866. The replacement adds no line break, so the
    // number found above stays valid.
    lines[line - 1].replace("HUB-8TP", "HUB-8TP€");
    ASSERT_TRUE(test::WriteFile(hubs, lines.join('\n').toUtf8()));

    QString error;
    EXPECT_FALSE(MakeCatalogue(dir.filePath("src"), dir.filePath("out"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Hubs.csv:%1:").arg(line))) << error.toStdString();
    EXPECT_TRUE(error.contains("€")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out")));

    // The command line reports it with exit 2 and writes nothing.
    QProcess cli;
    cli.start(QStringLiteral(QVX_BIN_DIR "/quorvex-cli"),
              {"make-catalogue", dir.filePath("src"), dir.filePath("out")});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 2);
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_TRUE(err.startsWith("quorvex-cli: ")) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Hubs.csv:%1:").arg(line))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out")));

    // The same target folder is used again with the good sources, so a refused run must not have
    // left anything that blocks a later build.
    cli.start(QStringLiteral(QVX_BIN_DIR "/quorvex-cli"), {"make-catalogue", kSources, dir.filePath("out")});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files).size(), 6);
}
