/*
 * Resolves the master's linked fields and decides which master events reach the detail dataset.
 * Opening, layout changes and new field names all run through ActiveChanged, which resolves again
 * and then reports either a change or a disable.
 */
#include "platform/dataset/MasterDataLink.h"

#include <QStringList>
#include <algorithm>

namespace qvx {

void TMasterDataLink::SetFieldNames(const QString& names)
{
    if (names == fieldNames_)
        return;
    fieldNames_ = names;
    ActiveChanged();
}

void TMasterDataLink::ResolveFields()
{
    fields_.clear();
    if (!Active() || !DataSet())
        return;
    // Unknown names are skipped, so "A; B;" with no field B gives just A, and Fields() can be
    // shorter than the list.
    for (const QString& name : fieldNames_.split(u';', Qt::SkipEmptyParts))
        if (TField* field = DataSet()->FindField(name.trimmed()))
            fields_.push_back(field);
}

void TMasterDataLink::FireChange()
{
    if (OnMasterChange)
        OnMasterChange();
}

void TMasterDataLink::ActiveChanged()
{
    ResolveFields();
    if (!detail_ || !detail_->Active())
        return;
    if (Active() && !fields_.empty())
        FireChange();
    else if (OnMasterDisable)
        OnMasterDisable();
}

void TMasterDataLink::RecordChanged(TField* field)
{
    if (!detail_ || !detail_->Active() || fields_.empty())
        return;
    if (DataSource()->State() == TDataSetState::dsSetKey)
        return;
    // A null field means the whole record changed and passes; a named one must be linked.
    if (field && std::find(fields_.begin(), fields_.end(), field) == fields_.end())
        return;
    FireChange();
}

void TMasterDataLink::LayoutChanged()
{
    // The layout may have replaced the field objects, so the kept pointers are looked up again.
    ActiveChanged();
}

void TMasterDataLink::CheckBrowseMode()
{
    // Before the master moves, a detail's pending edit is finished.
    if (detail_ && detail_->Active())
        detail_->CheckBrowseMode();
}

}  // namespace qvx
