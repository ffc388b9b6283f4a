/*
 * Stores pictures as bitmaps of one size, some with a function that draws them at any resolution,
 * and chooses between the two at drawing time. An unscaled raster painter gets the bitmap, a
 * scaled or non-raster one the vector source, and a PDF an enlarged image rendered from that
 * source on first use. The three lists are matched by index, and the vector and print lists may be
 * shorter than the bitmaps.
 */
#include "platform/ImageList.h"

#include <QPaintEngine>
#include <QPainter>

namespace qvx {

TImageList::TImageList(int width, int height, QObject* parent)
    : QObject(parent), FWidth(width > 0 ? width : 1), FHeight(height > 0 ? height : 1)
{
}

int TImageList::Add(const QImage& image)
{
    QImage img = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Proportions give way to the exact size: in a 32x32 list a 64x32 picture is squeezed to half
    // its width.
    if (img.width() != FWidth || img.height() != FHeight)
        img = img.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FImages.push_back(std::move(img));
    return int(FImages.size()) - 1;
}

const QImage& TImageList::Image(int index) const
{
    static const QImage kNone;
    return index >= 0 && index < Count() ? FImages[std::size_t(index)] : kNone;
}

void TImageList::SetVector(int index, TVectorPicture draw)
{
    // The bitmap has to be added first, since a source can only be attached to an existing index.
    if (index < 0 || index >= Count())
        return;
    // The new places hold empty functions, which HasVector reads as "no source".
    if (FVectors.size() < FImages.size())
        FVectors.resize(FImages.size());
    FVectors[std::size_t(index)] = std::move(draw);
}

bool TImageList::HasVector(int index) const
{
    return index >= 0 && std::size_t(index) < FVectors.size() && FVectors[std::size_t(index)];
}

namespace {

// A bitmap drawn here would be resampled or end up as an image in a file.
bool BitmapWouldBlur(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return true;
    // Transform types are ordered by complexity, so anything above a translation scales, rotates
    // or shears.
    return painter.deviceTransform().type() > QTransform::TxTranslate;
}

}  // namespace

const QImage& TImageList::PrintImage(int index) const
{
    // The caller must have checked the index and HasVector, as Draw does. Growing the list may
    // move the images, so a returned reference is for immediate use.
    if (FPrintImages.size() < FImages.size())
        FPrintImages.resize(FImages.size());
    QImage& image = FPrintImages[std::size_t(index)];
    // A null image marks a picture not rendered yet.
    if (image.isNull()) {
        image = QImage(FWidth * kPrintScale, FHeight * kPrintScale, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, and the source need not cover all of them.
        image.fill(Qt::transparent);
        QPainter p(&image);
        FVectors[std::size_t(index)](p, QRectF(0, 0, image.width(), image.height()));
    }
    return image;
}

void TImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const
{
    if (index < 0 || index >= Count())
        return;
    const qreal old = painter.opacity();
    // Multiplying respects the caller's opacity: a painter at 0.5 draws a disabled picture at 0.2.
    if (!enabled)
        painter.setOpacity(old * 0.4);
    const QPaintEngine* engine = painter.paintEngine();
    // PDF has to be tested first: BitmapWouldBlur is true for it as well and would write out the
    // shapes.
    if (HasVector(index) && engine && engine->type() == QPaintEngine::Pdf)
        painter.drawImage(QRectF(x, y, FWidth, FHeight), PrintImage(index));
    else if (HasVector(index) && BitmapWouldBlur(painter))
        FVectors[std::size_t(index)](painter, QRectF(x, y, FWidth, FHeight));
    else
        painter.drawImage(x, y, FImages[std::size_t(index)]);
    if (!enabled)
        painter.setOpacity(old);
}

}  // namespace qvx
