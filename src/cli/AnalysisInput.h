#pragma once
// What the analysis commands read: the drawing of a project file and the
// catalogue of a --base folder, opened by the program's own data module.

#include "catalogue/DmComponents.h"
#include "drawing/DrawingDesktop.h"
#include "platform/Surface.h"

#include <memory>

class QFile;

namespace qvx {
class TProjectReader;
}

namespace qvx::cli {

struct TAnalysisInput {
    TSurface sheet;
    TDrawingDesktop desktop{&sheet};
    std::unique_ptr<TdmComponents> dm;
};

// Reads the project and the catalogue of `base` (a folder ending in "/"); a
// missing table is an error, never created. Throws CliError.
void LoadAnalysisInput(const QString& base, const QString& project, TAnalysisInput& input);
// The data module over the catalogue of `base`, its tables read-only where this user
// may not write them. Throws CliError.
std::unique_ptr<TdmComponents> OpenCatalogue(const QString& base);
// The catalogue part alone into input, for commands that read the project themselves.
void OpenAnalysisCatalogue(const QString& base, TAnalysisInput& input);

// Opens a project file as the program does (regular, bounded); throws CliError.
void OpenProjectInput(QFile& file, const QString& path);
// The drawing of a project into desktop; a damaged one throws CliError "path: why".
void ReadProjectDrawing(TProjectReader& project, TDrawingDesktop& desktop, const QString& path);

}  // namespace qvx::cli
