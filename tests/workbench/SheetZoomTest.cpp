// The zoom of the sheet in the main window: every drawing rule works in sheet
// coordinates at every zoom (placing centred on the click, moving, pulling a
// link, the six-pixel hit of a link, scrolling while dragging), driven by real
// mouse events on the sheet widget; the zoom commands, Ctrl+wheel and the
// level in the status bar.

#include "ScriptedUiServices.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/ui/SheetAutoScroll.h"
#include "platform/ui/SheetZoom.h"
#include "platform/ui/SurfaceWidget.h"
#include "workbench/ui/frmMain.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace qvx {
namespace {

using test::ScopedScriptedUi;

class SheetZoomFixture : public ::testing::Test {
protected:
    double zoom = 1;
    ScopedScriptedUi ui;
    std::unique_ptr<TfrmMain> frm = std::make_unique<TfrmMain>();

    void SetUp() override
    {
        frm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    }
    TDrawingDesktop& desktop() { return frm->DrawingDesktop1(); }
    TSurfaceWidget* panel2() { return frm->findChild<TSurfaceWidget*>(QStringLiteral("Panel2")); }
    QScrollArea* scrollBox() { return frm->findChild<QScrollArea*>(QStringLiteral("ScrollBox1")); }
    QAction* action(const char* name) { return frm->findChild<QAction*>(QLatin1String(name)); }
    QString zoomLabel() { return frm->findChild<QLabel*>(QStringLiteral("lblZoom"))->text(); }

    // The widget point that shows a sheet point at the zoom under test.
    QPoint at(QPoint sheet) { return (QPointF(sheet) * zoom).toPoint(); }
    void click(QPoint sheet, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(panel2(), Qt::LeftButton, keys, at(sheet));
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(panel2(), Qt::LeftButton, {}, at(from));
        for (int step = 1; step <= 2; ++step) {
            const QPoint p = at(from + (to - from) * step / 2);
            QMouseEvent move(QEvent::MouseMove, QPointF(p), panel2()->mapToGlobal(QPointF(p)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(panel2(), &move);
        }
        QTest::mouseRelease(panel2(), Qt::LeftButton, {}, at(to));
    }
    TFlowchart* place(const char* tool, QPoint sheet)
    {
        frm->findChild<QToolButton*>(QLatin1String(tool))->click();
        const auto before = desktop().Figures().size();
        click(sheet);
        EXPECT_EQ(desktop().Figures().size(), before + 1);
        return desktop().Figures().back();
    }
};

class SheetZoomTest : public SheetZoomFixture, public ::testing::WithParamInterface<double> {};

TEST_P(SheetZoomTest, shouldKeepEveryDrawingRuleInSheetCoordinates)
{
    zoom = GetParam();
    frm->SheetZoom().SetZoom(zoom, QPoint(0, 0));
    ASSERT_EQ(panel2()->Zoom(), zoom);
    EXPECT_EQ(panel2()->size(), (QSizeF(1200, 1200) * zoom).toSize());

    // Placing: the figure is centred on the click.
    TFlowchart* a = place("tbtnNewComputer", QPoint(200, 150));
    EXPECT_EQ(a->Bounds(), QRect(200 - 26, 150 - 25, 52, 50));
    TFlowchart* hub = place("tbtnNewHub", QPoint(500, 150));
    EXPECT_EQ(hub->Bounds().topLeft(), QPoint(500 - hub->Width() / 2, 150 - hub->Height() / 2));

    // Moving: the figure goes as far as the mouse went on the sheet.
    drag(QPoint(190, 140), QPoint(290, 240));
    EXPECT_EQ(a->Bounds(), QRect(274, 225, 52, 50));

    // A pulled link joins the figures under its ends.
    frm->findChild<QToolButton*>(QStringLiteral("tbtnNewLink"))->click();
    drag(QPoint(a->Left() + a->Width() - 4, a->Top() + 24), QPoint(hub->Left() + 4, hub->Top() + 24));
    ASSERT_EQ(desktop().Links().size(), 1u);
    TFlowline* link = desktop().Links().front();
    EXPECT_EQ(link->GateA, a);
    EXPECT_EQ(link->GateB, hub);
    frm->findChild<QToolButton*>(QStringLiteral("tbtnDesign"))->click();

    // Hit test: within six sheet pixels of the middle segment, not at seven
    // (even sheet points, which every zoom shows exactly).
    ASSERT_EQ(link->Orientation(), TFragmentOrientation::foHorizontal);
    const int x = link->LineCenter();
    const int y = (link->LineAY() + link->LineBY()) / 2 & ~1;
    const int near = x % 2 == 0 ? 6 : 5;
    struct Case {
        int dx;
        bool hits;
    };
    for (const Case& c :
         {Case{-near, true}, Case{near, true}, Case{-near - 2, false}, Case{near + 2, false}}) {
        SCOPED_TRACE(c.dx);
        click(QPoint(60, 600));  // empty sheet: nothing selected
        ASSERT_FALSE(link->Selected());
        click(QPoint(x + c.dx, y));
        EXPECT_EQ(link->Selected(), c.hits);
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, SheetZoomTest, ::testing::Values(0.5, 1.0, 2.0));

using SheetZoomCommandsTest = SheetZoomFixture;

TEST_F(SheetZoomCommandsTest, shouldStepWheelAndFitWithinTheLimits)
{
    EXPECT_EQ(zoomLabel(), QStringLiteral("Масштаб: 100 %"));
    action("mnuZoomIn")->trigger();
    EXPECT_EQ(panel2()->Zoom(), 1.25);
    EXPECT_EQ(zoomLabel(), QStringLiteral("Масштаб: 125 %"));
    for (int i = 0; i < 20; ++i)
        action("mnuZoomIn")->trigger();
    EXPECT_EQ(panel2()->Zoom(), 4.0);
    for (int i = 0; i < 20; ++i)
        action("mnuZoomOut")->trigger();
    EXPECT_EQ(panel2()->Zoom(), 0.25);
    EXPECT_EQ(zoomLabel(), QStringLiteral("Масштаб: 25 %"));
    action("mnuZoomReset")->trigger();
    EXPECT_EQ(panel2()->Zoom(), 1.0);
    EXPECT_EQ(action("mnuZoomIn")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    EXPECT_EQ(action("mnuZoomOut")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    EXPECT_EQ(action("mnuZoomReset")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));

    // Ctrl+wheel zooms around the mouse: the sheet point under it stays there.
    QScrollArea* area = scrollBox();
    const QPoint view(300, 200);
    const QPoint onWidget = panel2()->mapFrom(area->viewport(), view);
    const QPoint sheetPoint = panel2()->ToSheet(onWidget);
    QWheelEvent wheel(QPointF(onWidget), panel2()->mapToGlobal(QPointF(onWidget)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel2(), &wheel);
    EXPECT_EQ(panel2()->Zoom(), 1.5);
    const QPoint after = panel2()->ToSheet(panel2()->mapFrom(area->viewport(), view));
    EXPECT_LE((after - sheetPoint).manhattanLength(), 2);
    // Without Ctrl the wheel scrolls, as before.
    QWheelEvent plain(QPointF(onWidget), panel2()->mapToGlobal(QPointF(onWidget)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel2(), &plain);
    EXPECT_EQ(panel2()->Zoom(), 1.5);

    // Fitting shows the whole drawing and fills the view with it.
    zoom = panel2()->Zoom();
    TFlowchart* first = place("tbtnNewComputer", QPoint(100, 100));
    TFlowchart* last = place("tbtnNewComputer", QPoint(1100, 1100));
    action("mnuZoomFit")->trigger();
    const double fitted = panel2()->Zoom();
    const QSize viewSize = area->viewport()->size();
    EXPECT_NEAR(fitted, std::min(viewSize.width(), viewSize.height()) / 1052.0, 0.06);
    const QRect shown = panel2()->ToSheet(QRect(panel2()->mapFrom(area->viewport(), QPoint(0, 0)), viewSize));
    EXPECT_TRUE(shown.contains(first->Bounds())) << shown.x() << "," << shown.y();
    EXPECT_TRUE(shown.contains(last->Bounds())) << shown.width() << "x" << shown.height();
    EXPECT_EQ(zoomLabel(), TSheetZoom::ZoomText(fitted));
    // One figure alone is shown as large as the zoom goes.
    desktop().Clear();
    place("tbtnNewComputer", QPoint(300, 300));
    action("mnuZoomFit")->trigger();
    EXPECT_EQ(panel2()->Zoom(), 4.0);
}

class SheetAutoScrollTest : public SheetZoomFixture, public ::testing::WithParamInterface<double> {
protected:
    QWidget* view() { return scrollBox()->viewport(); }
    QPoint scrolled()
    {
        return {scrollBox()->horizontalScrollBar()->value(), scrollBox()->verticalScrollBar()->value()};
    }
    // The pointer at a point of the view, with these buttons held.
    void moveTo(QPoint onView, Qt::MouseButtons buttons)
    {
        const QPointF p = panel2()->mapFrom(view(), QPointF(onView));
        QMouseEvent move(QEvent::MouseMove, p, panel2()->mapToGlobal(p), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(panel2(), &move);
    }
    void waitTicks(int ticks) { QTest::qWait(ticks * TSheetAutoScroll::kTickMs); }
};

TEST_P(SheetAutoScrollTest, shouldScrollWhileDraggingPastTheEdgeAndDropUnderThePointer)
{
    zoom = GetParam();
    frm->SheetZoom().SetZoom(zoom, QPoint(0, 0));
    ASSERT_EQ(scrolled(), QPoint(0, 0));
    const QPoint corner(view()->width() - 2, view()->height() - 2);

    // No drag, no scrolling: the pointer merely at the edge.
    moveTo(corner, Qt::NoButton);
    waitTicks(4);
    EXPECT_EQ(scrolled(), QPoint(0, 0));

    TFlowchart* a = place("tbtnNewComputer", QPoint(200, 150));
    const QPoint before = a->Bounds().topLeft();
    QTest::mousePress(panel2(), Qt::LeftButton, {}, at(QPoint(200, 150)));
    // Held beyond the right and bottom edges: the view scrolls towards them.
    const QPoint past(view()->width() + 40, view()->height() + 30);
    moveTo(past, Qt::LeftButton);
    for (int i = 0; i < 500 && (scrolled().x() < 150 || scrolled().y() < 150); ++i)
        waitTicks(1);
    ASSERT_GE(scrolled().x(), 150);
    ASSERT_GE(scrolled().y(), 150);
    const QPoint release = panel2()->mapFrom(view(), past);
    QTest::mouseRelease(panel2(), Qt::LeftButton, {}, release);

    // The figure went as far as the sheet point under the pointer did.
    EXPECT_EQ(a->Bounds().topLeft(), before + panel2()->ToSheet(QPointF(release)) - QPoint(200, 150));
    const QPoint stopped = scrolled();
    moveTo(corner, Qt::LeftButton);
    waitTicks(4);
    EXPECT_EQ(scrolled(), stopped) << "the release ends the scrolling, a button held after it starts none";
}

INSTANTIATE_TEST_SUITE_P(Zooms, SheetAutoScrollTest, ::testing::Values(1.0, 1.5));

}  // namespace
}  // namespace qvx
