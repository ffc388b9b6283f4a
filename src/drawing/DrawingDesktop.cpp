#include "drawing/DrawingDesktop.h"

#include "drawing/Flowline.h"

#include <QHash>
#include <QPainter>
#include <algorithm>
#include <array>

namespace qvx {

namespace {

// Registered channels live in the range no mouse message number takes.
std::uint32_t RegisterChannel(const QString& name)
{
    static QHash<QString, std::uint32_t> channels;
    auto it = channels.constFind(name);
    if (it != channels.constEnd())
        return *it;
    const std::uint32_t id = 0xC000u + std::uint32_t(channels.size());
    channels.insert(name, id);
    return id;
}

// Letters a to z in upper case, the rest as it is (captions compare so).
QString AsciiUpper(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

}  // namespace

std::uint32_t DrawingChannelId()
{
    static const std::uint32_t id = RegisterChannel(QStringLiteral("PROTODRAWINGMESSAGE"));
    return id;
}

// ----- life -----

TDrawingDesktop::TDrawingDesktop(TSurface* parent) : FChannelId(DrawingChannelId())
{
    if (parent) {
        SetParent(parent);
        FillClient();
    }
}

TDrawingDesktop::~TDrawingDesktop()
{
    // Frees everything without events: links first, so no link outlives a gate.
    FDestroying = true;
    for (TFlowline* link : Links())
        FreeLink(link);
    for (TFlowchart* figure : Figures())
        FreeFigure(figure);
}

void TDrawingDesktop::FillClient()
{
    if (TSurface* s = Parent())
        SetBounds(0, 0, s->Width(), s->Height());
}

void TDrawingDesktop::ParentResized()
{
    FillClient();
}

// ----- components -----

std::vector<TFlowchart*> TDrawingDesktop::Figures() const
{
    std::vector<TFlowchart*> out;
    for (const TDrawingItem& item : FComponents)
        if (item.Figure)
            out.push_back(item.Figure);
    return out;
}

std::vector<TFlowline*> TDrawingDesktop::Links() const
{
    std::vector<TFlowline*> out;
    for (const TDrawingItem& item : FComponents)
        if (item.Link)
            out.push_back(item.Link);
    return out;
}

void TDrawingDesktop::InsertFigure(TFlowchart* figure)
{
    FComponents.emplace_back(figure);
    FIndex[figure] = TDrawingItem(figure);
    CaptionAdded(figure->Caption());
}

void TDrawingDesktop::CaptionChanged(const TFlowchart* figure, const QString& before, const QString& after)
{
    // Only figures in the list count: a figure that already left keeps its
    // caption out of the table.
    if (!FIndex.count(figure))
        return;
    CaptionAdded(after);
    CaptionRemoved(before);
}

void TDrawingDesktop::CaptionAdded(const QString& caption)
{
    ++FCaptions[AsciiUpper(caption)];
}

void TDrawingDesktop::CaptionRemoved(const QString& caption)
{
    const QString upper = AsciiUpper(caption);
    auto it = FCaptions.find(upper);
    if (it == FCaptions.end())
        return;
    if (--it.value() > 0)
        return;
    FCaptions.erase(it);
    // The caption is free now: a prefix whose number it carries may take that
    // number again.
    for (auto hint = FFreeFrom.begin(); hint != FFreeFrom.end(); ++hint) {
        if (!upper.startsWith(hint.key()))
            continue;
        const QString digits = upper.mid(hint.key().size());
        bool ok = false;
        const int n = digits.toInt(&ok);
        if (ok && n >= 0 && n < hint.value() && QString::number(n) == digits)
            hint.value() = n;
    }
}

void TDrawingDesktop::InsertLink(TFlowline* link)
{
    if (!link || FIndex.count(link))
        return;
    FComponents.emplace_back(link);
    FIndex[link] = TDrawingItem(link);
}

void TDrawingDesktop::RemoveItem(const void* address)
{
    auto it = FIndex.find(address);
    if (it == FIndex.end())
        return;
    const TDrawingItem item = it->second;
    FIndex.erase(it);
    auto pos = std::find(FComponents.rbegin(), FComponents.rend(), item);
    if (pos != FComponents.rend())
        FComponents.erase(std::next(pos).base());
    ++FRemovals;
    FSummaryPass = ~std::uint64_t(0);
}

void TDrawingDesktop::RemoveFigure(TFlowchart* figure)
{
    if (!FIndex.count(figure))
        return;
    CaptionRemoved(figure->Caption());
    RemoveItem(figure);
    // Every remaining component hears of the removal; links drop it as a gate.
    const std::uint64_t removals = FRemovals;
    for (TFlowline* link : Links())
        if (StillThere(TDrawingItem(link), removals))
            link->GateRemoved(figure);
}

void TDrawingDesktop::RemoveLink(TFlowline* link)
{
    RemoveItem(link);
}

void TDrawingDesktop::FreeLink(TFlowline* link)
{
    if (!link || !FIndex.count(link))
        return;
    // The destructor fires the deletion events and takes the link out of the
    // list (RemoveLink); nothing may touch the pointer afterwards.
    delete link;
}

void TDrawingDesktop::FreeFigure(TFlowchart* figure)
{
    if (!figure || !FIndex.count(figure))
        return;
    delete figure;
}

TDrawingItem TDrawingDesktop::ItemAt(const void* address) const
{
    auto it = FIndex.find(address);
    return it == FIndex.end() ? TDrawingItem() : it->second;
}

bool TDrawingDesktop::StillThere(const TDrawingItem& item, std::uint64_t removals) const
{
    if (removals == FRemovals)
        return true;
    auto it = FIndex.find(item.Address());
    return it != FIndex.end() && it->second == item;
}

// ----- broadcast -----

void TDrawingDesktop::Broadcast(TDrawingNotice& n)
{
    if (n.Channel == FChannelId) {
        switch (n.Code) {
            case notice::PullMoved:
            case notice::Relayout:
            case notice::PenWidth:
            case notice::FillColor:
            case notice::LineColor:
                SetModified(true);
                break;
            case notice::Created:
                SetModified(true);
                if (OnAfterCreateFigure) {
                    const TDrawingItem item = ItemAt(reinterpret_cast<const void*>(n.Param));
                    if (!item.IsNone())
                        OnAfterCreateFigure(item);
                }
                break;
            default:
                break;
        }
    }

    // Only the recipients that may act on the record are walked: a notice no
    // figure answers (painting, routing) skips the figures, and one nobody
    // answers (created, sent once per figure made) skips the walk, which
    // would make building a drawing quadratic.
    const bool toLinks = TFlowline::HandlesRecord(n.Channel, n.Code);
    const bool toFigures = TFlowchart::HandlesCode(n.Code);
    if (!toLinks && !toFigures)
        return;

    // Recipients may free items or broadcast again: both lists are snapshots,
    // and whatever went meanwhile is skipped.
    const std::uint64_t removals = FRemovals;
    std::vector<TFlowline*> links;
    if (toLinks) {
        links.reserve(FComponents.size());
        for (auto it = FComponents.rbegin(); it != FComponents.rend(); ++it)
            if (it->Link)
                links.push_back(it->Link);
    }
    std::vector<TFlowchart*> figures;
    TSurface* s = toFigures ? Parent() : nullptr;
    if (s) {
        figures.reserve(std::size_t(s->ControlCount()));
        for (TControl* c : s->Controls()) {
            auto* f = dynamic_cast<TFlowchart*>(c);
            if (f && &f->Owner() == this)
                figures.push_back(f);
        }
    }

    for (TFlowline* link : links) {
        if (!StillThere(TDrawingItem(link), removals) || !link->Live)
            continue;
        link->HandleNotice(n);
        if (n.Answered())
            return;
    }
    for (TFlowchart* figure : figures) {
        if (!StillThere(TDrawingItem(figure), removals) || !figure->Visible())
            continue;
        figure->HandleNotice(n);
        if (n.Answered())
            return;
    }
}

TDrawingNotice TDrawingDesktop::Broadcast(std::int32_t code, std::intptr_t param)
{
    TDrawingNotice n;
    n.Channel = FChannelId;
    n.Code = code;
    n.Param = param;
    Broadcast(n);
    return n;
}

TDrawingNotice TDrawingDesktop::BroadcastMouse(std::uint32_t message, Qt::KeyboardModifiers shift,
                                               Qt::MouseButton button, int x, int y)
{
    TDrawingNotice n;
    n.Channel = message;
    n.Code = mouse::KeyState(shift, button);
    n.Param = PackMousePoint(x, y);
    Broadcast(n);
    return n;
}

// ----- properties -----

void TDrawingDesktop::SetImageList(TImageList* list)
{
    if (list == FImageList.data())
        return;
    FImageList = list;
    if (TSurface* s = Parent())
        s->Invalidate();
}

void TDrawingDesktop::SetScrWidth(std::uint16_t w)
{
    if (w == FScrWidth)
        return;
    FScrWidth = w;
    Invalidate();
}

void TDrawingDesktop::SetScrHeight(std::uint16_t h)
{
    if (h == FScrHeight)
        return;
    FScrHeight = h;
    Invalidate();
}

void TDrawingDesktop::SetModified(bool on)
{
    // Painting is no change of the drawing, whatever a painted item reports.
    if (FPainting && on)
        return;
    FModified = on;
}

// ----- modes and selection -----

void TDrawingDesktop::SetCreateMode(std::uint8_t mode)
{
    if (mode == FCreateMode)
        return;
    DeselectAll();
    FCreateMode = mode;
    Broadcast(notice::ModeChanged, mode);
}

void TDrawingDesktop::SetMultiSelect(bool on)
{
    if (on == FMultiSelect)
        return;
    FMultiSelect = on;
    if (!on)
        DeselectAll();
}

void TDrawingDesktop::DeselectAll()
{
    FMultiSelect = false;
    Broadcast(notice::Select, 0);
}

int TDrawingDesktop::SelectedCount() const
{
    return SelectedLinkCount() + SelectedFigureCount();
}

int TDrawingDesktop::SelectedLinkCount() const
{
    return int(std::count_if(FComponents.begin(), FComponents.end(),
                             [](const TDrawingItem& i) { return i.Link && i.Link->Selected(); }));
}

int TDrawingDesktop::SelectedFigureCount() const
{
    return int(std::count_if(FComponents.begin(), FComponents.end(),
                             [](const TDrawingItem& i) { return i.Figure && i.Figure->Selected(); }));
}

// ----- queries -----

TFlowchart* TDrawingDesktop::FindFigureByIndex(std::int32_t index)
{
    return Broadcast(notice::FindByIndex, index).Result.Figure;
}

bool TDrawingDesktop::FindTwinLink(TFlowline* link)
{
    return Broadcast(notice::FindTwin, ParamOf(link)).Answered();
}

bool TDrawingDesktop::IsCaptionFree(const QString& name) const
{
    return !FCaptions.contains(AsciiUpper(name));
}

QString TDrawingDesktop::UniqueName(const QString& prefix) const
{
    const QString upperPrefix = AsciiUpper(prefix);
    // Numbering resumes where the last search for this prefix stopped, so
    // placing the n-th figure does not test n numbers again.
    auto hint = FFreeFrom.find(upperPrefix);
    int n = hint == FFreeFrom.end() ? 0 : hint.value();
    // Among n + 1 numbers at least one is free when n figures exist.
    while (FCaptions.contains(upperPrefix + QString::number(n)))
        ++n;
    // The table of prefixes stays small whatever prefixes callers use.
    if (hint == FFreeFrom.end() && FFreeFrom.size() >= 64)
        FFreeFrom.clear();
    FFreeFrom.insert(upperPrefix, n);
    return prefix + QString::number(n);
}

TFlowline* TDrawingDesktop::FindLinkOf(const TFlowchart* figure, const TFlowline* except) const
{
    for (const TDrawingItem& item : FComponents) {
        const TFlowline* l = item.Link;
        if (l && l != except && l->Live && (l->GateA == figure || l->GateB == figure))
            return item.Link;
    }
    return nullptr;
}

int TDrawingDesktop::LinkCount(const TFlowchart* figure, const TFlowline* except) const
{
    int n = 0;
    for (const TDrawingItem& item : FComponents) {
        const TFlowline* l = item.Link;
        if (l && l != except && l->Live && (l->GateA == figure || l->GateB == figure))
            ++n;
    }
    return n;
}

int TDrawingDesktop::OtherLinkCountOfKinds(const TFlowchart* figure, const TFlowline* except,
                                           TCableKinds kinds) const
{
    int n = 0;
    for (const TDrawingItem& item : FComponents) {
        const TFlowline* l = item.Link;
        if (l && l != except && l->Live && (l->GateA == figure || l->GateB == figure) &&
            InKinds(kinds, l->CableKind()))
            ++n;
    }
    return n;
}

int TDrawingDesktop::LinkCountOfKinds(const TFlowchart* figure, TCableKinds kinds) const
{
    return OtherLinkCountOfKinds(figure, nullptr, kinds);
}

TDrawingDesktop::TLinkSummary TDrawingDesktop::LinkSummary(const TFlowchart* figure) const
{
    const TSurface* s = Parent();
    if (!s || !s->Painting()) {
        TLinkSummary one;
        one.First = FindLinkOf(figure, nullptr);
        one.Count = LinkCount(figure, nullptr);
        one.CoaxCount = LinkCountOfKinds(figure, kCoaxKinds);
        return one;
    }
    // During a paint every figure asks: count all links once per pass.
    if (FSummaryPass != s->PaintPass()) {
        FSummary.clear();
        for (const TDrawingItem& item : FComponents) {
            const TFlowline* l = item.Link;
            if (!l || !l->Live)
                continue;
            const bool coax = InKinds(kCoaxKinds, l->CableKind());
            const std::array<const TFlowchart*, 2> gates{l->GateA, l->GateB != l->GateA ? l->GateB : nullptr};
            for (const TFlowchart* gate : gates) {
                if (!gate)
                    continue;
                TLinkSummary& e = FSummary[gate];
                if (!e.First)
                    e.First = l;
                ++e.Count;
                if (coax)
                    ++e.CoaxCount;
            }
        }
        FSummaryPass = s->PaintPass();
    }
    auto it = FSummary.find(figure);
    return it == FSummary.end() ? TLinkSummary() : it->second;
}

// ----- commands on the selection -----

void TDrawingDesktop::SetPenWidth(int width)
{
    if (width < 1 || width > 20 || SelectedCount() == 0)
        return;
    TDrawingNotice n;
    n.Channel = FChannelId;
    n.Code = notice::PenWidth;
    n.Param = width;
    const std::uint64_t removals = FRemovals;
    const std::vector<TDrawingItem> items = FComponents;
    for (const TDrawingItem& item : items) {
        if (!StillThere(item, removals))
            continue;
        if (item.Link && item.Link->Selected())
            item.Link->HandleNotice(n);
        else if (item.Figure && item.Figure->Selected())
            item.Figure->HandleNotice(n);
    }
    Broadcast(notice::Relayout, 0);
    Invalidate();
}

void TDrawingDesktop::SetLineColor(TColor c)
{
    if (SelectedCount() == 0)
        return;
    TDrawingNotice n;
    n.Channel = FChannelId;
    n.Code = notice::LineColor;
    n.Param = c;
    const std::uint64_t removals = FRemovals;
    const std::vector<TDrawingItem> items = FComponents;
    for (const TDrawingItem& item : items) {
        if (!StillThere(item, removals))
            continue;
        if (item.Link && item.Link->Selected())
            item.Link->HandleNotice(n);
        else if (item.Figure && item.Figure->Selected())
            item.Figure->HandleNotice(n);
    }
    Invalidate();
    SetModified(true);
}

void TDrawingDesktop::SetFillColor(TColor c)
{
    if (SelectedCount() == 0)
        return;
    TDrawingNotice n;
    n.Channel = FChannelId;
    n.Code = notice::FillColor;
    n.Param = c;
    bool any = false;
    for (TFlowchart* figure : Figures())
        if (figure->Selected()) {
            figure->HandleNotice(n);
            any = true;
        }
    if (any)
        SetModified(true);
}

void TDrawingDesktop::SetArrowA(bool on)
{
    TDrawingNotice n;
    n.Channel = FChannelId;
    n.Code = notice::ArrowA;
    n.Param = on ? 1 : 0;
    bool changed = false;
    for (TFlowline* link : Links())
        if (link->Selected() && link->ArrowA() != on) {
            link->HandleNotice(n);
            changed = true;
        }
    if (changed) {
        Invalidate();
        SetModified(true);
    }
}

void TDrawingDesktop::SetArrowB(bool on)
{
    TDrawingNotice n;
    n.Channel = FChannelId;
    n.Code = notice::ArrowB;
    n.Param = on ? 1 : 0;
    bool changed = false;
    for (TFlowline* link : Links())
        if (link->Selected() && link->ArrowB() != on) {
            link->HandleNotice(n);
            changed = true;
        }
    if (changed) {
        Invalidate();
        SetModified(true);
    }
}

// ----- deletion -----

void TDrawingDesktop::DeleteSelected()
{
    const int n = SelectedCount();
    if (n == 0)
        return;
    bool confirm = true;
    if (OnDeleteFigure)
        OnDeleteFigure(*this, confirm, std::uint16_t(std::min(n, 0xFFFF)));
    if (!confirm)
        return;
    SetModified(true);
    for (;;) {
        auto it = std::find_if(FComponents.begin(), FComponents.end(),
                               [](const TDrawingItem& i) { return i.Figure && i.Figure->Selected(); });
        if (it == FComponents.end())
            break;
        FreeFigure(it->Figure);
    }
    for (;;) {
        auto it = std::find_if(FComponents.begin(), FComponents.end(), [](const TDrawingItem& i) {
            return i.Link && (i.Link->Selected() || !i.Link->GateA || !i.Link->GateB);
        });
        if (it == FComponents.end())
            break;
        TFlowline* link = it->Link;
        link->Live = false;
        FreeLink(link);
    }
    Invalidate();
}

void TDrawingDesktop::Clear()
{
    for (;;) {
        auto it = std::find_if(FComponents.begin(), FComponents.end(),
                               [](const TDrawingItem& i) { return i.Link; });
        if (it == FComponents.end())
            break;
        TFlowline* link = it->Link;
        link->Live = false;
        FreeLink(link);
    }
    while (!FComponents.empty()) {
        auto it = std::find_if(FComponents.begin(), FComponents.end(),
                               [](const TDrawingItem& i) { return i.Figure; });
        if (it == FComponents.end())
            break;
        FreeFigure(it->Figure);
    }
    Invalidate();
}

// ----- painting -----

void TDrawingDesktop::Paint(QPainter& canvas)
{
    FCanvas = &canvas;
    FPainting = true;
    // The desktop itself is clear: the sheet's white shows through. The page
    // frame's bottom and right edges are dotted blue lines (every other pixel).
    const QRect all(0, 0, Width(), Height());
    const QRect clip =
        canvas.hasClipping() ? canvas.clipBoundingRect().toAlignedRect().intersected(all) : all;
    FCanvasClip = clip;
    QPolygon dots;
    if (FScrHeight >= clip.top() && FScrHeight <= clip.bottom())
        for (int x = clip.left() & ~1; x <= clip.right(); x += 2)
            dots << QPoint(x, FScrHeight);
    if (FScrWidth >= clip.left() && FScrWidth <= clip.right())
        for (int y = clip.top() & ~1; y <= clip.bottom(); y += 2)
            dots << QPoint(FScrWidth, y);
    if (!dots.isEmpty()) {
        canvas.setPen(QPen(ColorToQColor(clBlue), 1));
        canvas.drawPoints(dots);
    }
    // The links set what they use and leave the rest to this one restore.
    canvas.save();
    Broadcast(notice::PaintIdle, 0);
    Broadcast(notice::PaintDragged, 0);
    canvas.restore();
    FPainting = false;
    FCanvas = nullptr;
}

// ----- mouse -----

void TDrawingDesktop::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(button, shift, x, y);
    if (FCreateMode == kPlacingMode) {
        if (button == Qt::LeftButton && OnCreateFigure) {
            ClickX = x;
            ClickY = y;
            OnCreateFigure(*this, x, y);
        }
        return;
    }
    const TDrawingNotice n = BroadcastMouse(mouse::DownMessage(button), shift, button, x, y);
    if (button == Qt::LeftButton && !n.Answered())
        DeselectAll();
}

void TDrawingDesktop::MouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(shift, x, y);
    BroadcastMouse(mouse::WM_MOUSEMOVE, shift, Qt::NoButton, x, y);
}

void TDrawingDesktop::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(button, shift, x, y);
    BroadcastMouse(mouse::UpMessage(button), shift, button, x, y);
    if (button == Qt::LeftButton && OnClick)
        OnClick();
}

void TDrawingDesktop::DblClick(Qt::KeyboardModifiers, int, int)
{
    if (OnDblClick)
        OnDblClick();
}

}  // namespace qvx
