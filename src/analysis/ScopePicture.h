#pragma once
// The picture of the oscilloscope: an off-screen bitmap of the scope's size
// with its grid, base line and a trace that scrolls 2 pixels to the left per
// tick. Widget-free, so the trace can be checked pixel by pixel on the image;
// TScope shows it and drives it with a timer.

#include "platform/Colors.h"

#include <QImage>

namespace qvx {

enum class TSignalShapeType { sshIdeal, sshReal };

class TScopePicture {
public:
    static constexpr int kDefaultWidth = 208;
    static constexpr int kDefaultHeight = 120;
    static constexpr int kStep = 2;  // pixels the trace advances per tick

    TScopePicture();

    const QImage& Image() const { return FImage; }
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    // The bitmap takes the new size; the grid is drawn anew.
    void Resize(int width, int height);

    TSignalShapeType SignalShape() const { return FSignalShape; }
    // Takes effect at the next tick.
    void SetSignalShape(TSignalShapeType shape) { FSignalShape = shape; }
    int Baseline() const { return FBaseline; }
    void SetBaseline(int percent);
    int Gridsize() const { return FGridsize; }
    // Stored rounded down to an even number: the grid scrolls 2 pixels per tick.
    void SetGridsize(int pixels);
    int Position() const { return FPosition; }
    void SetPosition(int percent) { FPosition = percent; }
    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    TColor Gridcolor() const { return FGridcolor; }
    void SetGridcolor(TColor c);
    TColor Linecolor() const { return FLinecolor; }
    void SetLinecolor(TColor c) { FLinecolor = c; }
    TColor Basecolor() const { return FBasecolor; }
    void SetBasecolor(TColor c);

    // The pixel row of the base line and of the last two trace points.
    int BaseY() const { return FBaseY; }
    int PrevY() const { return FPrevY; }
    int LastY() const { return FLastY; }

    // Grid, base line and a fresh trace at the base line.
    void RedrawGrid();
    // Advances the trace by one tick to the level of Position.
    void Tick();

private:
    // The row of a level in percent of the height, from the bottom.
    int RowOf(int percent) const;
    void ComputeBaseY() { FBaseY = RowOf(FBaseline); }
    // Calls fn(row) for each horizontal grid row above and below the base line.
    template <class Fn>
    void ForEachGridRow(Fn fn) const;

    QImage FImage;
    TSignalShapeType FSignalShape = TSignalShapeType::sshReal;
    int FBaseline = 50;
    int FGridsize = 16;
    int FPosition = 50;
    TColor FColor = clBlack;
    TColor FGridcolor = clGreen;
    TColor FLinecolor = clLime;
    TColor FBasecolor = clRed;
    int FBaseY = 0;
    int FPrevY = 0;
    int FLastY = 0;
    int FGridColumn = 1;
};

}  // namespace qvx
