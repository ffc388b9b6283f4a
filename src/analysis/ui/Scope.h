#pragma once
// The oscilloscope control: shows its picture (TScopePicture) and advances the
// trace on its own timer, Interval × 10 ms per tick, raising OnUpdate after
// each tick so the owner can set the next level.

#include "analysis/ScopePicture.h"

#include <QTimer>
#include <QWidget>
#include <functional>

namespace qvx {

class TScope : public QWidget {
    Q_OBJECT
public:
    explicit TScope(QWidget* parent = nullptr);

    TSignalShapeType SignalShape() const { return FPicture.SignalShape(); }
    void SetSignalShape(TSignalShapeType shape) { FPicture.SetSignalShape(shape); }
    int Baseline() const { return FPicture.Baseline(); }
    void SetBaseline(int percent);
    int Gridsize() const { return FPicture.Gridsize(); }
    void SetGridsize(int pixels);
    bool Active() const { return FActive; }
    void SetActive(bool on);
    int Position() const { return FPicture.Position(); }
    void SetPosition(int percent) { FPicture.SetPosition(percent); }
    int Interval() const { return FInterval; }
    void SetInterval(int tens);
    TColor Color() const { return FPicture.Color(); }
    void SetColor(TColor c);
    TColor Gridcolor() const { return FPicture.Gridcolor(); }
    void SetGridcolor(TColor c);
    TColor Linecolor() const { return FPicture.Linecolor(); }
    void SetLinecolor(TColor c) { FPicture.SetLinecolor(c); }
    TColor Basecolor() const { return FPicture.Basecolor(); }
    void SetBasecolor(TColor c);
    std::function<void()> OnUpdate;

    const TScopePicture& Picture() const { return FPicture; }
    const QTimer& Timer() const { return FTimer; }
    // One tick of the timer: the trace advances, then OnUpdate.
    void TimerTick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyInterval();

    TScopePicture FPicture;
    QTimer FTimer;
    bool FActive = false;
    int FInterval = 50;
};

}  // namespace qvx
