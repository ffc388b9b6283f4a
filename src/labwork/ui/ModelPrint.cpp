/*
 * Carries out the print, preview, printer setup and export commands for the physical model. One
 * QPrinter and one TDrawingReport serve all of them, so printer settings last from one command to
 * the next, while the picture is prepared anew for each print, preview or PDF. The title must be
 * set before Prepare, which copies it into the printer's document name. Picture export bypasses
 * the report's page and uses TDrawingPicture directly.
 */
#include "labwork/ui/ModelPrint.h"

#include "labwork/ui/frmExportPicture.h"
#include "platform/UiServices.h"
#include "platform/ui/PdfExport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>

namespace qvx {

// Nothing is prepared yet, so the printer starts with the report's default landscape layout.
TModelPrint::TModelPrint(const TDrawingDesktop& desktop, QWidget* window)
    : FDesktop(desktop), FWindow(window), FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    FPrinter->setPageLayout(FReport.PageLayout());
}

TModelPrint::~TModelPrint() = default;

// PreparePicture goes first because the orientation read next comes from it. Margins are set again
// each time, so a change made in the printer setup does not shift the page.
void TModelPrint::Prepare()
{
    FReport.PreparePicture(FDesktop);
    // The page follows the drawing's shape; paper and printer stay as set up.
    FPrinter->setPageOrientation(FReport.Orientation());
    FPrinter->setPageMargins(QMarginsF(TDrawingReport::kMarginMm, TDrawingReport::kMarginMm,
                                       TDrawingReport::kMarginMm, TDrawingReport::kMarginMm),
                             QPageLayout::Millimeter);
    FPrinter->setDocName(FReport.Title());
}

void TModelPrint::Preview()
{
    QPrintPreviewDialog dialog(FPrinter.get(), FWindow);
    dialog.setObjectName(QStringLiteral("frmPreview"));
    dialog.setWindowTitle(FReport.Title());
    // The dialog can ask for the page repeatedly, for instance after a change of orientation; each
    // request renders it afresh on the printer it passes.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
            [this](QPrinter* printer) { FReport.RenderOn(*printer); });
    UiServices().showModal(&dialog);
}

void TModelPrint::miPrinterSetupClick()
{
    // Qt's print dialog picks the printer and its options; accepting it puts
    // them into the printer that every later print and preview of the run uses.
    QPrintDialog dialog(FPrinter.get(), FWindow);
    dialog.setObjectName(QStringLiteral("dlgPrinterSetup"));
    dialog.setWindowTitle(QStringLiteral("Настройки принтера"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    // Setting up prints nothing: its button confirms the choice.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    UiServices().showModal(&dialog);
}

void TModelPrint::miPreviewPrintClick()
{
    FReport.SetTitle(TDrawingReport::PrintTitle());
    Prepare();
    Preview();
}

bool TModelPrint::miPrintModelClick()
{
    FReport.SetTitle(TDrawingReport::PrintTitle());
    Prepare();
    // The null QString leaves out the cancel button, as a single page is drawn in one
    // uninterrupted call.
    QProgressDialog progress(QStringLiteral("Печать: %1").arg(FReport.Title()), QString(), 0, 1, FWindow);
    progress.setObjectName(QStringLiteral("dlgPrintProgress"));
    progress.setWindowTitle(QApplication::applicationName());
    progress.setWindowModality(Qt::WindowModal);
    // No delay, so the dialog appears at once instead of after Qt's usual wait.
    progress.setMinimumDuration(0);
    progress.setValue(0);
    const bool printed = FReport.RenderOn(*FPrinter);
    // Reaching the maximum closes the progress dialog before an error message can appear.
    progress.setValue(1);
    if (!printed)
        ShowMessage(QApplication::applicationName(),
                    QStringLiteral("Не удалось напечатать физическую модель."), MsgIcon::Error);
    return printed;
}

// Returns false both for a cancelled file dialog and for a failed write, but only the failure
// shows a message. Prepare is not needed here: the PDF writer takes its layout from the report,
// not from the printer.
bool TModelPrint::miExportPdfClick()
{
    const std::optional<QString> path = AskPdfFileName(QStringLiteral("Физическая модель.pdf"));
    if (!path || path->isEmpty())
        return false;
    FReport.SetTitle(TDrawingReport::PrintTitle());
    FReport.PreparePicture(FDesktop);
    QString why;
    if (!FReport.WritePdf(*path, &why)) {
        ShowPdfWriteError(*path, why);
        return false;
    }
    return true;
}

bool TModelPrint::miExportPictureClick()
{
    // Declared before the dialog, whose callback refers to it, so it outlives the dialog.
    const TDrawingPicture picture(FDesktop);
    TfrmExportPicture dialog(
        picture.Size(), [&picture](int scale) { return picture.ImageFits(scale); }, FWindow);
    dialog.Choose(FExportFormat, FExportScale);
    if (UiServices().showModal(&dialog) != QDialog::Accepted)
        return false;
    // Remembered as soon as the dialog is accepted, so the next export offers the same choice even
    // if the file dialog is then cancelled.
    FExportFormat = dialog.Format();
    FExportScale = dialog.Scale();
    const bool svg = FExportFormat == TPictureFormat::Svg;
    FileDialogRequest request;
    request.caption = QStringLiteral("Экспорт рисунка");
    request.fileName =
        svg ? QStringLiteral("Физическая модель.svg") : QStringLiteral("Физическая модель.png");
    request.filter = svg ? QStringLiteral("Рисунок SVG (*.svg)") : QStringLiteral("Рисунок PNG (*.png)");
    request.defaultSuffix = svg ? QStringLiteral("svg") : QStringLiteral("png");
    const std::optional<QString> path = UiServices().saveFileName(request);
    if (!path || path->isEmpty())
        return false;
    QString why;
    // The scale applies to PNG only; an SVG has no fixed pixel size to multiply.
    const bool written = svg ? picture.WriteSvg(*path, TDrawingReport::PrintTitle(), &why)
                             : picture.WritePng(*path, FExportScale, &why);
    if (!written)
        ShowPdfWriteError(*path, why);
    return written;
}

}  // namespace qvx
