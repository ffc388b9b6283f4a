#include "catalogue/BookmarkKeeper.h"

namespace qvx {

TBookmarkKeeper::TBookmarkKeeper(TDataSet& dataSet) : dataSet_(dataSet), bookmark_(dataSet.GetBookmark()) {}

TBookmarkKeeper::~TBookmarkKeeper()
{
    if (keep_ || !bookmark_ || !dataSet_.Active())
        return;
    try {
        dataSet_.GotoBookmark(bookmark_);
    } catch (const EDatabaseError&) {
        // The record may have gone; the dataset then stays where the search left it.
    }
}

bool LocateOrStay(TDataSet& dataSet, const QString& keyFields, const QVariant& keyValue)
{
    TBookmarkKeeper keeper(dataSet);
    if (!dataSet.Locate(keyFields, keyValue))
        return false;
    keeper.Keep();
    return true;
}

}  // namespace qvx
