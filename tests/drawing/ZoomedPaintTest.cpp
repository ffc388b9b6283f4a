// The sheet zoomed out, rendered through its widget: a thin idle link stays
// one device pixel wide along its whole length, a length label too small to
// read is left out of the screen (and drawn at 100 %, at a zoom where it can
// be read, and in output at any scale), and a part of the view repainted
// alone equals the same part of the whole picture.

#include "DrawingFixture.h"
#include "TestDrawings.h"

#include "platform/ui/SurfaceWidget.h"

#include <QPainter>
#include <QRegion>
#include <cmath>

namespace qvx::test {
namespace {

class ZoomedPaintTest : public DrawingFixture {
protected:
    static QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
    static bool Inked(const QImage& img, const QRect& area)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (At(img, x, y) != 0xFFFFFF)
                    return true;
        return false;
    }
    static QImage Shown(TSurfaceWidget& widget, const QRegion& region = {})
    {
        QImage img(widget.size(), QImage::Format_RGB32);
        img.fill(Qt::gray);
        // A part lands where it lies in the whole.
        const QRegion part = region.isEmpty() ? QRegion(widget.rect()) : region;
        widget.render(&img, part.boundingRect().topLeft(), part);
        return img;
    }
    // The sheet as output paints it (print, export), scaled.
    QImage Output(double scale)
    {
        QImage img((QSizeF(sheet.Width(), sheet.Height()) * scale).toSize(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        painter.scale(scale, scale);
        sheet.Paint(painter, QRect(0, 0, sheet.Width(), sheet.Height()), TPaintPurpose::Output);
        painter.end();
        return img;
    }
};

TEST_F(ZoomedPaintTest, shouldKeepThinLinesWholeAndLeaveOutOnlyUnreadableLabelsOnScreen)
{
    TFlowchart* a = Add(100, 175);
    TFlowchart* b = Add(700, 375);
    TFlowline* link = Join(a, b);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->Orientation(), TFragmentOrientation::foHorizontal);
    link->SetLColor(clRed);
    link->Length = 123.5;
    link->Repaint();
    const int ay = link->LineAY();
    const int by = link->LineBY();
    const int center = link->LineCenter();
    // The label's box starts 5 pixels right of the middle segment, half way
    // down; its text is looked for from 10 pixels right of it.
    const QRect label(center + 10, (ay + by) / 2, 30, 12);
    ASSERT_EQ(desktop->Font().ToQFont().pixelSize(), 11);

    TSurfaceWidget widget(sheet);
    struct Case {
        double Zoom;
        bool LabelShown;
    };
    // 11 pixel letters: 3.3 pixels at 30 % cannot be read, 5.5 at 50 % can.
    for (const Case& c : {Case{1.0, true}, Case{0.5, true}, Case{0.3, false}, Case{0.25, false}}) {
        SCOPED_TRACE(c.Zoom);
        widget.SetZoom(c.Zoom);
        const QImage shown = Shown(widget);
        const auto dev = [&](int v) { return int(std::floor(v * c.Zoom)); };
        EXPECT_EQ(Inked(shown, widget.ToWidget(label).adjusted(1, 1, -1, -1)), c.LabelShown);
        // The first segment and the middle one, away from the figures and
        // the label: red, one device pixel wide.
        for (int x = dev(link->LineAX() + 20); x <= dev(center - 20); ++x) {
            EXPECT_EQ(At(shown, x, dev(ay)), 0xFF0000u) << x;
            EXPECT_EQ(At(shown, x, dev(ay) - 1), 0xFFFFFFu) << x;
            EXPECT_EQ(At(shown, x, dev(ay) + 1), 0xFFFFFFu) << x;
        }
        for (int y = dev(ay + 10); y <= dev((ay + by) / 2 - 10); ++y) {
            EXPECT_EQ(At(shown, dev(center), y), 0xFF0000u) << y;
            EXPECT_EQ(At(shown, dev(center) - 1, y), 0xFFFFFFu) << y;
            EXPECT_EQ(At(shown, dev(center) + 1, y), 0xFFFFFFu) << y;
        }
    }
    // Print and export keep every label, whatever their scale.
    for (double scale : {0.3, 1.0}) {
        SCOPED_TRACE(scale);
        const QRectF at(QPointF(label.topLeft()) * scale, QSizeF(label.size()) * scale);
        EXPECT_TRUE(Inked(Output(scale), at.toAlignedRect()));
    }
}

TEST_F(ZoomedPaintTest, shouldRepaintAPartAsTheWholeZoomedPictureShowsIt)
{
    testdrawings::TCampusOptions o = testdrawings::TCampusOptions::OfSize(300);
    o.Columns = 20;
    auto campus = testdrawings::MakeCampus(o);
    campus->Links[5]->SetSelected(true);  // handles and all
    TSurfaceWidget widget(campus->Sheet);
    for (double zoom : {0.3, 0.5}) {
        SCOPED_TRACE(zoom);
        widget.SetZoom(zoom);
        const QImage whole = Shown(widget);
        for (const QRect& part : {QRect(0, 0, 80, 60), QRect(101, 37, 230, 151), QRect(311, 202, 97, 301)}) {
            SCOPED_TRACE(testing::Message() << part.x() << "," << part.y());
            const QImage alone = Shown(widget, QRegion(part));
            EXPECT_EQ(alone.copy(part), whole.copy(part));
            ASSERT_TRUE(Inked(whole, part));
        }
    }
}

}  // namespace
}  // namespace qvx::test
