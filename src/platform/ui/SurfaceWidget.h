#pragma once
// The QWidget that shows a surface: paints it, hands it mouse events with the
// key modifiers, shows the cursor and hint of the control under the mouse and
// keeps its own size equal to the sheet's. The surface must outlive the widget.

#include <QWidget>

namespace qvx {

class TSurface;

class TSurfaceWidget : public QWidget {
public:
    explicit TSurfaceWidget(TSurface& surface, QWidget* parent = nullptr);
    ~TSurfaceWidget() override;

    TSurface& Surface() const { return *FSurface; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateCursor(QPoint p);

    TSurface* FSurface;
};

}  // namespace qvx
