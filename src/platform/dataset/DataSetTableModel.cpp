/*
 * Shows the visible records of a dataset as rows of a Qt table model, listening to the dataset
 * through a data link. Rows are kept as bookmarks in record order and read in chunks with
 * ScanRecords, while cell texts are read one row at a time on demand and cached by row number. A
 * changed record set rebuilds everything in Reset, a scroll only moves the current row in Follow,
 * and an edit refreshes the current row. A record being inserted has no stored row, so it appears
 * as an extra row at insertRow_, and ToStoredRow and ToViewRow convert between the two numberings.
 */
#include "platform/dataset/DataSetTableModel.h"

#include "platform/UiServices.h"

#include <QCoreApplication>
#include <limits>

namespace qvx {

// EditingChanged refreshes the current row because its header mark depends on the dataset state,
// even when no value has changed. The model owns the link, so the reference stays good for the
// link's lifetime.
class TDataSetTableModel::TLink : public TDataLink {
public:
    explicit TLink(TDataSetTableModel& model) : model_(model) {}

protected:
    void ActiveChanged() override { model_.Reset(); }
    void DataSetChanged() override { model_.Reset(); }
    void DataSetScrolled() override { model_.Follow(); }
    void LayoutChanged() override { model_.Reset(); }
    void RecordChanged(TField*) override { model_.CurrentRecordChanged(); }
    void EditingChanged() override { model_.CurrentRecordChanged(); }

private:
    TDataSetTableModel& model_;
};

TDataSetTableModel::TDataSetTableModel(QObject* parent)
    : QAbstractTableModel(parent), link_(std::make_unique<TLink>(*this))
{
}

// Defined here, where TLink is a complete type, so that the owning pointer can destroy it.
TDataSetTableModel::~TDataSetTableModel() = default;

TDataSource* TDataSetTableModel::DataSource() const
{
    return link_->DataSource();
}

// Switching between two open datasets leaves Active true on both sides, so the link reports no
// change of activity and the rows must be reset here.
void TDataSetTableModel::SetDataSource(TDataSource* source)
{
    const bool wasActive = link_->Active();
    link_->SetDataSource(source);
    // A link that became active or inactive has read its rows already.
    if (link_->Active() == wasActive)
        Reset();
}

void TDataSetTableModel::SetColumns(std::vector<TColumn> columns)
{
    // An empty list asks for default columns, which Reset makes from the visible fields. This must
    // be read before the move empties `columns`.
    defaultColumns_ = columns.empty();
    columns_ = std::move(columns);
    Reset();
}

// Nothing is reset, since flags() looks at this value on each call.
void TDataSetTableModel::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
}

// Answers null while the link is inactive, so callers treat a closed dataset like a missing one.
TDataSet* TDataSetTableModel::DataSetOrNull() const
{
    return link_->Active() ? link_->DataSet() : nullptr;
}

// Null also means that the dataset has no field of the column's name, so callers must check even
// for a valid column.
TField* TDataSetTableModel::ColumnField(int column) const
{
    if (column < 0 || column >= static_cast<int>(columnFields_.size()))
        return nullptr;
    return columnFields_[static_cast<std::size_t>(column)];
}

QString TDataSetTableModel::ColumnTitle(int column) const
{
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return {};
    const TColumn& c = columns_[static_cast<std::size_t>(column)];
    if (!c.Title.isEmpty())
        return c.Title;
    if (TField* field = ColumnField(column))
        return field->DisplayLabel();
    return c.FieldName;
}

// ------------------------------------------------------------ rows

int TDataSetTableModel::ToStoredRow(int row) const
{
    // With insertRow_ 2, view rows 0, 1, 2, 3 become stored rows 0, 1, -1, 2.
    if (insertRow_ >= 0) {
        if (row == insertRow_)
            return -1;
        if (row > insertRow_)
            return row - 1;
    }
    return row;
}

// The reverse of ToStoredRow: with insertRow_ 2, stored row 1 stays 1 and stored row 2 becomes 3.
int TDataSetTableModel::ToViewRow(int stored) const
{
    return (insertRow_ >= 0 && stored >= insertRow_) ? stored + 1 : stored;
}

TBookmark TDataSetTableModel::RowBookmark(int row) const
{
    const int stored = ToStoredRow(row);
    if (stored < 0 || stored >= StoredRows())
        return std::nullopt;
    return rows_[static_cast<std::size_t>(stored)];
}

// Reads up to `rows` more records behind the last known one, ending early with `stopAt`, which is
// itself included. Answers whether rows were added. `notify` is false inside a model reset, where
// row insertion signals must not be sent.
bool TDataSetTableModel::Extend(std::size_t rows, const TBookmark& stopAt, bool notify)
{
    TDataSet* ds = DataSetOrNull();
    if (!ds || complete_ || rows == 0)
        return false;
    // Only positions are read here; cells are read when a row is painted, since
    // most rows of a chunk never are.
    std::vector<std::int64_t> added;
    bool cut = false;
    const TBookmark after = rows_.empty() ? TBookmark() : TBookmark(rows_.back());
    ds->ScanRecords(after, [&](const TBookmark& bookmark) {
        if (!bookmark)
            return true;
        added.push_back(*bookmark);
        if ((stopAt && *bookmark == *stopAt) || added.size() >= rows) {
            cut = true;
            return false;
        }
        return true;
    });
    // Only a scan that was not cut has reached the end. If exactly `rows` records were left, the
    // scan is cut at the last one and complete_ stays false; the next call then finds nothing,
    // sets it and answers false.
    if (!cut)
        complete_ = true;
    if (added.empty())
        return false;
    // The insert row shifts the new rows too: with 5 stored rows and insertRow_ 2, they start at
    // view row 6.
    const int first = ToViewRow(StoredRows());
    if (notify)
        beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    for (std::int64_t b : added) {
        // StoredRows() is the index the bookmark is about to get, so the map is filled before the
        // push_back.
        rowOf_.emplace(b, StoredRows());
        rows_.push_back(b);
    }
    if (notify)
        endInsertRows();
    return true;
}

// An unknown bookmark makes this read on until it turns up, so a failed search has loaded all
// remaining rows. Answers a view row, or -1 for an empty bookmark or a record no longer visible.
int TDataSetTableModel::FindRow(const TBookmark& bookmark)
{
    if (!bookmark)
        return -1;
    auto it = rowOf_.find(*bookmark);
    if (it == rowOf_.end()) {
        Extend(std::numeric_limits<std::size_t>::max(), bookmark, true);
        it = rowOf_.find(*bookmark);
        if (it == rowOf_.end())
            return -1;
    }
    return ToViewRow(it->second);
}

void TDataSetTableModel::FetchAll()
{
    Extend(std::numeric_limits<std::size_t>::max(), std::nullopt, true);
}

void TDataSetTableModel::Reset()
{
    beginResetModel();
    rows_.clear();
    rowOf_.clear();
    complete_ = false;
    insertRow_ = -1;
    currentRow_ = -1;
    // The cache is keyed by row number, which means nothing once the rows are read anew.
    DropCache();
    TDataSet* ds = DataSetOrNull();
    if (defaultColumns_) {
        columns_.clear();
        if (ds)
            for (int i = 0; i < ds->FieldCount(); ++i)
                if (ds->Fields(i).Visible())
                    columns_.emplace_back(ds->Fields(i).FieldName());
    }
    columnFields_.clear();
    // Fields are looked up again because closing a dataset destroys its default fields. An unknown
    // name keeps a null entry, so both lists stay parallel.
    for (const TColumn& c : columns_)
        columnFields_.push_back(ds ? ds->FindField(c.FieldName) : nullptr);
    if (ds) {
        Extend(kChunk, std::nullopt, false);
        if (ds->State() == TDataSetState::dsInsert) {
            const TBookmark before = ds->InsertedBefore();
            int stored = -1;
            if (before) {
                auto it = rowOf_.find(*before);
                // Reads chunk by chunk until the record is known; Extend answers false when
                // nothing is left, which ends the loop.
                while (it == rowOf_.end() && Extend(kChunk, before, false))
                    it = rowOf_.find(*before);
                if (it != rowOf_.end())
                    stored = it->second;
            }
            // For an append, or when the record was not found, all rows are read so that the new
            // one comes last: 250 records give insertRow_ 250.
            if (stored < 0) {
                Extend(std::numeric_limits<std::size_t>::max(), std::nullopt, false);
                stored = StoredRows();
            }
            insertRow_ = stored;
            currentRow_ = stored;
        } else if (const TBookmark current = ds->GetBookmark()) {
            auto it = rowOf_.find(*current);
            while (it == rowOf_.end() && Extend(kChunk, current, false))
                it = rowOf_.find(*current);
            // There is no insert row in this branch, so stored and view rows are the same.
            currentRow_ = it == rowOf_.end() ? -1 : it->second;
        }
    }
    endResetModel();
    // Sent after the reset has ended, so receivers see the finished rows, and sent even if the
    // number is unchanged.
    emit CurrentRowChanged(currentRow_);
}

void TDataSetTableModel::Follow()
{
    TDataSet* ds = DataSetOrNull();
    if (!ds)
        return;
    const TBookmark current = ds->GetBookmark();
    // FindRow may add rows on the way, with the proper signals, when the cursor has moved past the
    // rows read so far.
    const int row = FindRow(current);
    if (row < 0 && current) {
        // The record is not among the known rows any more: read them anew.
        Reset();
        return;
    }
    SetCurrentRow(row);
}

void TDataSetTableModel::SetCurrentRow(int row)
{
    if (row == currentRow_)
        return;
    const int old = currentRow_;
    // Set before the signals, because headerData compares against it when the view asks for the
    // marks again.
    currentRow_ = row;
    if (old >= 0 && old < rowCount())
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, row, row);
    emit CurrentRowChanged(row);
}

void TDataSetTableModel::CurrentRecordChanged()
{
    if (currentRow_ < 0 || currentRow_ >= rowCount())
        return;
    // The cached texts must go before dataChanged, or the view would be given the old ones.
    cache_.erase(currentRow_);
    emit dataChanged(index(currentRow_, 0), index(currentRow_, std::max(0, columnCount() - 1)));
    emit headerDataChanged(Qt::Vertical, currentRow_, currentRow_);
}

bool TDataSetTableModel::GotoRow(int row)
{
    TDataSet* ds = DataSetOrNull();
    if (!ds || row < 0 || row >= rowCount())
        return false;
    // Staying on the row leaves the dataset alone, so an edit in progress goes on.
    if (row == currentRow_)
        return true;
    if (row == insertRow_)
        return true;
    const TBookmark bookmark = RowBookmark(row);
    if (!bookmark)
        return false;
    // currentRow_ is not set here; the scroll notification brings it up to date through Follow.
    ds->GotoBookmark(bookmark);
    return true;
}

// ------------------------------------------------------------ cells

void TDataSetTableModel::DropCache() const
{
    cache_.clear();
    cacheOrder_.clear();
}

// Reads from whichever record the fields currently point at, so the caller chooses the record
// first.
TDataSetTableModel::TRowCells TDataSetTableModel::ReadCells() const
{
    TRowCells cells;
    cells.display.reserve(columnFields_.size());
    cells.edit.reserve(columnFields_.size());
    for (TField* field : columnFields_) {
        cells.display.push_back(field ? field->DisplayText() : QString());
        cells.edit.push_back(field ? field->EditText() : QString());
    }
    return cells;
}

const TDataSetTableModel::TRowCells* TDataSetTableModel::Cells(int row) const
{
    if (auto it = cache_.find(row); it != cache_.end())
        return &it->second;
    TDataSet* ds = DataSetOrNull();
    if (!ds)
        return nullptr;
    TRowCells cells;
    // The new record has no bookmark, but in insert state the fields read from its buffer
    // directly.
    if (row == insertRow_) {
        cells = ReadCells();
    } else {
        const TBookmark bookmark = RowBookmark(row);
        if (!bookmark || !ds->ReadRecordAt(bookmark, [&] { cells = ReadCells(); }))
            cells.display.assign(columnFields_.size(), QString());
        // data() indexes both lists by column unchecked, so a record that could not be read still
        // gets one empty text per column.
        if (cells.edit.size() != columnFields_.size())
            cells.edit.assign(columnFields_.size(), QString());
    }
    return Remember(row, std::move(cells));
}

const TDataSetTableModel::TRowCells* TDataSetTableModel::Remember(int row, TRowCells cells) const
{
    // Rows leave in the order they were added, not by last use: a hit in Cells does not move a row
    // back in the queue.
    if (cache_.size() >= kCacheRows && !cacheOrder_.empty()) {
        cache_.erase(cacheOrder_.front());
        cacheOrder_.pop_front();
    }
    auto [it, inserted] = cache_.insert_or_assign(row, std::move(cells));
    if (inserted)
        cacheOrder_.push_back(row);
    return &it->second;
}

int TDataSetTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !DataSetOrNull())
        return 0;
    // Counts only the rows read so far; the view gets the rest through fetchMore.
    return StoredRows() + (insertRow_ >= 0 ? 1 : 0);
}

int TDataSetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TDataSetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            // The first cell asked for reads the whole row, and its other columns then come from
            // the cache.
            const TRowCells* cells = Cells(index.row());
            if (!cells)
                return {};
            return role == Qt::DisplayRole ? cells->display[column] : cells->edit[column];
        }
        case Qt::TextAlignmentRole:
            if (TField* field = ColumnField(index.column()))
                return QVariant::fromValue(field->Alignment() | Qt::AlignVCenter);
            return {};
        default:
            return {};
    }
}

Qt::ItemFlags TDataSetTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    TField* field = ColumnField(index.column());
    // A non-null field proves that the column is in range, so columns_ can be indexed here.
    if (!readOnly_ && field && field->CanModify() &&
        !columns_[static_cast<std::size_t>(index.column())].ReadOnly && !link_->ReadOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int column = index.column();
    try {
        // Edit works on the dataset's current record, so the cursor must be on the edited row
        // first.
        if (index.row() != currentRow_ && !GotoRow(index.row()))
            return false;
        if (!link_->Edit())
            return false;
        // Looked up only now, since moving and starting the edit can cause a Reset that rebuilds
        // columnFields_.
        TField* field = ColumnField(column);
        if (!field)
            return false;
        field->SetEditText(value.toString());
        return true;
    } catch (const EAbort&) {
        // An abort is a deliberate quiet cancel, so no message is shown.
        return false;
    } catch (const EDatabaseError& error) {
        ShowMessage(QCoreApplication::applicationName(), error.Message(), MsgIcon::Error);
        return false;
    }
}

QVariant TDataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        const TColumn& c = columns_[static_cast<std::size_t>(section)];
        switch (role) {
            case Qt::DisplayRole:
                return ColumnTitle(section);
            case Qt::FontRole:
                if (c.TitleBold) {
                    QFont font;
                    font.setBold(true);
                    return font;
                }
                // No value here lets the view use its own header font.
                return {};
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(c.TitleAlignment);
            default:
                return {};
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    // The row indicator: where the cursor is and whether it is being edited.
    if (section != currentRow_)
        return QString();
    const TDataSet* ds = DataSetOrNull();
    if (ds && ds->State() == TDataSetState::dsInsert)
        return QStringLiteral("*");
    if (ds && ds->State() == TDataSetState::dsEdit)
        return QStringLiteral("I");
    return QStringLiteral("\u25B6");
}

bool TDataSetTableModel::canFetchMore(const QModelIndex& parent) const
{
    // May answer true when no record is left, until a scan has actually run to the end.
    return !parent.isValid() && DataSetOrNull() && !complete_;
}

void TDataSetTableModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        Extend(kChunk, std::nullopt, true);
}

}  // namespace qvx
