/*
 * Builds the final report from the sources a caller hands over, shows it in a modal print preview
 * and writes it to PDF on request. One layout object serves the whole run: the button handler
 * makes it, the preview paints it, the export action writes it, and the caller gets it back once
 * the preview call returns.
 */
#include "report/ui/frmCalcReport.h"

#include "platform/UiServices.h"
#include "platform/ui/PdfExport.h"
#include "report/ReportJob.h"

#include <QAction>
#include <QCoreApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace qvx {

TfrmCalcReport::TfrmCalcReport(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmCalcReport"));
    setWindowTitle(QCoreApplication::applicationName() + QStringLiteral(": итоговый отчет"));
    Clock = [] { return QDateTime::currentDateTime(); };
}

TfrmCalcReport::~TfrmCalcReport() = default;

std::optional<TCalcReportLayout> TfrmCalcReport::tbtnCalcReportClick(bool labWorkActive,
                                                                     TReportSources sources)
{
    if (!labWorkActive) {
        ShowMessage(QCoreApplication::applicationName(), kMsgNoCalculations, MsgIcon::Warning);
        return std::nullopt;
    }
    // Whatever time the caller put into the sources is overwritten. Clock is a public field and
    // may be emptied, and calling an empty std::function throws, hence the fallback.
    sources.Now = Clock ? Clock() : QDateTime::currentDateTime();
    TCalcReportLayout layout(BuildReport(sources));
    setWindowTitle(layout.Data().Title);
    Preview(layout);
    return layout;
}

void TfrmCalcReport::PrintOn(const TCalcReportLayout& layout, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setDocName(layout.Data().Title);
    layout.PaintAll(printer);
}

void TfrmCalcReport::Preview(const TCalcReportLayout& layout)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setObjectName(QLatin1String(kPreviewName));
    dialog.setWindowTitle(layout.Data().Title);
    // The preview can ask for its pages more than once, so PrintOn must be repeatable. The layout
    // is captured by reference: it belongs to the caller and outlives this local dialog.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
            [&layout](QPrinter* target) { PrintOn(layout, *target); });
    // Without a tool bar in the dialog the preview still opens, just with no export button.
    if (auto* bar = dialog.findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* exportPdf = bar->addAction(QStringLiteral("Экспорт в PDF…"));
        exportPdf->setObjectName(QLatin1String(kExportName));
        connect(exportPdf, &QAction::triggered, &dialog, [this, &layout] { ExportPdf(layout); });
    }
    dialog.resize(800, 900);
    UiServices().showModal(&dialog);
}

bool TfrmCalcReport::ExportPdf(const TCalcReportLayout& layout)
{
    const std::optional<QString> path = AskPdfFileName(QStringLiteral("Отчет.pdf"));
    // False covers both a dialog left without a name and a failed write; only the failed write
    // shows a message.
    if (!path)
        return false;
    QString error;
    if (!layout.WritePdf(*path, &error)) {
        ShowPdfWriteError(*path, error);
        return false;
    }
    return true;
}

}  // namespace qvx
