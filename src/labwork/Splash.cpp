/*
 * Shows a fixed-size, frameless window filled with the splash picture, which is rendered from SVG
 * at each repaint. The renderer is a child of the window and is deleted with it.
 */
#include "labwork/Splash.h"

#include "icons/Icons.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

namespace qvx {

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FPicture(new QSvgRenderer(IconPath(QStringLiteral("splash")), this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QApplication::applicationName());
    setFixedSize(kClientWidth, kClientHeight);
    // Only the main window decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Must follow setFixedSize, because centring uses the window's width and height.
    CenterOnScreen();
}

TfrmSplash::~TfrmSplash() = default;

void TfrmSplash::CenterOnScreen()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    // Leaves out taskbars and docks. An area of 1920 × 1040 at the origin has its centre at (959,
    // 519), so the window goes to (758, 395).
    const QRect area = s->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TfrmSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    FPicture->render(&painter, QRectF(rect()));
}

}  // namespace qvx
