#pragma once
// The drawing area of a desktop (ScrWidth × ScrHeight pixels of the sheet) as
// output shows it: the figures with their pictures, the links, their length
// labels and the captions, without the marks of the work on screen
// (selection, handles, rubber bands). It is drawn afresh onto every device, so
// a printer or a PDF gets shapes and text at its own resolution and an image
// may have any scale; the zoom of the sheet on screen plays no part.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QPainter;

namespace qvx {

class TDrawingDesktop;

// What an export writes.
enum class TPictureFormat { Png, Svg };

class TDrawingPicture {
public:
    // Scales of an image export, and the largest image it makes (a 4000 × 4000
    // area at 2×; memory, not the format, sets the bound).
    static constexpr int kMaxScale = 4;
    static constexpr qint64 kMaxImagePixels = 64'000'000;

    explicit TDrawingPicture(const TDrawingDesktop& desktop);

    // The drawing area in sheet pixels (at least 1 × 1).
    QSize Size() const;
    // Paints the area with its top-left corner at the painter's origin, one
    // unit a sheet pixel: the painter's transform gives the size on the device.
    void Paint(QPainter& painter) const;

    // Whether an image at `scale` may be made (1 to kMaxScale, within kMaxImagePixels).
    bool ImageFits(int scale) const;
    // The area at `scale` times its pixel size on white; null when it does not fit.
    QImage Image(int scale) const;
    // The area as an SVG document, captions and labels as text.
    QByteArray Svg(const QString& title) const;

    // Writes an export; the old file stays when that fails (*error says why).
    bool WritePng(const QString& path, int scale, QString* error = nullptr) const;
    bool WriteSvg(const QString& path, const QString& title, QString* error = nullptr) const;

private:
    const TDrawingDesktop& FDesktop;
};

// An SVG document as a fragment of an HTML page: no XML prologue, and as wide
// as the page, its height following its proportions.
QString InlineSvg(const QByteArray& svg);

}  // namespace qvx
