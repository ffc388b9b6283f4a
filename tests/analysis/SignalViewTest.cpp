// The signal view: the scope's picture (grid, base line, trace) on its image,
// the level computation with a fixed random source, and the signal window.
#include "TextInk.h"
#include "analysis/ScopePicture.h"
#include "analysis/SignalLevel.h"
#include "analysis/ui/Scope.h"
#include "analysis/ui/frmShowSignal.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "platform/Colors.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <deque>

namespace qvx {
namespace {

// The domains of a test: each a list of members in order.
class TFakeDomains final : public IDomainMembers {
public:
    std::vector<std::vector<const TFlowchart*>> domains;
    std::vector<const TFlowchart*> MembersOfDomainOf(const TFlowchart& figure) const override
    {
        // The first list that holds the figure wins and is returned whole, so the member order set
        // up by a test is the order the draws follow.
        for (const auto& d : domains)
            for (const TFlowchart* m : d)
                if (m == &figure)
                    return d;
        // An empty answer means the figure belongs to no domain; the cases then expect position 1,
        // no draw and no reseed.
        return {};
    }
};

// Answers the queued numbers in turn and counts what was asked.
class TFixedRandom final : public ISignalRandom {
public:
    // Taken from the front, one per draw. Once the queue runs dry Next() answers 0, which lies
    // below both sending limits, so such a computer sends.
    std::deque<int> numbers;
    int reseeds = 0;
    int draws = 0;
    void Reseed() override { ++reseeds; }
    int Next(int range) override
    {
        EXPECT_EQ(range, 40);
        ++draws;
        if (numbers.empty())
            return 0;
        const int n = numbers.front();
        numbers.pop_front();
        return n;
    }
};

class SignalViewTest : public ::testing::Test {
protected:
    TSurface sheet;
    TDrawingDesktop desktop{&sheet};
    std::shared_ptr<TFakeDomains> domains = std::make_shared<TFakeDomains>();
    std::shared_ptr<TFixedRandom> random = std::make_shared<TFixedRandom>();

    TComputer* computer(std::int32_t traffic)
    {
        auto* c = desktop.CreateFigure<TComputer>();
        c->Traffic = traffic;
        return c;
    }
};

QRgb Rgb(TColor c)
{
    return ColorToQColor(c).rgb();
}

TEST_F(SignalViewTest, shouldShowTheShareOfTheDomainCapacityTakenBySendingComputers)
{
    THub* hub = desktop.CreateFigure<THub>();
    TComputer* a = computer(5'000'000);
    TComputer* b = computer(5'000'000);
    THub* lone = desktop.CreateFigure<THub>();
    struct Case {
        const char* name;
        const TFlowchart* watched;
        std::vector<const TFlowchart*> domain;
        TTrafficLevel level;
        int speedIndex;
        std::deque<int> numbers;
        int position;
        int draws;
    };
    // At High each computer sends its full Traffic: 5 000 000 bit/s of 10 Mbit/s is load 5000,
    // position 58; at 100 Mbit/s it is load 500, position 7. Two computers make load 10000,
    // position 100. The queued numbers sit on both sides of the limits: 29 sends and 30 does not,
    // 9 sends and 10 does not, so one computer of the two is left and the position is 58 again.
    const std::vector<Case> cases = {
        {"lone hub", lone, {lone}, TTrafficLevel::High, 0, {}, 1, 0},
        {"not in any domain", a, {}, TTrafficLevel::High, 0, {}, 1, 0},
        {"one computer, 10 Mbit/s", hub, {hub, a}, TTrafficLevel::High, 0, {}, 58, 0},
        {"one computer, 100 Mbit/s", a, {hub, a}, TTrafficLevel::High, 1, {}, 7, 0},
        {"one computer, 1 Gbit/s", a, {hub, a}, TTrafficLevel::High, 2, {}, 2, 0},
        {"two computers, capped", hub, {hub, a, b}, TTrafficLevel::High, 0, {}, 100, 0},
        // Medium sends below 30 of 40, low below 10: one draw per computer only.
        {"medium, one of two sends", hub, {hub, a, b}, TTrafficLevel::Medium, 0, {29, 30}, 58, 2},
        {"low, one of two sends", hub, {hub, a, b}, TTrafficLevel::Low, 0, {10, 9}, 58, 2},
        {"low, none sends", hub, {hub, a, b}, TTrafficLevel::Low, 0, {10, 39}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty list in front makes the lookup pass over a domain without a match; in the case
        // with no domain both lists are empty.
        domains->domains = {{}, c.domain};
        random->numbers = c.numbers;
        // The random source lives longer than one pass of the loop, so counts left by the previous
        // case would add up.
        random->draws = random->reseeds = 0;
        TfrmShowSignal frm(domains, random);
        // Showing comes first, because it puts the speed back to index 0 and the level to Low and
        // would undo the settings below.
        frm.show();
        frm.SetFigure(c.watched);
        frm.SetTrafficLevel(c.level);
        frm.cbDomainSpeed->setCurrentIndex(c.speedIndex);
        // The window opens paused, so one tick by hand gives exactly one new position and one
        // round of draws.
        frm.scpSignal->TimerTick();
        EXPECT_EQ(frm.scpSignal->Position(), c.position);
        EXPECT_EQ(random->draws, c.draws);
        // One reseed belongs to each computation, even at High where nothing is drawn; an empty
        // domain gets none.
        EXPECT_EQ(random->reseeds, c.domain.empty() ? 0 : 1);
    }
}

TEST_F(SignalViewTest, shouldRoundLoadsAndPositionsHalvesToEven)
{
    // 2 × 2 500 000 bit/s over 100 Mbit/s: Load 500; 3 125 bit/s × 10000 over 10 Mbit/s: Load 3.125 → 3.
    EXPECT_EQ(SignalPosition(0), 1);
    EXPECT_EQ(SignalPosition(5000), 58);
    EXPECT_EQ(SignalPosition(500), 7);
    EXPECT_EQ(SignalPosition(8663), 100);
    EXPECT_EQ(SignalPosition(8662), 100);
    EXPECT_EQ(SignalPosition(8600), 99);
    EXPECT_EQ(SignalPosition(10000), 100);
    // Rounding halves up would give 3 here, and cutting off would give 3 for the 3.5 below; only
    // the pair of values pins rounding to even.
    TComputer* c = computer(2500);  // Sum 25 000 000: Load 2.5 → 2 at 10 Mbit/s
    domains->domains = {{c}};
    EXPECT_EQ(SignalLoad(*domains, *c, TTrafficLevel::High, DomainCapacity(0), *random), 2);
    c->Traffic = 3500;  // 3.5 → 4
    // Index 7 is beyond the three speeds used above, yet 3500 must still give 3.5, the value for
    // 10 Mbit/s; 100 Mbit/s would give 0.35 and round to 0.
    EXPECT_EQ(SignalLoad(*domains, *c, TTrafficLevel::High, DomainCapacity(7), *random), 4);
}

TEST(ScopeTest, shouldStartWithItsDefaults)
{
    TScope scope;
    EXPECT_EQ(scope.SignalShape(), TSignalShapeType::sshReal);
    EXPECT_EQ(scope.Baseline(), 50);
    EXPECT_EQ(scope.Gridsize(), 16);
    EXPECT_FALSE(scope.Active());
    EXPECT_EQ(scope.Position(), 50);
    EXPECT_EQ(scope.Interval(), 50);
    EXPECT_EQ(scope.Color(), clBlack);
    EXPECT_EQ(scope.Gridcolor(), clGreen);
    EXPECT_EQ(scope.Linecolor(), clLime);
    EXPECT_EQ(scope.Basecolor(), clRed);
    EXPECT_EQ(scope.width(), 208);
    EXPECT_EQ(scope.height(), 120);
    EXPECT_EQ(scope.Picture().Image().size(), QSize(208, 120));
    EXPECT_FALSE(scope.Timer().isActive());
    // The interval counts in tens of milliseconds, so the default 50 makes 500 ms.
    EXPECT_EQ(scope.Timer().interval(), 500);
}

TEST(ScopeTest, shouldRunItsTimerAtTheIntervalWhileActive)
{
    TScope scope;
    scope.SetInterval(10);
    EXPECT_FALSE(scope.Timer().isActive());
    scope.SetActive(true);
    EXPECT_TRUE(scope.Timer().isActive());
    EXPECT_EQ(scope.Timer().interval(), 100);
    EXPECT_EQ(scope.Timer().timerType(), Qt::CoarseTimer);
    // A coarse timer may be off by 5 percent, which is 100 ms in a 2 s period, hence the precise
    // type. Changing the interval must not stop a running timer.
    scope.SetInterval(200);  // 2 s ticks keep their period
    EXPECT_TRUE(scope.Timer().isActive());
    EXPECT_EQ(scope.Timer().interval(), 2000);
    EXPECT_EQ(scope.Timer().timerType(), Qt::PreciseTimer);
    scope.SetActive(false);
    EXPECT_FALSE(scope.Timer().isActive());
    int updates = 0;
    scope.OnUpdate = [&] { ++updates; };
    scope.TimerTick();
    EXPECT_EQ(updates, 1);
}

TEST(ScopePictureTest, shouldDrawTheGridAndTheBaseLine)
{
    TScopePicture pic;
    pic.Resize(201, 124);
    // The odd size reads back as 16. A tick scrolls two pixels, so with an even spacing the grid
    // falls into place again after whole ticks, here eight.
    pic.SetGridsize(17);
    EXPECT_EQ(pic.Gridsize(), 16);
    pic.SetBaseline(40);
    EXPECT_EQ(pic.BaseY(), 74);  // 124 - Round(49.6)
    const QImage& img = pic.Image();
    // Column 200 also carries a vertical grid line, so red there shows that the base line is
    // painted over the grid.
    for (int x : {0, 100, 200})
        EXPECT_EQ(img.pixel(x, 74), Rgb(clRed)) << x;
    // Vertical lines from the right edge leftwards, horizontal ones from the base line.
    for (int y : {0, 50, 123}) {
        EXPECT_EQ(img.pixel(200, y), Rgb(clGreen)) << y;
        EXPECT_EQ(img.pixel(200 - 16, y), Rgb(clGreen)) << y;
        EXPECT_EQ(img.pixel(200 - 8, y), Rgb(clBlack)) << y;
    }
    // In steps of 16 from row 74 these are rows 90, 122, 58 and 10. Column 5 is 195 pixels from
    // the right edge, not a multiple of 16, so no vertical line can make the check pass.
    for (int y : {74 + 16, 74 + 48, 74 - 16, 74 - 64})
        EXPECT_EQ(img.pixel(5, y), Rgb(clGreen)) << y;
    EXPECT_EQ(img.pixel(5, 74 + 8), Rgb(clBlack));
    EXPECT_EQ(pic.PrevY(), 74);
    EXPECT_EQ(pic.LastY(), 74);
}

TEST(ScopePictureTest, shouldDrawAVerticalEdgeTwoPixelsBeforeTheBorderForTheIdealShape)
{
    for (TSignalShapeType shape : {TSignalShapeType::sshIdeal, TSignalShapeType::sshReal}) {
        TScopePicture pic;
        pic.Resize(201, 124);
        pic.SetBaseline(40);
        pic.SetSignalShape(shape);
        // Rows count from the top: 1 percent of 124 is 1.24, rounded to 1, and 124 - 1 = 123.
        // Position 50 gives 124 - 62 = 62.
        pic.SetPosition(1);  // row 123
        pic.Tick();
        pic.SetPosition(50);  // row 62
        pic.Tick();
        EXPECT_EQ(pic.LastY(), 62);
        EXPECT_EQ(pic.PrevY(), 123);
        const QImage& img = pic.Image();
        int lit = 0;
        for (int y = 62; y <= 123; ++y)
            lit += img.pixel(199, y) == Rgb(clLime) ? 1 : 0;
        if (shape == TSignalShapeType::sshIdeal) {
            EXPECT_EQ(lit, 123 - 62 + 1);
            EXPECT_EQ(img.pixel(200, 62), Rgb(clLime));
        } else {
            EXPECT_LT(lit, 40);  // a slope over two columns
        }
        // One more tick scrolls the edge two pixels to the left.
        pic.Tick();
        if (shape == TSignalShapeType::sshIdeal) {
            EXPECT_EQ(img.pixel(197, 100), Rgb(clLime));
        }
    }
}

// A grid redrawn mid-run (a new size or colour) starts its vertical lines
// where a fresh scope has them, not where the scrolling had moved them.
TEST(ScopePictureTest, shouldRedrawTheGridInPhaseWithAFreshScope)
{
    // Eight ticks scroll 16 pixels, one full spacing, and leave the phase as it was; 1, 3 and 5
    // ticks shift the lines by 2, 6 and 10 pixels.
    for (int before : {1, 3, 5, 8}) {
        SCOPED_TRACE(before);
        TScopePicture running;
        running.Resize(64, 40);
        for (int i = 0; i < before; ++i)
            running.Tick();
        running.RedrawGrid();
        TScopePicture fresh;
        fresh.Resize(64, 40);
        EXPECT_EQ(running.Image(), fresh.Image());
        // Equal pictures are not enough: a scroll phase left over from before the redraw would
        // show only when new columns come in, so both run on.
        for (int i = 0; i < 5; ++i) {
            running.Tick();
            fresh.Tick();
        }
        EXPECT_EQ(running.Image(), fresh.Image());
    }
}

TEST(ScopePictureTest, shouldKeepTheVerticalGridSpacingWhileScrolling)
{
    TScopePicture pic;
    pic.Resize(64, 40);
    pic.SetBaseline(50);
    pic.SetPosition(50);  // the trace lies on the base line
    for (int i = 0; i < 8; ++i)
        pic.Tick();
    // 16 pixels scrolled: the grid stands where it stood.
    const QImage& img = pic.Image();
    // Row 3 lies just above the horizontal line at row 4 (base row 20 minus 16) and away from the
    // trace, so only columns 63, 47, 31 and 15 may be green.
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(img.pixel(x, 3) == Rgb(clGreen), (63 - x) % 16 == 0) << x;
}

TEST_F(SignalViewTest, shouldOpenPausedAtTheLowestLevelAndStopWhenHidden)
{
    TfrmShowSignal frm(domains, random);
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Форма сигнала"));
    // The bottom strip holds its label whole (it grows when the font needs it).
    QLabel& label = *frm.Label1;
    EXPECT_EQ(frm.size(), QSize(317, 128 + frm.Panel3->height()));
    EXPECT_GE(frm.Panel3->height(), 34);
    EXPECT_GE(label.height(), label.heightForWidth(label.width()));
    EXPECT_LE(label.geometry().bottom(), frm.Panel3->height() - 1);
    const QRect ink =
        test::InkBounds(test::Rendered(label), label.rect(), label.palette().color(QPalette::Window));
    // A label has no margin: its text may start at its left edge, but no line
    // may touch its top or bottom.
    EXPECT_TRUE(test::InkIsWhole(ink, label.rect().adjusted(-1, 0, 1, 0), 50))
        << ink.top() << ".." << ink.bottom() << " in " << label.height();
    EXPECT_EQ(frm.Figure(), nullptr);
    EXPECT_EQ(frm.scpSignal->geometry(), QRect(1, 1, 201, 124));
    EXPECT_EQ(frm.scpSignal->Baseline(), 40);
    EXPECT_EQ(frm.scpSignal->Interval(), 10);
    EXPECT_EQ(frm.scpSignal->SignalShape(), TSignalShapeType::sshReal);
    EXPECT_EQ(frm.SpeedButton1->toolTip(), QStringLiteral("Старт"));
    EXPECT_EQ(frm.SpeedButton2->toolTip(), QStringLiteral("Пауза"));
    EXPECT_TRUE(frm.SpeedButton2->isChecked());
    // Changed before showing, so that the checks after show() prove a reset and not just the
    // starting values.
    frm.cbDomainSpeed->setCurrentIndex(2);
    frm.SetTrafficLevel(TTrafficLevel::High);
    frm.show();
    EXPECT_EQ(frm.cbDomainSpeed->currentIndex(), 0);
    EXPECT_EQ(frm.TrafficLevel(), TTrafficLevel::Low);
    EXPECT_EQ(frm.scpSignal->Position(), 1);
    EXPECT_FALSE(frm.scpSignal->Active());

    frm.SpeedButton1->click();
    EXPECT_TRUE(frm.scpSignal->Active());
    EXPECT_TRUE(frm.SpeedButton1->isChecked());
    frm.SpeedButton2->click();
    EXPECT_FALSE(frm.scpSignal->Active());
    // Started again so that closing the window has a running scope to stop.
    frm.SpeedButton1->click();

    int cleanups = 0;
    frm.OnCleanup = [&] {
        ++cleanups;
        EXPECT_TRUE(frm.isVisible());  // the closing window is still up
    };
    frm.Button1->click();
    EXPECT_EQ(cleanups, 1);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_FALSE(frm.scpSignal->Active());
    EXPECT_TRUE(frm.SpeedButton2->isChecked());
}

}  // namespace
}  // namespace qvx
