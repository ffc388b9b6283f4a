#pragma once
// TDataSet: a cursor over the records of some storage, with a state, field
// objects, bookmarks, notification events and data sources through which
// views and detail datasets follow the current record.
//
// HOW A CONCRETE DATASET PLUGS IN
// The base keeps one buffer for the current record (the "active buffer") and
// asks the subclass for records relative to the subclass's own cursor. Before
// every relative fetch the base puts the cursor back on the active record
// (InternalSetToRecord), so between two operations the cursor value does not
// matter to the base.
//
// Override (all protected):
//   AllocRecordBuffer()            a fresh buffer of the subclass's layout (zero-filled)
//   GetRecord(buf, mode, doCheck)  gmNext / gmPrior / gmCurrent relative to the cursor;
//                                  fill buf, move the cursor onto the record, set the
//                                  buffer's bookmark and flag bfCurrent, answer grOK;
//                                  grEOF / grBOF at the ends, grError when not open.
//                                  Hidden records are skipped here (for gmCurrent a
//                                  hidden record continues as gmNext). Call
//                                  GetCalcFields(buf) and FilterRecordAccepted(buf) on
//                                  a candidate if you want OnCalcFields/OnFilterRecord.
//   InternalFirst / InternalLast   cursor before the first / after the last record
//   InternalOpen / InternalClose / IsCursorOpen
//                                  InternalOpen fills FieldDefs() and then calls
//                                  InitFieldsFromDefs(); the base destroys default
//                                  fields after InternalClose itself.
//   InternalInitRecord(buf)        blank a new record
//   Get/SetBookmarkData, Get/SetBookmarkFlag, InternalGotoBookmark, InternalSetToRecord
//   InternalPost                   write the active buffer (State() tells edit or insert;
//                                  in insert the buffer's flag is bfEOF for an append,
//                                  else bfInserted / bfBOF with the bookmark of the
//                                  record it was inserted before). Leave the cursor
//                                  on the posted record: the base refetches it.
//   InternalDelete                 delete the active record (cursor is on it); leave the
//                                  cursor where the next visible record is to be found.
//   GetFieldData / SetFieldData    decode a field of ActiveRecordBuffer() / encode it
//                                  into WriteRecordBuffer() (the buffer of the state)
// Optional: RecordCount, RecNo, SetRecNo, InternalInsert/Edit/Cancel/Refresh,
//   InternalAddRecord, InternalHandleException, CreateBlobStream, ClearCalcFields,
//   CreateFieldForDef (the field class for a definition), Locate, Lookup,
//   SetFiltered, SetFilterText, GetDataSource (the master's source, for the
//   circular-link check), CompareBookmarks, BookmarkValid.
// A subclass destructor calls Close(): the base destructor cannot reach the
// subclass's InternalClose any more.
//
// Notifications to data links: deUpdateState on every state change (links see
// ActiveChanged / EditingChanged); deDataSetChange after First, Last, Open-time
// fetch, Insert, Append, Post, Cancel, Delete, Refresh and EnableControls, that
// is whenever the set or order of visible records may have changed;
// deDataSetScroll after MoveBy, GotoBookmark and a found Locate (same records,
// other current one); deFieldChange after a field was written.

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"

#include <QIODevice>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qvx {

class TDataSource;

enum class TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue
};
enum class TGetMode { gmCurrent, gmNext, gmPrior };
enum class TGetResult { grOK, grBOF, grEOF, grError };
enum class TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };
enum class TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    deFocusControl,
};
enum class TDataAction { daFail, daAbort, daRetry };
enum class TBlobStreamMode { bmRead, bmWrite };

enum TLocateOption : unsigned { loCaseInsensitive = 1u << 0, loPartialKey = 1u << 1 };
using TLocateOptions = unsigned;
enum TFilterOption : unsigned { foCaseInsensitive = 1u << 0, foNoPartialCompare = 1u << 1 };
using TFilterOptions = unsigned;

using TRecordBuffer = std::vector<std::uint8_t>;
// Identifies a record for GotoBookmark; empty means no record.
using TBookmark = std::optional<std::int64_t>;

class TDataSet {
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
    using TFilterRecordEvent = std::function<void(TDataSet&, bool& Accept)>;
    using TDataSetErrorEvent = std::function<void(TDataSet&, const EDatabaseError&, TDataAction&)>;

    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // Opening and state.
    void Open();
    void Close();
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return state_; }
    bool Modified() const { return modified_; }
    virtual bool CanModify() const { return true; }

    // Navigation over the visible records.
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);  // answers the number of records actually moved
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const { return !hasRecord_ && state_ != TDataSetState::dsInsert; }
    virtual int RecordCount() { return -1; }
    virtual int RecNo() { return -1; }
    virtual void SetRecNo(int /*value*/) {}

    // Bookmarks.
    TBookmark GetBookmark() const;  // empty when there is no current stored record
    void GotoBookmark(const TBookmark& bookmark);
    virtual bool BookmarkValid(const TBookmark& bookmark) { return bookmark.has_value(); }
    // Both present: a - b in record order; only b missing: -1; only a missing: 1; both: 0.
    virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;
    // In insert state: the record the new one was inserted before; empty for an append.
    TBookmark InsertedBefore() const { return insertedBefore_; }

    // Editing.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void Refresh();
    // Posts a pending edit when something was changed, else cancels it.
    void CheckBrowseMode();
    // Lets the controls push their pending text into the fields.
    void UpdateRecord();
    void AppendRecord(const QVariantList& values) { InternalAddRecord(values, true); }
    void InsertRecord(const QVariantList& values) { InternalAddRecord(values, false); }

    // Fields.
    TFieldDefs& FieldDefs() { return fieldDefs_; }
    const TFieldDefs& FieldDefs() const { return fieldDefs_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int index) const { return *fields_.at(static_cast<std::size_t>(index)); }
    TField* FindField(const QString& name) const;    // case-insensitive
    TField& FieldByName(const QString& name) const;  // throws "Field 'X' not found"
    // Declares a field of its own (before opening); the dataset owns it.
    TField& AddField(std::unique_ptr<TField> field);
    template <class F, class... Args>
    F& AddField(Args&&... args)
    {
        return static_cast<F&>(AddField(std::make_unique<F>(std::forward<Args>(args)...)));
    }
    // True while the fields were made from the definitions at open.
    bool DefaultFields() const { return defaultFields_; }

    // Filtering. The base keeps the text and the switch and moves to the first
    // visible record when they change; a subclass applies them in GetRecord.
    QString Filter() const { return filterText_; }
    virtual void SetFilterText(const QString& text);
    bool Filtered() const { return filtered_; }
    virtual void SetFiltered(bool on);
    TFilterOptions FilterOptions() const { return filterOptions_; }
    void SetFilterOptions(TFilterOptions options) { filterOptions_ = options; }

    // Searching. Key fields are separated by ";", one value per field.
    // Locate moves to the first visible record whose key fields equal the values
    // (numbers numerically, texts exactly; the options are accepted and not used)
    // and answers true; without a match it stands after its last record (Eof,
    // on the last visible record) and answers false. An empty key list matches
    // the first visible record.
    virtual bool Locate(const QString& keyFields, const QVariantList& keyValues, TLocateOptions options = 0);
    bool Locate(const QString& keyFields, const QVariant& keyValue, TLocateOptions options = 0)
    {
        return Locate(keyFields, QVariantList{keyValue}, options);
    }
    // Locate, then the value of the result field (a QVariantList for several
    // names); null when nothing was found. The cursor stays where Locate left it.
    virtual QVariant Lookup(const QString& keyFields, const QVariantList& keyValues,
                            const QString& resultFields);

    // Views.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    // Visits the visible records in order, starting behind `after` (from the
    // first one when empty), without moving the current record; while `visit`
    // runs, fields read from the visited record. Stops when visit answers false.
    // Do not navigate or call ScanRecords / ReadRecordAt from inside `visit`.
    void ScanRecords(const TBookmark& after, const std::function<bool(const TBookmark&)>& visit);
    // Runs `read` with the fields reading from the record of `bookmark` (the
    // active buffer when that is the current record) without moving the cursor;
    // false when that record is no longer visible.
    bool ReadRecordAt(const TBookmark& bookmark, const std::function<void()>& read);

    // Links.
    // The data source this dataset follows (a detail's master source), if any.
    virtual TDataSource* GetDataSource() const { return nullptr; }
    // Whether `source` leads back to this dataset through master sources.
    bool IsLinkedTo(const TDataSource* source) const;
    const std::vector<TDataSource*>& DataSources() const { return dataSources_; }

    // Blob access for TBlobField; the default has no blobs and throws.
    virtual std::unique_ptr<QIODevice> CreateBlobStream(TField& field, TBlobStreamMode mode);

    // The buffer fields read from in the current state: the filter candidate in
    // dsFilter, the calculated-fields buffer in dsCalcFields, a row being read
    // by ReadRecordAt/ScanRecords, else the active buffer (nullptr in browse
    // state when there is no record).
    const TRecordBuffer* ActiveRecordBuffer() const;

    // Events, skipped when unassigned.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;
    TDataSetErrorEvent OnDeleteError, OnEditError, OnPostError;
    bool AutoCalcFields = true;

protected:
    // --- to override (see the block at the top) ---
    virtual TRecordBuffer AllocRecordBuffer() = 0;
    virtual TGetResult GetRecord(TRecordBuffer& buffer, TGetMode mode, bool doCheck) = 0;
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual bool IsCursorOpen() const = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual void InternalInitRecord(TRecordBuffer& buffer) = 0;
    virtual TBookmark GetBookmarkData(const TRecordBuffer& buffer) const = 0;
    virtual void SetBookmarkData(TRecordBuffer& buffer, const TBookmark& bookmark) = 0;
    virtual TBookmarkFlag GetBookmarkFlag(const TRecordBuffer& buffer) const = 0;
    virtual void SetBookmarkFlag(TRecordBuffer& buffer, TBookmarkFlag flag) = 0;
    virtual void InternalGotoBookmark(const TBookmark& bookmark) = 0;
    virtual void InternalSetToRecord(const TRecordBuffer& buffer) = 0;
    virtual void InternalPost() = 0;
    virtual void InternalDelete() = 0;
    // Native value of the field in ActiveRecordBuffer(); false for null.
    virtual bool GetFieldData(const TField& field, QVariant& value) = 0;
    // Stores a native value (invalid = null) into WriteRecordBuffer().
    virtual void SetFieldData(TField& field, const QVariant& value) = 0;

    virtual void InternalInsert() {}
    virtual void InternalEdit() {}
    virtual void InternalCancel() {}
    virtual void InternalRefresh() {}
    // Default: Append or Insert, the values into the fields in order, Post.
    virtual void InternalAddRecord(const QVariantList& values, bool append);
    // Called with an exception a data link threw while being notified; the
    // default lets it go on (rethrows).
    virtual void InternalHandleException();
    virtual void ClearCalcFields(TRecordBuffer& /*buffer*/) {}
    virtual std::unique_ptr<TField> CreateFieldForDef(const TFieldDef& def);
    // Whether a declared field may be bound to a definition: the same type, or
    // both of the integer kinds.
    virtual bool FieldTypeFits(const TField& field, const TFieldDef& def) const;

    // --- helpers for subclasses ---
    // Makes fields from the definitions when none were declared, then binds
    // every field to its definition by name (ignoring case); throws
    // "Field 'X' not found" for a declared field the storage lacks.
    void InitFieldsFromDefs();
    // ActiveRecordBuffer() for writing (SetFieldData); nullptr when there is none.
    TRecordBuffer* WriteRecordBuffer();
    // The current record's buffer (valid in insert state too); nullptr when none.
    TRecordBuffer* ActiveBuffer()
    {
        return (hasRecord_ || state_ == TDataSetState::dsInsert) ? &active_ : nullptr;
    }
    TDataSetState SetTempState(TDataSetState state);
    void RestoreState(TDataSetState state);
    // Runs OnCalcFields for `buffer` in dsCalcFields when there are calculated fields.
    void GetCalcFields(TRecordBuffer& buffer);
    // Runs OnFilterRecord (when assigned) for the candidate in dsFilter; its answer.
    bool FilterRecordAccepted(TRecordBuffer& buffer);
    // Refetches the current record at the cursor: the record there, else the
    // next, else the prior visible one; empty when none. Sends deDataSetChange.
    void Resync();
    void DoBeforeScroll();
    void DoAfterScroll();
    void DataEvent(TDataEvent event, TField* field = nullptr);
    void CheckActive() const;
    void SetModified(bool modified) { modified_ = modified; }

private:
    friend class TField;
    friend class TDataSource;
    void SetState(TDataSetState state);
    void SetFieldValue(TField& field, const QVariant& value);
    bool ReadFieldValue(const TField& field, QVariant& value);
    void AddDataSource(TDataSource* source);
    void RemoveDataSource(TDataSource* source);
    bool FetchInto(TRecordBuffer& buffer, TGetMode mode);
    void ClearActive();
    // First (false) or Last (true): the cursor to one end and the record there.
    void MoveToEnd(bool last);
    void BeginInsertAppend();
    void EndInsertAppend();
    void Run(const std::function<void()>& op, const TDataSetErrorEvent& onError);
    void FireEvent(const TDataSetNotifyEvent& event);
    void DestroyDefaultFields();
    void CheckEditable() const;
    void RestoreCursor();
    bool RefetchAtCursor();
    void BindFields();

    TDataSetState state_ = TDataSetState::dsInactive;
    TFieldDefs fieldDefs_;
    std::vector<std::unique_ptr<TField>> fields_;
    bool defaultFields_ = false;
    std::vector<TDataSource*> dataSources_;

    TRecordBuffer active_;
    bool hasRecord_ = false;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    TBookmark insertedBefore_;
    TBookmark insertOrigin_;  // the current record before Insert/Append, for Cancel

    TRecordBuffer* calcBuffer_ = nullptr;
    TRecordBuffer* filterBuffer_ = nullptr;
    const TRecordBuffer* readBuffer_ = nullptr;  // ReadRecordAt / ScanRecords
    int disableCount_ = 0;
    bool activeChangedWhileDisabled_ = false;

    QString filterText_;
    bool filtered_ = false;
    TFilterOptions filterOptions_ = 0;
};

}  // namespace qvx
