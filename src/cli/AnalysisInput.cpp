#include "cli/AnalysisInput.h"

#include "catalogue/CatalogueSchemas.h"
#include "catalogue/FindFile.h"
#include "cli/Cli.h"
#include "drawing/StreamFormat.h"
#include "platform/BinaryStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qvx::cli {

void OpenAnalysisCatalogue(const QString& base, TAnalysisInput& input)
{
    for (const TTableSchema& schema : CatalogueSchemas())
        if (FindFileIgnoringCase(base + schema.fileName).isEmpty())
            throw CliError(QStringLiteral("catalogue table not found: ") + base + schema.fileName);

    // The data module looks for its tables in BASE of a program folder.
    if (!input.programFolder.isValid() ||
        !QFile::link(QDir::cleanPath(base), input.programFolder.filePath(QStringLiteral("BASE"))))
        throw CliError(QStringLiteral("cannot open the catalogue folder: ") + base);
    input.dm = std::make_unique<TdmComponents>(input.programFolder.path());
    for (int i = 0; i < kCatalogueTableCount; ++i)
        if (!input.dm->Table(TCatalogueTable(i)).Active())
            throw CliError(QStringLiteral("catalogue table cannot be opened: ") + base +
                           CatalogueSchema(TCatalogueTable(i)).fileName);
}

void LoadAnalysisInput(const QString& base, const QString& project, TAnalysisInput& input)
{
    OpenAnalysisCatalogue(base, input);

    QFile file(project);
    if (!file.open(QIODevice::ReadOnly))
        throw CliError(QStringLiteral("%1: cannot open: %2").arg(project, file.errorString()));
    TBinaryReader reader(file.readAll());
    try {
        input.desktop.LoadFromStream(reader);
    } catch (const TStreamError& e) {
        throw CliError(QStringLiteral("%1: %2").arg(project, e.Message()));
    }
}

}  // namespace qvx::cli
