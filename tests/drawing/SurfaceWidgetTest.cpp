// The widget that shows the drawing sheet: real Qt mouse events reach the
// figures with their modifiers, the widget keeps the sheet's size, and it
// paints what the surface renders.

#include "DrawingFixture.h"

#include "platform/ui/SurfaceWidget.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace qvx::test {
namespace {

class SurfaceWidgetTest : public DrawingFixture {};

TEST_F(SurfaceWidgetTest, mouseEventsMoveFiguresAndTheWidgetFollowsTheSheet)
{
    TSurfaceWidget widget(sheet);
    widget.show();
    EXPECT_EQ(widget.size(), QSize(1000, 700));
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    a->SetHint("first");

    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(120, 120));
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::ControlModifier, QPoint(320, 120));
    EXPECT_TRUE(a->Selected());
    EXPECT_TRUE(b->Selected());
    EXPECT_TRUE(desktop->MultiSelect());

    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(120, 120));
    QMouseEvent move(QEvent::MouseMove, QPointF(980, 700), widget.mapToGlobal(QPointF(980, 700)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(980, 700));
    EXPECT_EQ(a->Bounds(), QRect(960, 680, 52, 50));
    EXPECT_EQ(b->Bounds(), QRect(1160, 680, 52, 50));
    EXPECT_EQ(sheet.Width(), 1212);  // the sheet grew to hold the group, and the widget with it
    EXPECT_EQ(widget.size(), QSize(1212, 730));

    QImage shown(widget.size(), QImage::Format_RGB32);
    widget.render(&shown);
    EXPECT_EQ(shown, sheet.Render());
}

TEST_F(SurfaceWidgetTest, tooltipShowsADeviceHintLineByLineWithoutItsCarriageReturns)
{
    TSurfaceWidget widget(sheet);
    widget.show();
    TFlowchart* hub = Add(100, 100);
    const QString stored =
        QStringLiteral("Модель: HUB-8TP\n\rСвободно UTP:7\n\rСвободно BNC:0\n\rСвободно TX:0");
    hub->SetHint(stored);
    const QPoint at(120, 120);
    QHelpEvent help(QEvent::ToolTip, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &help);
    EXPECT_EQ(QToolTip::text(),
              QStringLiteral("Модель: HUB-8TP\nСвободно UTP:7\nСвободно BNC:0\nСвободно TX:0"));
    EXPECT_EQ(hub->Hint(), stored);  // the stored text stays as it is
    QToolTip::hideText();
}

}  // namespace
}  // namespace qvx::test
