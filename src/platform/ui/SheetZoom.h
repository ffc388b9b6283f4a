#pragma once
// The zoom of the drawing sheet in its scroll area, 25 % to 400 %: a step in
// or out keeps the centre of the view in place, Ctrl+wheel keeps the point
// under the mouse, and fitting shows a whole area of the sheet. The sheet
// widget does the transform; this keeps the view where the user looks.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QScrollArea;
class QWidget;

namespace qvx {

class TSurfaceWidget;

class TSheetZoom : public QObject {
    Q_OBJECT
public:
    TSheetZoom(QScrollArea& area, TSurfaceWidget& widget);

    double Zoom() const;
    // The next level up or down the steps (25 %, 33 %, 50 %, 67 %, 75 %,
    // 100 %, 125 %, 150 %, 200 %, 300 %, 400 %) from any zoom.
    static double StepIn(double zoom);
    static double StepOut(double zoom);
    // "Масштаб: 100 %".
    static QString ZoomText(double zoom);
    // A label that shows the zoom as ZoomText does and follows it.
    QLabel* MakeZoomLabel(QWidget* parent) const;

    void ZoomIn();
    void ZoomOut();
    void ZoomReset();
    // The zoom at which `sheetArea` fills the view (within the limits), and
    // the view scrolled to show it.
    void FitTo(const QRect& sheetArea);
    // Sets the zoom keeping the sheet point shown at `viewPoint` (viewport
    // coordinates) where it is.
    void SetZoom(double zoom, QPoint viewPoint);
    // Scrolls the least that brings the sheet point into the view.
    void ShowSheetPoint(QPoint sheetPoint);

signals:
    void ZoomChanged(double zoom);

private:
    QPoint ViewCentre() const;

    QScrollArea& FArea;
    TSurfaceWidget& FWidget;
};

}  // namespace qvx
