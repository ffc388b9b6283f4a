#pragma once
// The drawing desktop: a windowless control that fills its parent surface (the
// white sheet), owns every node figure and link, paints the page frame and the
// links, passes mouse events and commands on through the notice broadcast, and
// reports to the main window through its nine events. It knows nothing of the
// component catalogue.
//
// Ownership: figures and links register themselves in the desktop's ordered
// component list when they are made and leave it when they are destroyed; the
// desktop frees what is left when it goes (without firing events). Figures are
// made with CreateFigure<Kind>(); a link's constructor calls InsertLink and its
// destructor RemoveLink, and FreeLink deletes one. A figure leaves the list
// (and its links forget it) before OnAfterDeleteFigure fires for it.
//
// Order and index: the component list keeps creation order (stream order
// after reading). Removal leaves a hole that later creations sweep away, so
// freeing items one by one costs no shifting, and walking a view while items
// are freed is safe. Per figure the desktop keeps the links that end at it,
// in component order (LinksOf), updated whenever a link is made, freed or
// given another gate; the link queries below cost the figure's degree.
// Z-order changes touch only the sheet's control list, never this order.
//
// Broadcast delivers to the live links from the last to the first, then to
// the visible figures on the sheet from the bottom up, until one answers; it
// works on snapshots, so recipients may free items or broadcast again.
// Painting asks only the links whose paint bounds meet the painted area, in
// the same order, through an index of where the links lie.
//
// Modified: painting never sets it (a link that reports a change while being
// painted is ignored); every change a user makes does, including moves,
// colours, widths, z-order; windows that edit items call SetModified(true).

#include "drawing/DrawingNotice.h"
#include "drawing/FlowChart.h"
#include "drawing/LinkVocabulary.h"
#include "platform/ImageList.h"
#include "platform/Surface.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

class QPainter;

namespace qvx {

class TBinaryReader;
class TBinaryWriter;
class TFlowline;
struct TDrawingRecords;
struct TItemRecord;

// A slot of the component list: the item (none once freed) and its creation
// number, which grows with the component order.
struct TComponentSlot {
    TDrawingItem Item;
    std::uint64_t Serial = 0;
};

// Items in component order with holes where items were freed.
class TSlotList {
public:
    void Append(TDrawingItem item, std::uint64_t serial);
    // Puts an item in at the place its creation number gives it.
    void Insert(TDrawingItem item, std::uint64_t serial);
    // Frees the slot of the item with that creation number.
    void Remove(std::uint64_t serial);
    // Sweeps the holes away when they outweigh the items.
    void Compact(bool always = false);
    std::size_t Count() const { return FCount; }
    std::vector<TComponentSlot>& MutableSlots() { return FSlots; }
    std::size_t Head() const { return FHead; }
    bool HasHoles() const { return FSlots.size() - FHead != FCount; }
    const std::vector<TComponentSlot>& Slots() const { return FSlots; }

private:
    std::vector<TComponentSlot> FSlots;
    std::size_t FHead = 0;   // no item before this slot
    std::size_t FCount = 0;  // items in the list
};

// A live view of the component list (T = TDrawingItem), of its figures
// (TFlowchart*) or of its links (TFlowline*), in component order. Walking it
// allocates nothing. Items freed while it is walked are skipped; creating an
// item invalidates its iterators, as for a vector. It converts to a vector
// where a snapshot is wanted.
template <class T>
class TComponentView {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = T;
        iterator() = default;
        iterator(const TComponentSlot* at, const TComponentSlot* end) : FAt(at), FEnd(end) { Skip(); }
        T operator*() const { return Of(FAt->Item); }
        iterator& operator++()
        {
            ++FAt;
            Skip();
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return FAt == other.FAt; }

    private:
        void Skip()
        {
            while (FAt != FEnd && Empty(Of(FAt->Item)))
                ++FAt;
        }
        const TComponentSlot* FAt = nullptr;
        const TComponentSlot* FEnd = nullptr;
    };
    using const_iterator = iterator;
    using value_type = T;
    using size_type = std::size_t;

    explicit TComponentView(const TSlotList& list) : FList(&list) {}
    iterator begin() const
    {
        const auto& all = FList->Slots();
        return iterator(all.data() + FList->Head(), all.data() + all.size());
    }
    iterator end() const
    {
        const auto& all = FList->Slots();
        return iterator(all.data() + all.size(), all.data() + all.size());
    }
    std::size_t size() const { return FList->Count(); }
    bool empty() const { return FList->Count() == 0; }
    // Direct without holes, else a walk from the start.
    T operator[](std::size_t i) const
    {
        if (!FList->HasHoles())
            return Of(FList->Slots()[FList->Head() + i].Item);
        auto it = begin();
        std::advance(it, std::ptrdiff_t(i));
        return *it;
    }
    // As operator[], but a position past the end is a programming error that throws.
    T at(std::size_t i) const
    {
        if (i >= size())
            throw std::out_of_range("TComponentView::at");
        return (*this)[i];
    }
    T front() const { return *begin(); }
    T back() const
    {
        const auto& all = FList->Slots();
        for (std::size_t i = all.size(); i-- > FList->Head();)
            if (!Empty(Of(all[i].Item)))
                return Of(all[i].Item);
        return T();
    }
    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }
    operator std::vector<T>() const { return ToVector(); }
    friend bool operator==(const TComponentView& a, const std::vector<T>& b)
    {
        return a.size() == b.size() && std::equal(b.begin(), b.end(), a.begin());
    }

private:
    static T Of(const TDrawingItem& item)
    {
        if constexpr (std::is_same_v<T, TDrawingItem>)
            return item;
        else if constexpr (std::is_same_v<T, TFlowchart*>)
            return item.Figure;
        else
            return item.Link;
    }
    static bool Empty(const T& v)
    {
        if constexpr (std::is_same_v<T, TDrawingItem>)
            return v.IsNone();
        else
            return v == nullptr;
    }
    const TSlotList* FList;
};

// The id of the drawing notice channel, the same for every desktop of the run.
// It lies where no mouse message number can.
std::uint32_t DrawingChannelId();

class TDrawingDesktop : public TControl {
public:
    static constexpr std::uint8_t kDesignMode = 0;
    static constexpr std::uint8_t kPlacingMode = 1;

    // With a parent the desktop takes its whole client area.
    explicit TDrawingDesktop(TSurface* parent = nullptr);
    ~TDrawingDesktop() override;

    // ----- events -----
    std::function<void(TDrawingDesktop& sender, int x, int y)> OnCreateFigure;
    std::function<void(TDrawingItem sender)> OnAfterCreateFigure;
    std::function<void(TDrawingItem sender)> OnAfterDeleteFigure;
    std::function<void(TDrawingItem sender)> OnChangeFigureProp;
    std::function<void(TFlowline& sender, TFlowchart* gateA, TFlowchart* gateB, TLinkError& errorNo)>
        OnAfterCreateLink;
    std::function<void(TFlowline& sender, TFlowchart* gateA, TFlowchart* gateB)> OnBeforeDeleteLink;
    std::function<void(TDrawingItem sender, TLinkError code, const QString& descript)> OnDesignError;
    std::function<void(TDrawingDesktop& sender, bool& confirmDelete, std::uint16_t selCount)> OnDeleteFigure;
    std::function<void(TDrawingItem sender, int x, int y, bool isMulti)> OnShowCtrlMenu;
    // The control's own mouse events (desktop coordinates), fired first.
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseDown;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseUp;
    std::function<void(Qt::KeyboardModifiers, int x, int y)> OnMouseMove;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

    // ----- published properties -----
    TImageList* ImageList() const { return FImageList.data(); }
    void SetImageList(TImageList* list);
    // Kept for the user; cleared when that object goes; never shown here.
    QObject* ControlMenu() const { return FControlMenu.data(); }
    void SetControlMenu(QObject* menu) { FControlMenu = menu; }
    std::uint16_t ScrWidth() const { return FScrWidth; }
    void SetScrWidth(std::uint16_t w);
    std::uint16_t ScrHeight() const { return FScrHeight; }
    void SetScrHeight(std::uint16_t h);
    // The sheet (the parent surface) grows to hold every figure, never shrinks:
    // a drag grows it as the figure goes, a drawing read from a file at once.
    void GrowSheetToFigures();

    // ----- state -----
    // Painting never marks the drawing modified; every user change does.
    bool Modified() const { return FModified; }
    void SetModified(bool on);
    // How often a change was reported (SetModified(true)) since creation: a
    // history can tell that nothing changed since it last looked.
    std::uint64_t ChangeReports() const { return FChangeReports; }
    int ClickX = 0;
    int ClickY = 0;
    std::uint32_t ChannelId() const { return FChannelId; }
    bool MultiSelect() const { return FMultiSelect; }
    std::uint8_t CreateMode() const { return FCreateMode; }
    // True while the desktop frees its components in its destructor: items
    // then fire no events.
    bool Destroying() const { return FDestroying; }
    // The painter while the desktop paints (links draw on it), else none.
    QPainter* Canvas() const { return FCanvas; }
    // The part of the desktop that painter may change, found once per paint
    // (finding a painter's clip costs more than painting a link beside it).
    const QRect& CanvasClip() const { return FCanvasClip; }

    // ----- components -----
    // `place` finishes the figure (parent, bounds, values) before its creation
    // is announced, so no handler of the notice meets a half-made figure.
    template <class Kind, class Place>
    Kind* CreateFigure(Place&& place)
    {
        auto* figure = new Kind(*this);  // registers itself; the desktop frees it
        figure->AfterConstruction();
        place(*figure);
        figure->AnnounceCreated();
        return figure;
    }
    template <class Kind>
    Kind* CreateFigure()
    {
        return CreateFigure<Kind>([](Kind&) {});
    }
    // The ordered component list: figures and links in creation order; and
    // the figures and the links alone, in the same order. Live views (see
    // TComponentView): cheap to walk, converted to a vector for a snapshot.
    TComponentView<TDrawingItem> Components() const { return TComponentView<TDrawingItem>(FComponents); }
    int ComponentCount() const { return int(FComponents.Count()); }
    TComponentView<TFlowchart*> Figures() const { return TComponentView<TFlowchart*>(FFigures); }
    TComponentView<TFlowline*> Links() const { return TComponentView<TFlowline*>(FLinks); }
    // Every link with `figure` as GateA or GateB (once when it is both), in
    // component order, live or not: the links being freed stay until they
    // leave the component list. Costs nothing to call; valid until the next
    // creation, deletion or gate change. This is the adjacency that searches
    // over the drawing walk; the queries below are built on it.
    const std::vector<TFlowline*>& LinksOf(const TFlowchart* figure) const;
    void InsertLink(TFlowline* link);
    void RemoveLink(TFlowline* link);
    void FreeLink(TFlowline* link);
    void FreeFigure(TFlowchart* figure);

    // ----- operations -----
    void Broadcast(TDrawingNotice& notice);
    // Broadcast of a notice on the drawing channel; answers the record.
    TDrawingNotice Broadcast(std::int32_t code, std::intptr_t param = 0);
    void SetCreateMode(std::uint8_t mode);
    void SetMultiSelect(bool on);
    void DeselectAll();
    TFlowchart* FindFigureByIndex(std::int32_t index);
    bool FindTwinLink(TFlowline* link);
    QString UniqueName(const QString& prefix) const;
    bool IsCaptionFree(const QString& name) const;
    void SetPenWidth(int width);
    void SetLineColor(TColor c);
    void SetFillColor(TColor c);
    void SetArrowA(bool on);
    void SetArrowB(bool on);
    int SelectedCount() const;
    int SelectedLinkCount() const;
    int SelectedFigureCount() const;
    // The link queries walk LinksOf(figure) and count live links only.
    TFlowline* FindLinkOf(const TFlowchart* figure, const TFlowline* except) const;
    int LinkCount(const TFlowchart* figure, const TFlowline* except) const;
    int LinkCountOfKinds(const TFlowchart* figure, TCableKinds kinds) const;
    int OtherLinkCountOfKinds(const TFlowchart* figure, const TFlowline* except, TCableKinds kinds) const;
    void DeleteSelected();
    void Clear();

    // Drawing stream of the whole drawing.
    void SaveToStream(TBinaryWriter& writer);
    void LoadFromStream(TBinaryReader& reader);
    // The drawing stream item by item (see StreamRecord.h): only the items
    // changed since their last record are written. Numbers the figures as
    // SaveToStream does.
    TDrawingRecords Records();
    // A figure freed by LoadRecords and the one made in its place (none
    // when it went).
    struct TReplacedFigure {
        const TFlowchart* Before = nullptr;
        TFlowchart* After = nullptr;
    };
    // Makes the drawing the one `target` describes, without events (the
    // caller parks them): the items whose records differ are freed and made
    // anew from the target's bytes at their places in component and stream
    // order, links kept are joined to the figures made anew; what a figure
    // made anew covers grows the sheet. A change too large for that reads
    // the whole stream again. Figures made anew stand on top of the sheet.
    std::vector<TReplacedFigure> LoadRecords(const TDrawingRecords& target);

    // What the connector mark of a figure depends on.
    struct TLinkSummary {
        const TFlowline* First = nullptr;  // first live link at the figure, in component order
        int Count = 0;                     // live links at the figure
        int CoaxCount = 0;                 // of them coaxial
    };
    TLinkSummary LinkSummary(const TFlowchart* figure) const;

    // ----- control -----
    void Paint(QPainter& canvas) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void DblClick(Qt::KeyboardModifiers shift, int x, int y) override;
    void ParentResized() override;

private:
    friend class TFlowchart;
    friend class TFlowline;
    friend class TGate;
    // What a link may paint changed: the index of where links lie follows.
    void LinkBoundsChanged(const TFlowline& link);
    // The same, with the link's pieces (TFlowline::PaintPieces) at hand.
    void LinkPiecesChanged(const TFlowline& link, const std::array<QRect, 4>& pieces);
    // True while Clear, DeleteSelected or the destructor frees items; they
    // repaint the whole desktop when they end.
    bool Batching() const { return FBatch > 0; }
    void InsertFigure(TFlowchart* figure);
    void RemoveFigure(TFlowchart* figure);
    void RemoveItem(const void* address);
    // A registered link's gate changed from `before` to `after`.
    void GateChanged(TFlowline& link, TFlowchart* before, TFlowchart* after);
    void AddLinkOf(const TFlowchart* figure, std::uint64_t serial, TFlowline* link);
    void RemoveLinkOf(const TFlowchart* figure, std::uint64_t serial);
    // Batches (Clear, DeleteSelected, the destructor) keep slot positions
    // still until they end, then sweep.
    void BeginBatch() { ++FBatch; }
    void EndBatch();
    void Sweep();
    // A registered figure's caption changed from `before` to `after`.
    void CaptionChanged(const TFlowchart* figure, const QString& before, const QString& after);
    void CaptionAdded(const QString& caption);
    void CaptionRemoved(const QString& caption);
    // The component at an address, none when the address is no component.
    TDrawingItem ItemAt(const void* address) const;
    // Whether an item taken into a snapshot at removal count `removals` is
    // still a component.
    bool StillThere(const TDrawingItem& item, std::uint64_t removals) const;
    TDrawingNotice BroadcastMouse(std::uint32_t message, Qt::KeyboardModifiers shift, Qt::MouseButton button,
                                  int x, int y);
    void FillClient();
    // A new figure of the kind a stream tag names, parented to the sheet; none
    // for a tag that names no figure.
    TFlowchart* CreateFigureOfTag(std::uint8_t tag);
    std::shared_ptr<const TItemRecord> RecordOf(TFlowchart& figure, qsizetype& fresh);
    std::shared_ptr<const TItemRecord> RecordOf(TFlowline& link, qsizetype& fresh);
    // LoadRecords item by item; false (and nothing done) when it would not pay.
    bool ApplyRecords(const TDrawingRecords& now, const TDrawingRecords& target,
                      std::vector<TReplacedFigure>& replaced);
    // The steps of ApplyRecords: the figures and links not kept, read from
    // their records at their places; `reach` grows to hold the figures.
    void MakeFiguresAnew(const TDrawingRecords& target, std::vector<TFlowchart*>& placed, QSize& reach);
    void MakeLinksAnew(const TDrawingRecords& target, const std::vector<TFlowline*>& placed);
    // Moves an item made last to stand just before `next` in component order
    // (and in its own list).
    void PlaceBefore(TDrawingItem item, TDrawingItem next);
    // New creation numbers, far apart, in the same order.
    void Renumber();

    // Creation numbers leave room between neighbours for items put back in.
    static constexpr std::uint64_t kSerialGap = std::uint64_t(1) << 20;
    std::uint64_t FNextRecordId = 0;
    TSlotList FComponents;
    TSlotList FFigures;
    TSlotList FLinks;
    std::uint64_t FNextSerial = 0;
    int FBatch = 0;
    // Address -> item and creation number of every component, and a count of
    // removals: loops that call out take a snapshot and skip what went
    // meanwhile.
    struct TEntry {
        TDrawingItem Item;
        std::uint64_t Serial = 0;
    };
    std::unordered_map<const void*, TEntry> FIndex;
    std::uint64_t FRemovals = 0;
    // Links made by a pull (TFlowline's pull constructor), until removed or
    // seen no longer pulled: while placing, they are the only links a mouse
    // record other than a right release can reach.
    std::vector<TFlowline*> FPulls;
    // Figures and links selected now (their SetSelected keeps it).
    int FSelectedItems = 0;
    // Per figure its links in component order, with their creation numbers.
    struct TLinkRefs {
        std::vector<std::uint64_t> Serials;
        std::vector<TFlowline*> Links;
    };
    std::unordered_map<const TFlowchart*, TLinkRefs> FLinksOf;
    // Where each link may paint (desktop coordinates, which are the sheet's):
    // a repaint paints only the links that reach the exposed area.
    TGridIndex<TFlowline> FLinkIndex;
    QPointer<TImageList> FImageList;
    QPointer<QObject> FControlMenu;
    std::uint16_t FScrWidth = 900;
    std::uint16_t FScrHeight = 600;
    bool FModified = false;
    std::uint64_t FChangeReports = 0;
    std::uint32_t FChannelId;
    bool FMultiSelect = false;
    std::uint8_t FCreateMode = kDesignMode;
    bool FDestroying = false;
    QPainter* FCanvas = nullptr;
    QRect FCanvasClip;
    bool FPainting = false;
    // Captions of the figures in the list (letters a to z upper-cased) with
    // their counts, kept on every create, caption change and removal, so that
    // naming a new figure does not walk the drawing.
    QHash<QString, int> FCaptions;
    // Per upper-cased prefix of UniqueName: every number below this one is
    // known to be taken. Taking captions keeps that true; freeing one lowers it.
    mutable QHash<QString, int> FFreeFrom;
};

}  // namespace qvx
