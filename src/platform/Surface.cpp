/*
 * Keeps a stacked list of controls, routes the mouse to them and paints them on request. A change
 * in a control ends in the surface's Invalidate, which passes the area to OnInvalidate; drawing
 * happens only when Paint or Render is called later. Stacking is held twice, as list order for hit
 * testing and as FZ for painting, so code that reorders controls must change both. The grid index
 * holds each control's paint extent and must be told through Moved when that changes. A gesture
 * links a press, its moves and the release through FCapture and FInGesture.
 */
#include "platform/Surface.h"

#include <QPainter>
#include <algorithm>
#include <unordered_set>

namespace qvx {

// ----- TControl -----

TControl::TControl() = default;

TControl::~TControl()
{
    // The alive token expires first, so a loop holding it sees the control as gone. Remove then
    // takes the pointer out of the list, the index and the capture.
    FAlive.reset();
    if (FParent)
        FParent->Remove(this);
}

void TControl::SetParent(TSurface* parent)
{
    if (parent == FParent)
        return;
    if (FParent) {
        // The old surface must be told while FParent still points to it, since Invalidate does
        // nothing without a parent. A null parent just takes the control off.
        Invalidate();
        FParent->Remove(this);
    }
    FParent = parent;
    if (FParent) {
        FParent->Insert(this);
        Invalidate();
    }
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Clamping comes before the comparison, so repeating an out-of-range value counts as no
    // change. A left of 20000000 is stored as 16777216.
    left = std::clamp(left, -kFar, kFar);
    top = std::clamp(top, -kFar, kFar);
    width = std::clamp(width, 0, kFar);
    height = std::clamp(height, 0, kFar);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    // Two repaints are needed: this one covers the place being left, the one at the end covers the
    // new place.
    Invalidate();
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (FParent)
        FParent->Moved(this);
    Invalidate();
}

void TControl::SetVisible(bool on)
{
    if (on == FVisible)
        return;
    FVisible = on;
    // Asks the surface directly, because the control's own Invalidate skips the repaint when
    // hidden and the picture of a control just hidden would stay on the screen.
    if (FParent)
        FParent->Invalidate(PaintExtent());
}

TColor TControl::Color() const
{
    return FParentColor && FParent ? FParent->Color() : FColor;
}

void TControl::SetColor(TColor c)
{
    // Compares the colour shown, not FColor. A control following a white surface that is set to
    // white stops following it, yet needs no repaint.
    const TColor before = Color();
    FColor = c;
    FParentColor = false;
    if (before != c)
        Invalidate();
}

void TControl::SetParentColor(bool on)
{
    if (on == FParentColor)
        return;
    if (!on)
        FColor = Color();  // keeps what it shows now
    FParentColor = on;
    Invalidate();
}

const TFont& TControl::Font() const
{
    return FParentFont && FParent ? FParent->Font() : FFont;
}

void TControl::SetFont(const TFont& font)
{
    const bool changed = !(Font() == font);
    // The extent may depend on the font: what it covered before goes too.
    if (changed)
        Invalidate();
    FFont = font;
    FParentFont = false;
    if (changed)
        Invalidate();
}

void TControl::SetParentFont(bool on)
{
    if (on == FParentFont)
        return;
    // Called on both sides of the change because the paint extent may depend on the font: first
    // for the area covered with the old one, then for the new.
    Invalidate();
    // FParentFont is still true here, so Font() answers the surface's font, and the control keeps
    // that look once it stops following.
    if (!on)
        FFont = Font();
    FParentFont = on;
    Invalidate();
}

void TControl::Paint(QPainter&) {}

QRect TControl::PaintExtent() const
{
    return Bounds();
}

bool TControl::PaintsPlainly(const QPainter&) const
{
    return false;
}

void TControl::PaintPlainlyAt(QPainter& canvas, QPoint origin)
{
    const QTransform transform = canvas.transform();
    const bool transformed = canvas.worldMatrixEnabled();
    canvas.translate(origin);
    Paint(canvas);
    // setTransform switches the world matrix on, so the enabled flag has to be put back after it,
    // not before.
    canvas.setTransform(transform);
    canvas.setWorldMatrixEnabled(transformed);
}

bool TControl::HitTest(int x, int y) const
{
    // The right and bottom edges are outside: a width of 10 takes x from 0 to 9, and a control of
    // zero width or height is never hit.
    return x >= 0 && y >= 0 && x < FWidth && y < FHeight;
}

void TControl::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TControl::MouseMove(Qt::KeyboardModifiers, int, int) {}
void TControl::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TControl::DblClick(Qt::KeyboardModifiers, int, int) {}
void TControl::ParentResized() {}

void TControl::Invalidate()
{
    if (!FParent)
        return;
    // What changed may reach further or less far than before.
    FParent->Moved(this);
    if (FVisible)
        FParent->Invalidate(PaintExtent());
}

void TControl::BringToFront()
{
    if (FParent)
        FParent->Raise(this);
}

void TControl::SendToBack()
{
    if (FParent)
        FParent->Lower(this);
}

QPoint TControl::ClientToScreen(QPoint p) const
{
    const QPoint onSurface = p + QPoint(FLeft, FTop);
    if (FParent && FParent->MapToScreen)
        return FParent->MapToScreen(onSurface);
    return onSurface;
}

// ----- TSurface -----

TSurface::TSurface() = default;

TSurface::~TSurface()
{
    // Removed controls leave null entries, which must go before the loop dereferences the list.
    // Clearing FParent keeps controls that outlive the surface from calling into it when they are
    // destroyed.
    Sweep();
    for (TControl* c : FControls)
        c->FParent = nullptr;
}

void TSurface::Sweep() const
{
    if (FHoles == 0)
        return;
    std::erase(FControls, nullptr);
    FHoles = 0;
    // Erasing the holes shifts the positions, so the remembered one no longer means anything.
    FLastRemoved = 0;
}

int TSurface::ClampCoord(int v)
{
    return std::clamp(v, kMinCoord, kMaxCoord);
}

void TSurface::SetSize(int width, int height)
{
    width = std::clamp(width, 0, kMaxCoord);
    height = std::clamp(height, 0, kMaxCoord);
    if (width == FWidth && height == FHeight)
        return;
    // The new size is stored before anyone is notified, so ParentResized and OnResize both see it.
    FWidth = width;
    FHeight = height;
    // Controls may react by resizing themselves; a copy keeps the loop safe.
    const std::vector<TControl*> controls = Controls();
    std::vector<std::weak_ptr<void>> alive;
    alive.reserve(controls.size());
    for (TControl* c : controls)
        alive.push_back(c->AliveToken());
    // A ParentResized call may destroy other controls in the copy, so each token is tested just
    // before its control is used.
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (!alive[i].expired())
            controls[i]->ParentResized();
    if (OnResize)
        OnResize(FWidth, FHeight);
    Invalidate();
}

void TSurface::SetColor(TColor c)
{
    if (c == FColor)
        return;
    FColor = c;
    // The whole sheet is repainted, since controls that follow the parent colour change along with
    // the background.
    Invalidate();
}

void TSurface::SetFont(const TFont& font)
{
    if (font == FFont)
        return;
    FFont = font;
    Invalidate();
}

int TSurface::IndexOf(const TControl* control) const
{
    Sweep();
    auto it = std::find(FControls.begin(), FControls.end(), control);
    return it == FControls.end() ? -1 : int(it - FControls.begin());
}

// Collects the places the given controls hold, lowest first, and fills them in the new order. With
// the list A B C D and the order D B, places 1 and 3 are refilled and the list becomes A D C B.
void TSurface::Restack(const std::vector<TControl*>& order)
{
    Sweep();
    const std::unordered_set<const TControl*> moving(order.begin(), order.end());
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < FControls.size(); ++i)
        if (moving.count(FControls[i]))
            places.push_back(i);
    // Only a reordering of controls that are all here.
    if (places.size() != order.size() || moving.size() != order.size())
        return;
    for (std::size_t k = 0; k < places.size(); ++k)
        FControls[places[k]] = order[k];
    // Paint order follows the list again.
    std::int64_t z = 0;
    for (TControl* c : FControls)
        c->FZ = ++z;
    // The numbers now run from 1 to the count, so the next Raise or Insert takes the count plus
    // one and the next Lower takes 0.
    FTopZ = z;
    FBottomZ = 1;
    Invalidate();
}

TControl* TSurface::ControlAt(int x, int y) const
{
    Sweep();
    // Walks from the end of the list, so the first hit is the topmost one.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (c->Visible() && c->HitTest(x - c->Left(), y - c->Top()))
            return c;
    }
    return nullptr;
}

TControl* TSurface::Target(int x, int y) const
{
    // A capture wins over position and visibility, so a drag goes on when the pointer leaves the
    // control.
    return FCapture ? FCapture : ControlAt(x, y);
}

void TSurface::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    x = ClampCoord(x);
    y = ClampCoord(y);
    // A press while another button holds the capture stays with that control.
    TControl* target = Target(x, y);
    if (!target)
        return;
    // Capture is set before the control's MouseDown runs, so the control can hand it on from there
    // with SetCapture. The gesture also opens first, letting observers see the state before the
    // press changes it.
    FCapture = target;
    BeginGesture(target);
    target->MouseDown(button, shift, x - target->Left(), y - target->Top());
}

void TSurface::BeginGesture(TControl* target)
{
    // A second button pressed during a gesture belongs to the gesture already running, so the hook
    // is not called again.
    if (FInGesture)
        return;
    FInGesture = true;
    if (OnGestureBegin)
        OnGestureBegin(target);
}

void TSurface::EndGesture()
{
    if (!FInGesture)
        return;
    // Cleared before the hook runs, so InGesture already answers false inside OnGestureEnd.
    FInGesture = false;
    if (OnGestureEnd)
        OnGestureEnd();
}

void TSurface::MouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    x = ClampCoord(x);
    y = ClampCoord(y);
    if (TControl* target = Target(x, y))
        target->MouseMove(shift, x - target->Left(), y - target->Top());
}

void TSurface::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    x = ClampCoord(x);
    y = ClampCoord(y);
    // The target is looked up before the capture is dropped, so the release reaches the control
    // that held it even when the pointer is elsewhere. The gesture ends after the control has
    // handled the release, which keeps its last changes inside it.
    TControl* target = Target(x, y);
    FCapture = nullptr;
    if (target)
        target->MouseUp(button, shift, x - target->Left(), y - target->Top());
    EndGesture();
}

void TSurface::DblClick(Qt::KeyboardModifiers shift, int x, int y)
{
    x = ClampCoord(x);
    y = ClampCoord(y);
    TControl* target = Target(x, y);
    if (!target)
        return;
    // Within the press's gesture as the widget sends it; alone, a gesture of its own.
    const bool alone = !FInGesture;
    BeginGesture(target);
    target->DblClick(shift, x - target->Left(), y - target->Top());
    if (alone)
        EndGesture();
}

TCursor TSurface::CursorAt(int x, int y) const
{
    const TControl* c = Target(ClampCoord(x), ClampCoord(y));
    return c ? c->Cursor() : crDefault;
}

QString TSurface::HintAt(int x, int y) const
{
    // Unlike the cursor, the hint ignores the capture and goes by what lies under the point. The
    // hook is asked even where there is no control.
    const TControl* c = ControlAt(ClampCoord(x), ClampCoord(y));
    const QString hint = c ? c->Hint() : QString();
    return OnHintAt ? OnHintAt(c, ClampCoord(x), ClampCoord(y), hint) : hint;
}

void TSurface::XorDraw(const TOverlayShape& shape)
{
    // The two extra pixels on each side leave room for the pen's width around the points.
    const QRect area = shape.Points.boundingRect().adjusted(-2, -2, 2, 2);
    // Equality includes owner and pen, so the same outline in another pen is a second shape and
    // does not erase the first.
    auto it = std::find(FOverlays.begin(), FOverlays.end(), shape);
    if (it != FOverlays.end())
        FOverlays.erase(it);
    else
        FOverlays.push_back(shape);
    Invalidate(area);
}

void TSurface::RemoveOverlays(const void* owner)
{
    for (auto it = FOverlays.begin(); it != FOverlays.end();) {
        if (it->Owner == owner) {
            Invalidate(it->Points.boundingRect().adjusted(-2, -2, 2, 2));
            it = FOverlays.erase(it);
        } else {
            ++it;
        }
    }
}

void TSurface::Paint(QPainter& painter, const QRect& area, TPaintPurpose purpose)
{
    FPurpose = purpose;
    PaintArea(painter, area.intersected(QRect(0, 0, FWidth, FHeight)), nullptr);
    // Back to Screen, because the region overload sets no purpose and relies on this value.
    FPurpose = TPaintPurpose::Screen;
}

void TSurface::Paint(QPainter& painter, const QRegion& area)
{
    const QRegion onSheet = area.intersected(QRect(0, 0, FWidth, FHeight));
    if (onSheet.rectCount() <= 1) {
        PaintArea(painter, onSheet.boundingRect(), nullptr);
        return;
    }
    const QRect bounds = onSheet.boundingRect();
    qint64 covered = 0;
    for (const QRect& r : onSheet)
        covered += qint64(r.width()) * r.height();
    // One pass is used when the parts cover at least half of the bounds. Two 40x10 parts within
    // 100x10 cover 800 of 1000 and go together; two 10x10 parts cover 200 and are painted one by
    // one.
    if (2 * covered >= qint64(bounds.width()) * bounds.height()) {
        PaintArea(painter, bounds, &onSheet);
        return;
    }
    for (const QRect& r : onSheet)
        PaintArea(painter, r, nullptr);
}

void TSurface::PaintArea(QPainter& painter, const QRect& dirty, const QRegion* clip)
{
    if (dirty.isEmpty())
        return;
    // Counted per call with a non-empty area, so a region painted part by part takes several
    // passes.
    ++FPaintPass;
    FPainting = true;
    painter.save();
    if (clip)
        painter.setClipRegion(*clip);
    else
        painter.setClipRect(dirty);
    painter.fillRect(dirty, ColorToQColor(FColor));
    // Only the controls that meet the area, bottom to top, as the index
    // keeps them (it follows every move and change of extent). Painting must
    // not change the list; the answers are a copy, so a misbehaving control
    // cannot invalidate the loop.
    std::vector<std::pair<std::int64_t, TControl*>> controls;
    FIndex.ForEach(dirty, [&](TControl* c, const QRect& extent) {
        if (c->Visible() && extent.intersects(dirty))
            controls.emplace_back(c->FZ, c);
    });
    // The index does not promise stacking order, so FZ restores it; otherwise controls could be
    // drawn over those above them.
    std::sort(controls.begin(), controls.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [z, c] : controls) {
        // Marks (selection handles, bands) stay off printed and exported output.
        if (FPurpose == TPaintPurpose::Output && c->IsMark())
            continue;
        if (c->PaintsPlainly(painter)) {
            // The clip to the dirty area stays; the control keeps inside its extent.
            c->PaintPlainlyAt(painter, QPoint(c->Left(), c->Top()));
            continue;
        }
        painter.save();
        // Set before the translation, because the extent is in surface coordinates. Without a
        // region the rectangle already lies inside the dirty area and may replace the clip; with
        // one it must be intersected, or the control would draw between the region's parts.
        painter.setClipRect(c->PaintExtent().intersected(dirty), clip ? Qt::IntersectClip : Qt::ReplaceClip);
        painter.translate(c->Left(), c->Top());
        c->Paint(painter);
        painter.restore();
    }
    // Drawn last, since not-xor combines with the pixels already there and needs the finished
    // controls below it.
    if (!FOverlays.empty() && FPurpose == TPaintPurpose::Screen) {
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        painter.setBrush(Qt::NoBrush);
        for (const TOverlayShape& s : FOverlays) {
            painter.setPen(s.Pen);
            if (s.Closed)
                painter.drawPolygon(s.Points);
            else
                painter.drawPolyline(s.Points);
        }
    }
    painter.restore();
    FPainting = false;
}

QImage TSurface::Render()
{
    // A surface of zero size still gives a 1x1 white image, as a painter cannot work on an empty
    // one. The paint uses the Screen purpose, so marks and overlays are included.
    QImage image(std::max(1, FWidth), std::max(1, FHeight), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Paint(painter, QRect(0, 0, FWidth, FHeight));
    painter.end();
    return image;
}

void TSurface::Invalidate(const QRect& area)
{
    if (!OnInvalidate)
        return;
    // Cut to the sheet, so a change wholly outside it never reaches the hook.
    const QRect r = area.intersected(QRect(0, 0, FWidth, FHeight));
    if (!r.isEmpty())
        OnInvalidate(r);
}

void TSurface::Insert(TControl* control)
{
    Sweep();
    FControls.push_back(control);
    // FTopZ only grows between restacks, so a new control gets a number above all others and
    // paints last.
    control->FZ = ++FTopZ;
    FIndex.Insert(control, control->PaintExtent());
}

void TSurface::Remove(TControl* control)
{
    // Controls freed in list order (a drawing cleared) each lie just after
    // the last one removed: the search starts there.
    const std::size_t n = FControls.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Starts at the last hole and wraps round. After place 4 was emptied, the control at 5 is
        // found on the second step, while one at 2 is still reached after the end. An empty list
        // skips the loop, so there is no division by zero.
        const std::size_t i = (FLastRemoved + k) % n;
        if (FControls[i] == control) {
            FControls[i] = nullptr;
            ++FHoles;
            FLastRemoved = i;
            break;
        }
    }
    // The pointer may be about to dangle, so the capture, the index and the overlays owned by the
    // control let go of it too.
    if (FCapture == control)
        FCapture = nullptr;
    FIndex.Remove(control);
    RemoveOverlays(control);
}

void TSurface::Raise(TControl* control)
{
    Sweep();
    auto it = std::find(FControls.begin(), FControls.end(), control);
    // A control that is already topmost, or not in the list, is left alone without a repaint.
    if (it == FControls.end() || it + 1 == FControls.end())
        return;
    FControls.erase(it);
    FControls.push_back(control);
    control->FZ = ++FTopZ;
    Invalidate(control->PaintExtent());
}

void TSurface::Lower(TControl* control)
{
    Sweep();
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it == FControls.end() || it == FControls.begin())
        return;
    FControls.erase(it);
    FControls.insert(FControls.begin(), control);
    // Numbers below the bottom may go negative. On a new surface holding 1, 2 and 3, lowering the
    // last gives it -1, and it paints before the others.
    control->FZ = --FBottomZ;
    Invalidate(control->PaintExtent());
}

}  // namespace qvx
