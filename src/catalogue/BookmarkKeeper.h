#pragma once
// For callers that search a shared table and must leave it on the record it
// was on when nothing is found (a failed Locate stands after the last record).

#include "platform/dataset/DataSet.h"

#include <QString>
#include <QVariant>

namespace qvx {

// Puts a dataset back on the record it stood on when the keeper was made,
// unless Keep() was called; for callers that search and must leave the table
// where it was when nothing is found.
class TBookmarkKeeper {
public:
    explicit TBookmarkKeeper(TDataSet& dataSet);
    ~TBookmarkKeeper();
    TBookmarkKeeper(const TBookmarkKeeper&) = delete;
    TBookmarkKeeper& operator=(const TBookmarkKeeper&) = delete;
    void Keep() { keep_ = true; }

private:
    TDataSet& dataSet_;
    TBookmark bookmark_;
    bool keep_ = false;
};

// Locate on one key; when nothing is found the dataset returns to the record it was on.
bool LocateOrStay(TDataSet& dataSet, const QString& keyFields, const QVariant& keyValue);

}  // namespace qvx
