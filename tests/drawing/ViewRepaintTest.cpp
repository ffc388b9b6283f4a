// Repainting a view paints what meets it: the sheet finds its controls and
// the desktop its links through an index of where they lie, kept up to date
// on creation, moves, z-order changes and deletion. A part repainted alone
// looks as it does in the whole picture; a pulled link repaints only its area.

#include "DrawingFixture.h"
#include "TestDrawings.h"
#include "platform/Surface.h"

#include <QPainter>
#include <QRegion>

namespace qvx::test {
namespace {

// A control that counts its paints and fills itself with one colour.
class TCountingControl final : public TControl {
public:
    explicit TCountingControl(QColor color) : FFill(color) {}
    int Paints = 0;
    void Paint(QPainter& canvas) override
    {
        ++Paints;
        canvas.fillRect(QRect(0, 0, Width(), Height()), FFill);
    }

private:
    QColor FFill;
};

QImage PaintPart(TSurface& sheet, const QRect& area)
{
    QImage img(area.size(), QImage::Format_RGB32);
    img.fill(Qt::gray);
    QPainter painter(&img);
    painter.translate(-area.topLeft());
    sheet.Paint(painter, area);
    painter.end();
    return img;
}

TEST(SheetIndex, shouldPaintOnlyTheControlsThatMeetTheAreaInZOrder)
{
    TSurface sheet;
    sheet.SetSize(10000, 10000);
    std::vector<std::unique_ptr<TCountingControl>> grid;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            grid.push_back(std::make_unique<TCountingControl>(Qt::green));
            grid.back()->SetParent(&sheet);
            grid.back()->SetBounds(x * 100, y * 100, 50, 50);
        }
    auto at = [&](int x, int y) -> TCountingControl& { return *grid[std::size_t(y * 100 + x)]; };
    auto paints = [&] {
        int n = 0;
        for (const auto& c : grid)
            n += c->Paints;
        return n;
    };
    // Nine of ten thousand meet the area.
    PaintPart(sheet, QRect(5020, 5020, 230, 230));
    EXPECT_EQ(paints(), 9);
    EXPECT_EQ(at(50, 50).Paints, 1);
    EXPECT_EQ(at(52, 52).Paints, 1);

    // Moved in, moved out, hidden, freed: the index follows.
    at(0, 0).SetBounds(5060, 5060, 20, 20);
    at(51, 51).SetLeft(9000);
    at(52, 50).Hide();
    grid[std::size_t(50 * 100 + 50)].reset();
    for (const auto& c : grid)
        if (c)
            c->Paints = 0;
    const QImage part = PaintPart(sheet, QRect(5020, 5020, 230, 230));
    EXPECT_EQ(at(0, 0).Paints, 1);
    EXPECT_EQ(at(51, 51).Paints, 0);
    EXPECT_EQ(at(52, 50).Paints, 0);
    int n = 0;
    for (const auto& c : grid)
        n += c ? c->Paints : 0;
    EXPECT_EQ(n, 7);  // the nine, less the freed, the moved away and the hidden, and the moved in
    EXPECT_EQ(part.pixelColor(QPoint(5070 - 5020, 5070 - 5020)), QColor(Qt::green));
    EXPECT_EQ(part.pixelColor(QPoint(5110 - 5020, 5110 - 5020)), QColor(Qt::white));  // where (51, 51) was

    // Overlapping controls keep their z-order, also when raised and lowered.
    TCountingControl red(Qt::red), blue(Qt::blue);
    red.SetParent(&sheet);
    blue.SetParent(&sheet);
    red.SetBounds(7000, 7000, 80, 80);
    blue.SetBounds(7040, 7040, 80, 80);
    const QRect overlap(7050, 7050, 10, 10);
    EXPECT_EQ(PaintPart(sheet, overlap).pixelColor(5, 5), QColor(Qt::blue));
    red.BringToFront();
    EXPECT_EQ(PaintPart(sheet, overlap).pixelColor(5, 5), QColor(Qt::red));
    red.SendToBack();
    EXPECT_EQ(PaintPart(sheet, overlap).pixelColor(5, 5), QColor(Qt::blue));
    // One of the grid, made before both, moved under them; then lowered below the grid.
    at(70, 70).SetBounds(7050, 7050, 10, 10);
    EXPECT_EQ(PaintPart(sheet, overlap).pixelColor(5, 5), QColor(Qt::blue));
    blue.SendToBack();
    red.SendToBack();
    EXPECT_EQ(PaintPart(sheet, overlap).pixelColor(5, 5), QColor(Qt::green));
    at(70, 70).SendToBack();
    EXPECT_EQ(PaintPart(sheet, overlap).pixelColor(5, 5), QColor(Qt::blue));
}

class ViewRepaintTest : public DrawingFixture {};

// Parts of a campus repainted alone equal the same parts of the whole
// picture, after figures were dragged (their links laid out anew), a link
// pulled, links and figures deleted.
TEST_F(ViewRepaintTest, shouldRepaintAPartAsTheWholePictureShowsIt)
{
    testdrawings::TCampusOptions o = testdrawings::TCampusOptions::OfSize(300);
    o.Columns = 20;
    o.WithImages = false;
    auto campus = testdrawings::MakeCampus(o);
    TSurface& s = campus->Sheet;
    TDrawingDesktop& d = *campus->Desktop;
    auto drag = [&](TFlowchart* f, QPoint by) {
        const QPoint from = f->Bounds().center();
        s.MouseDown(Qt::LeftButton, kNoKeys, from.x(), from.y());
        s.MouseMove(kNoKeys, from.x() + by.x() / 2, from.y() + by.y() / 2);
        s.MouseMove(kNoKeys, from.x() + by.x(), from.y() + by.y());
        s.MouseUp(Qt::LeftButton, kNoKeys, from.x() + by.x(), from.y() + by.y());
    };
    const QRect before = campus->Hubs[3]->Bounds();
    drag(campus->Hubs[3], QPoint(400, 230));
    drag(campus->Computers[10], QPoint(-300, 500));
    ASSERT_NE(campus->Hubs[3]->Bounds(), before);
    d.DeselectAll();
    d.FreeLink(campus->Links[7]);
    d.FreeFigure(campus->Computers[20]);
    campus->Links.clear();
    // A link pulled from one hub's right to another's left.
    d.OnCreateFigure = [](TDrawingDesktop& desktop, int, int) { new TFlowline(desktop, TFlowline::Pull); };
    d.SetCreateMode(TDrawingDesktop::kPlacingMode);
    THub* a = campus->Hubs[0];
    THub* b = campus->Hubs[9];
    const QPoint from(a->Left() + a->Width() - 3, a->Top() + a->Height() / 2);
    const QPoint to(b->Left() + 3, b->Top() + b->Height() / 2);
    const auto links = d.Links().size();
    s.MouseDown(Qt::LeftButton, kNoKeys, from.x(), from.y());
    s.MouseMove(kNoKeys, to.x(), to.y());
    s.MouseUp(Qt::LeftButton, kNoKeys, to.x(), to.y());
    d.SetCreateMode(TDrawingDesktop::kDesignMode);
    d.OnCreateFigure = nullptr;
    ASSERT_EQ(d.Links().size(), links + 1);

    const QRect all(0, 0, s.Width(), s.Height());
    const QImage whole = PaintPart(s, all);
    for (const QRect& part :
         {QRect(0, 0, 300, 200), QRect(250, 170, 333, 277), before.adjusted(-40, -40, 40, 40),
          campus->Hubs[3]->Bounds().adjusted(-60, -60, 60, 60), QRect(900, 300, 500, 400),
          d.Links().back()->PaintBounds()}) {
        SCOPED_TRACE(testing::Message()
                     << part.x() << "," << part.y() << " " << part.width() << "x" << part.height());
        const QRect on = part.intersected(all);
        ASSERT_FALSE(on.isEmpty());
        EXPECT_EQ(PaintPart(s, on), whole.copy(on));
    }
}

// Keeping a pulled link repaints what the link and its band covered, not the sheet.
TEST_F(ViewRepaintTest, shouldRepaintOnlyThePulledLinksAreaWhenItIsKept)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    QRegion dirty;
    sheet.OnInvalidate = [&](const QRect& r) { dirty += r; };
    TFlowline* link = Join(a, b);
    sheet.OnInvalidate = nullptr;
    ASSERT_NE(link, nullptr);
    const QRect reach =
        a->Bounds().united(b->Bounds()).united(link->PaintBounds()).adjusted(-20, -20, 20, 20);
    EXPECT_TRUE(reach.contains(dirty.boundingRect()))
        << dirty.boundingRect().width() << "x" << dirty.boundingRect().height();
    EXPECT_TRUE(dirty.contains(link->PaintBounds()));
}

}  // namespace
}  // namespace qvx::test
