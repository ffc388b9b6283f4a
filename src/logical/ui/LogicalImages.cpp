/*
 * Draws the 16 by 16 pixel pictures of the network tree with QPainter, one per image index.
 */
#include "logical/ui/LogicalImages.h"

#include <QPainter>

namespace qvx {

namespace {

void DrawMonitor(QPainter& p, const QColor& screen)
{
    // Shared by the plain and the marked computer, which differ in screen colour and in the tick
    // drawn over the second.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    p.drawRect(2, 2, 12, 9);
    p.setBrush(screen);
    p.drawRect(4, 4, 8, 5);
    p.setBrush(QColor(0x90, 0x90, 0x90));
    p.drawRect(5, 12, 6, 2);
}

}  // namespace

QPixmap LogicalTreeImage(int index)
{
    QPixmap pm(16, 16);
    // A new pixmap has undefined content, so it must be cleared before anything is drawn around
    // the edges.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Without antialiasing the one-pixel outlines stay sharp at this size.
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (index) {
        case 0:  // the network: three nodes on a ring
            p.setPen(QPen(QColor(0x20, 0x40, 0x90), 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(2, 2, 11, 11);
            p.setBrush(QColor(0x30, 0x70, 0xd0));
            for (const QPoint c : {QPoint(7, 1), QPoint(1, 11), QPoint(13, 11)})
                p.drawRect(c.x() - 1, c.y() - 1, 3, 3);
            break;
        case 1:  // a domain: a folder-like box of machines
            p.setPen(QPen(QColor(0x80, 0x60, 0x10), 1));
            p.setBrush(QColor(0xf0, 0xd0, 0x60));
            p.drawRect(1, 4, 13, 10);
            p.drawRect(1, 2, 5, 2);
            break;
        case 2:
            DrawMonitor(p, QColor(0x40, 0x90, 0xe0));
            break;
        case 3:  // marked: red screen and a tick
            DrawMonitor(p, QColor(0xe0, 0x40, 0x30));
            p.setPen(QPen(QColor(0x10, 0x90, 0x10), 2));
            p.drawLine(9, 12, 11, 14);
            p.drawLine(11, 14, 15, 9);
            break;
        // An index outside 0 to 3 yields a fully transparent picture.
        default:
            break;
    }
    return pm;
}

}  // namespace qvx
