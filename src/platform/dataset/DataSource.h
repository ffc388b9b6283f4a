#pragma once
// TDataSource joins one dataset to the data links of controls and detail
// datasets; TDataLink is what such a follower derives from to hear about
// the dataset: opened/closed, state changes, moves, changed data.

#include "platform/dataset/DataSet.h"

#include <functional>
#include <vector>

namespace qvx {

class TDataLink;

class TDataSource {
public:
    explicit TDataSource(TDataSet* dataSet = nullptr);
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    // A disabled source tells its links that the dataset is inactive.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Controls put the dataset into edit state when the user starts typing.
    bool AutoEdit = true;
    // dsInactive while there is no dataset or the source is disabled.
    TDataSetState State() const;
    // Starts editing when AutoEdit allows it and answers whether the dataset edits.
    bool Edit();

    std::function<void(TDataSource&, TField*)> OnDataChange;
    std::function<void(TDataSource&)> OnStateChange;
    std::function<void(TDataSource&)> OnUpdateData;

    const std::vector<TDataLink*>& DataLinks() const { return links_; }

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, TField* field);
    void NotifyLinks(TDataEvent event, TField* field);
    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);

    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    TDataSetState lastState_ = TDataSetState::dsInactive;
    std::vector<TDataLink*> links_;
};

class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return source_; }
    // Throws the circular-link error when `source` leads back to DetailDataSet().
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const { return source_ ? source_->DataSet() : nullptr; }
    // The dataset is open and the source enabled.
    bool Active() const { return active_; }
    // The dataset edits or inserts and the link is not read-only.
    bool Editing() const { return editing_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // Puts the dataset into edit state (through the source's AutoEdit rule).
    bool Edit();

protected:
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled() { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* /*field*/) {}
    // Push pending control text into the fields (before posting).
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}
    virtual void FocusControl(TField* /*field*/) {}
    // The dataset this link drives (a detail), for the circular-link check.
    virtual TDataSet* DetailDataSet() const { return nullptr; }

private:
    friend class TDataSource;
    void DataEvent(TDataEvent event, TField* field);
    void UpdateState();

    TDataSource* source_ = nullptr;
    bool active_ = false;
    bool editing_ = false;
    bool readOnly_ = false;
    bool updating_ = false;
};

}  // namespace qvx
