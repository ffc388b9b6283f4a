/*
 * Fills in the save-file request for a PDF export and the message for a failed write, leaving the
 * display to the shared UI calls.
 */
#include "platform/ui/PdfExport.h"

#include "platform/UiServices.h"

#include <QCoreApplication>

namespace qvx {

std::optional<QString> AskPdfFileName(const QString& fileName)
{
    FileDialogRequest request;
    request.caption = QStringLiteral("Экспорт в PDF");
    request.fileName = fileName;
    request.filter = QStringLiteral("Документ PDF (*.pdf)");
    // With the Qt dialog, "report" typed without an extension comes back as "report.pdf".
    request.defaultSuffix = QStringLiteral("pdf");
    return UiServices().saveFileName(request);
}

void ShowPdfWriteError(const QString& path, const QString& error)
{
    ShowMessage(QCoreApplication::applicationName(),
                QStringLiteral("Не удалось записать файл %1: %2").arg(path, error), MsgIcon::Error);
}

}  // namespace qvx
