#pragma once
// The final report window: hosts the report layout, builds it at every
// request and shows it in a print preview, from which it is printed or
// exported to PDF ("Экспорт в PDF…" on the preview's toolbar).

#include "report/CalcReportLayout.h"
#include "report/ReportContent.h"

#include <QDateTime>
#include <QWidget>
#include <functional>

class QPrinter;

namespace qvx {

class TfrmCalcReport : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCalcReport(QWidget* parent = nullptr);
    ~TfrmCalcReport() override;

    // The date and time printed in the title; tests fix it.
    std::function<QDateTime()> Clock;

    // tbtnCalcReportClick: the warning unless a laboratory work is under way;
    // otherwise the report built from the sources (their time from Clock)
    // opens in the preview. Answers the layout shown, none after the refusal.
    std::optional<TCalcReportLayout> tbtnCalcReportClick(bool labWorkActive, TReportSources sources);

    // The modal preview of a layout.
    void Preview(const TCalcReportLayout& layout);
    // "Экспорт в PDF…": the file dialog, then the PDF; an error box when it fails.
    bool ExportPdf(const TCalcReportLayout& layout);
    // The sheets on a printer set up by the preview or the print dialog.
    static void PrintOn(const TCalcReportLayout& layout, QPrinter& printer);

    // Objects of the preview while it is up, for tests.
    static constexpr const char* kPreviewName = "qrReportPreview";
    static constexpr const char* kExportName = "actExportPdf";
};

}  // namespace qvx
