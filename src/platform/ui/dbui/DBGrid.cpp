/*
 * Keeps the view's current cell and the dataset's current record on the same row. Dataset moves
 * arrive as the model's CurrentRowChanged and end in FollowDataSet; moves made in the view arrive
 * in currentChanged and go to the model's GotoRow. Both paths raise syncing_, so that the echo of
 * one move does not start another. Keys that insert, delete, cancel or append act on the dataset
 * directly, through Guarded, which shows database errors as messages.
 */
#include "platform/ui/dbui/DBGrid.h"

#include "platform/UiServices.h"
#include "platform/ui/dbui/DBNavigator.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace qvx {

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), model_(new TDataSetTableModel(this))
{
    setModel(model_);
    connect(model_, &TDataSetTableModel::CurrentRowChanged, this, &TDBGrid::FollowDataSet);
    // A reset drops the view's current index, so the widths and the current row are set again. The
    // connection is made after setModel, so the view's own reset handling runs first and does not
    // undo this.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        ApplyWidths();
        FollowDataSet(model_->CurrentRow());
    });
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    ApplyOptions();
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::SetDataSource(TDataSource* source)
{
    model_->SetDataSource(source);
    ApplyWidths();
}

void TDBGrid::SetColumns(std::vector<TColumn> columns)
{
    model_->SetColumns(std::move(columns));
    ApplyWidths();
}

void TDBGrid::SetOptions(TDBGridOptions options)
{
    options_ = options;
    ApplyOptions();
}

void TDBGrid::SetReadOnly(bool readOnly)
{
    model_->SetReadOnly(readOnly);
    ApplyOptions();
}

void TDBGrid::ApplyOptions()
{
    // Both the option and the model's read-only flag decide, which is why SetOptions and
    // SetReadOnly each come through here.
    const bool editing = (options_ & dgEditing) && !model_->ReadOnly();
    setEditTriggers(editing ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed)
                            : QAbstractItemView::NoEditTriggers);
    setSelectionBehavior((options_ & dgRowSelect) ? QAbstractItemView::SelectRows
                                                  : QAbstractItemView::SelectItems);
    horizontalHeader()->setVisible(options_ & dgTitles);
    verticalHeader()->setVisible(options_ & dgIndicator);
    horizontalHeader()->setSectionResizeMode((options_ & dgColumnResize) ? QHeaderView::Interactive
                                                                         : QHeaderView::Fixed);
    // Only the Inactive colours are written and they are derived from the Active ones, so repeated
    // calls give the same result and do not fade further.
    QPalette p = palette();
    if (options_ & dgAlwaysShowSelection) {
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   p.color(QPalette::Active, QPalette::HighlightedText));
    } else {
        // Without focus the current cell is marked more quietly, in the text
        // colour on a pale highlight: readable, and still the row that is current.
        const QColor strong = p.color(QPalette::Active, QPalette::Highlight);
        const QColor base = p.color(QPalette::Active, QPalette::Base);
        constexpr double kShare = 0.3;
        // Each channel is 30 % highlight and 70 % base: 0.2 over a base of 1.0 gives 0.76.
        const QColor pale = QColor::fromRgbF(float(strong.redF() * kShare + base.redF() * (1 - kShare)),
                                             float(strong.greenF() * kShare + base.greenF() * (1 - kShare)),
                                             float(strong.blueF() * kShare + base.blueF() * (1 - kShare)));
        p.setColor(QPalette::Inactive, QPalette::Highlight, pale);
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::Text));
    }
    setPalette(p);
}

int TDBGrid::DefaultColumnWidth(int column) const
{
    const auto& columns = model_->Columns();
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return 0;
    // A column is never narrower than its title needs: a given width is the
    // least one, so a title like "UTP (bt)" is never cut.
    const int byTitle =
        std::max(horizontalHeader()->sectionSizeHint(column),
                 horizontalHeader()->fontMetrics().horizontalAdvance(model_->ColumnTitle(column)) + 12);
    // A negative width means none was given. A given 40 under a title that needs 65 yields 65.
    if (columns[static_cast<std::size_t>(column)].Width >= 0)
        return std::max(columns[static_cast<std::size_t>(column)].Width, byTitle);
    // A column without a field counts as 10 characters: at 7 pixels each that is 78 with the
    // margin, unless the title needs more.
    const TField* field = model_->ColumnField(column);
    const int chars = field ? field->DisplayWidth() : 10;
    const int byText = fontMetrics().averageCharWidth() * chars + 8;
    return std::max(byText, byTitle);
}

void TDBGrid::ApplyWidths()
{
    // Replaces widths the user has dragged, also after each model reset.
    for (int c = 0; c < model_->columnCount(); ++c)
        setColumnWidth(c, DefaultColumnWidth(c));
}

void TDBGrid::FollowDataSet(int row)
{
    if (syncing_)
        return;
    // setCurrentIndex calls currentChanged before it returns; the flag keeps that call from
    // sending the row back to the dataset.
    syncing_ = true;
    // A negative row means there is no current record, so neither a current cell nor a selection
    // is left.
    if (row < 0) {
        selectionModel()->clear();
    } else {
        // The user's column is kept across record moves. With no current cell the column is -1 and
        // becomes 0; column 5 in a grid that now has 3 columns becomes 2. With no columns the
        // index is invalid and nothing moves.
        const int column = std::max(0, currentIndex().column());
        const QModelIndex target =
            model_->index(row, std::min(column, std::max(0, model_->columnCount() - 1)));
        if (target.isValid()) {
            selectionModel()->setCurrentIndex(
                target,
                QItemSelectionModel::ClearAndSelect |
                    ((options_ & dgRowSelect) ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
            scrollTo(target);
        }
    }
    syncing_ = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The base call comes first because it commits the open editor of the cell being left, so the
    // value reaches the model before GotoRow leaves the record.
    QTableView::currentChanged(current, previous);
    if (syncing_ || !current.isValid() || current.row() == model_->CurrentRow())
        return;
    // The view moved first: following the dataset back would scroll it in
    // the middle of a click on a half-visible row, and the release would
    // then select the row that scrolled under the mouse.
    syncing_ = true;
    // EAbort and EDatabaseError end inside Guarded, so after a refused move the flag is still
    // cleared and the check below runs.
    Guarded([&] { model_->GotoRow(current.row()); });
    syncing_ = false;
    // A refused move (a post that failed) puts the view back on the dataset's row.
    if (model_->CurrentRow() != currentIndex().row())
        FollowDataSet(model_->CurrentRow());
}

void TDBGrid::Guarded(const std::function<void()>& action)
{
    // EAbort ends the action silently, a database error is shown, and other exceptions pass on to
    // the caller.
    try {
        action();
    } catch (const EAbort&) {
    } catch (const EDatabaseError& error) {
        ShowMessage(QCoreApplication::applicationName(), error.Message(), MsgIcon::Error);
    }
}

void TDBGrid::keyPressEvent(QKeyEvent* event)
{
    TDataSet* ds = model_->DataSource() ? model_->DataSource()->DataSet() : nullptr;
    const bool canEdit =
        ds && ds->Active() && (options_ & dgEditing) && !model_->ReadOnly() && ds->CanModify();
    // While a cell editor is open these keys are left to the view, so Escape there does not cancel
    // the whole record.
    if (ds && ds->Active() && state() != QAbstractItemView::EditingState) {
        if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier) && canEdit) {
            Guarded([&] {
                // The order matters: an empty dataset asks nothing, and without dgConfirmDelete
                // the record goes at once.
                if (!ds->IsEmpty() && (!(options_ & dgConfirmDelete) || ConfirmRecordDelete()))
                    ds->Delete();
            });
            return;
        }
        if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier && canEdit) {
            Guarded([&] { ds->Insert(); });
            return;
        }
        // Does not depend on canEdit, so a pending edit can be cancelled even after the grid
        // became read-only.
        if (event->key() == Qt::Key_Escape &&
            (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert)) {
            Guarded([&] { ds->Cancel(); });
            return;
        }
        // AllRowsKnown is needed because the last row known so far need not be the last record. In
        // dsInsert the key goes to the view, so holding Down does not append record after record.
        if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && canEdit &&
            model_->AllRowsKnown() && model_->CurrentRow() == model_->rowCount() - 1 &&
            ds->State() != TDataSetState::dsInsert) {
            // Down from the last row starts a new record there.
            Guarded([&] { ds->Append(); });
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

}  // namespace qvx
