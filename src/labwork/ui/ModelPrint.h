#pragma once
// The main window's commands for the print of the physical model: printer
// setup, preview, print with a progress window, PDF export and the export of
// the drawing as PNG or SVG. Dialogs go through the UI services.

#include "labwork/DrawingPicture.h"
#include "labwork/DrawingReport.h"

#include <QObject>
#include <memory>

class QPrinter;
class QWidget;

namespace qvx {

class TDrawingDesktop;

class TModelPrint : public QObject {
    Q_OBJECT
public:
    TModelPrint(const TDrawingDesktop& desktop, QWidget* window);
    ~TModelPrint() override;

    TDrawingReport& Report() { return FReport; }
    // Keeps the choices of the printer setup for the run.
    QPrinter& Printer() { return *FPrinter; }

    // "Настройки принтера".
    void miPrinterSetupClick();
    // "Просмотр" and the report button: picture, title, modal preview.
    void miPreviewPrintClick();
    // "Печать ": picture, title, print with progress. False when the printer refused.
    bool miPrintModelClick();
    // "Экспорт в PDF…": a file name, then the page as PDF. False when nothing was written.
    bool miExportPdfClick();
    // "Экспорт рисунка…": the format (PNG 1×, 2×, 4× or SVG), a file name, then
    // the drawing area in it. False when nothing was written.
    bool miExportPictureClick();

private:
    void Prepare();
    void Preview();

    const TDrawingDesktop& FDesktop;
    QWidget* FWindow;
    TDrawingReport FReport;
    std::unique_ptr<QPrinter> FPrinter;
    // The last export's choice, offered again during the run.
    TPictureFormat FExportFormat = TPictureFormat::Png;
    int FExportScale = 2;
};

}  // namespace qvx
