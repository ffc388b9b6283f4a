#pragma once
// The QWidget that shows a surface: paints it, hands it mouse events with the
// key modifiers, shows the cursor and hint of the control under the mouse and
// keeps its own size equal to the sheet's times the zoom. The surface must
// outlive the widget.
//
// The zoom is a transform between widget and sheet coordinates and nothing
// else: the surface and its controls see sheet coordinates only (mouse points,
// invalidated areas, what is painted), so every drawing rule holds at every
// zoom, and a repaint paints the sheet area that the exposed widget area shows.

#include <QWidget>
#include <functional>

namespace qvx {

class TSurface;

class TSurfaceWidget : public QWidget {
public:
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 4.0;

    explicit TSurfaceWidget(TSurface& surface, QWidget* parent = nullptr);
    ~TSurfaceWidget() override;

    TSurface& Surface() const { return *FSurface; }
    QSize sizeHint() const override;

    // 1 shows a sheet pixel as a widget pixel; kept within kMinZoom..kMaxZoom.
    double Zoom() const { return FZoom; }
    void SetZoom(double zoom);
    // Widget point -> the sheet pixel under it; sheet area -> the widget pixels that show it.
    QPoint ToSheet(QPointF widgetPoint) const;
    QPointF ToWidget(QPointF sheetPoint) const;
    QRect ToWidget(const QRect& sheetArea) const;
    QRect ToSheet(const QRect& widgetArea) const;

    // Ctrl+wheel over the sheet: the number of notches (positive away from
    // the user) and the widget point; unset, the wheel goes to the parent.
    std::function<void(int notches, QPoint at)> OnZoomWheel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateCursor(QPoint sheetPoint);
    void FitToSheet();

    TSurface* FSurface;
    double FZoom = 1;
    int FWheelRest = 0;  // angle of a wheel turned by less than a notch
};

}  // namespace qvx
