// The index of where items lie on a sheet: an item kept under a few pieces
// is found where a piece lies and not elsewhere in its bounding box, once
// however many pieces and buckets it shares with an area, and the index
// follows moves between small and oversize shapes and removal.

#include "platform/GridIndex.h"

#include <gtest/gtest.h>

#include <QRect>
#include <algorithm>
#include <string>
#include <vector>

namespace qvx {
namespace {

struct TItem {
    std::string Name;
};

std::vector<std::string> Found(const TGridIndex<TItem>& index, const QRect& area)
{
    std::vector<TItem*> out;
    index.Query(area, out);
    std::vector<std::string> names;
    for (const TItem* i : out)
        names.push_back(i->Name);
    std::sort(names.begin(), names.end());
    return names;
}

using TNames = std::vector<std::string>;

TEST(GridIndex, shouldFindAnItemWhereItsPiecesLieAndOnlyThere)
{
    // A link across a whole row of a large sheet and down at its far end:
    // its bounding box holds the entire view below the row, its pieces do not.
    TItem link{"link"}, figure{"figure"};
    TGridIndex<TItem> index;
    const std::vector<QRect> pieces{QRect(20, 100, 20000, 10), QRect(20010, 100, 10, 8000),
                                    QRect(20010, 8090, 10, 10), QRect(20030, 8100, 40, 15)};
    index.Insert(&link, pieces);
    index.Insert(&figure, QRect(3000, 3000, 52, 50));
    EXPECT_EQ(index.RectOf(&link), QRect(QPoint(20, 100), QPoint(20069, 8114)));

    struct Case {
        const char* What;
        QRect Area;
        TNames Expected;
    };
    for (const Case& c : {
             Case{"the view below the row", QRect(2000, 2000, 1900, 1500), {"figure"}},
             Case{"the row", QRect(9000, 0, 1900, 1000), {"link"}},
             Case{"the far end going down", QRect(19000, 5000, 1900, 1000), {"link"}},
             Case{"the label", QRect(20060, 8110, 5, 5), {"link"}},
             Case{"all of it", QRect(0, 0, 30000, 30000), {"figure", "link"}},
             Case{"nothing", QRect(), {}},
         }) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Found(index, c.Area), c.Expected);
    }
}

TEST(GridIndex, shouldFollowMovesAcrossShapesAndRemoval)
{
    TItem a{"a"}, b{"b"};
    TGridIndex<TItem> index;
    // Two pieces sharing every bucket: found once.
    index.Insert(&a, std::vector<QRect>{QRect(10, 10, 100, 100), QRect(20, 20, 50, 50)});
    EXPECT_EQ(Found(index, QRect(0, 0, 200, 200)), (TNames{"a"}));

    // Moved far, to a shape too large for buckets, back to a small one.
    index.Move(&a, QRect(50000, 50000, 100, 100));
    EXPECT_EQ(Found(index, QRect(0, 0, 200, 200)), TNames{});
    EXPECT_EQ(Found(index, QRect(50050, 50050, 10, 10)), (TNames{"a"}));
    index.Move(&a, QRect(0, 0, 30000, 30000));
    EXPECT_EQ(Found(index, QRect(60000, 60000, 10, 10)), (TNames{"a"}));  // kept apart: every query has it
    index.Move(&a, QRect(5000, 5000, 10, 10));
    EXPECT_EQ(Found(index, QRect(60000, 60000, 10, 10)), TNames{});
    EXPECT_EQ(Found(index, QRect(5000, 5000, 1, 1)), (TNames{"a"}));

    // More pieces than the index keeps apart: the last ones are taken together.
    std::vector<QRect> many;
    for (int i = 0; i < 6; ++i)
        many.push_back(QRect(i * 1000, 0, 10, 10));
    index.Insert(&b, many);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Found(index, QRect(i * 1000, 0, 10, 10)), (TNames{"b"})) << i;
    EXPECT_EQ(Found(index, QRect(500, 0, 10, 10)), TNames{});

    // Emptied, then removed: nowhere.
    index.Move(&b, std::vector<QRect>{QRect(), QRect()});
    EXPECT_EQ(Found(index, QRect(0, 0, 10, 10)), TNames{});
    index.Remove(&a);
    index.Remove(&b);
    EXPECT_EQ(Found(index, QRect(-100000, -100000, 200000, 200000)), TNames{});
    EXPECT_EQ(index.Count(), 0u);
}

}  // namespace
}  // namespace qvx
