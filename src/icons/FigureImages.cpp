/*
 * Builds the image list of the figure pictures, giving each entry both a bitmap of the asked size
 * and a callback that renders the same SVG at whatever rectangle it is given.
 */
#include "icons/FigureImages.h"

#include "icons/Icons.h"
#include "platform/ImageList.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <array>
#include <memory>

namespace qvx {

std::unique_ptr<TImageList> LoadFigureImages(int size)
{
    // Pictures are added in this order, so moving a name changes its place in the list.
    static constexpr std::array<const char*, 6> kNames = {"computer", "hub",   "repeater",
                                                          "switch",   "cable", "group"};
    auto list = std::make_unique<TImageList>(size, size);
    for (const char* name : kNames) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, which would show through wherever the SVG paints
        // nothing.
        image.fill(Qt::transparent);
        QSvgRenderer renderer(IconPath(QString::fromLatin1(name)));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        const int index = list->Add(image);
        // Printers, vector files and a zoomed sheet draw the picture itself.
        auto source = std::make_shared<QSvgRenderer>(IconPath(QString::fromLatin1(name)));
        // The captured shared pointer keeps the renderer alive after this function returns. The
        // caller's antialiasing hint is put back after drawing.
        list->SetVector(index, [source](QPainter& p, const QRectF& target) {
            const bool smooth = p.testRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::Antialiasing);
            source->render(&p, target);
            p.setRenderHint(QPainter::Antialiasing, smooth);
        });
    }
    return list;
}

}  // namespace qvx
