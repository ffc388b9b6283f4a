#pragma once
// Windowless controls on a retained surface (the white drawing sheet).
//
// The surface keeps an ordered control list whose order is the z-order (first =
// bottom). It paints the controls bottom to top, each in its own coordinates and
// clipped to its paint extent (its bounds, unless it draws beyond), then the overlay: rubber bands drawn in
// not-xor mode, where drawing the same shape twice erases it. A press goes to the topmost visible control
// under the point, which then gets every move and the release of that gesture (mouse capture); a control may
// hand the capture on with SetCapture. The surface owns no control: a control leaves its surface when it is
// destroyed. Mouse points are clamped to the 16-bit range the drawing's notices can carry.

#include "platform/Graphics.h"
#include "platform/GridIndex.h"

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace qvx {

class TSurface;

class TControl {
public:
    TControl();
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    // Parent surface; setting one puts the control on top of its controls.
    TSurface* Parent() const { return FParent; }
    void SetParent(TSurface* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Places and sizes are kept within +-kFar (sizes 0..kFar), so edges never overflow.
    static constexpr int kFar = 1 << 24;
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    // Left, Top, Left + Width, Top + Height.
    TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    QRect Bounds() const { return {FLeft, FTop, FWidth, FHeight}; }

    bool Visible() const { return FVisible; }
    void SetVisible(bool on);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    const QString& Hint() const { return FHint; }
    void SetHint(const QString& hint) { FHint = hint; }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor) { FCursor = cursor; }

    // Colour and font follow the parent surface until they are set for the
    // control itself (ParentColor / ParentFont then turn false).
    TColor Color() const;
    void SetColor(TColor c);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool on);
    TColor OwnColor() const { return FColor; }
    const TFont& Font() const;
    void SetFont(const TFont& font);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool on);

    // Painting, in control coordinates; the painter is clipped to the paint extent.
    virtual void Paint(QPainter& canvas);
    // Where Paint may draw, in surface coordinates: by default the bounds; a
    // control that draws beyond them (a caption wider than its figure) says
    // so, and the surface clips and repaints that much. Hit testing keeps to
    // the bounds whatever this answers.
    virtual QRect PaintExtent() const;
    // True when Paint on this canvas only draws, inside the extent, and leaves
    // every setting of the painter as it found it: the surface then spares the
    // save, clip and restore around it (a large drawing has thousands of
    // controls). By default a control may do anything.
    virtual bool PaintsPlainly(const QPainter& canvas) const;
    // Paints a control that PaintsPlainly on this canvas as Paint does, from
    // `origin` (its place in the painter's coordinates). By default the
    // painter is moved there and back; a control that can draw at an offset
    // spares that (each change of a painter's transform costs, and a large
    // drawing has thousands of controls).
    virtual void PaintPlainlyAt(QPainter& canvas, QPoint origin);
    // A mark of the work under way (a selected link's handle) rather than part
    // of the drawing: output leaves it out.
    virtual bool IsMark() const { return false; }
    // Whether a point (control coordinates) belongs to the control; by default
    // every point inside the bounds does.
    virtual bool HitTest(int x, int y) const;

    // Mouse, in control coordinates.
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void DblClick(Qt::KeyboardModifiers shift, int x, int y);
    // The parent surface changed its size.
    virtual void ParentResized();

    // Asks the surface to repaint the control's area (retained painting: there
    // is no drawing outside Paint).
    void Invalidate();
    void Repaint() { Invalidate(); }

    virtual void BringToFront();
    virtual void SendToBack();

    // Control point -> screen point (through the surface's widget, if any).
    QPoint ClientToScreen(QPoint p) const;

    // A handle that turns false when the control is destroyed, so loops that
    // call out can skip controls deleted meanwhile.
    std::weak_ptr<void> AliveToken() const { return FAlive; }

private:
    friend class TSurface;
    TSurface* FParent = nullptr;
    // Place in the z-order: controls paint in increasing order of it.
    std::int64_t FZ = 0;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    bool FVisible = true;
    QString FHint;
    TCursor FCursor = crDefault;
    TColor FColor = clWindow;
    bool FParentColor = true;
    TFont FFont;
    bool FParentFont = true;
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

// A shape of the overlay, drawn in not-xor mode over the controls.
struct TOverlayShape {
    const void* Owner = nullptr;  // who drew it (rubber bands remove theirs when they go)
    QPolygon Points;              // surface coordinates
    bool Closed = false;          // polygon (rectangle) instead of polyline
    QPen Pen;
    bool operator==(const TOverlayShape& o) const
    {
        return Owner == o.Owner && Points == o.Points && Closed == o.Closed && Pen == o.Pen;
    }
};

// What a paint is for. The screen shows the marks of the work under way
// (selection, handles, rubber bands); output (print, export) shows the drawing alone.
enum class TPaintPurpose { Screen, Output };

class TSurface {
public:
    static constexpr int kMinCoord = -32768;
    static constexpr int kMaxCoord = 32767;

    TSurface();
    ~TSurface();
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetSize(int width, int height);

    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& font);

    // Controls in z-order, first = bottom.
    const std::vector<TControl*>& Controls() const
    {
        Sweep();
        return FControls;
    }
    int ControlCount() const { return int(FControls.size() - FHoles); }
    int IndexOf(const TControl* control) const;
    // Stacks `order` (controls of this surface, bottom to top) in the places
    // they hold now; every other control keeps its place. One pass, however
    // many move.
    void Restack(const std::vector<TControl*>& order);
    // The topmost visible control whose HitTest holds the point, or none.
    TControl* ControlAt(int x, int y) const;

    // Mouse, in surface coordinates.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void DblClick(Qt::KeyboardModifiers shift, int x, int y);
    TControl* Capture() const { return FCapture; }
    // Hands the rest of the gesture to another control (none ends the capture).
    void SetCapture(TControl* control) { FCapture = control; }
    // What the mouse shows at a point: the captured control's, else the one under it.
    TCursor CursorAt(int x, int y) const;
    QString HintAt(int x, int y) const;

    // Not-xor drawing: a shape equal to one already drawn erases it, any other
    // shape is added on top.
    void XorDraw(const TOverlayShape& shape);
    void RemoveOverlays(const void* owner);
    const std::vector<TOverlayShape>& Overlays() const { return FOverlays; }

    // Paints the part `area` (surface coordinates): background, controls
    // bottom to top, overlay. The painter may scale: controls then draw at the
    // device's resolution.
    void Paint(QPainter& painter, const QRect& area, TPaintPurpose purpose = TPaintPurpose::Screen);
    // Paints the parts of `area`: in one pass clipped to the region when its
    // parts fill most of their bounding rectangle, else part by part (small
    // areas far apart do not repaint everything between them).
    void Paint(QPainter& painter, const QRegion& area);
    // The whole surface as an image.
    QImage Render();
    // Counts Paint calls; painted state may be cached per pass.
    std::uint64_t PaintPass() const { return FPaintPass; }
    bool Painting() const { return FPainting; }
    // The purpose of the paint under way (Screen outside a paint).
    TPaintPurpose PaintPurpose() const { return FPurpose; }
    bool ShowsMarks() const { return FPurpose == TPaintPurpose::Screen; }

    void Invalidate(const QRect& area);
    void Invalidate() { Invalidate(QRect(0, 0, FWidth, FHeight)); }

    // Hooks of the widget that shows the surface (all may stay unset).
    std::function<void(const QRect&)> OnInvalidate;
    std::function<void(int width, int height)> OnResize;
    std::function<QPoint(QPoint)> MapToScreen;
    // What the hint at a point says, given the control there (or none) and
    // its own hint: lets the program add what the controls cannot know.
    std::function<QString(const TControl* control, int x, int y, const QString& hint)> OnHintAt;
    // A gesture runs from a press on a control while no gesture runs to the
    // release after it (a double click is one too); observers, such as the
    // undo history, take a whole gesture as one user action. `target` is the
    // control the press went to.
    std::function<void(TControl* target)> OnGestureBegin;
    std::function<void()> OnGestureEnd;
    bool InGesture() const { return FInGesture; }

    static int ClampCoord(int v);

private:
    friend class TControl;
    void Insert(TControl* control);
    void Remove(TControl* control);
    void Raise(TControl* control);
    void Lower(TControl* control);
    // The control the gesture goes to, the point made relative to it.
    TControl* Target(int x, int y) const;
    void BeginGesture(TControl* target);
    void EndGesture();
    // Removal leaves a hole (none) that the next reader sweeps away: freeing
    // many controls one after the other then costs no shifting of the list.
    void Sweep() const;
    // Paint within `dirty`, clipped to it or, if given, to `clip` inside it.
    void PaintArea(QPainter& painter, const QRect& dirty, const QRegion* clip);
    // Where a control paints may have changed (it moved, or what it shows).
    void Moved(TControl* control) { FIndex.Move(control, control->PaintExtent()); }

    int FWidth = 0;
    int FHeight = 0;
    TColor FColor = clWhite;
    TFont FFont;
    mutable std::vector<TControl*> FControls;
    mutable std::size_t FHoles = 0;
    mutable std::size_t FLastRemoved = 0;
    TControl* FCapture = nullptr;
    // Where each control lies: a repaint paints only the controls that meet
    // the exposed area, whatever the sheet holds.
    TGridIndex<TControl> FIndex;
    std::int64_t FTopZ = 0;
    std::int64_t FBottomZ = 0;
    bool FInGesture = false;
    std::vector<TOverlayShape> FOverlays;
    std::uint64_t FPaintPass = 0;
    bool FPainting = false;
    TPaintPurpose FPurpose = TPaintPurpose::Screen;
};

}  // namespace qvx
