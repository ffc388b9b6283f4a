#pragma once
// The one-page print of the physical model: the drawing area (ScrWidth ×
// ScrHeight) at the top-left of an A4 page with 10 mm margins, landscape when
// the area is wider than high, portrait otherwise, at its screen size unless
// that is larger than the page. The drawing is drawn onto the device itself
// (shapes, pictures from their sources, text as text), so the print is as
// sharp as the printer. The same Render serves the preview, the printer and
// the PDF file.

#include <QPageLayout>
#include <QSize>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace qvx {

class TDrawingDesktop;

class TDrawingReport {
public:
    static constexpr double kMarginMm = 10;
    // Screen pixels per inch: the picture prints at its screen size.
    static constexpr int kScreenDpi = 96;

    TDrawingReport();

    // "Физическая модель" until a print or preview sets it.
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& title) { FTitle = title; }
    // The title a print or preview sets: the application title, then ": физическая модель".
    static QString PrintTitle();

    QPageLayout::Orientation Orientation() const { return FOrientation; }
    // The drawing area the page shows (empty before the first preparation).
    QSize AreaSize() const { return FArea; }
    // A4, the orientation, 10 mm on every side.
    QPageLayout PageLayout() const;

    // Takes the desktop whose drawing area the page shows, the size of that
    // area and the orientation of its shape (a square prints in portrait).
    // The page draws the desktop as it is when it is rendered: print and
    // preview render within the command.
    void PreparePicture(const TDrawingDesktop& desktop);

    // Where the drawing lies in a paint area of `pageRect` on a device of
    // `dpi`: its top-left corner, at screen size; a drawing larger than the
    // area is scaled down to fit it, keeping its proportions.
    QRectF PictureRect(const QRectF& pageRect, qreal dpi) const;
    // Paints the page into pageRect, the paint area (inside the margins) in
    // the painter's device coordinates.
    void Render(QPainter& painter, const QRectF& pageRect) const;
    // The page on a printer or PDF writer whose layout is already set.
    bool RenderOn(QPagedPaintDevice& device) const;
    // Writes the page as a one-page PDF; the old file stays when that fails.
    bool WritePdf(const QString& path, QString* error = nullptr) const;

private:
    QString FTitle;
    QPageLayout::Orientation FOrientation = QPageLayout::Landscape;
    const TDrawingDesktop* FDesktop = nullptr;
    QSize FArea;
};

}  // namespace qvx
