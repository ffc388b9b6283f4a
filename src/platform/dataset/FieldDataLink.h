#pragma once
// A link bound to one field of the dataset, for controls that show or edit a
// single value (DB edit, lookup edit). The field is looked up again whenever
// the dataset opens or its layout changes.

#include "platform/dataset/DataSource.h"

#include <functional>

namespace qvx {

class TFieldDataLink : public TDataLink {
public:
    const QString& FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name);
    // nullptr while inactive or when the dataset has no such field.
    TField* Field() const { return field_; }

    // The shown value must be read again (moved, changed, opened, closed).
    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    // Asked before posting: write the control's pending text into the field.
    std::function<void()> OnUpdateData;
    std::function<void()> OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;

private:
    void UpdateField();
    QString fieldName_;
    TField* field_ = nullptr;
};

}  // namespace qvx
