#pragma once
// Base of the two rubber bands (the moving frame and the rubber line). A band
// draws on the desktop's surface in not-xor mode, so drawing it twice at the
// same place erases it, and never changes the drawing itself: when finished it
// sends a notice and its owner applies the final geometry.

#include <QPen>
#include <QPolygon>
#include <cstdint>

namespace qvx {

class TDrawingDesktop;
struct TRect;

class TRubberBand {
public:
    explicit TRubberBand(TDrawingDesktop& desktop);
    // Erases whatever of the band is still drawn.
    virtual ~TRubberBand();
    TRubberBand(const TRubberBand&) = delete;
    TRubberBand& operator=(const TRubberBand&) = delete;

    TDrawingDesktop& Desktop() const { return *FDesktop; }
    std::uint32_t ChannelId() const { return FChannelId; }
    bool Shown() const { return FShown; }

    // Draws the band at its current place when shown (a second call erases it).
    virtual void Draw() = 0;

protected:
    // The dotted blue pen of every band.
    static QPen BandPen();
    // Not-xor drawing on the desktop's surface (desktop coordinates).
    void XorRectangle(const TRect& r);
    void XorPolyline(const QPolygon& points);
    // Broadcasts a notice with this band as its argument. Callers send it as
    // their last act: the recipient usually frees the band.
    void SendNotice(std::int32_t code);

    bool FShown = false;

private:
    TDrawingDesktop* FDesktop;
    std::uint32_t FChannelId;
};

}  // namespace qvx
