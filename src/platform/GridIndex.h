#pragma once
// Which items lie where on a sheet: a grid of square buckets in sheet
// coordinates, each holding the items that meet it, so that a repaint finds
// what meets the exposed area without walking the whole drawing. An item is
// kept under one rectangle or a few pieces (a link's segments and label),
// which keeps a long thin shape out of the buckets its bounding box only
// spans. Items are kept up to date by their owners (Insert when made, Move
// when their shape changes, Remove when they go). An item whose pieces span
// very many buckets (the desktop itself) is kept apart and returned by every
// query. Rectangles far outside the sheet's range are clamped into the border
// buckets, which keeps every item that meets a query among the answers.
// Answers are each item once, in no particular order; callers test the exact
// shape and sort.

#include <QRect>
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace qvx {

template <class T>
class TGridIndex {
public:
    // The most pieces an item is kept under.
    static constexpr std::size_t kMaxPieces = 4;
    using TPieces = std::span<const QRect>;

    void Insert(T* item, const QRect& rect) { Move(item, TPieces(&rect, 1)); }
    void Insert(T* item, TPieces pieces) { Move(item, pieces); }
    void Move(T* item, const QRect& rect) { Move(item, TPieces(&rect, 1)); }
    // Pieces beyond kMaxPieces are taken into the last one.
    void Move(T* item, TPieces pieces)
    {
        TShape shape = ShapeOf(pieces);
        auto [it, added] = FEntries.try_emplace(item);
        TEntry& e = it->second;
        if (added) {
            e.Item = item;
        } else {
            const bool sameCells =
                e.Shape.Count == shape.Count && !e.Shape.Oversize && !shape.Oversize &&
                std::equal(e.Shape.Cells.begin(), e.Shape.Cells.begin() + shape.Count, shape.Cells.begin());
            if (sameCells) {
                e.Shape.Bounds = shape.Bounds;
                return;
            }
            Drop(e);
        }
        e.Shape = shape;
        Add(e);
    }
    void Remove(T* item)
    {
        auto it = FEntries.find(item);
        if (it == FEntries.end())
            return;
        Drop(it->second);
        FEntries.erase(it);
    }
    bool Contains(const T* item) const { return FEntries.count(const_cast<T*>(item)) != 0; }
    // The bounding rectangle of what an item is kept under, null when it is not kept.
    QRect RectOf(const T* item) const
    {
        auto it = FEntries.find(const_cast<T*>(item));
        return it == FEntries.end() ? QRect() : it->second.Shape.Bounds;
    }
    std::size_t Count() const { return FEntries.size(); }

    // Every item with a bucket that meets `area` (and every oversize item),
    // each once, appended to `out`.
    void Query(const QRect& area, std::vector<T*>& out) const
    {
        ForEach(area, [&out](T* item, const QRect&) { out.push_back(item); });
    }
    // The same, each answer given to `f` with the bounding rectangle it is kept under.
    template <class F>
    void ForEach(const QRect& area, F&& f) const
    {
        if (area.isEmpty())
            return;
        ++FStamp;
        for (const TEntry* e : FOversize)
            if (Mark(*e))
                f(e->Item, e->Shape.Bounds);
        const TCells c = CellsOf(area);
        for (int y = c.Top; y <= c.Bottom; ++y)
            for (int x = c.Left; x <= c.Right; ++x) {
                auto b = FBuckets.find(Key(x, y));
                if (b == FBuckets.end())
                    continue;
                for (const TEntry* e : b->second)
                    if (Mark(*e))
                        f(e->Item, e->Shape.Bounds);
            }
    }

private:
    static constexpr int kCellShift = 8;    // 256 px buckets
    static constexpr int kRange = 1 << 16;  // coordinates clamped to +-kRange
    // More buckets than this and the item is kept apart: a link along a whole
    // row of the largest sheet still fits.
    static constexpr int kMaxCells = 256;

    struct TCells {
        int Left = 0, Top = 0, Right = -1, Bottom = -1;
        bool Empty() const { return Right < Left || Bottom < Top; }
        std::int64_t Count() const
        {
            return Empty() ? 0 : std::int64_t(Right - Left + 1) * (Bottom - Top + 1);
        }
        bool Holds(int x, int y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
        bool operator==(const TCells&) const = default;
    };
    struct TShape {
        std::array<TCells, kMaxPieces> Cells{};
        std::size_t Count = 0;
        bool Oversize = false;
        QRect Bounds;
    };
    struct TEntry {
        T* Item = nullptr;
        TShape Shape;
        mutable std::uint64_t Seen = 0;
    };

    static int CellOf(int v) { return std::clamp(v, -kRange, kRange) >> kCellShift; }
    static TCells CellsOf(const QRect& r)
    {
        if (r.isEmpty())
            return {};
        return {CellOf(r.left()), CellOf(r.top()), CellOf(r.right()), CellOf(r.bottom())};
    }
    static std::int64_t Key(int x, int y) { return (std::int64_t(y) << 32) ^ std::uint32_t(x); }

    static TShape ShapeOf(TPieces pieces)
    {
        TShape s;
        std::int64_t cells = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const QRect& r = pieces[i];
            if (r.isEmpty())
                continue;
            s.Bounds = s.Bounds.united(r);
            const std::size_t k = std::min(s.Count, kMaxPieces - 1);
            if (s.Count == kMaxPieces) {
                // One piece too many: the last one grows to hold it.
                const TCells extra = CellsOf(r);
                TCells& last = s.Cells[k];
                cells -= last.Count();
                last = {std::min(last.Left, extra.Left), std::min(last.Top, extra.Top),
                        std::max(last.Right, extra.Right), std::max(last.Bottom, extra.Bottom)};
            } else {
                s.Cells[k] = CellsOf(r);
                ++s.Count;
            }
            cells += s.Cells[k].Count();
        }
        s.Oversize = cells > kMaxCells;
        return s;
    }
    // Calls f(x, y) for every bucket of a shape once, even where pieces overlap.
    template <class F>
    static void EachCell(const TShape& s, F&& f)
    {
        for (std::size_t i = 0; i < s.Count; ++i) {
            const TCells& c = s.Cells[i];
            for (int y = c.Top; y <= c.Bottom; ++y)
                for (int x = c.Left; x <= c.Right; ++x) {
                    bool earlier = false;
                    for (std::size_t j = 0; j < i && !earlier; ++j)
                        earlier = s.Cells[j].Holds(x, y);
                    if (!earlier)
                        f(x, y);
                }
        }
    }

    bool Mark(const TEntry& e) const
    {
        if (e.Seen == FStamp)
            return false;
        e.Seen = FStamp;
        return true;
    }
    void Add(TEntry& e)
    {
        if (e.Shape.Oversize) {
            FOversize.push_back(&e);
            return;
        }
        EachCell(e.Shape, [&](int x, int y) { FBuckets[Key(x, y)].push_back(&e); });
    }
    void Drop(TEntry& e)
    {
        if (e.Shape.Oversize) {
            std::erase(FOversize, &e);
            return;
        }
        EachCell(e.Shape, [&](int x, int y) {
            auto b = FBuckets.find(Key(x, y));
            if (b == FBuckets.end())
                return;
            auto& v = b->second;
            // Buckets stay small: a swap with the last is enough.
            auto at = std::find(v.begin(), v.end(), &e);
            if (at != v.end()) {
                *at = v.back();
                v.pop_back();
            }
            if (v.empty())
                FBuckets.erase(b);
        });
    }

    // Nodes of the map keep their place, so the buckets hold the entries
    // themselves: a query marks what it found without a lookup per answer.
    std::unordered_map<T*, TEntry> FEntries;
    std::unordered_map<std::int64_t, std::vector<const TEntry*>> FBuckets;
    std::vector<const TEntry*> FOversize;
    mutable std::uint64_t FStamp = 0;
};

}  // namespace qvx
