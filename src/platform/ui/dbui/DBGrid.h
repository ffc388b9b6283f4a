#pragma once
// The data-aware grid: a table view over the visible records of a data
// source. The current row is the dataset's current record both ways; cells
// can be edited in place (posted when the row is left); Insert, Ctrl+Delete
// (after the platform's question) and Escape work on the dataset.

#include "platform/dataset/DataSetTableModel.h"

#include <QTableView>

namespace qvx {

enum TDBGridOption : unsigned {
    dgEditing = 1u << 0,
    dgTitles = 1u << 1,
    dgIndicator = 1u << 2,
    dgColumnResize = 1u << 3,
    dgRowSelect = 1u << 4,
    dgAlwaysShowSelection = 1u << 5,
    dgConfirmDelete = 1u << 6,
};
using TDBGridOptions = unsigned;
constexpr TDBGridOptions kDefaultGridOptions =
    dgEditing | dgTitles | dgIndicator | dgColumnResize | dgConfirmDelete;

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    TDataSource* DataSource() const { return model_->DataSource(); }
    void SetDataSource(TDataSource* source);
    // No columns: every visible field. Widths apply at once.
    void SetColumns(std::vector<TColumn> columns);
    const std::vector<TColumn>& Columns() const { return model_->Columns(); }
    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions options);
    bool ReadOnly() const { return model_->ReadOnly(); }
    void SetReadOnly(bool readOnly);
    TDataSetTableModel& Model() const { return *model_; }
    // The pixel width a column gets (its own, else from the field's display width).
    int DefaultColumnWidth(int column) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void FollowDataSet(int row);
    void ApplyWidths();
    void ApplyOptions();
    // Runs a dataset action, reporting its error the platform's way.
    void Guarded(const std::function<void()>& action);

    TDataSetTableModel* model_;
    TDBGridOptions options_ = kDefaultGridOptions;
    bool syncing_ = false;
};

}  // namespace qvx
