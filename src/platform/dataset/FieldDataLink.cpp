/*
 * Keeps a cached pointer to one dataset field in step with the dataset and passes link events on
 * to the control's callbacks. Where the binding itself may change, the field is looked up before
 * any callback fires, so a handler already sees the new Field().
 */
#include "platform/dataset/FieldDataLink.h"

namespace qvx {

void TFieldDataLink::SetFieldName(const QString& name)
{
    if (name == fieldName_)
        return;
    fieldName_ = name;
    UpdateField();
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::UpdateField()
{
    field_ = (Active() && DataSet() && !fieldName_.isEmpty()) ? DataSet()->FindField(fieldName_) : nullptr;
}

void TFieldDataLink::ActiveChanged()
{
    UpdateField();
    if (OnActiveChange)
        OnActiveChange();
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::LayoutChanged()
{
    UpdateField();
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::RecordChanged(TField* field)
{
    // A null field stands for the whole record, so it is reported even while field_ is null.
    if ((!field || field == field_) && OnDataChange)
        OnDataChange();
}

void TFieldDataLink::UpdateData()
{
    if (OnUpdateData)
        OnUpdateData();
}

}  // namespace qvx
