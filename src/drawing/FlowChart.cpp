#include "drawing/FlowChart.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/Flowline.h"
#include "drawing/OptRectangle.h"

#include <QFontMetrics>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace qvx {

int OutlineCodeOfSide(TSide side)
{
    switch (side) {
        case TSide::Left:
            return kOutlineLeft;
        case TSide::Bottom:
            return kOutlineBottom;
        case TSide::Right:
            return kOutlineRight;
        case TSide::Top:
            return kOutlineTop;
        default:
            return -1;
    }
}

struct TFlowchart::TLook {
    QSize Size;
    TColor Color = 0;
    bool Transparent = false;
    TPen Border;
    bool Selected = false;
    QString Caption;
    TFont Font;
    TAlignment Alignment = TAlignment::taCenter;
    const TImageList* Images = nullptr;
    int ImageIndex = -1;
    qint64 ImageKey = 0;
    TMark Mark = TMark::None;
    qreal Scale = 1;
    QRect Area;  // what the picture covers, in figure coordinates
    QImage Picture;
};

namespace {

int CaptionFlags(TAlignment alignment)
{
    // Not wrapped: in a box 44 pixels wide a wrap broke nearly every caption,
    // after a hyphen too ("ПК-" over "Бух1"), and the box cut the rest.
    int flags = Qt::TextExpandTabs | Qt::AlignTop;
    switch (alignment) {
        case TAlignment::taLeftJustify:
            return flags | Qt::AlignLeft;
        case TAlignment::taRightJustify:
            return flags | Qt::AlignRight;
        case TAlignment::taCenter:
            break;
    }
    return flags | Qt::AlignHCenter;
}

}  // namespace

// ----- life -----

TFlowchart::TFlowchart(TDrawingDesktop& owner) : FOwner(&owner), FChannelId(owner.ChannelId())
{
    SetBounds(0, 0, 52, 50);
    owner.InsertFigure(this);
}

void TFlowchart::AfterConstruction()
{
    BringToFront();
    BuildSideRegions();
    InitKindDefaults();
}

void TFlowchart::AnnounceCreated()
{
    Broadcast(notice::Created, ParamOf(static_cast<const TFlowchart*>(this)));
}

TFlowchart::~TFlowchart()
{
    FDragFrame.reset();
    FreeSideRegions();
    if (FSelected)
        --FOwner->FSelectedItems;
    Hide();
    // The figure leaves the drawing (its links forget it) before the event, so
    // a handler that walks the drawing no longer meets it.
    FOwner->RemoveFigure(this);
    if (!FOwner->Destroying() && FOwner->OnAfterDeleteFigure)
        FOwner->OnAfterDeleteFigure(TDrawingItem(this));
}

TComputer::TComputer(TDrawingDesktop& owner) : TFlowchart(owner) {}
TCompGroup::TCompGroup(TDrawingDesktop& owner) : TComputer(owner) {}
THub::THub(TDrawingDesktop& owner) : TFlowchart(owner) {}
TRepeater::TRepeater(TDrawingDesktop& owner) : TFlowchart(owner) {}
TSwitch::TSwitch(TDrawingDesktop& owner) : TFlowchart(owner) {}

// ----- kind defaults -----

void TFlowchart::InitKindDefaults()
{
    SetCaption(Owner().UniqueName(QStringLiteral("Comp")));
    FImageIndex = 0;
    TypeName = QStringLiteral("Компьютер");
    FDeviceID = 0;
}

void TCompGroup::InitKindDefaults()
{
    SetCaption(QStringLiteral("Group"));
    FImageIndex = 5;
    TypeName = QStringLiteral("Группа");
    Count = 5;
}

void THub::InitKindDefaults()
{
    SetCaption(Owner().UniqueName(QStringLiteral("Hub")));
    FImageIndex = 1;
    TypeName = QStringLiteral("Хаб");
}

void TRepeater::InitKindDefaults()
{
    SetCaption(Owner().UniqueName(QStringLiteral("Rep")));
    FImageIndex = 2;
    TypeName = QStringLiteral("Репитер");
    FExpression = Caption() + QStringLiteral(".Н=");
    FInitLevel = 0;
}

void TSwitch::InitKindDefaults()
{
    SetCaption(Owner().UniqueName(QStringLiteral("Sw")));
    FImageIndex = 3;
    TypeName = QStringLiteral("Свич");
    FExpression = Caption() + QStringLiteral(".==");
    FInitLevel = 0;
}

// ----- setters -----

void TFlowchart::SetCaption(const QString& caption)
{
    if (caption == FCaption)
        return;
    const QString before = FCaption;
    // A shorter caption may cover less than this one did.
    Invalidate();
    FCaption = caption;
    FOwner->CaptionChanged(this, before, FCaption);
    Invalidate();
}

void TFlowchart::SetTransparent(bool on)
{
    if (on == FTransparent)
        return;
    FTransparent = on;
    Invalidate();
}

void TFlowchart::SetBorder(const TPen& pen)
{
    FBorder = pen;
    Invalidate();
}

void TFlowchart::SetBorderWidth(int width)
{
    TPen p = FBorder;
    p.Width = width;
    SetBorder(p);
}

void TFlowchart::SetBorderColor(TColor c)
{
    TPen p = FBorder;
    p.Color = c;
    SetBorder(p);
}

void TFlowchart::SetAlignment(TAlignment a)
{
    if (a == FAlignment)
        return;
    Invalidate();
    FAlignment = a;
    Invalidate();
}

void TFlowchart::SetSelected(bool on)
{
    if (on == FSelected)
        return;
    FSelected = on;
    FOwner->FSelectedItems += on ? 1 : -1;
    Invalidate();
}

// ----- geometry -----

bool TFlowchart::AcceptBounds(const TRect& r) const
{
    return r.Right - r.Left > 29 && r.Bottom - r.Top > 19;
}

void TFlowchart::CreateDragFrame()
{
    if (!FDragFrame)
        FDragFrame = std::make_unique<TOptRectangle>(this, TDragStyle(FDragState), Owner(), BoundsRect());
}

void TFlowchart::FreeSideRegions()
{
    for (auto& r : FSideRegions)
        r.reset();
}

bool TFlowchart::HasSideRegions() const
{
    return std::all_of(FSideRegions.begin(), FSideRegions.end(), [](const auto& r) { return r.has_value(); });
}

namespace {

// The four side areas of a figure of a size. Turning a polygon into a region
// is most of the cost of making a figure, and nearly all figures share a few
// sizes: regions are shared values, so one set per size serves them all.
std::array<QRegion, 4> BuildSideAreas(int w, int h)
{
    const QPoint c(w / 2, h / 2);
    const std::array<QPolygon, 4> areas{
        QPolygon({QPoint(0, 0), QPoint(0, h), c}),  // 1 left
        QPolygon({QPoint(0, h), QPoint(w, h), c}),  // 2 bottom
        QPolygon({QPoint(w, h), QPoint(w, 0), c}),  // 3 right
        QPolygon({QPoint(w, 0), QPoint(0, 0), c}),  // 4 top
    };
    std::array<QRegion, 4> regions;
    for (std::size_t i = 0; i < 4; ++i)
        regions[i] = QRegion(areas[i], Qt::OddEvenFill);
    return regions;
}

std::array<QRegion, 4> SideAreasOfSize(int w, int h)
{
    // Only ordinary sizes are kept, and only a few: the huge or many sizes of
    // a damaged file must not pile up here after their figures are gone.
    constexpr int kKeptExtent = 512;
    constexpr qsizetype kKeptSizes = 64;
    if (w > kKeptExtent || h > kKeptExtent)
        return BuildSideAreas(w, h);
    static QHash<QPair<int, int>, std::array<QRegion, 4>> kept;
    const QPair<int, int> key(w, h);
    auto it = kept.constFind(key);
    if (it != kept.constEnd())
        return *it;
    if (kept.size() >= kKeptSizes)
        kept.clear();
    return *kept.insert(key, BuildSideAreas(w, h));
}

}  // namespace

void TFlowchart::BuildSideRegions()
{
    if (HasSideRegions())
        return;
    const std::array<QRegion, 4> areas = SideAreasOfSize(Width(), Height());
    for (std::size_t i = 0; i < 4; ++i)
        if (!FSideRegions[i])
            FSideRegions[i] = areas[i];
}

TSide TFlowchart::SideAt(int x, int y) const
{
    TSide side = TSide::None;
    for (std::size_t i = 0; i < 4; ++i)
        if (FSideRegions[i] && FSideRegions[i]->contains(QPoint(x, y)))
            side = TSide(i + 1);  // regions in side order, left first
    return side;
}

void TFlowchart::SideStart(int code, QPoint& point) const
{
    const int r = Left() + Width() - 1;
    const int b = Top() + Height() - 1;
    switch (code) {
        case kOutlineLeft:
            point = QPoint(Left(), Top());
            break;
        case kOutlineRight:
            point = QPoint(r, Top());
            break;
        case kOutlineTop:
            point = QPoint(Left(), Top());
            break;
        case kOutlineBottom:
            point = QPoint(Left(), b);
            break;
        default:
            break;
    }
}

void TFlowchart::SideEnd(int code, QPoint& point) const
{
    const int r = Left() + Width() - 1;
    const int b = Top() + Height() - 1;
    switch (code) {
        case kOutlineLeft:
            point = QPoint(Left(), b);
            break;
        case kOutlineRight:
            point = QPoint(r, b);
            break;
        case kOutlineTop:
            point = QPoint(r, Top());
            break;
        case kOutlineBottom:
            point = QPoint(r, b);
            break;
        default:
            break;
    }
}

std::int32_t TFlowchart::BorderX(std::int32_t, int code) const
{
    switch (code) {
        case kOutlineLeft:
            return Left();
        case kOutlineRight:
            return Left() + Width() - 1;
        default:
            return 0;
    }
}

std::int32_t TFlowchart::BorderY(std::int32_t, int code) const
{
    switch (code) {
        case kOutlineTop:
            return Top();
        case kOutlineBottom:
            return Top() + Height() - 1;
        default:
            return 0;
    }
}

// ----- notices -----

void TFlowchart::Broadcast(std::int32_t code, std::intptr_t param)
{
    Owner().Broadcast(code, param);
}

bool TFlowchart::HandlesCode(std::int32_t code)
{
    switch (code) {
        case notice::Select:
        case notice::FindEndA:
        case notice::FindEndB:
        case notice::FrameFreed:
        case notice::FrameDropped:
        case notice::Deselect:
        case notice::BoxMinimum:
        case notice::BoxMaximum:
        case notice::PenWidth:
        case notice::FindByIndex:
        case notice::FillColor:
        case notice::LineColor:
            return true;
        default:
            return false;
    }
}

void TFlowchart::HandleNotice(TDrawingNotice& n)
{
    // The desktop skips the figures for codes outside HandlesCode: no case
    // below may answer one.
    if (n.Channel != FChannelId || !HandlesCode(n.Code))
        return;
    const std::intptr_t self = ParamOf(static_cast<const TFlowchart*>(this));
    switch (n.Code) {
        case notice::Select:
            SetSelected(Owner().MultiSelect() ? (FSelected || n.Param == self) : n.Param == self);
            break;
        case notice::FindEndA:
        case notice::FindEndB: {
            auto* link = ParamAs<TFlowline>(n);
            if (!link)
                break;
            const bool endA = n.Code == notice::FindEndA;
            const TSide side = endA ? SideAt(link->LineAX() - Left(), link->LineAY() - Top())
                                    : SideAt(link->LineBX() - Left(), link->LineBY() - Top());
            if (side == TSide::None)
                break;
            if (endA) {
                link->SideA = side;
                link->GateA = this;
            } else {
                link->SideB = side;
                link->GateB = this;
            }
            n.Result = TDrawingItem(this);
            break;
        }
        case notice::FrameFreed:
            if (FDragFrame)
                EndMove(false);
            break;
        case notice::FrameDropped:
            if (FDragFrame)
                EndMove(true);
            break;
        case notice::Deselect:
            if (n.Param == self)
                SetSelected(false);
            break;
        case notice::BoxMinimum:
            if (FSelected)
                n.Param = PackBoxPoint(std::clamp(std::min(BoxX(n.Param), Left()), 0, 0xFFFF),
                                       std::clamp(std::min(BoxY(n.Param), Top()), 0, 0xFFFF));
            break;
        case notice::BoxMaximum:
            if (FSelected)
                n.Param = PackBoxPoint(std::clamp(std::max(BoxX(n.Param), Left() + Width()), 0, 0xFFFF),
                                       std::clamp(std::max(BoxY(n.Param), Top() + Height()), 0, 0xFFFF));
            break;
        case notice::PenWidth:
            SetBorderWidth(int(n.Param));
            break;
        case notice::FindByIndex:
            if (StreamIndex == n.Param)
                n.Result = TDrawingItem(this);
            break;
        case notice::FillColor:
            SetColor(TColor(n.Param));
            break;
        case notice::LineColor:
            SetBorderColor(TColor(n.Param));
            break;
        default:
            break;
    }
}

// ----- painting -----

namespace {

// The factor of a painter that scales both axes alike and translates; 0 for
// any other transform.
qreal PlainScale(const QPainter& canvas)
{
    const QTransform t = canvas.deviceTransform();
    if (t.type() <= QTransform::TxTranslate)
        return 1;
    if (t.type() == QTransform::TxScale && t.m11() == t.m22() && t.m11() > 0)
        return t.m11();
    return 0;
}

// Whether the paint under way shows the marks of the work (the selection dot).
bool ShowsMarks(const TControl& control)
{
    return !control.Parent() || control.Parent()->ShowsMarks();
}

}  // namespace

bool TFlowchart::PaintsPicture(const QPainter& canvas) const
{
    // Printers and vector devices get the shapes themselves, not a bitmap;
    // so does a figure too large to keep a picture of (only a damaged file
    // makes one). A zoomed sheet keeps a picture at its own scale.
    constexpr qreal kMaxPicturePixels = 1 << 20;
    const qreal scale = PlainScale(canvas);
    const QRect area = QRect(0, 0, Width(), Height()).united(CaptionBox());
    return canvas.paintEngine() && canvas.paintEngine()->type() == QPaintEngine::Raster && scale > 0 &&
           qreal(area.width()) * area.height() * scale * scale <= kMaxPicturePixels;
}

QRect TFlowchart::CaptionBox() const
{
    const int W = Width();
    const int H = Height();
    const QSize size(W, H);
    const TFont& font = Font();
    TCaptionLayout& c = FCaptionLayout;
    if (c.Valid && c.Size == size && c.Caption == FCaption && c.Alignment == FAlignment && c.Font == font)
        return c.Box;
    c.Valid = true;
    c.Size = size;
    c.Caption = FCaption;
    c.Alignment = FAlignment;
    c.Font = font;
    c.Box = QRect();
    if (FCaption.isEmpty() || W <= 8 || H <= 38)
        return c.Box;
    // A text wider than the box widens it and one taller makes it taller, so
    // that nothing of the caption is cut.
    const QRect inner(4, 34, W - 8, H - 38);
    const QRect need = QFontMetrics(font.ToQFont()).boundingRect(inner, CaptionFlags(FAlignment), FCaption);
    const int width = std::max(inner.width(), need.width());
    const int height = std::max(inner.height(), need.height());
    const int left = width > inner.width() ? (W - width) / 2 : inner.left();
    c.Box = QRect(left, inner.top(), width, height);
    return c.Box;
}

QRect TFlowchart::PaintExtent() const
{
    const QRect caption = CaptionBox();
    return caption.isEmpty() ? Bounds() : Bounds().united(caption.translated(Left(), Top()));
}

bool TFlowchart::PaintsPlainly(const QPainter& canvas) const
{
    // The picture has the figure's size and is drawn at its origin.
    return Width() <= 0 || Height() <= 0 || PaintsPicture(canvas);
}

void TFlowchart::Paint(QPainter& canvas)
{
    if (Width() <= 0 || Height() <= 0)
        return;
    if (!PaintsPicture(canvas)) {
        PaintFigure(canvas);
        return;
    }
    PaintPicture(canvas, QPoint(0, 0));
}

void TFlowchart::PaintPlainlyAt(QPainter& canvas, QPoint origin)
{
    // Plain means the picture is drawn, or nothing at all.
    if (Width() > 0 && Height() > 0)
        PaintPicture(canvas, origin);
}

void TFlowchart::PaintPicture(QPainter& canvas, QPoint origin)
{
    const QSize size(Width(), Height());
    const TColor color = Color();
    const TFont& font = Font();
    const TImageList* images = Owner().ImageList();
    const qint64 imageKey = images ? images->Image(FImageIndex).cacheKey() : 0;
    const TMark mark = ConnectorMark();
    const bool selected = FSelected && ShowsMarks(*this);
    const qreal scale = PlainScale(canvas);
    // Compared in place: a copy of every figure's look on every repaint would
    // cost more than the comparison.
    const bool current = FLook && FLook->Size == size && FLook->Color == color &&
                         FLook->Transparent == FTransparent && FLook->Border == FBorder &&
                         FLook->Selected == selected && FLook->Caption == FCaption && FLook->Font == font &&
                         FLook->Alignment == FAlignment && FLook->Images == images &&
                         FLook->ImageIndex == FImageIndex && FLook->ImageKey == imageKey &&
                         FLook->Mark == mark && FLook->Scale == scale;
    if (!current) {
        auto now = std::make_unique<TLook>();
        now->Size = size;
        now->Color = color;
        now->Transparent = FTransparent;
        now->Border = FBorder;
        now->Selected = selected;
        now->Caption = FCaption;
        now->Font = font;
        now->Alignment = FAlignment;
        now->Images = images;
        now->ImageIndex = FImageIndex;
        now->ImageKey = imageKey;
        now->Mark = mark;
        now->Scale = scale;
        now->Area = QRect(QPoint(0, 0), size).united(CaptionBox());
        const QSize area = now->Area.size();
        if (scale == 1) {
            // An opaque body with a solid outline covers every pixel of the
            // control, unless the caption reaches beyond it.
            const bool opaque =
                !FTransparent &&
                (FBorder.Style == TPenStyle::psSolid || FBorder.Style == TPenStyle::psInsideFrame) &&
                area == size;
            now->Picture = QImage(area, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        } else {
            // Scaled, the last pixel row and column are only partly the figure's.
            now->Picture = QImage(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)),
                                  QImage::Format_ARGB32_Premultiplied);
        }
        now->Picture.fill(Qt::transparent);
        FLook = std::move(now);
        QPainter p(&FLook->Picture);
        p.scale(scale, scale);
        p.translate(-FLook->Area.topLeft());
        PaintFigure(p);
    }
    const QPoint topLeft = origin + FLook->Area.topLeft();
    if (scale == 1) {
        canvas.drawImage(topLeft, FLook->Picture);
        return;
    }
    // The picture holds device pixels: copied unscaled to the nearest pixel.
    const QTransform world = canvas.worldTransform();
    const QPointF at = world.map(QPointF(topLeft));
    canvas.setWorldTransform(QTransform());
    canvas.drawImage(QPoint(qRound(at.x()), qRound(at.y())), FLook->Picture);
    canvas.setWorldTransform(world);
}

void TFlowchart::PaintFigure(QPainter& canvas)
{
    PaintBody(canvas);
    switch (ConnectorMark()) {
        case TMark::None:
            break;
        case TMark::TPiece:
            PaintConnectorMark(canvas, false);
            break;
        case TMark::TPieceWithCap:
            PaintConnectorMark(canvas, true);
            break;
    }
}

void TFlowchart::PaintBody(QPainter& canvas)
{
    const int W = Width();
    const int H = Height();
    const int w = std::max(1, FBorder.Width);
    // The rectangle (a, a)-(x2, y2) keeps a wide pen inside the control: the
    // outline is centred on the first and the last pixel row and column.
    const int a = w - 1 - w / 2;
    const int x2 = W - w + 1 + w / 2;
    const int y2 = H - w + 1 + w / 2;
    const QRect body(a, a, x2 - a, y2 - a);
    if (!FTransparent)
        canvas.fillRect(body, ColorToQColor(Color()));
    if (FBorder.Style == TPenStyle::psSolid || FBorder.Style == TPenStyle::psInsideFrame) {
        const QColor pen = ColorToQColor(FBorder.Color);
        const int lo = -(w / 2);  // pen strip from centre + lo, w pixels wide
        const int left = a + lo;
        const int top = a + lo;
        const int right = x2 - 1 + lo;
        const int bottom = y2 - 1 + lo;
        const int spanW = right - left + w;
        const int spanH = bottom - top + w;
        canvas.fillRect(QRect(left, top, spanW, w), pen);
        canvas.fillRect(QRect(left, bottom, spanW, w), pen);
        canvas.fillRect(QRect(left, top, w, spanH), pen);
        canvas.fillRect(QRect(right, top, w, spanH), pen);
    } else if (FBorder.Style != TPenStyle::psClear) {
        canvas.setPen(ToQPen(FBorder));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(QRect(a, a, x2 - a - 1, y2 - a - 1));
    }

    if (const TImageList* images = Owner().ImageList())
        images->Draw(canvas, 1, 1, FImageIndex, true);

    if (!CaptionBox().isEmpty())
        PaintCaption(canvas);

    if (FSelected && ShowsMarks(*this)) {
        canvas.setPen(QPen(ColorToQColor(clBlue), 1));
        canvas.setBrush(ColorToQColor(clRed));
        // The ellipse of the pixels (W-w-10 .. W-w-6, w+5 .. w+9).
        canvas.drawEllipse(QRect(W - w - 10, w + 5, 4, 4));
    }
}

void TFlowchart::PaintCaption(QPainter& canvas)
{
    // Into its box, tabs expanded, no "&" prefix handling, aligned by
    // Alignment; the box holds the whole text, so nothing is clipped.
    const TFont& font = Font();
    canvas.save();
    canvas.setFont(font.ToQFont());
    canvas.setPen(ColorToQColor(font.Color));
    canvas.drawText(CaptionBox(), CaptionFlags(FAlignment), FCaption);
    canvas.restore();
}

void TFlowchart::PaintConnectorMark(QPainter& canvas, bool withCap) const
{
    const int W = Width();
    const int w = std::max(1, FBorder.Width);
    const int x = W - w - 8;
    auto pen = [](TColor c, int width) {
        QPen p(ColorToQColor(c));
        p.setWidth(width);
        p.setCapStyle(Qt::RoundCap);
        p.setJoinStyle(Qt::RoundJoin);
        return p;
    };
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(pen(clBlack, 3));
    canvas.drawLine(x, w + 14, x, w + 26);
    canvas.drawLine(x, w + 20, W - w - 4, w + 20);
    canvas.setPen(pen(clBlue, 5));
    canvas.drawLine(x, w + 20, x, w + 21);
    if (withCap) {
        canvas.setPen(pen(clBlack, 5));
        canvas.drawLine(W - w - 9, w + 13, W - w - 7, w + 13);
    }
}

TFlowchart::TMark TComputer::ConnectorMark() const
{
    // A T-piece when the first link at the computer is coaxial; the cap when
    // it is the only one (the end of a bus).
    const auto summary = Owner().LinkSummary(this);
    if (!summary.First || !InKinds(kCoaxKinds, summary.First->CableKind()))
        return TMark::None;
    return summary.Count == 1 ? TMark::TPieceWithCap : TMark::TPiece;
}

TFlowchart::TMark THub::ConnectorMark() const
{
    return Owner().LinkSummary(this).CoaxCount > 0 ? TMark::TPieceWithCap : TMark::None;
}

TFlowchart::TMark TSwitch::ConnectorMark() const
{
    return Owner().LinkSummary(this).CoaxCount > 0 ? TMark::TPieceWithCap : TMark::None;
}

// ----- mouse -----

void TFlowchart::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    TDrawingDesktop& desktop = Owner();
    if (desktop.CreateMode() == TDrawingDesktop::kPlacingMode) {
        if (button == Qt::LeftButton) {
            // The desktop takes the rest of the gesture, so a link pulled from
            // here follows the mouse.
            if (TSurface* s = Parent())
                s->SetCapture(&desktop);
            desktop.MouseDown(button, shift, x + Left(), y + Top());
        }
        return;
    }
    // The stream keeps this: a figure that was ever pressed shows the arrow.
    SetCursor(crArrow);
    if (button != Qt::LeftButton || FDragState == kMoving)
        return;
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    const std::intptr_t self = ParamOf(static_cast<const TFlowchart*>(this));
    if (!FSelected)
        desktop.SetMultiSelect(ctrl);
    if (desktop.MultiSelect()) {
        if (ctrl) {
            Broadcast(FSelected ? notice::Deselect : notice::Select, self);
            return;
        }
    } else if (!FSelected) {
        Broadcast(notice::Select, self);
    }

    FGrabX = x;
    FGrabY = y;
    FDragState = kMoving;
    FDragFrame.reset();
    if (desktop.MultiSelect()) {
        const TDrawingNotice lo = desktop.Broadcast(notice::BoxMinimum, PackBoxPoint(0xFFFF, 0xFFFF));
        const TDrawingNotice hi = desktop.Broadcast(notice::BoxMaximum, PackBoxPoint(0, 0));
        TRect box{BoxX(lo.Param), BoxY(lo.Param), BoxX(hi.Param), BoxY(hi.Param)};
        if (box.Right < box.Left || box.Bottom < box.Top)
            box = BoundsRect();  // nothing selected answered: move this figure's place
        FGrabX = x + Left() - box.Left;
        FGrabY = y + Top() - box.Top;
        FGroupLeft = box.Left;
        FGroupTop = box.Top;
        FGroupMove = true;
        FDragFrame = std::make_unique<TOptRectangle>(this, TDragStyle::dsMove, desktop, box);
    } else {
        FGroupMove = false;
        CreateDragFrame();
    }
}

void TFlowchart::MouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    if (FDragState != kMoving || !FDragFrame || Owner().CreateMode() != TDrawingDesktop::kDesignMode)
        return;
    FDragFrame->MoveTo(shift, TSurface::ClampCoord(x + Left() - FGrabX),
                       TSurface::ClampCoord(y + Top() - FGrabY));
}

void TFlowchart::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    Q_UNUSED(shift);
    TDrawingDesktop& desktop = Owner();
    if (FDragState == kMoving) {
        // A move in progress always ends here, whatever the mode became
        // meanwhile, so no frame is left behind.
        if (FDragFrame)
            FDragFrame->Finish();
        else
            EndMove(false);
        return;
    }
    if (button != Qt::RightButton || desktop.CreateMode() != TDrawingDesktop::kDesignMode)
        return;
    if (!FSelected) {
        desktop.SetMultiSelect(false);
        Broadcast(notice::Select, ParamOf(static_cast<const TFlowchart*>(this)));
    }
    if (desktop.OnShowCtrlMenu) {
        const QPoint g = ClientToScreen(QPoint(x, y));
        desktop.OnShowCtrlMenu(TDrawingItem(this), g.x(), g.y(), desktop.MultiSelect());
    }
}

void TFlowchart::EndMove(bool apply)
{
    FDragState = kIdle;
    SetCursor(crArrow);
    if (apply && FDragFrame)
        ApplyDrop(FDragFrame->Rect());
    FDragFrame.reset();
}

void TFlowchart::ApplyDrop(const TRect& f)
{
    TDrawingDesktop& desktop = Owner();
    if (f.Left < 0 || f.Top < 0 || f.Right > kMaxExtent || f.Bottom > kMaxExtent)
        return;
    if (!FGroupMove && !AcceptBounds(f))
        return;
    // The sheet grows to hold the frame.
    if (TSurface* sheet = desktop.Parent()) {
        const int w = desktop.Width() < f.Right ? std::max(f.Right, sheet->Width()) : sheet->Width();
        const int h = desktop.Height() < f.Bottom ? std::max(f.Bottom, sheet->Height()) : sheet->Height();
        sheet->SetSize(w, h);
    }
    bool moved = false;
    if (FGroupMove) {
        const int dx = f.Left - FGroupLeft;
        const int dy = f.Top - FGroupTop;
        if (dx != 0 || dy != 0) {
            for (TFlowchart* fig : desktop.Figures())
                if (fig->Selected()) {
                    fig->SetBounds(fig->Left() + dx, fig->Top() + dy, fig->Width(), fig->Height());
                    moved = true;
                }
        }
    } else {
        moved = f != BoundsRect();
        SetBounds(f.Left, f.Top, f.Width(), f.Height());
        BuildSideRegions();
    }
    Broadcast(notice::Route, 0);
    desktop.Invalidate();
    if (moved)
        desktop.SetModified(true);
}

// ----- z-order -----

void TFlowchart::ChangeZOrder(bool front)
{
    TSurface* s = Parent();
    const int before = s ? s->IndexOf(this) : -1;
    if (front)
        TControl::BringToFront();
    else
        TControl::SendToBack();
    // The desktop never covers a figure.
    Owner().SendToBack();
    if (s && s->IndexOf(this) != before)
        Owner().SetModified(true);
}

void TFlowchart::BringToFront()
{
    ChangeZOrder(true);
}

void TFlowchart::SendToBack()
{
    ChangeZOrder(false);
}

}  // namespace qvx
