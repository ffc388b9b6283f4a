#include "drawing/DrawingDesktop.h"

#include "drawing/Flowline.h"

#include <QHash>
#include <QPainter>
#include <algorithm>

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

// ----- slot lists -----

void TSlotList::Append(TDrawingItem item, std::uint64_t serial)
{
    FSlots.push_back({item, serial});
    ++FCount;
}

void TSlotList::Insert(TDrawingItem item, std::uint64_t serial)
{
    const auto it = std::lower_bound(FSlots.begin(), FSlots.end(), serial,
                                     [](const TComponentSlot& s, std::uint64_t n) { return s.Serial < n; });
    const std::size_t at = std::size_t(it - FSlots.begin());
    FSlots.insert(it, {item, serial});
    ++FCount;
    FHead = std::min(FHead, at);
}

void TSlotList::Remove(std::uint64_t serial)
{
    const auto first = FSlots.begin() + std::ptrdiff_t(FHead);
    auto it = std::lower_bound(first, FSlots.end(), serial,
                               [](const TComponentSlot& s, std::uint64_t n) { return s.Serial < n; });
    if (it == FSlots.end() || it->Serial != serial || it->Item.IsNone())
        return;
    it->Item = TDrawingItem();
    --FCount;
    while (FHead < FSlots.size() && FSlots[FHead].Item.IsNone())
        ++FHead;
}

void TSlotList::Compact(bool always)
{
    const std::size_t holes = FSlots.size() - FCount;
    if (holes == 0 || (!always && holes < 64 + FCount))
        return;
    std::erase_if(FSlots, [](const TComponentSlot& s) { return s.Item.IsNone(); });
    FHead = 0;
}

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
    BeginBatch();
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

void TDrawingDesktop::Sweep()
{
    if (FBatch > 0)
        return;
    FComponents.Compact();
    FFigures.Compact();
    FLinks.Compact();
}

void TDrawingDesktop::EndBatch()
{
    if (--FBatch == 0)
        Sweep();
}

void TDrawingDesktop::InsertFigure(TFlowchart* figure)
{
    Sweep();
    const std::uint64_t serial = FNextSerial += kSerialGap;
    FComponents.Append(TDrawingItem(figure), serial);
    FFigures.Append(TDrawingItem(figure), serial);
    FIndex[figure] = TEntry{TDrawingItem(figure), serial};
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
    Sweep();
    const std::uint64_t serial = FNextSerial += kSerialGap;
    FComponents.Append(TDrawingItem(link), serial);
    FLinks.Append(TDrawingItem(link), serial);
    FIndex[link] = TEntry{TDrawingItem(link), serial};
    // A link may be registered with its gates already set.
    AddLinkOf(link->GateA, serial, link);
    AddLinkOf(link->GateB, serial, link);
    link->FSerial = serial;
    link->FIndexedPieces = link->PaintPieces();
    FLinkIndex.Insert(link, link->FIndexedPieces);
}

void TDrawingDesktop::LinkBoundsChanged(const TFlowline& link)
{
    LinkPiecesChanged(link, link.PaintPieces());
}

void TDrawingDesktop::LinkPiecesChanged(const TFlowline& link, const std::array<QRect, 4>& pieces)
{
    // Every paint of a link tells: most of the time nothing moved.
    if (pieces == link.FIndexedPieces)
        return;
    auto* l = const_cast<TFlowline*>(&link);
    if (!FLinkIndex.Contains(l))
        return;
    l->FIndexedPieces = pieces;
    FLinkIndex.Move(l, pieces);
}

void TDrawingDesktop::RemoveItem(const void* address)
{
    auto it = FIndex.find(address);
    if (it == FIndex.end())
        return;
    const TEntry entry = it->second;
    FIndex.erase(it);
    if (entry.Item.Link)
        std::erase(FPulls, entry.Item.Link);
    FComponents.Remove(entry.Serial);
    (entry.Item.Link ? FLinks : FFigures).Remove(entry.Serial);
    ++FRemovals;
}

void TDrawingDesktop::RemoveFigure(TFlowchart* figure)
{
    if (!FIndex.count(figure))
        return;
    CaptionRemoved(figure->Caption());
    RemoveItem(figure);
    // The links that end at the figure drop it as a gate, which also takes
    // them out of its entry.
    auto it = FLinksOf.find(figure);
    if (it == FLinksOf.end())
        return;
    const std::vector<TFlowline*> links = it->second.Links;
    for (TFlowline* link : links)
        link->GateRemoved(figure);
    figure->FLinkList = nullptr;
    FLinksOf.erase(figure);
}

void TDrawingDesktop::RemoveLink(TFlowline* link)
{
    auto it = FIndex.find(link);
    if (it == FIndex.end())
        return;
    const std::uint64_t serial = it->second.Serial;
    RemoveLinkOf(link->GateA, serial);
    RemoveLinkOf(link->GateB, serial);
    FLinkIndex.Remove(link);
    link->FIndexedPieces = {};
    RemoveItem(link);
}

// ----- the links of each figure -----

void TDrawingDesktop::AddLinkOf(const TFlowchart* figure, std::uint64_t serial, TFlowline* link)
{
    if (!figure)
        return;
    TLinkRefs& refs = FLinksOf[figure];
    figure->FLinkList = &refs.Links;  // the map's entries keep their place
    const auto at = std::lower_bound(refs.Serials.begin(), refs.Serials.end(), serial);
    if (at != refs.Serials.end() && *at == serial)
        return;  // already there (the link's other end is the same figure)
    const auto offset = at - refs.Serials.begin();
    refs.Serials.insert(at, serial);
    refs.Links.insert(refs.Links.begin() + offset, link);
}

void TDrawingDesktop::RemoveLinkOf(const TFlowchart* figure, std::uint64_t serial)
{
    if (!figure)
        return;
    auto it = FLinksOf.find(figure);
    if (it == FLinksOf.end())
        return;
    TLinkRefs& refs = it->second;
    const auto at = std::lower_bound(refs.Serials.begin(), refs.Serials.end(), serial);
    if (at == refs.Serials.end() || *at != serial)
        return;
    const auto offset = at - refs.Serials.begin();
    refs.Serials.erase(at);
    refs.Links.erase(refs.Links.begin() + offset);
    if (refs.Serials.empty()) {
        figure->FLinkList = nullptr;
        FLinksOf.erase(it);
    }
}

void TDrawingDesktop::GateChanged(TFlowline& link, TFlowchart* before, TFlowchart* after)
{
    auto it = FIndex.find(&link);
    if (it == FIndex.end())
        return;  // not registered (yet, or any more)
    const std::uint64_t serial = it->second.Serial;
    // A figure that is still the other end keeps the link.
    if (before && before != link.GateA.Get() && before != link.GateB.Get())
        RemoveLinkOf(before, serial);
    AddLinkOf(after, serial, &link);
}

const std::vector<TFlowline*>& TDrawingDesktop::LinksOf(const TFlowchart* figure) const
{
    static const std::vector<TFlowline*> none;
    auto it = FLinksOf.find(figure);
    return it == FLinksOf.end() ? none : it->second.Links;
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
    return it == FIndex.end() ? TDrawingItem() : it->second.Item;
}

bool TDrawingDesktop::StillThere(const TDrawingItem& item, std::uint64_t removals) const
{
    if (removals == FRemovals)
        return true;
    auto it = FIndex.find(item.Address());
    return it != FIndex.end() && it->second.Item == item;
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
    std::erase_if(FPulls, [](const TFlowline* link) { return link->DragState != TFlowline::kPulled; });
    // While placing, a press goes to no link (they answer presses in design
    // mode only), and a move or a release other than the right one only to
    // a link being pulled: walking every link for them would cost each
    // mouse event what the drawing holds.
    if (toLinks && mouse::IsMouseMessage(n.Channel) && FCreateMode == kPlacingMode &&
        n.Channel != mouse::WM_RBUTTONUP && FPulls.size() <= 1) {
        links = FPulls;
    } else if (toLinks) {
        links.reserve(FLinks.Count());
        const auto& all = FLinks.Slots();
        for (std::size_t i = all.size(); i-- > FLinks.Head();)
            if (all[i].Item.Link)
                links.push_back(all[i].Item.Link);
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

void TDrawingDesktop::GrowSheetToFigures()
{
    TSurface* sheet = Parent();
    if (!sheet)
        return;
    int right = sheet->Width();
    int bottom = sheet->Height();
    for (const TFlowchart* figure : Figures()) {
        // With its caption, which may hang below the figure.
        const QRect r = figure->PaintExtent();
        right = std::max(right, r.left() + r.width());
        bottom = std::max(bottom, r.top() + r.height());
    }
    sheet->SetSize(right, bottom);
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
    if (on)
        ++FChangeReports;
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
    // Nothing selected: the notice would change nothing, at the cost of a
    // walk over the drawing on every change of tool.
    if (FSelectedItems > 0)
        Broadcast(notice::Select, 0);
}

int TDrawingDesktop::SelectedCount() const
{
    return SelectedLinkCount() + SelectedFigureCount();
}

int TDrawingDesktop::SelectedLinkCount() const
{
    const auto links = Links();
    return int(std::count_if(links.begin(), links.end(), [](const TFlowline* l) { return l->Selected(); }));
}

int TDrawingDesktop::SelectedFigureCount() const
{
    const auto figures = Figures();
    return int(
        std::count_if(figures.begin(), figures.end(), [](const TFlowchart* f) { return f->Selected(); }));
}

// ----- queries -----

TFlowchart* TDrawingDesktop::FindFigureByIndex(std::int32_t index)
{
    return Broadcast(notice::FindByIndex, index).Result.Figure;
}

bool TDrawingDesktop::FindTwinLink(TFlowline* link)
{
    // What the twin notice finds, from the links of one end: the broadcast
    // reaches the links last first, and the first other live link joining the
    // same two figures, either way round, answers and clears the sides of the
    // new one.
    if (!link || !link->GateA || !link->GateB)
        return false;
    const std::vector<TFlowline*>& links = LinksOf(link->GateA);
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        TFlowline* other = *it;
        if (other == link || !other->Live || !other->GateA || !other->GateB)
            continue;
        const bool same = other->GateA == link->GateA && other->GateB == link->GateB;
        const bool reversed = other->GateA == link->GateB && other->GateB == link->GateA;
        if (same || reversed) {
            link->SideA = TSide::None;
            link->SideB = TSide::None;
            return true;
        }
    }
    return false;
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
    if (!figure)
        return nullptr;
    for (TFlowline* l : LinksOf(figure))
        if (l != except && l->Live)
            return l;
    return nullptr;
}

int TDrawingDesktop::LinkCount(const TFlowchart* figure, const TFlowline* except) const
{
    if (!figure)
        return 0;
    int n = 0;
    for (const TFlowline* l : LinksOf(figure))
        if (l != except && l->Live)
            ++n;
    return n;
}

int TDrawingDesktop::OtherLinkCountOfKinds(const TFlowchart* figure, const TFlowline* except,
                                           TCableKinds kinds) const
{
    if (!figure)
        return 0;
    int n = 0;
    for (const TFlowline* l : LinksOf(figure))
        if (l != except && l->Live && InKinds(kinds, l->CableKind()))
            ++n;
    return n;
}

int TDrawingDesktop::LinkCountOfKinds(const TFlowchart* figure, TCableKinds kinds) const
{
    return OtherLinkCountOfKinds(figure, nullptr, kinds);
}

TDrawingDesktop::TLinkSummary TDrawingDesktop::LinkSummary(const TFlowchart* figure) const
{
    TLinkSummary out;
    if (!figure)
        return out;
    for (const TFlowline* l : figure->FLinkList ? *figure->FLinkList : LinksOf(figure)) {
        if (!l->Live)
            continue;
        if (!out.First)
            out.First = l;
        ++out.Count;
        if (InKinds(kCoaxKinds, l->CableKind()))
            ++out.CoaxCount;
    }
    return out;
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
    const std::vector<TDrawingItem> items = Components();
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
    const std::vector<TDrawingItem> items = Components();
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
    // Each pass frees, first to last, what it meets; slots stay where they
    // are during the batch. A further pass takes what handlers selected
    // behind the walk meanwhile.
    BeginBatch();
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = FFigures.Head(); i < FFigures.Slots().size(); ++i)
            if (TFlowchart* f = FFigures.Slots()[i].Item.Figure; f && f->Selected()) {
                FreeFigure(f);
                again = true;
            }
    }
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = FLinks.Head(); i < FLinks.Slots().size(); ++i)
            if (TFlowline* l = FLinks.Slots()[i].Item.Link; l && (l->Selected() || !l->GateA || !l->GateB)) {
                l->Live = false;
                FreeLink(l);
                again = true;
            }
    }
    EndBatch();
    Invalidate();
}

void TDrawingDesktop::Clear()
{
    // Links first to last, then figures first to last, each with its events;
    // whatever handlers add meanwhile lands behind the walk and goes too.
    BeginBatch();
    for (std::size_t i = FLinks.Head(); i < FLinks.Slots().size(); ++i)
        if (TFlowline* l = FLinks.Slots()[i].Item.Link) {
            l->Live = false;
            FreeLink(l);
        }
    for (std::size_t i = FFigures.Head(); i < FFigures.Slots().size(); ++i)
        if (TFlowchart* f = FFigures.Slots()[i].Item.Figure)
            FreeFigure(f);
    EndBatch();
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
    // The links that reach the clip, in the order the paint notices reach
    // them (last to first, idle ones, then dragged ones): the same picture as
    // broadcasting both notices, at the cost of what the area shows.
    std::vector<std::pair<std::uint64_t, TFlowline*>> order;
    // The pieces as the index keeps them: every change of a link's shape
    // reaches the index (and every paint of the link checks that it did).
    FLinkIndex.ForEach(clip, [&](TFlowline* l, const QRect&) {
        if (l->Live && std::any_of(l->FIndexedPieces.begin(), l->FIndexedPieces.end(),
                                   [&](const QRect& r) { return r.intersects(clip); }))
            order.emplace_back(l->FSerial, l);
    });
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The links set what they use and leave the rest to this one restore.
    canvas.save();
    for (const std::int32_t code : {notice::PaintIdle, notice::PaintDragged}) {
        TDrawingNotice n;
        n.Channel = FChannelId;
        n.Code = code;
        for (const auto& [serial, link] : order)
            link->HandleNotice(n);
    }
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
