#pragma once
// The link by which a detail dataset follows its master: it reports a change
// when the master opens, moves, refreshes or changes one of the linked fields,
// and a disable when the master closes or its source goes away. What the
// detail does then (which records stay visible) is the detail's own rule.

#include "platform/dataset/DataSource.h"

#include <functional>
#include <vector>

namespace qvx {

class TMasterDataLink : public TDataLink {
public:
    explicit TMasterDataLink(TDataSet* detail) : detail_(detail) {}

    // Master field names, separated by ";". Changing them while active counts as a change.
    const QString& FieldNames() const { return fieldNames_; }
    void SetFieldNames(const QString& names);
    // The master's fields named by FieldNames (those that exist), once active.
    const std::vector<TField*>& Fields() const { return fields_; }

    std::function<void()> OnMasterChange;
    std::function<void()> OnMasterDisable;

protected:
    void ActiveChanged() override;
    void RecordChanged(TField* field) override;
    void LayoutChanged() override;
    void CheckBrowseMode() override;
    TDataSet* DetailDataSet() const override { return detail_; }

private:
    void ResolveFields();
    void FireChange();

    TDataSet* detail_;
    QString fieldNames_;
    std::vector<TField*> fields_;
};

}  // namespace qvx
