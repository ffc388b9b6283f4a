#pragma once
// A list of equally sized pictures, drawn by index (the figures' and the
// cable's pictures of the drawing). A QObject so holders can keep a guarded
// reference that clears itself when the list goes.

#include <QImage>
#include <QObject>
#include <QRectF>
#include <functional>
#include <vector>

class QPainter;

namespace qvx {

// Draws a picture into a rectangle at the painter's resolution (from the
// picture's vector source).
using TVectorPicture = std::function<void(QPainter& painter, const QRectF& target)>;

class TImageList : public QObject {
public:
    explicit TImageList(int width = 32, int height = 32, QObject* parent = nullptr);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FImages.size()); }
    // Adds a picture, scaled to the list's size when it differs; answers its index.
    int Add(const QImage& image);
    const QImage& Image(int index) const;
    void Clear()
    {
        FImages.clear();
        FVectors.clear();
        FPrintImages.clear();
    }
    // The vector source of picture `index`, drawn instead of the bitmap where
    // a bitmap would blur: on printers and vector files, and under a scaling
    // painter (a zoomed sheet, an enlarged export).
    void SetVector(int index, TVectorPicture draw);
    bool HasVector(int index) const;

    // Draws picture `index` with its top-left corner at (x, y); an index out of
    // range draws nothing. A disabled picture is drawn greyed. Where a vector
    // source exists and the bitmap would be scaled or leave the raster, the
    // source draws the picture.
    void Draw(QPainter& painter, int x, int y, int index, bool enabled = true) const;

private:
    int FWidth;
    int FHeight;
    std::vector<QImage> FImages;
    std::vector<TVectorPicture> FVectors;  // by index; empty where none
    // Drawn from the vector source at print resolution (four times the
    // list's size, about 400 dpi on a page): a PDF holds each picture once,
    // however many figures show it, where the shapes would be written out for
    // every figure.
    static constexpr int kPrintScale = 4;
    const QImage& PrintImage(int index) const;
    mutable std::vector<QImage> FPrintImages;
};

}  // namespace qvx
