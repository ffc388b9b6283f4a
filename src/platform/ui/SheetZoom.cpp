/*
 * Turns zoom requests into a new zoom on the sheet widget plus scroll bar values that hold a
 * chosen point still. Wheel notches, single steps and the reset all end in SetZoom and differ only
 * in the level and the viewport point they pass, while FitTo sets the zoom and scrolls by itself.
 * The zoom is stored in the widget alone, so its limits apply here too. ZoomChanged goes out after
 * the scroll bars are set, and only when the zoom really changed.
 */
#include "platform/ui/SheetZoom.h"

#include "platform/ui/SurfaceWidget.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cmath>

namespace qvx {

namespace {

// Must stay ascending: StepIn takes the first larger level from the front, StepOut the first
// smaller one from the back.
constexpr std::array<double, 11> kSteps = {0.25, 1.0 / 3, 0.5, 2.0 / 3, 0.75, 1, 1.25, 1.5, 2, 3, 4};
// Levels closer than this count as the same step.
constexpr double kSameLevel = 1e-6;

}  // namespace

TSheetZoom::TSheetZoom(QScrollArea& area, TSurfaceWidget& widget)
    : QObject(&area), FArea(area), FWidget(widget)
{
    // Several notches are walked as steps but applied by one SetZoom, so the view scrolls once:
    // two notches from 1 go over 1.25 to 1.5.
    widget.OnZoomWheel = [this](int notches, QPoint at) {
        double zoom = Zoom();
        for (int i = 0; i < std::abs(notches); ++i)
            zoom = notches > 0 ? StepIn(zoom) : StepOut(zoom);
        SetZoom(zoom, FWidget.mapTo(FArea.viewport(), at));
    };
}

double TSheetZoom::Zoom() const
{
    return FWidget.Zoom();
}

double TSheetZoom::StepIn(double zoom)
{
    // A zoom between levels, as FitTo leaves it, moves to its neighbour: 0.9 gives 1.
    for (double step : kSteps)
        if (step > zoom + kSameLevel)
            return step;
    return kSteps.back();
}

double TSheetZoom::StepOut(double zoom)
{
    for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it)
        if (*it < zoom - kSameLevel)
            return *it;
    return kSteps.front();
}

QString TSheetZoom::ZoomText(double zoom)
{
    return QStringLiteral("Масштаб: %1 %").arg(qRound(zoom * 100));
}

QLabel* TSheetZoom::MakeZoomLabel(QWidget* parent) const
{
    auto* label = new QLabel(ZoomText(Zoom()), parent);
    connect(this, &TSheetZoom::ZoomChanged, label, [label](double zoom) { label->setText(ZoomText(zoom)); });
    return label;
}

QPoint TSheetZoom::ViewCentre() const
{
    // The centre of what the sheet fills of the view.
    const QRect view = FArea.viewport()->rect();
    const QRect sheet(FWidget.mapTo(FArea.viewport(), QPoint(0, 0)), FWidget.size());
    return view.intersected(sheet).center();
}

void TSheetZoom::ZoomIn()
{
    SetZoom(StepIn(Zoom()), ViewCentre());
}

void TSheetZoom::ZoomOut()
{
    SetZoom(StepOut(Zoom()), ViewCentre());
}

void TSheetZoom::ZoomReset()
{
    SetZoom(1, ViewCentre());
}

void TSheetZoom::SetZoom(double zoom, QPoint viewPoint)
{
    const double before = Zoom();
    // The sheet point must be taken before the zoom changes. With a scroll of 200 and a view point
    // at 100, zoom 1 gives sheet point 300; at zoom 2 that lies at 600, so the scroll becomes 500.
    const QPointF onWidget = FWidget.mapFrom(FArea.viewport(), viewPoint);
    const QPointF onSheet = onWidget / before;
    FWidget.SetZoom(zoom);
    if (Zoom() == before)
        return;
    const QPointF now = FWidget.ToWidget(onSheet);
    FArea.horizontalScrollBar()->setValue(qRound(now.x() - viewPoint.x()));
    FArea.verticalScrollBar()->setValue(qRound(now.y() - viewPoint.y()));
    emit ZoomChanged(Zoom());
}

void TSheetZoom::ShowSheetPoint(QPoint sheetPoint)
{
    const QPointF at = FWidget.ToWidget(QPointF(sheetPoint));
    FArea.ensureVisible(int(at.x()), int(at.y()));
}

void TSheetZoom::FitTo(const QRect& sheetArea)
{
    // An empty area would mean a division by zero below.
    if (sheetArea.isEmpty())
        return;
    // The view as it is with both scroll bars: a zoomed sheet larger than the
    // drawing keeps them.
    const QSize view = FArea.maximumViewportSize() - QSize(FArea.verticalScrollBar()->sizeHint().width(),
                                                           FArea.horizontalScrollBar()->sizeHint().height());
    // The smaller ratio lets both sides fit: an 800 by 600 view and a 400 by 200 area give 2 and
    // 3, so 2.
    const double zoom = std::clamp(
        std::min(double(view.width()) / sheetArea.width(), double(view.height()) / sheetArea.height()),
        TSurfaceWidget::kMinZoom, TSurfaceWidget::kMaxZoom);
    const double before = Zoom();
    FWidget.SetZoom(zoom);
    const QPointF topLeft = FWidget.ToWidget(QPointF(sheetArea.topLeft()));
    FArea.horizontalScrollBar()->setValue(qRound(topLeft.x()));
    FArea.verticalScrollBar()->setValue(qRound(topLeft.y()));
    if (Zoom() != before)
        emit ZoomChanged(Zoom());
}

}  // namespace qvx
