#pragma once
// The page layout of the final report: A4 portrait, 10 mm margins, Arial
// 10 pt. The first page carries the title band (picture, program name, date
// and time, variant, student, group, sheet number), a spacer and the variant
// band; then come the four headings with their lines, flowing onto as many
// sheets as they need. Every later sheet starts with a small header that
// repeats the student and the sheet number, so no sheet is without "Лист N".
//
// One render() draws a sheet on any painter: the preview, the printer, PDF
// and test images all go through it.

#include "report/ReportContent.h"

#include <QRectF>
#include <QString>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace qvx {

class TCalcReportLayout {
public:
    // Layout unit: a tenth of a point (1/720 inch); fonts are set in points.
    static constexpr double kUnitsPerInch = 720.0;
    static constexpr double kPageWidthMm = 210.0;
    static constexpr double kPageHeightMm = 297.0;
    static constexpr double kMarginMm = 10.0;

    explicit TCalcReportLayout(TReportData data);

    const TReportData& Data() const { return data_; }
    int PageCount() const { return pageCount_; }

    // Draws sheet `page` (0 for the first) into pageRect, the whole A4 sheet
    // in the painter's coordinates; the margins lie inside it.
    void render(QPainter& painter, const QRectF& pageRect, int page) const;

    // Sets the device to A4 portrait without margins and paints every sheet.
    // False when the device could not be painted on.
    bool PaintAll(QPagedPaintDevice& device) const;
    // The report as a PDF file; the file is replaced only when all was written.
    bool WritePdf(const QString& path, QString* error = nullptr) const;

private:
    enum class TBlockKind { Heading, Line };
    struct TBlock {
        TBlockKind Kind;
        QString Text;
        double Height;
        int Page;
        double Top;  // from the top of the content area
    };

    void Paginate();
    void RenderTitle(QPainter& p, double width) const;
    void RenderVariant(QPainter& p, double top, double width) const;
    void RenderRunningHeader(QPainter& p, double width, int page) const;

    TReportData data_;
    std::vector<TBlock> blocks_;
    int pageCount_ = 1;
};

// The picture of networked computers in the title band, drawn into rect.
void PaintTitlePicture(QPainter& painter, const QRectF& rect);

}  // namespace qvx
