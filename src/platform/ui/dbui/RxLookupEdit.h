#pragma once
// A lookup edit over a data source: a drop-down list of the source's visible
// rows showing one field (LookupDisplay); its value is the key field
// (LookupField) of a row as decimal text. Choosing a row from the list sets
// the value, makes that row the current record of the list's dataset and
// fires OnChange (when the value changed) and OnCloseUp. Setting the value in
// code shows the row with that key and fires OnChange; it does not move the
// list's dataset. Only choosing: there is no typing.

#include "platform/dataset/DataSetTableModel.h"

#include <QComboBox>
#include <functional>

namespace qvx {

class TRxLookupEdit : public QComboBox {
    Q_OBJECT
public:
    explicit TRxLookupEdit(QWidget* parent = nullptr);
    ~TRxLookupEdit() override;

    TDataSource* LookupSource() const { return model_->DataSource(); }
    void SetLookupSource(TDataSource* source);
    const QString& LookupField() const { return lookupField_; }
    void SetLookupField(const QString& name);
    const QString& LookupDisplay() const { return lookupDisplay_; }
    void SetLookupDisplay(const QString& name);

    const QString& Value() const { return value_; }
    void SetValue(const QString& value);
    // The display text of the row the value names; empty when none.
    QString DisplayValue() const { return currentText(); }

    // What choosing row `row` of the list does (the list's activation calls it).
    void ChooseRow(int row);

    std::function<void(TRxLookupEdit&)> OnChange;
    std::function<void(TRxLookupEdit&)> OnCloseUp;

private:
    void ShowValue();
    int RowOfValue();

    TDataSetTableModel* model_;
    QString lookupField_;
    QString lookupDisplay_;
    QString value_;
    bool showing_ = false;
};

}  // namespace qvx
