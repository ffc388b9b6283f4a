#pragma once
// Which items lie where on a sheet: a grid of square buckets in sheet
// coordinates, each holding the items whose rectangle meets it, so that a
// repaint finds what meets the exposed area without walking the whole
// drawing. Items are kept up to date by their owners (Insert when made,
// Move when their rectangle changes, Remove when they go). An item whose
// rectangle spans very many buckets (the desktop itself, a link across the
// sheet) is kept apart and returned by every query. Rectangles far outside
// the sheet's range are clamped into the border buckets, which keeps every
// item that meets a query among the answers. Answers are each item once,
// in no particular order; callers test the exact rectangle and sort.

#include <QRect>
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qvx {

template <class T>
class TGridIndex {
public:
    void Insert(T* item, const QRect& rect)
    {
        if (FEntries.count(item)) {
            Move(item, rect);
            return;
        }
        TEntry& e = FEntries[item];
        e.Rect = rect;
        Add(item, e);
    }
    void Move(T* item, const QRect& rect)
    {
        auto it = FEntries.find(item);
        if (it == FEntries.end()) {
            Insert(item, rect);
            return;
        }
        TEntry& e = it->second;
        const TCells before = CellsOf(e.Rect);
        const TCells after = CellsOf(rect);
        const bool wasOversize = before.Oversize();
        e.Rect = rect;
        if (!wasOversize && !after.Oversize() && before == after)
            return;
        Drop(item, before);
        Add(item, e);
    }
    void Remove(T* item)
    {
        auto it = FEntries.find(item);
        if (it == FEntries.end())
            return;
        Drop(item, CellsOf(it->second.Rect));
        FEntries.erase(it);
    }
    bool Contains(const T* item) const { return FEntries.count(const_cast<T*>(item)) != 0; }
    // The rectangle an item is kept under, null when it is not kept.
    QRect RectOf(const T* item) const
    {
        auto it = FEntries.find(const_cast<T*>(item));
        return it == FEntries.end() ? QRect() : it->second.Rect;
    }
    std::size_t Count() const { return FEntries.size(); }

    // Every item whose bucket meets `area` (and every oversize item), each
    // once, appended to `out`.
    void Query(const QRect& area, std::vector<T*>& out) const
    {
        if (area.isEmpty())
            return;
        ++FStamp;
        for (T* item : FOversize)
            if (Mark(item))
                out.push_back(item);
        const TCells c = CellsOf(area);
        for (int y = c.Top; y <= c.Bottom; ++y)
            for (int x = c.Left; x <= c.Right; ++x) {
                auto b = FBuckets.find(Key(x, y));
                if (b == FBuckets.end())
                    continue;
                for (T* item : b->second)
                    if (Mark(item))
                        out.push_back(item);
            }
    }

private:
    static constexpr int kCellShift = 8;    // 256 px buckets
    static constexpr int kRange = 1 << 16;  // coordinates clamped to +-kRange
    // More buckets than this and the item is kept apart.
    static constexpr int kMaxCells = 64;

    struct TEntry {
        QRect Rect;
        mutable std::uint64_t Seen = 0;
    };
    struct TCells {
        int Left = 0, Top = 0, Right = -1, Bottom = -1;
        bool Empty() const { return Right < Left || Bottom < Top; }
        bool Oversize() const
        {
            return !Empty() && std::int64_t(Right - Left + 1) * (Bottom - Top + 1) > kMaxCells;
        }
        bool operator==(const TCells&) const = default;
    };
    static int CellOf(int v) { return std::clamp(v, -kRange, kRange) >> kCellShift; }
    static TCells CellsOf(const QRect& r)
    {
        if (r.isEmpty())
            return {};
        return {CellOf(r.left()), CellOf(r.top()), CellOf(r.right()), CellOf(r.bottom())};
    }
    static std::int64_t Key(int x, int y) { return (std::int64_t(y) << 32) ^ std::uint32_t(x); }

    bool Mark(T* item) const
    {
        const TEntry& e = FEntries.find(item)->second;
        if (e.Seen == FStamp)
            return false;
        e.Seen = FStamp;
        return true;
    }
    void Add(T* item, const TEntry& e)
    {
        const TCells c = CellsOf(e.Rect);
        if (c.Oversize()) {
            FOversize.push_back(item);
            return;
        }
        for (int y = c.Top; y <= c.Bottom; ++y)
            for (int x = c.Left; x <= c.Right; ++x)
                FBuckets[Key(x, y)].push_back(item);
    }
    void Drop(T* item, const TCells& c)
    {
        if (c.Oversize()) {
            std::erase(FOversize, item);
            return;
        }
        for (int y = c.Top; y <= c.Bottom; ++y)
            for (int x = c.Left; x <= c.Right; ++x) {
                auto b = FBuckets.find(Key(x, y));
                if (b == FBuckets.end())
                    continue;
                auto& v = b->second;
                // Buckets stay small: a swap with the last is enough.
                auto at = std::find(v.begin(), v.end(), item);
                if (at != v.end()) {
                    *at = v.back();
                    v.pop_back();
                }
                if (v.empty())
                    FBuckets.erase(b);
            }
    }

    std::unordered_map<T*, TEntry> FEntries;
    std::unordered_map<std::int64_t, std::vector<T*>> FBuckets;
    std::vector<T*> FOversize;
    mutable std::uint64_t FStamp = 0;
};

}  // namespace qvx
