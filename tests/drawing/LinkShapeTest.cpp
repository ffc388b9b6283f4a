// The thin line of a link at rest is filled segment by segment; the fill sets
// exactly the pixels Qt's own stroke of the same line sets.

#include "drawing/LinkGeometry.h"
#include "drawing/LinkShape.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <functional>

namespace qvx::test {
namespace {

struct TCanvas {
    const char* name;
    QPointF shift;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    bool antialiased = false;
};

QImage Render(const TCanvas& canvas, const std::function<void(QPainter&)>& paint)
{
    QImage image(120, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 60, 120, 20, QColor(0x80, 0xC0, 0x40));  // the modes differ over colour
    painter.translate(canvas.shift);
    painter.setCompositionMode(canvas.mode);
    painter.setRenderHint(QPainter::Antialiasing, canvas.antialiased);
    paint(painter);
    return image;
}

// Every way the three segments turn (each way, one pixel long or none), in
// several colours, on painters moved by whole and half pixels, in the not-xor
// mode of a dragged link, antialiased, at the image's edge, and with pens the
// fill does not copy.
TEST(LinkShape, thinLinesSetThePixelsOfQtsOwnStroke)
{
    const TCanvas canvases[] = {
        {"plain", {}},
        {"moved by whole pixels", {3, -2}},
        {"moved by half a pixel", {0.5, 0}},
        {"not-xor", {}, QPainter::RasterOp_NotSourceXorDestination},
        {"antialiased", {}, QPainter::CompositionMode_SourceOver, true},
        {"at the edge", {-59, -49}},
    };
    const QColor colors[] = {Qt::black, Qt::red, QColor(0, 0, 128), Qt::green, QColor(128, 0, 128)};
    const QPen pens[] = {
        QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin),
        QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin),
        QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin),
        QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin),
        QPen(Qt::black, 1, Qt::DotLine, Qt::FlatCap, Qt::RoundJoin),
    };
    constexpr int kSteps[] = {-5, -1, 0, 1, 5};
    int n = 0;
    for (const auto orientation : {TFragmentOrientation::foHorizontal, TFragmentOrientation::foVertical})
        for (const int first : kSteps)
            for (const int middle : kSteps)
                for (const int last : kSteps) {
                    // A horizontal link runs from A to the centre along x, a vertical one along y.
                    const bool horizontal = orientation == TFragmentOrientation::foHorizontal;
                    TLinkPoints p;
                    p.Orientation = orientation;
                    p.AX = 60;
                    p.AY = 50;
                    p.Center = (horizontal ? p.AX : p.AY) + first;
                    p.BX = horizontal ? p.Center + last : p.AX + middle;
                    p.BY = horizontal ? p.AY + middle : p.Center + last;
                    const auto corners = LinkPolyline(p);
                    QPen pen = pens[n % 5];
                    pen.setColor(colors[n / 5 % 5]);
                    ++n;
                    for (const TCanvas& canvas : canvases) {
                        SCOPED_TRACE(testing::Message()
                                     << (horizontal ? "across " : "down ") << first << " " << middle << " "
                                     << last << ", " << canvas.name << ", pen " << (n - 1) % 5);
                        const QImage stroked = Render(canvas, [&](QPainter& painter) {
                            painter.setPen(pen);
                            painter.drawPolyline(corners.data(), int(corners.size()));
                        });
                        const QImage painted = Render(canvas, [&](QPainter& painter) {
                            PaintLinkShape(painter, pen, corners, nullptr, nullptr, TLinkLine::Thin);
                        });
                        EXPECT_EQ(painted, stroked);
                        // A line to compare, unless it has no length.
                        const QImage blank = Render(canvas, [](QPainter&) {});
                        EXPECT_TRUE(stroked != blank || (first == 0 && middle == 0 && last == 0) ||
                                    canvas.shift.x() < 0);
                    }
                }
}

}  // namespace
}  // namespace qvx::test
