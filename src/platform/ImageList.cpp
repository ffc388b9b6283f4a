#include "platform/ImageList.h"

#include <QPainter>

namespace qvx {

TImageList::TImageList(int width, int height, QObject* parent)
    : QObject(parent), FWidth(width > 0 ? width : 1), FHeight(height > 0 ? height : 1)
{
}

int TImageList::Add(const QImage& image)
{
    QImage img = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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

void TImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const
{
    if (index < 0 || index >= Count())
        return;
    if (enabled) {
        painter.drawImage(x, y, FImages[std::size_t(index)]);
        return;
    }
    const qreal old = painter.opacity();
    painter.setOpacity(old * 0.4);
    painter.drawImage(x, y, FImages[std::size_t(index)]);
    painter.setOpacity(old);
}

}  // namespace qvx
