// Painting fixed to the pixel: the body and selection dot by border width,
// the dotted page edges, the coaxial connector mark, and the moving frame.

#include "DrawingFixture.h"

#include "drawing/LinkMessages.h"
#include "platform/ImageList.h"

#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace qvx::test {
namespace {

class DrawingPaintTest : public DrawingFixture {
protected:
    QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
};

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kBlue = 0x0000FF;

TEST_F(DrawingPaintTest, bodyAndSelectionDotByBorderWidth)
{
    constexpr int L = 100, T = 100, W = 52, H = 50;
    for (int w : {1, 3}) {
        SCOPED_TRACE(w);
        desktop->Clear();
        TFlowchart* f = Add(L, T);
        f->SetCaption({});
        f->SetBorderWidth(w);
        f->SetSelected(true);
        const QImage img = Render();
        // The outline covers w pixels from each edge of the control inward.
        for (int i = 0; i < w; ++i) {
            EXPECT_EQ(At(img, L + i, T + H / 2), kBlack) << i;
            EXPECT_EQ(At(img, L + W - 1 - i, T + H / 2), kBlack) << i;
            EXPECT_EQ(At(img, L + W / 2, T + i), kBlack) << i;
            EXPECT_EQ(At(img, L + W / 2, T + H - 1 - i), kBlack) << i;
        }
        EXPECT_EQ(At(img, L + w, T + H / 2), kWhite);
        EXPECT_EQ(At(img, L + W - 1 - w, T + H / 2), kWhite);
        EXPECT_EQ(At(img, L - 1, T + H / 2), kWhite);
        EXPECT_EQ(At(img, L + W, T + H / 2), kWhite);
        // The dot: ellipse in (W-w-10, w+5)-(W-w-5, w+10), red inside a blue ring.
        EXPECT_EQ(At(img, L + W - w - 8, T + w + 7), kRed);
        EXPECT_EQ(At(img, L + W - w - 10, T + w + 7), kBlue);
        EXPECT_EQ(At(img, L + W - w - 6, T + w + 7), kBlue);
        EXPECT_EQ(At(img, L + W - w - 8, T + w + 5), kBlue);
        EXPECT_EQ(At(img, L + W - w - 8, T + w + 9), kBlue);
        EXPECT_EQ(At(img, L + W - w - 11, T + w + 7), kWhite);
        EXPECT_EQ(At(img, L + W - w - 8, T + w + 10), kWhite);
    }
}

TEST_F(DrawingPaintTest, transparentBodyLetsTheSheetShowAndColourFills)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(200, 100);
    a->SetCaption({});
    b->SetCaption({});
    a->SetColor(clLime);
    b->SetColor(clLime);
    b->SetTransparent(true);
    const QImage img = Render();
    EXPECT_EQ(At(img, 110, 140), 0x00FF00u);
    EXPECT_EQ(At(img, 210, 140), kWhite);
    EXPECT_EQ(At(img, 200, 140), kBlack);
}

TEST_F(DrawingPaintTest, pictureAtOneOneAndCaptionBelowIt)
{
    TImageList images(16, 16);
    for (int i = 0; i < 6; ++i) {
        QImage pic(16, 16, QImage::Format_RGB32);
        pic.fill(QColor(0, 0, 40 * i));
        images.Add(pic);
    }
    desktop->SetImageList(&images);
    TFlowchart* hub = Add<THub>(100, 100);  // picture 1
    hub->SetCaption(QString(40, QChar('W')));
    QImage img = Render();
    EXPECT_EQ(At(img, 101, 101), 0x000028u);
    EXPECT_EQ(At(img, 116, 116), 0x000028u);
    EXPECT_EQ(At(img, 117, 117), kWhite);
    // The caption begins 30 pixels below the inner box's top; nothing of it above.
    int below = 0, above = 0;
    for (int y = 101; y < 149; ++y)
        for (int x = 101; x < 151; ++x) {
            if (At(img, x, y) == kWhite || (x <= 116 && y <= 116))
                continue;
            (y >= 134 ? below : above)++;
        }
    EXPECT_GT(below, 0);
    EXPECT_EQ(above, 0);
}

// The bounding box of the pixels where two images differ.
QRect InkOf(const QImage& a, const QImage& b)
{
    QRect ink;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// A caption is drawn whole, centred under its figure, however long or tall
// it is, on the sheet and in print; clicks keep to the figure itself.
TEST_F(DrawingPaintTest, captionsAreDrawnWholeAndCentredUnderTheirFigure)
{
    struct Case {
        QString caption;
        int pixels;  // 11: 8 pt, 16: 12 pt
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Comp102"), 11},
        {QStringLiteral("ПК-Бух1"), 11},
        {QStringLiteral("Comp0"), 16},
        {QStringLiteral("Comp102"), 16},
        {QStringLiteral("Сервер-Бухгалтерии"), 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString() + " " + std::to_string(c.pixels));
        desktop->Clear();
        TFont font = sheet.Font();
        font.Height = -c.pixels;
        TFlowchart* f = Add(300, 100);
        f->SetFont(font);
        f->SetCaption({});
        const QImage bare = Render();
        f->SetCaption(c.caption);
        const QImage shown = Render();
        // The same text drawn alone, unclipped, centred on the figure's middle.
        QImage alone = bare;
        {
            QPainter p(&alone);
            p.setFont(font.ToQFont());
            p.setPen(ColorToQColor(font.Color));
            p.drawText(QRect(f->Left() + f->Width() / 2 - 200, f->Top() + 34, 400, 200),
                       Qt::AlignHCenter | Qt::AlignTop, c.caption);
        }
        const QRect drawn = InkOf(bare, shown);
        const QRect whole = InkOf(bare, alone);
        ASSERT_FALSE(whole.isEmpty());
        EXPECT_EQ(drawn.size(), whole.size()) << "cut: " << drawn.width() << "x" << drawn.height();
        EXPECT_LE(std::abs(drawn.left() - whole.left()), 1);
        EXPECT_EQ(drawn.top(), whole.top());
        // Printed, the caption is as whole (the shapes themselves, not the picture).
        QPicture picture;
        QPainter recorder(&picture);
        sheet.Paint(recorder, QRect(0, 0, sheet.Width(), sheet.Height()));
        recorder.end();
        QImage printed(shown.size(), QImage::Format_RGB32);
        printed.fill(Qt::white);
        QPainter player(&printed);
        player.drawPicture(0, 0, picture);
        player.end();
        EXPECT_EQ(InkOf(bare, printed).size(), whole.size());
    }
    // A click on the part of a caption outside the figure selects nothing.
    TFlowchart* f = desktop->Figures().front();
    Click(QPoint(f->Left() - 3, f->Top() + f->Height() - 5));
    EXPECT_FALSE(f->Selected());
    Click(QPoint(f->Left() + 3, f->Top() + f->Height() - 5));
    EXPECT_TRUE(f->Selected());
}

// What a screen shows that repaints only what the sheet invalidates: a caption
// made shorter, a figure moved or hidden leaves nothing of the old caption behind.
TEST_F(DrawingPaintTest, captionsBeyondTheFigureLeaveNoTraceWhenTheyChange)
{
    TFlowchart* f = Add(300, 100);
    f->SetCaption(QStringLiteral("Сервер-Бухгалтерии"));
    QImage screen = Render();
    QRegion dirty;
    sheet.OnInvalidate = [&](const QRect& r) { dirty += r; };
    auto repaint = [&] {
        QPainter painter(&screen);
        sheet.Paint(painter, dirty);
        painter.end();
        dirty = QRegion();
        EXPECT_EQ(screen, Render());
    };
    f->SetCaption(QStringLiteral("S1"));
    repaint();
    f->SetCaption(QStringLiteral("Сервер-Бухгалтерии"));
    repaint();
    f->SetBounds(500, 300, f->Width(), f->Height());
    repaint();
    f->SetAlignment(TAlignment::taLeftJustify);
    repaint();
    f->Hide();
    repaint();
    sheet.OnInvalidate = nullptr;
}

TEST_F(DrawingPaintTest, pageEdgesAreDottedAndCrossAt900By600)
{
    const QImage img = Render();
    EXPECT_EQ(At(img, 900, 600), kBlue);
    int onRow = 0, onColumn = 0;
    for (int x = 0; x < 1000; ++x) {
        onRow += At(img, x, 600) == kBlue;
        EXPECT_NE(At(img, x, 599), kBlue) << x;
        EXPECT_NE(At(img, x, 601), kBlue) << x;
    }
    for (int y = 0; y < 700; ++y) {
        onColumn += At(img, 900, y) == kBlue;
        EXPECT_NE(At(img, 899, y), kBlue) << y;
        EXPECT_NE(At(img, 901, y), kBlue) << y;
    }
    EXPECT_EQ(onRow, 500);  // every other pixel
    EXPECT_EQ(onColumn, 350);
    EXPECT_EQ(At(img, 901, 600), kWhite);

    desktop->SetScrWidth(400);
    desktop->SetScrHeight(300);
    const QImage moved = Render();
    EXPECT_EQ(At(moved, 400, 300), kBlue);
    EXPECT_EQ(At(moved, 900, 600), kWhite);
}

TEST_F(DrawingPaintTest, vectorDevicesGetTheSameDrawing)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add<THub>(300, 100);
    ASSERT_NE(Join(a, b, 2), nullptr);
    a->SetSelected(true);
    // Wider than the figure: the caption reaches out on both sides.
    a->SetCaption(QStringLiteral("Компьютер-12345"));
    b->SetBorderWidth(4);
    const QImage raster = Render();
    // A picture records shapes, as a printer does, and is played back here.
    QPicture picture;
    QPainter recorder(&picture);
    sheet.Paint(recorder, QRect(0, 0, sheet.Width(), sheet.Height()));
    recorder.end();
    QImage played(raster.size(), QImage::Format_RGB32);
    played.fill(Qt::white);
    QPainter player(&played);
    player.drawPicture(0, 0, picture);
    player.end();
    const QRect drawn = a->PaintExtent().united(b->PaintExtent());
    ASSERT_LT(drawn.left(), a->Left());
    EXPECT_EQ(played.copy(drawn), raster.copy(drawn));
}

// Part of the sheet painted alone shows there what the whole sheet shows and
// leaves every pixel outside untouched; painting again changes nothing.
TEST_F(DrawingPaintTest, partialRepaintMatchesTheFullOneAndStaysInside)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* hub = Add<THub>(300, 100);
    TFlowchart* c = Add(300, 300);
    ASSERT_NE(Join(a, hub, 2), nullptr);
    TFlowline* arrowed = Join(hub, c, 0);
    ASSERT_NE(arrowed, nullptr);
    arrowed->SetArrowB(true);
    arrowed->SetLWidth(2);
    arrowed->Length = 1234.5;
    a->SetSelected(true);
    c->SetTransparent(true);
    c->SetCaption(QStringLiteral("a caption long enough to wrap"));
    const QImage full = Render();
    EXPECT_EQ(Render(), full);

    const QRgb marker = qRgb(255, 0, 255);
    for (const QRect area : {QRect(120, 110, 30, 25), QRect(200, 90, 150, 40), QRect(310, 140, 60, 200),
                             QRect(0, 0, 1000, 700)}) {
        SCOPED_TRACE(area.x());
        QImage part(full.size(), QImage::Format_RGB32);
        part.fill(marker);
        QPainter painter(&part);
        sheet.Paint(painter, area);
        painter.end();
        EXPECT_EQ(part.copy(area), full.copy(area));
        bool outsideTouched = false;
        for (int y = 0; y < part.height(); y += 3)
            for (int x = 0; x < part.width(); x += 3)
                outsideTouched = outsideTouched || (!area.contains(x, y) && part.pixel(x, y) != marker);
        EXPECT_FALSE(outsideTouched);
    }

    // A link painted on its own puts the painter's settings back.
    QImage scratch(400, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    const QFont font(QStringLiteral("Serif"), 17);
    painter.setFont(font);
    painter.setPen(QPen(Qt::green, 7));
    painter.setBrush(Qt::yellow);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    arrowed->Paint(painter);
    EXPECT_EQ(painter.font(), font);
    EXPECT_EQ(painter.pen(), QPen(Qt::green, 7));
    EXPECT_EQ(painter.brush(), QBrush(Qt::yellow));
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_Multiply);
}

// A region of several parts (what the sheet widget is asked to repaint)
// shows in each part what the whole sheet shows, painted in one pass when the
// parts are close or part by part when they lie far apart, and nothing outside.
TEST_F(DrawingPaintTest, regionRepaintMatchesTheFullOneInEveryPart)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* hub = Add<THub>(300, 100);
    TFlowchart* c = Add(300, 300);
    ASSERT_NE(Join(a, hub, 2), nullptr);
    TFlowline* arrowed = Join(hub, c, 0);
    ASSERT_NE(arrowed, nullptr);
    arrowed->SetArrowB(true);
    arrowed->Length = 1234.5;
    a->SetSelected(true);
    c->SetCaption(QStringLiteral("a caption long enough to wrap"));
    const QImage full = Render();
    const QRgb marker = qRgb(255, 0, 255);
    const QRegion close = QRegion(90, 90, 200, 60) + QRegion(150, 140, 250, 220);
    const QRegion farApart = QRegion(95, 95, 30, 30) + QRegion(330, 320, 40, 40) + QRegion(900, 580, 90, 30);
    for (const QRegion& area : {close, farApart}) {
        SCOPED_TRACE(area.rectCount());
        QImage part(full.size(), QImage::Format_RGB32);
        part.fill(marker);
        QPainter painter(&part);
        sheet.Paint(painter, area);
        painter.end();
        for (const QRect& r : area)
            EXPECT_EQ(part.copy(r), full.copy(r)) << r.x() << "," << r.y();
        bool outsideTouched = false;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                outsideTouched =
                    outsideTouched || (!area.contains(QPoint(x, y)) && part.pixel(x, y) != marker);
        EXPECT_FALSE(outsideTouched);
    }
}

// A length label is drawn whole on one line from the top left of its 40 x 15
// box, as QPainter::drawText draws the text there unwrapped: a label wider
// than the box grows it and is never broken after a digit group or before
// " м"; again after the length changes.
TEST_F(DrawingPaintTest, lengthLabelsShowTheirWholeTextOnOneLine)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(400, 400);
    TFlowline* link = Join(a, b);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->Orientation(), TFragmentOrientation::foHorizontal);
    const QFont font = desktop->Font().ToQFont();
    bool grown = false;
    for (const double length : {12.5, 120.0, 1500.0, 1234.5, 123456.7, 1.0e9, 7.0}) {
        SCOPED_TRACE(length);
        link->Length = length;
        const QImage img = Render();
        const QString text = LinkLengthLabel(length);
        const QPoint at(link->LineCenter() + 5, (link->LineAY() + link->LineBY()) / 2);
        const QRect area(at, QSize(160, 24));
        QImage expected(img.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.setFont(font);
        QColor color = ColorToQColor(desktop->Font().Color);
        color.setAlpha(255);
        painter.setPen(color);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, text);
        painter.end();
        EXPECT_EQ(img.copy(area), expected.copy(area)) << text.toStdString();
        bool inked = false;  // the comparison holds a drawn label, not two blank boxes
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                inked = inked || At(img, x, y) != kWhite;
        EXPECT_TRUE(inked);
        grown = grown || QFontMetrics(font).horizontalAdvance(text) > 40;
        // Whatever the label covers is inside what a repaint of the link covers.
        EXPECT_TRUE(link->PaintBounds().contains(
            QRect(at, QSize(QFontMetrics(font).horizontalAdvance(text), QFontMetrics(font).height()))));
    }
    EXPECT_TRUE(grown) << "some label is wider than the box";
}

TEST_F(DrawingPaintTest, absurdPlacesAndSizesPaintWithoutHarm)
{
    // What a damaged drawing file can ask for.
    TFlowchart* f = Add(100, 100);
    f->SetBounds(INT_MAX, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(f->Left(), 1 << 24);
    EXPECT_EQ(f->Top(), -(1 << 24));
    Render();
    f->SetBounds(10, 10, 5000, 4000);
    f->SetBorderWidth(100000);
    f->SetSelected(true);
    const QImage img = Render();
    EXPECT_EQ(At(img, 500, 500), kBlack);  // the pen covers it all
    Click(QPoint(700, 650));
    EXPECT_TRUE(f->Selected());
}

// Pixels of the connector mark, relative to the figure, for border width w.
struct MarkProbe {
    bool tPiece;
    bool cap;
};

MarkProbe ProbeMark(const QImage& img, const TFlowchart& f)
{
    const int W = f.Width();
    const int w = f.Border().Width;
    const int x0 = f.Left(), y0 = f.Top();
    auto px = [&](int x, int y) { return img.pixel(x0 + x, y0 + y) & 0xFFFFFF; };
    const bool stem = px(W - w - 8, w + 25) == kBlack && px(W - w - 5, w + 20) == kBlack;
    const bool blue = px(W - w - 8, w + 20) == kBlue;
    const bool cap = px(W - w - 10, w + 12) == kBlack && px(W - w - 6, w + 12) == kBlack;
    return {stem && blue, cap};
}

TEST_F(DrawingPaintTest, connectorMarkOfComputersAndHubs)
{
    TFlowchart* bus1 = Add(100, 100);
    TFlowchart* middle = Add(300, 100);
    TFlowchart* bus2 = Add(500, 100);
    TFlowchart* tpFirst = Add(100, 300);
    TFlowchart* lone = Add(300, 300);
    TFlowchart* hub = Add<THub>(500, 300);
    TFlowchart* sw = Add<TSwitch>(700, 300);
    TFlowchart* c1 = Add(700, 100);
    for (TFlowchart* f : desktop->Figures())
        f->SetCaption({});
    ASSERT_NE(Join(bus1, middle, 2), nullptr);
    ASSERT_NE(Join(middle, bus2, 3), nullptr);
    ASSERT_NE(Join(tpFirst, lone, 0), nullptr);
    ASSERT_NE(Pull(QPoint(126, 303), QPoint(126, 147), 2), nullptr);  // tpFirst's second link, coaxial
    ASSERT_NE(Join(hub, sw, 0), nullptr);
    ASSERT_NE(Pull(QPoint(526, 303), QPoint(726, 147), 2), nullptr);  // hub top to c1 bottom
    ASSERT_EQ(Pull(QPoint(526, 347), QPoint(526, 500), 1), nullptr);  // hub to nowhere: dropped
    desktop->DeselectAll();

    const QImage img = Render();
    struct Case {
        const char* name;
        TFlowchart* figure;
        bool tPiece, cap;
    };
    for (const Case& c :
         {Case{"end of a bus", bus2, true, true}, Case{"inside a bus", middle, true, false},
          Case{"twisted pair first", tpFirst, false, false}, Case{"twisted pair only", lone, false, false},
          Case{"hub with coax", hub, true, true}, Case{"switch without coax", sw, false, false}}) {
        SCOPED_TRACE(c.name);
        const MarkProbe m = ProbeMark(img, *c.figure);
        EXPECT_EQ(m.tPiece, c.tPiece);
        EXPECT_EQ(m.cap, c.cap);
    }
    // bus1 also has a coaxial link first, but two links: T-piece without cap.
    const MarkProbe m = ProbeMark(img, *bus1);
    EXPECT_TRUE(m.tPiece);
    EXPECT_FALSE(m.cap);
    (void)c1;
}

TEST_F(DrawingPaintTest, theMovingFrameIsDrawnAndLeavesNoTrace)
{
    Add(100, 100);
    Click(QPoint(110, 110));
    const QImage before = Render();
    sheet.MouseDown(Qt::LeftButton, kNoKeys, 110, 110);
    EXPECT_EQ(Render(), before);  // not shown before the first move
    sheet.MouseMove(kNoKeys, 410, 310);
    const QImage during = Render();
    int dots = 0;  // the dotted top edge of the frame (400, 300)-(452, 350)
    for (int x = 400; x < 452; ++x)
        dots += At(during, x, 300) == kBlue;
    EXPECT_GT(dots, 12);
    EXPECT_EQ(At(during, 420, 320), kWhite);  // the inside stays as it was
    sheet.MouseMove(kNoKeys, 110, 110);       // back where it started
    sheet.MouseMove(kNoKeys, 111, 110);
    sheet.MouseMove(kNoKeys, 110, 110);
    EXPECT_EQ(At(Render(), 400, 300), kWhite);
    sheet.MouseUp(Qt::LeftButton, kNoKeys, 110, 110);
    EXPECT_EQ(Render(), before);
}

}  // namespace
}  // namespace qvx::test
