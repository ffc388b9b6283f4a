// quorvex-cli print PROJECT (--pdf OUT | --png OUT | --svg OUT): the page of
// the physical model as the program prints it, or an image of the drawing
// area as the program exports it. The work area is --size (900x600 unless
// given) and nothing else: the same project prints the same for every user,
// whatever the program's settings hold.
//
// Only the drawing section at the start of the file is read; the reader stops
// at the first byte that is no item tag, where the project's own sections begin.

#include "catalogue/AdminSettings.h"
#include "cli/AnalysisInput.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "drawing/DrawingDesktop.h"
#include "icons/FigureImages.h"
#include "labwork/DrawingPicture.h"
#include "labwork/DrawingReport.h"
#include "platform/BinaryStream.h"
#include "platform/ImageList.h"
#include "platform/Surface.h"
#include "platform/TextEscape.h"

#include <QFile>
#include <QRegularExpression>
#include <memory>

namespace qvx::cli {

namespace {

constexpr QSize kDefaultWorkArea(900, 600);

// "WxH" with both sides in the range the desktop accepts.
QSize ParseSize(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
    const QRegularExpressionMatch m = form.match(text);
    const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (!m.hasMatch() || w != ClampWorkAreaSide(w) || h != ClampWorkAreaSide(h))
        throw CliError(QStringLiteral("print: --size wants WxH, each side %1 to %2, not \"%3\"")
                           .arg(kMinWorkAreaSide)
                           .arg(kMaxWorkAreaSide)
                           .arg(EscapeUnprintable(text)));
    return {w, h};
}

int ParseScale(const QString& text)
{
    bool ok = false;
    const int scale = text.toInt(&ok);
    if (!ok || scale < 1 || scale > TDrawingPicture::kMaxScale)
        throw CliError(QStringLiteral("print: --scale wants a whole number from 1 to %1, not \"%2\"")
                           .arg(TDrawingPicture::kMaxScale)
                           .arg(EscapeUnprintable(text)));
    return scale;
}

}  // namespace

int RunPrint(Args& args, CliIo&)
{
    const QString usage = QStringLiteral("print PROJECT (--pdf|--png|--svg) OUT [--scale N] [--size WxH]");
    const QString pdf = args.option(QStringLiteral("pdf"));
    const QString png = args.option(QStringLiteral("png"));
    const QString svg = args.option(QStringLiteral("svg"));
    const QString scaleText = args.option(QStringLiteral("scale"));
    const QString sizeText = args.option(QStringLiteral("size"));
    args.expectCount(1, usage);
    if (int(!pdf.isEmpty()) + int(!png.isEmpty()) + int(!svg.isEmpty()) != 1)
        throw CliError(QStringLiteral("print: one of --pdf, --png, --svg is required"));
    if (!scaleText.isEmpty() && png.isEmpty())
        throw CliError(QStringLiteral("print: --scale goes with --png only"));
    const int scale = scaleText.isEmpty() ? 1 : ParseScale(scaleText);
    const QSize area = sizeText.isEmpty() ? kDefaultWorkArea : ParseSize(sizeText);
    const QString path = args.positional().first();

    // Bounded as every project the program opens.
    QFile file;
    OpenProjectInput(file, path);
    TBinaryReader reader(file);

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

    const TDrawingPicture picture(desktop);
    const QString title = TDrawingReport::PrintTitle();
    QString out;
    QString why;
    bool written = false;
    if (!pdf.isEmpty()) {
        out = pdf;
        TDrawingReport report;
        report.SetTitle(title);
        report.PreparePicture(desktop);
        written = report.WritePdf(OutputPath(out), &why);
    } else if (!png.isEmpty()) {
        out = png;
        written = picture.WritePng(OutputPath(out), scale, &why);
    } else {
        out = svg;
        written = picture.WriteSvg(OutputPath(out), title, &why);
    }
    if (!written)
        throw CliError(QStringLiteral("%1: cannot write: %2").arg(out, why));
    return kExitOk;
}

}  // namespace qvx::cli
