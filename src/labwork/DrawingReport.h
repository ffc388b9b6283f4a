#pragma once
// The one-page print of the physical model: a picture of the drawing area
// (ScrWidth × ScrHeight) at the top-left of an A4 page with 10 mm margins,
// landscape when the area is wider than high, portrait otherwise. The same
// Render serves the preview, the printer and the PDF file.

#include <QImage>
#include <QPageLayout>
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
    const QImage& Picture() const { return FPicture; }
    // A4, the orientation, 10 mm on every side.
    QPageLayout PageLayout() const;

    // Takes the picture of the desktop's drawing area as it is now, and the
    // orientation of its shape (a square prints in portrait).
    void PreparePicture(const TDrawingDesktop& desktop);
    // The drawing area as the sheet shows it: background, figures, links, captions.
    static QImage DrawingImage(const TDrawingDesktop& desktop);

    // Where the picture lies in a paint area of `pageRect` on a device of
    // `dpi`: its top-left corner, at screen size; a picture larger than the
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
    QImage FPicture;
};

}  // namespace qvx
