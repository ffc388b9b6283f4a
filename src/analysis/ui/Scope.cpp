/*
 * Couples a timer to a trace picture: each timeout advances the picture, schedules a repaint and
 * then calls the owner's callback. Painting only copies the picture's image, so a setter whose
 * effect must show between ticks also calls update(). The interval is turned into milliseconds in
 * one place, which the constructor, the interval setter and the activation all go through.
 */
#include "analysis/ui/Scope.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

namespace qvx {

namespace {

constexpr int kTickUnitMs = 10;
// Ticks of 2 s or more keep their period exactly; shorter ones may drift a little.
constexpr int kPreciseFromMs = 2000;

}  // namespace

TScope::TScope(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background before a paint, so the image has to cover the whole
    // widget; resizeEvent keeps their sizes equal.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(TScopePicture::kDefaultWidth, TScopePicture::kDefaultHeight);
    connect(&FTimer, &QTimer::timeout, this, &TScope::TimerTick);
    ApplyInterval();
}

void TScope::SetBaseline(int percent)
{
    FPicture.SetBaseline(percent);
    update();
}

void TScope::SetGridsize(int pixels)
{
    FPicture.SetGridsize(pixels);
    update();
}

void TScope::SetColor(TColor c)
{
    FPicture.SetColor(c);
    update();
}

void TScope::SetGridcolor(TColor c)
{
    FPicture.SetGridcolor(c);
    update();
}

void TScope::SetBasecolor(TColor c)
{
    FPicture.SetBasecolor(c);
    update();
}

void TScope::ApplyInterval()
{
    // Zero and negative intervals count as 1, so the period never drops below 10 ms. The default
    // 50 gives 500 ms; 200 gives 2000 ms, the first value with a precise timer.
    const int ms = std::max(FInterval, 1) * kTickUnitMs;
    FTimer.setTimerType(ms >= kPreciseFromMs ? Qt::PreciseTimer : Qt::CoarseTimer);
    FTimer.setInterval(ms);
}

void TScope::SetInterval(int tens)
{
    FTimer.stop();
    FInterval = tens;
    ApplyInterval();
    if (FActive)
        FTimer.start();
}

void TScope::SetActive(bool on)
{
    ApplyInterval();
    if (on)
        FTimer.start();
    else
        FTimer.stop();
    FActive = on;
}

void TScope::TimerTick()
{
    // The picture moves before the callback, so a position set in OnUpdate takes effect from the
    // next tick.
    FPicture.Tick();
    update();
    if (OnUpdate)
        OnUpdate();
}

void TScope::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, FPicture.Image());
}

void TScope::resizeEvent(QResizeEvent* event)
{
    FPicture.Resize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

}  // namespace qvx
