#include "analysis/ScopePicture.h"

#include "platform/NumberFormat.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace qvx {

TScopePicture::TScopePicture()
{
    Resize(kDefaultWidth, kDefaultHeight);
}

void TScopePicture::Resize(int width, int height)
{
    FImage = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    RedrawGrid();
}

int TScopePicture::RowOf(int percent) const
{
    return Height() - int(RoundHalfEven(static_cast<long double>(Height()) / 100 * percent));
}

void TScopePicture::SetBaseline(int percent)
{
    FBaseline = percent;
    ComputeBaseY();
    RedrawGrid();
}

void TScopePicture::SetGridsize(int pixels)
{
    // Rounded down to even, and at least one step so the grid loops end.
    FGridsize = std::max(pixels - pixels % 2, kStep);
    RedrawGrid();
}

void TScopePicture::SetColor(TColor c)
{
    FColor = c;
    RedrawGrid();
}

void TScopePicture::SetGridcolor(TColor c)
{
    FGridcolor = c;
    RedrawGrid();
}

void TScopePicture::SetBasecolor(TColor c)
{
    FBasecolor = c;
    RedrawGrid();
}

template <class Fn>
void TScopePicture::ForEachGridRow(Fn fn) const
{
    for (int y = FBaseY + FGridsize; y < Height(); y += FGridsize)
        fn(y);
    for (int y = FBaseY - FGridsize; y >= 0; y -= FGridsize)
        fn(y);
}

void TScopePicture::RedrawGrid()
{
    ComputeBaseY();
    FImage.fill(ColorToQColor(FColor));
    QPainter p(&FImage);
    p.setPen(QPen(ColorToQColor(FGridcolor), 1));
    for (int x = Width() - 1; x >= 0; x -= FGridsize)
        p.drawLine(x, 0, x, Height() - 1);
    ForEachGridRow([&](int y) { p.drawLine(0, y, Width() - 1, y); });
    p.setPen(QPen(ColorToQColor(FBasecolor), 1));
    p.drawLine(0, FBaseY, Width() - 1, FBaseY);
    p.end();
    FPrevY = FLastY = FBaseY;
    FGridColumn = 1;
}

void TScopePicture::Tick()
{
    const int w = Width();
    const int h = Height();
    // 1. Scroll the picture to the left.
    if (w > kStep) {
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(FImage.scanLine(y));
            std::memmove(line, line + kStep, sizeof(QRgb) * std::size_t(w - kStep));
        }
    }
    QPainter p(&FImage);
    // 2. The two new columns start as background.
    p.fillRect(QRect(w - kStep, 0, kStep, h), ColorToQColor(FColor));
    // 3. A vertical grid line every Gridsize pixels of scrolling.
    if (FGridColumn == FGridsize / 2) {
        p.setPen(QPen(ColorToQColor(FGridcolor), 1));
        p.drawLine(w - 1, 0, w - 1, h - 1);
        FGridColumn = 0;
    }
    ++FGridColumn;
    // 4. The horizontal grid and the base line go on across the new columns.
    p.setPen(QPen(ColorToQColor(FGridcolor), 1));
    ForEachGridRow([&](int y) { p.drawLine(w - kStep, y, w - 1, y); });
    p.setPen(QPen(ColorToQColor(FBasecolor), 1));
    p.drawLine(w - kStep, FBaseY, w - 1, FBaseY);
    // 5. The trace to the new level; points beyond the right edge are clipped.
    const int newY = RowOf(FPosition);
    p.setPen(QPen(ColorToQColor(FLinecolor), 1));
    if (FSignalShape == TSignalShapeType::sshReal) {
        p.drawLine(w - 4, FPrevY, w - 2, FLastY);
        p.drawLine(w - 2, FLastY, w, newY);
    } else {
        p.drawLine(w - 4, FLastY, w - 2, FLastY);
        if (newY != FLastY)
            p.drawLine(w - 2, FLastY, w - 2, newY);
        p.drawLine(w - 2, newY, w, newY);
    }
    p.end();
    // 6. The last two points move on.
    FPrevY = FLastY;
    FLastY = newY;
}

}  // namespace qvx
