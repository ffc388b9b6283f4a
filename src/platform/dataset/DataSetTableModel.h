#pragma once
// The rows of a dataset for Qt's item views: one row per visible record, one
// column per grid column. Rows are found lazily through the dataset's own
// scanning (position -> bookmark, built in chunks as the view asks for more),
// and the cells of a row are read once through the dataset's bookmarks and
// kept in a small cache, so painting never walks the table. The current row
// is the dataset's current record; the model reports when it moves.

#include "platform/dataset/DataSource.h"

#include <QAbstractTableModel>
#include <QFont>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qvx {

// One grid column: the field it shows and its title.
struct TColumn {
    TColumn() = default;
    explicit TColumn(QString fieldName, int width = -1) : FieldName(std::move(fieldName)), Width(width) {}

    QString FieldName;
    QString Title;  // empty: the field's display label
    bool TitleBold = false;
    Qt::Alignment TitleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    int Width = -1;  // pixels; -1: from the field's display width
    bool ReadOnly = false;
};

class TDataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetTableModel(QObject* parent = nullptr);
    ~TDataSetTableModel() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    // No columns given: every visible field of the dataset, in field order.
    void SetColumns(std::vector<TColumn> columns);
    const std::vector<TColumn>& Columns() const { return columns_; }
    TField* ColumnField(int column) const;
    QString ColumnTitle(int column) const;
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    // Row of the dataset's current record (the new record's row while
    // inserting); -1 when there is none.
    int CurrentRow() const { return currentRow_; }
    // Makes the record of `row` current; false when the row does not exist.
    bool GotoRow(int row);
    // Bookmark of a row (empty for the row being inserted or out of range).
    TBookmark RowBookmark(int row) const;
    // Reads rows until all are known (the view shows only what it asked for).
    void FetchAll();
    bool AllRowsKnown() const { return complete_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Rows read per step while the view scrolls towards the end.
    static constexpr int kChunk = 256;
    // Rows whose cells are kept.
    static constexpr std::size_t kCacheRows = 512;

signals:
    void CurrentRowChanged(int row);

private:
    class TLink;
    friend class TLink;
    struct TRowCells {
        std::vector<QString> display;
        std::vector<QString> edit;
    };

    void Reset();
    void Follow();  // the dataset moved: find its row
    void CurrentRecordChanged();
    // Reads up to `rows` more rows, or up to `stopAt`; false when none were added.
    bool Extend(std::size_t rows, const TBookmark& stopAt, bool notify);
    int FindRow(const TBookmark& bookmark);  // extends as needed; -1 when absent
    int StoredRows() const { return static_cast<int>(rows_.size()); }
    int ToStoredRow(int row) const;  // -1 for the inserted row
    int ToViewRow(int stored) const;
    const TRowCells* Cells(int row) const;
    TRowCells ReadCells() const;
    const TRowCells* Remember(int row, TRowCells cells) const;
    void DropCache() const;
    void SetCurrentRow(int row);
    TDataSet* DataSetOrNull() const;

    std::unique_ptr<TLink> link_;
    std::vector<TColumn> columns_;
    std::vector<TField*> columnFields_;
    bool defaultColumns_ = true;
    bool readOnly_ = false;

    std::vector<std::int64_t> rows_;
    std::unordered_map<std::int64_t, int> rowOf_;
    bool complete_ = false;
    int insertRow_ = -1;
    int currentRow_ = -1;

    mutable std::unordered_map<int, TRowCells> cache_;
    mutable std::deque<int> cacheOrder_;
};

}  // namespace qvx
