// quorvex-cli print PROJECT --pdf OUT.pdf: the page of the physical model as
// the program prints it, for the work area the program is configured with.
//
// Only the drawing section at the start of the file is read; the reader stops
// at the first byte that is no item tag, where the project's own sections begin.

#include "catalogue/AdminSettings.h"
#include "cli/AnalysisInput.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "drawing/DrawingDesktop.h"
#include "icons/FigureImages.h"
#include "labwork/DrawingReport.h"
#include "platform/BinaryStream.h"
#include "platform/ImageList.h"
#include "platform/Surface.h"

#include <QFile>
#include <algorithm>
#include <memory>

namespace qvx::cli {

int RunPrint(Args& args, CliIo&)
{
    const QString usage = QStringLiteral("print PROJECT --pdf OUT.pdf");
    const QString out = args.option(QStringLiteral("pdf"));
    args.expectCount(1, usage);
    if (out.isEmpty())
        throw CliError(QStringLiteral("print: --pdf OUT.pdf is required"));
    const QString path = args.positional().first();

    // Bounded as every project the program opens.
    QFile file;
    OpenProjectInput(file, path);
    TBinaryReader reader(file);

    const QSize area = TAdminSettings().ReadWorkArea(QSize(900, 600));
    // The figures carry their pictures, as on the program's sheet.
    const std::unique_ptr<TImageList> images = LoadFigureImages();
    TSurface sheet;
    sheet.SetSize(area.width(), area.height());
    TDrawingDesktop desktop(&sheet);
    desktop.SetImageList(images.get());
    desktop.SetScrWidth(std::uint16_t(area.width()));
    desktop.SetScrHeight(std::uint16_t(area.height()));
    try {
        desktop.LoadFromStream(reader);
    } catch (const TStreamError& e) {
        throw CliError(QStringLiteral("%1: %2").arg(path, e.Message()));
    }

    TDrawingReport report;
    report.SetTitle(TDrawingReport::PrintTitle());
    report.PreparePicture(desktop);
    QString why;
    if (!report.WritePdf(OutputPath(out), &why))
        throw CliError(QStringLiteral("%1: cannot write: %2").arg(out, why));
    return kExitOk;
}

}  // namespace qvx::cli
