/*
 * Loads project drawings and catalogues for the command line, turning each failure it checks for
 * into a CliError with a message for the user. LoadAnalysisInput does both parts in one call; the
 * other functions offer the steps singly to commands that read the project themselves. Catalogue
 * opening checks that the table files exist before the data module is made.
 */
#include "cli/AnalysisInput.h"

#include "catalogue/CatalogueSchemas.h"
#include "catalogue/FindFile.h"
#include "cli/Cli.h"
#include "drawing/StreamFormat.h"
#include "labwork/ProjectFile.h"
#include "platform/BinaryStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qvx::cli {

namespace {

// The names are joined as plain text, so `base` must end in "/": "/lab/BASE/" plus the file name.
// Letter case is ignored, and the first missing table ends the check.
void RequireCatalogueTables(const QString& base)
{
    for (const TTableSchema& schema : CatalogueSchemas())
        if (FindFileIgnoringCase(base + schema.fileName).isEmpty())
            throw CliError(QStringLiteral("catalogue table not found: ") + base + schema.fileName);
}

}  // namespace

void LoadAnalysisInput(const QString& base, const QString& project, TAnalysisInput& input)
{
    // OpenCatalogue repeats this check, but doing it here reports a missing table before a
    // possibly large project is read.
    RequireCatalogueTables(base);
    // Regular files only, bounded, read as the items need it.
    QFile file;
    OpenProjectInput(file, project);
    TBinaryReader reader(file);
    try {
        input.desktop.LoadFromStream(reader);
    } catch (const TStreamError& e) {
        throw CliError(QStringLiteral("%1: %2").arg(project, e.Message()));
    }

    // Reached only with a readable drawing; after a damaged project, input.dm is left as it was.
    input.dm = OpenCatalogue(base);
}

void OpenProjectInput(QFile& file, const QString& path)
{
    if (const TProjectFileResult r = OpenProjectFile(file, path); !r.ok)
        throw CliError(r.message);
}

// `path` serves only the error message; the data comes from the reader already opened.
void ReadProjectDrawing(TProjectReader& project, TDrawingDesktop& desktop, const QString& path)
{
    try {
        project.ReadDrawing(desktop);
    } catch (const TStreamError& e) {
        throw CliError(QStringLiteral("%1: %2").arg(path, e.Message()));
    }
}

void OpenAnalysisCatalogue(const QString& base, TAnalysisInput& input)
{
    input.dm = OpenCatalogue(base);
}

std::unique_ptr<TdmComponents> OpenCatalogue(const QString& base)
{
    RequireCatalogueTables(base);
    // The tables are opened where they are, so every message names the folder given.
    auto dm = std::make_unique<TdmComponents>(QString(), base);
    // A file can exist and still fail to open; such a table shows up here as not active.
    for (int i = 0; i < kCatalogueTableCount; ++i)
        if (!dm->Table(TCatalogueTable(i)).Active())
            throw CliError(QStringLiteral("catalogue table cannot be opened: ") + base +
                           CatalogueSchema(TCatalogueTable(i)).fileName);
    return dm;
}

}  // namespace qvx::cli
