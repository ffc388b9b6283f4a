/*
 * Keeps a combo box and a key value in step over one table model. The value leads: the three
 * lookup setters, SetValue and each model reset end in ShowValue, which finds the value's row
 * again and selects it. A choice from the list runs the other way, from ChooseRow through the
 * dataset's current record to SetValue, so both paths fire OnChange from one place.
 */
#include "platform/ui/dbui/RxLookupEdit.h"

#include "platform/UiServices.h"

#include <QCoreApplication>

namespace qvx {

TRxLookupEdit::TRxLookupEdit(QWidget* parent) : QComboBox(parent), model_(new TDataSetTableModel(this))
{
    setEditable(false);
    model_->SetReadOnly(true);
    setModel(model_);
    connect(this, &QComboBox::activated, this, &TRxLookupEdit::ChooseRow);
    // The list's rows are read anew after every change of its dataset: show
    // the value's row again rather than whatever the reset left.
    connect(model_, &QAbstractItemModel::modelReset, this, &TRxLookupEdit::ShowValue);
}

TRxLookupEdit::~TRxLookupEdit() = default;

void TRxLookupEdit::SetLookupSource(TDataSource* source)
{
    model_->SetDataSource(source);
    ShowValue();
}

void TRxLookupEdit::SetLookupField(const QString& name)
{
    lookupField_ = name;
    ShowValue();
}

void TRxLookupEdit::SetLookupDisplay(const QString& name)
{
    lookupDisplay_ = name;
    TColumn column(name);
    column.ReadOnly = true;
    model_->SetColumns({column});
    setModelColumn(0);
    ShowValue();
}

void TRxLookupEdit::SetValue(const QString& value)
{
    if (value == value_) {
        ShowValue();
        return;
    }
    value_ = value;
    ShowValue();
    if (OnChange)
        OnChange(*this);
}

// Counts rows in scan order until the key's text equals the value, so the first of duplicate keys
// wins.
int TRxLookupEdit::RowOfValue()
{
    TDataSource* source = model_->DataSource();
    TDataSet* ds = source ? source->DataSet() : nullptr;
    if (value_.isEmpty() || !ds || !ds->Active())
        return -1;
    TField* key = ds->FindField(lookupField_);
    if (!key)
        return -1;
    int row = 0;
    int found = -1;
    ds->ScanRecords(std::nullopt, [&](const TBookmark&) {
        if (key->AsString() == value_) {
            found = row;
            return false;
        }
        ++row;
        return true;
    });
    return found;
}

void TRxLookupEdit::ShowValue()
{
    // A model reset raised while this runs would call it again; the flag turns that nested call
    // away.
    if (showing_)
        return;
    showing_ = true;
    const int row = RowOfValue();
    // The model may hold only part of the rows, and an index beyond them cannot be selected. Row
    // -1 is below every count, so it fetches nothing and clears the selection.
    while (row >= model_->rowCount() && model_->canFetchMore({}))
        model_->fetchMore({});
    setCurrentIndex(row < model_->rowCount() ? row : -1);
    showing_ = false;
}

void TRxLookupEdit::ChooseRow(int row)
{
    TDataSource* source = model_->DataSource();
    TDataSet* ds = source ? source->DataSet() : nullptr;
    if (!ds || !ds->Active() || row < 0)
        return;
    QString chosen;
    try {
        if (!model_->GotoRow(row))
            return;
        // Read only after GotoRow, since the field gives the current record's text. An unknown
        // field yields an empty value.
        TField* key = ds->FindField(lookupField_);
        chosen = key ? key->AsString() : QString();
    } catch (const EAbort&) {
        return;
    } catch (const EDatabaseError& error) {
        ShowMessage(QCoreApplication::applicationName(), error.Message(), MsgIcon::Error);
        return;
    }
    SetValue(chosen);
    if (OnCloseUp)
        OnCloseUp(*this);
}

}  // namespace qvx
