/*
 * Carries dataset events to the controls and detail datasets that follow a dataset. An event
 * enters through TDataSource::DataEvent, goes to the links by way of NotifyLinks, and then reaches
 * the source's own handlers. State updates take a separate path: each link compares the new state
 * with its own active and editing flags and reports only differences. Other events stop at a
 * source that is disabled or whose dataset is inactive. Linking works from both ends, and both
 * SetDataSet and SetDataSource refuse a chain of masters that would close into a circle.
 */
#include "platform/dataset/DataSource.h"

#include <algorithm>

namespace qvx {

namespace {

bool InEditModes(TDataSetState s)
{
    return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

// Whether following master sources from `start` reaches `target`.
bool LeadsTo(const TDataSet* start, const TDataSet* target)
{
    // The step limit ends the walk when the masters already form a ring that does not contain the
    // target. A chain still unfinished after 256 steps is answered as true, so the caller refuses
    // it.
    for (int steps = 0; start && steps < 256; ++steps) {
        if (start == target)
            return true;
        const TDataSource* source = start->GetDataSource();
        start = source ? source->DataSet() : nullptr;
    }
    return start != nullptr;
}

}  // namespace

// ------------------------------------------------------------ TDataSource

TDataSource::TDataSource(TDataSet* dataSet)
{
    SetDataSet(dataSet);
}

TDataSource::~TDataSource()
{
    // The owner of the handlers may be going away with us: tell only the links.
    OnDataChange = nullptr;
    OnStateChange = nullptr;
    OnUpdateData = nullptr;
    // Detaching first lets the links see dsInactive while they are still joined to this source.
    // The circle check cannot throw here, because LeadsTo answers false for a null start.
    SetDataSet(nullptr);
    // Works on a copy, since each SetDataSource(nullptr) calls RemoveLink and so changes links_
    // during the loop.
    for (TDataLink* link : std::vector<TDataLink*>(links_))
        link->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == dataSet_)
        return;
    // The check runs before anything is changed, so a refused dataset leaves the source joined to
    // its old one.
    for (TDataLink* link : links_)
        if (TDataSet* detail = link->DetailDataSet(); detail && LeadsTo(dataSet, detail))
            DatabaseError(QStringLiteral("Circular datalinks are not allowed"));
    if (dataSet_)
        dataSet_->RemoveDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->AddDataSource(this);
    DataEvent(TDataEvent::deUpdateState, nullptr);
}

void TDataSource::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    DataEvent(TDataEvent::deUpdateState, nullptr);
}

TDataSetState TDataSource::State() const
{
    return (dataSet_ && enabled_) ? dataSet_->State() : TDataSetState::dsInactive;
}

bool TDataSource::Edit()
{
    // dsBrowse implies a dataset, because State answers dsInactive without one. With AutoEdit off
    // the answer can still be true, if the dataset was already in an edit mode.
    if (AutoEdit && State() == TDataSetState::dsBrowse)
        dataSet_->Edit();
    return InEditModes(State());
}

void TDataSource::NotifyLinks(TDataEvent event, TField* field)
{
    // A link's reaction may add or remove links. The copy keeps the iteration valid, and the
    // lookup skips a link that was removed, and perhaps destroyed, by an earlier one. Links added
    // meanwhile wait for the next event.
    for (TDataLink* link : std::vector<TDataLink*>(links_))
        if (std::find(links_.begin(), links_.end(), link) != links_.end())
            link->DataEvent(event, field);
}

void TDataSource::DataEvent(TDataEvent event, TField* field)
{
    if (event == TDataEvent::deUpdateState) {
        const TDataSetState state = State();
        NotifyLinks(event, field);
        // Update events also arrive when nothing changed for this source; comparing with
        // lastState_ keeps OnStateChange to real changes. lastState_ is set before the call, so a
        // nested event from the handler compares with the new state.
        if (state != lastState_) {
            lastState_ = state;
            if (OnStateChange)
                OnStateChange(*this);
        }
        return;
    }
    if (!enabled_ || State() == TDataSetState::dsInactive)
        return;
    NotifyLinks(event, field);
    switch (event) {
        case TDataEvent::deFieldChange:
        case TDataEvent::deRecordChange:
        case TDataEvent::deDataSetChange:
        case TDataEvent::deDataSetScroll:
        case TDataEvent::deLayoutChange:
            // A null field tells the handler that the whole record may have changed, not one
            // field.
            if (OnDataChange)
                OnDataChange(*this, event == TDataEvent::deFieldChange ? field : nullptr);
            break;
        case TDataEvent::deUpdateRecord:
            if (OnUpdateData)
                OnUpdateData(*this);
            break;
        // The remaining events, such as deFocusControl, concern the links only.
        default:
            break;
    }
}

void TDataSource::AddLink(TDataLink* link)
{
    if (std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link)
{
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

// ------------------------------------------------------------ TDataLink

TDataLink::~TDataLink()
{
    // The derived part is gone already: leave quietly.
    if (source_)
        source_->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* source)
{
    if (source == source_)
        return;
    if (source) {
        // A null source skips the check, so unlinking never throws the circular-link error. The
        // check comes before RemoveLink, so a refused source leaves the old link in place.
        TDataSet* detail = DetailDataSet();
        if (detail && detail->IsLinkedTo(source))
            DatabaseError(QStringLiteral("Circular datalinks are not allowed"));
    }
    if (source_)
        source_->RemoveLink(this);
    source_ = source;
    if (source_)
        source_->AddLink(this);
    UpdateState();
}

void TDataLink::SetReadOnly(bool readOnly)
{
    if (readOnly == readOnly_)
        return;
    readOnly_ = readOnly;
    UpdateState();
}

bool TDataLink::Edit()
{
    // A read-only link does not touch the dataset. The answer is editing_, which UpdateState sets,
    // so the new state must have come back as deUpdateState by the time Edit returns.
    if (source_ && !readOnly_)
        source_->Edit();
    return editing_;
}

void TDataLink::UpdateState()
{
    const bool active = source_ && source_->State() != TDataSetState::dsInactive;
    const bool editing = active && !readOnly_ && InEditModes(source_->State());
    if (active != active_) {
        active_ = active;
        // Closing clears editing_ without a call, so a link that was editing gets ActiveChanged
        // but no EditingChanged. When a link becomes active and editing at once, ActiveChanged
        // comes first.
        if (!active)
            editing_ = false;
        ActiveChanged();
    }
    if (editing != editing_) {
        editing_ = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent event, TField* field)
{
    if (event == TDataEvent::deUpdateState) {
        UpdateState();
        return;
    }
    if (!active_)
        return;
    switch (event) {
        case TDataEvent::deFieldChange:
        case TDataEvent::deRecordChange:
            if (!updating_)
                RecordChanged(field);
            break;
        case TDataEvent::deDataSetChange:
            DataSetChanged();
            break;
        case TDataEvent::deDataSetScroll:
            DataSetScrolled();
            break;
        case TDataEvent::deLayoutChange:
            LayoutChanged();
            break;
        case TDataEvent::deUpdateRecord: {
            // The control's own write must not make it reload what it is writing.
            updating_ = true;
            // updating_ has to be reset on the error path too; left set, the link would ignore
            // later field and record changes.
            try {
                UpdateData();
            } catch (...) {
                updating_ = false;
                throw;
            }
            updating_ = false;
            break;
        }
        case TDataEvent::deCheckBrowseMode:
            CheckBrowseMode();
            break;
        case TDataEvent::deFocusControl:
            FocusControl(field);
            break;
        case TDataEvent::deUpdateState:
            break;
    }
}

}  // namespace qvx
