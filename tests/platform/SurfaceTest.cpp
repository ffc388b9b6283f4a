// The retained surface of windowless controls: dispatch by z-order, mouse
// capture and its hand-over, painting order and clipping, the not-xor overlay.

#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QStringList>
#include <memory>

namespace qvx {
namespace {

// A control that records what reaches it and fills its bounds with a colour.
class TProbe : public TControl {
public:
    TProbe(QString name, QStringList& log, QColor fill = Qt::gray)
        : FName(std::move(name)), FLog(&log), FFill(fill)
    {
    }

    // Records the call in the shared log, so a test can read the painting order. The fill
    // overshoots the bounds by 100 on each side on purpose: without clipping by the surface it
    // would colour neighbouring controls.
    void Paint(QPainter& canvas) override
    {
        canvas.fillRect(-100, -100, Width() + 200, Height() + 200, FFill);  // clipping keeps it inside
        *FLog << "paint " + FName;
    }
    // Logs local coordinates. A modifier of whatever kind adds " ctrl" to the entry, so the text
    // proves that modifiers arrived, not which ones.
    void MouseDown(Qt::MouseButton, Qt::KeyboardModifiers shift, int x, int y) override
    {
        *FLog << QString("down %1 %2,%3%4").arg(FName).arg(x).arg(y).arg(shift ? " ctrl" : "");
        // The handler runs while the surface is still inside its press dispatch, and after the
        // entry is logged, so it can change the capture in the middle of a press.
        if (OnDown)
            OnDown();
    }
    void MouseMove(Qt::KeyboardModifiers, int x, int y) override
    {
        *FLog << QString("move %1 %2,%3").arg(FName).arg(x).arg(y);
    }
    void MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) override
    {
        *FLog << QString("up %1 %2,%3").arg(FName).arg(x).arg(y);
    }
    bool HitTest(int x, int y) const override
    {
        // The hole covers local pixels 0 to 4 on both axes. A press there must fall through to the
        // control below, although it lies inside the bounds.
        return TControl::HitTest(x, y) && !(HoleAtOrigin && x < 5 && y < 5);
    }

    std::function<void()> OnDown;
    bool HoleAtOrigin = false;

private:
    QString FName;
    QStringList* FLog;
    QColor FFill;
};

class SurfaceTest : public ::testing::Test {
protected:
    // Controls parented later lie higher, so the z-order from the bottom is back, a, b. Control a
    // covers 10 to 59 on both axes, b covers x 40 to 89 and y 20 to 69; they overlap at x 40 to
    // 59, y 20 to 59.
    void SetUp() override
    {
        surface.SetSize(200, 100);
        back = std::make_unique<TProbe>("back", log, Qt::white);
        back->SetBounds(0, 0, 200, 100);
        back->SetParent(&surface);
        a = std::make_unique<TProbe>("a", log, Qt::red);
        a->SetBounds(10, 10, 50, 50);
        a->SetParent(&surface);
        b = std::make_unique<TProbe>("b", log, Qt::blue);
        b->SetBounds(40, 20, 50, 50);
        b->SetParent(&surface);
    }

    // Declaration order matters: members are destroyed in reverse, so the probes go before the
    // surface they are parented to and before the log they point at.
    QStringList log;
    TSurface surface;
    std::unique_ptr<TProbe> back, a, b;
};

TEST_F(SurfaceTest, APressGoesToTheTopmostVisibleControlUnderThePoint)
{
    surface.MouseDown(Qt::LeftButton, Qt::ControlModifier, 45, 25);  // a and b overlap: b is on top
    surface.MouseUp(Qt::LeftButton, {}, 45, 25);
    // With b hidden, the same point reaches a and is logged relative to its corner: 45 - 10 = 35
    // and 25 - 10 = 15.
    b->Hide();
    surface.MouseDown(Qt::LeftButton, {}, 45, 25);
    surface.MouseUp(Qt::LeftButton, {}, 45, 25);
    a->HoleAtOrigin = true;  // a control's own hit test decides
    // Local point 1,1 of a lies in its hole, so back gets the press; its corner is the surface's
    // origin, hence 11,11.
    surface.MouseDown(Qt::LeftButton, {}, 11, 11);
    surface.MouseUp(Qt::LeftButton, {}, 11, 11);
    EXPECT_EQ(log, (QStringList{"down b 5,5 ctrl", "up b 5,5", "down a 35,15", "up a 35,15",
                                "down back 11,11", "up back 11,11"}));
}

TEST_F(SurfaceTest, TheControlPressedGetsTheWholeGesture)
{
    surface.MouseMove({}, 20, 20);  // no capture: the control under the point
    surface.MouseDown(Qt::LeftButton, {}, 20, 20);
    EXPECT_EQ(surface.Capture(), a.get());
    surface.MouseMove({}, 150, 90);    // far outside a
    // Captured moves are still translated by a's corner, without limiting them to its bounds: -500
    // - 10 = -510 and 900 - 10 = 890.
    surface.MouseMove({}, -500, 900);  // outside the surface
    surface.MouseUp(Qt::LeftButton, {}, 150, 90);
    EXPECT_EQ(surface.Capture(), nullptr);
    // The release ended the capture, so the point decides again and back receives the move.
    surface.MouseMove({}, 150, 90);
    EXPECT_EQ(log, (QStringList{"move a 10,10", "down a 10,10", "move a 140,80", "move a -510,890",
                                "up a 140,80", "move back 150,90"}));
}

TEST_F(SurfaceTest, AControlMayHandTheCaptureOn)
{
    // The capture set inside the handler must survive the end of the press dispatch. The later
    // move and release at 45,25 lie over b, yet back gets both.
    a->OnDown = [this] { surface.SetCapture(back.get()); };
    surface.MouseDown(Qt::LeftButton, {}, 20, 20);
    surface.MouseMove({}, 45, 25);
    surface.MouseUp(Qt::LeftButton, {}, 45, 25);
    EXPECT_EQ(log, (QStringList{"down a 10,10", "move back 45,25", "up back 45,25"}));
}

TEST_F(SurfaceTest, AControlDestroyedDuringAGestureReleasesIt)
{
    surface.MouseDown(Qt::LeftButton, {}, 20, 20);
    // Destroying the captured control has to clear the capture; otherwise the release below would
    // go to a deleted object. With a gone, hit testing finds back at 20,20.
    a.reset();
    EXPECT_EQ(surface.Capture(), nullptr);
    EXPECT_EQ(surface.ControlCount(), 2);
    surface.MouseUp(Qt::LeftButton, {}, 20, 20);
    EXPECT_EQ(log.last(), "up back 20,20");
}

TEST_F(SurfaceTest, PointsAreClampedToSixteenBits)
{
    surface.MouseDown(Qt::LeftButton, {}, 20, 20);
    surface.MouseMove({}, 1'000'000, -1'000'000);
    surface.MouseUp(Qt::LeftButton, {}, 20, 20);
    // Clamping comes before the translation to local coordinates. The y value is -32768 - 10 =
    // -32778, so a local coordinate may itself leave the 16-bit range.
    EXPECT_EQ(log[1], QString("move a %1,%2").arg(32767 - 10).arg(-32768 - 10));
}

TEST_F(SurfaceTest, PaintsBottomToTopEachControlClippedToItsBounds)
{
    const QImage img = surface.Render();
    EXPECT_EQ(log, (QStringList{"paint back", "paint a", "paint b"}));
    EXPECT_EQ(img.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(45, 25), QColor(Qt::blue));   // b over a
    EXPECT_EQ(img.pixelColor(95, 50), QColor(Qt::white));  // outside both
    a->BringToFront();
    EXPECT_EQ(surface.Render().pixelColor(45, 25), QColor(Qt::red));
    b->SetVisible(false);
    // Two earlier renders have already logged their paints; without the clear they would hide that
    // b is skipped now.
    log.clear();
    surface.Render();
    EXPECT_EQ(log, (QStringList{"paint back", "paint a"}));
}

TEST_F(SurfaceTest, OverlayShapesDrawnTwiceVanish)
{
    const QImage plain = surface.Render();
    TOverlayShape frame;
    // The owner is the key by which RemoveOverlays finds the shape at the end of the test.
    frame.Owner = this;
    frame.Closed = true;
    frame.Pen = QPen(Qt::blue, 1);
    // The rectangle starts at x 100, right of b, which ends at 89, so the frame is drawn over
    // plain white.
    frame.Points << QPoint(100, 10) << QPoint(180, 10) << QPoint(180, 80) << QPoint(100, 80);
    surface.XorDraw(frame);
    QImage shown = surface.Render();
    EXPECT_EQ(shown.pixelColor(140, 10), QColor(Qt::blue));  // blue not-xor white stays blue
    EXPECT_EQ(shown.pixelColor(140, 40), QColor(Qt::white));
    TOverlayShape moved = frame;
    moved.Points.translate(5, 5);
    surface.XorDraw(moved);  // another place: both are drawn
    EXPECT_EQ(surface.Overlays().size(), 2u);
    // Repeating a shape with the same points cancels it. After both repeats the picture must equal
    // the one taken before the first overlay.
    surface.XorDraw(frame);
    surface.XorDraw(moved);
    EXPECT_EQ(surface.Render(), plain);
    // One unpaired draw leaves an overlay behind, which gives RemoveOverlays something to remove.
    surface.XorDraw(frame);
    surface.RemoveOverlays(this);
    EXPECT_TRUE(surface.Overlays().empty());
}

TEST_F(SurfaceTest, ColourFontHintAndCursor)
{
    surface.SetColor(clYellow);
    EXPECT_EQ(a->Color(), clYellow);
    // Setting its own colour detaches a from its parent's colour, so the later change to white
    // passes it by until ParentColor is switched on again.
    a->SetColor(clRed);
    surface.SetColor(clWhite);
    EXPECT_EQ(a->Color(), clRed);
    EXPECT_FALSE(a->ParentColor());
    a->SetParentColor(true);
    EXPECT_EQ(a->Color(), clWhite);

    b->SetHint("hub\r\nports");
    b->SetCursor(crHandPoint);
    EXPECT_EQ(surface.HintAt(45, 25), "hub\r\nports");
    EXPECT_EQ(surface.CursorAt(45, 25), crHandPoint);
    EXPECT_EQ(surface.HintAt(15, 15), "");
    EXPECT_EQ(CursorShape(crHandPoint), Qt::PointingHandCursor);
}

TEST_F(SurfaceTest, GrowingTellsTheControlsAndTheWidget)
{
    QSize told;
    // Both handlers are attached after SetUp, so the resizing and placing done there is not
    // recorded.
    surface.OnResize = [&](int w, int h) { told = QSize(w, h); };
    std::vector<QRect> dirty;
    surface.OnInvalidate = [&](const QRect& r) { dirty.push_back(r); };
    surface.SetSize(400, 300);
    EXPECT_EQ(told, QSize(400, 300));
    ASSERT_FALSE(dirty.empty());
    EXPECT_EQ(dirty.back(), QRect(0, 0, 400, 300));
    dirty.clear();
    // A move invalidates two separate rectangles, the old place first, rather than one that
    // encloses both.
    a->SetBounds(20, 20, 50, 50);  // old and new place repaint
    EXPECT_EQ(dirty, (std::vector<QRect>{QRect(10, 10, 50, 50), QRect(20, 20, 50, 50)}));
}

}  // namespace
}  // namespace qvx
