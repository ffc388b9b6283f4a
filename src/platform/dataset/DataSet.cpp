/*
 * Drives a dataset apart from its storage: one active record buffer, a state that decides how
 * fields may be read and written, and a list of data sources that are told of changes. A move such
 * as First settles a pending edit, places the storage cursor through an Internal hook, fetches
 * into a fresh buffer and only then replaces the active one and notifies. The storage cursor and
 * the active buffer are separate, so code that moves the cursor for a scan must put it back with
 * RestoreCursor. Field access goes to the buffer that the state, or a running scan, selects.
 */
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSource.h"

#include <QStringList>
#include <algorithm>

namespace qvx {

namespace {

bool InEditModes(TDataSetState s)
{
    return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

bool IsIntegerType(TFieldType t)
{
    return t == TFieldType::ftInteger || t == TFieldType::ftSmallint || t == TFieldType::ftWord;
}

// Locate's comparison: numbers numerically, texts exactly, null only with null.
bool KeyMatches(const QVariant& fieldValue, const QVariant& key)
{
    // An empty field arrives as an invalid variant, while an empty key may be either invalid or
    // null; both forms are taken as equal.
    if (!fieldValue.isValid() || !key.isValid() || key.isNull())
        return !fieldValue.isValid() && (!key.isValid() || key.isNull());
    if (IsNumberVariant(fieldValue)) {
        // A numeric key may be given as text: "12" matches 12, while "abc" leaves ok false and
        // matches nothing.
        bool ok = false;
        const double k = key.toDouble(&ok);
        return ok && fieldValue.toDouble() == k;
    }
    if (fieldValue.typeId() == QMetaType::QString)
        return fieldValue.toString() == key.toString();
    // Other types are compared in the field's own type. The conversion works in place, hence the
    // copy; a key that cannot be converted is simply no match.
    QVariant converted = key;
    if (!converted.convert(fieldValue.metaType()))
        return false;
    return converted == fieldValue;
}

// Splits a semicolon list and drops blank entries: "Id; Name;" gives "Id" and "Name".
QStringList SplitNames(const QString& names)
{
    QStringList out;
    for (const QString& n : names.split(u';', Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

}  // namespace

TDataSet::TDataSet() = default;

TDataSet::~TDataSet()
{
    // The subclass has closed its storage already; only the followers remain.
    state_ = TDataSetState::dsInactive;
    // Walks a copy, so a source may take itself out of dataSources_ while it lets go.
    for (TDataSource* source : std::vector<TDataSource*>(dataSources_))
        source->SetDataSet(nullptr);
    fields_.clear();
}

// ------------------------------------------------------------ open / close

void TDataSet::Open()
{
    if (Active())
        return;
    FireEvent(BeforeOpen);
    // Must be settled before InternalOpen runs: only a dataset without fields of its own gets them
    // made from the definitions, and only those are destroyed on closing.
    defaultFields_ = fields_.empty();
    try {
        InternalOpen();
    } catch (...) {
        // A second failure while closing is swallowed, so the caller gets the error that broke the
        // opening.
        try {
            InternalClose();
        } catch (...) {
        }
        DestroyDefaultFields();
        throw;
    }
    // A blank buffer stands in until a record is fetched. If there is none, ClearActive's flags
    // stay: no record, and both bof_ and eof_ true.
    active_ = AllocRecordBuffer();
    ClearActive();
    modified_ = false;
    // Assigned directly rather than through SetState, so the followers hear of the opening only
    // once the first record is in place.
    state_ = TDataSetState::dsBrowse;
    InternalFirst();
    TRecordBuffer buffer = AllocRecordBuffer();
    if (FetchInto(buffer, TGetMode::gmNext)) {
        active_ = std::move(buffer);
        hasRecord_ = true;
        bof_ = true;
        eof_ = false;
    }
    DataEvent(TDataEvent::deUpdateState);
    FireEvent(AfterOpen);
    DoAfterScroll();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    FireEvent(BeforeClose);
    // Followers are told before the storage closes and the default fields are destroyed, while the
    // field pointers they hold are still valid.
    SetState(TDataSetState::dsInactive);
    InternalClose();
    DestroyDefaultFields();
    ClearActive();
    active_.clear();
    insertedBefore_.reset();
    insertOrigin_.reset();
    FireEvent(AfterClose);
}

// Has to run between Open setting defaultFields_ and the end of InternalOpen. A repeated call
// creates nothing twice, since fields_ is no longer empty, but it does bind again.
void TDataSet::InitFieldsFromDefs()
{
    if (defaultFields_ && fields_.empty()) {
        for (const TFieldDef& def : fieldDefs_) {
            if (def.DataType == TFieldType::ftUnknown)
                continue;
            std::unique_ptr<TField> field = CreateFieldForDef(def);
            if (!field)
                continue;
            field->dataSet_ = this;
            field->index_ = FieldCount();
            fields_.push_back(std::move(field));
        }
    }
    BindFields();
}

// Ties each data field to its column by name and throws if the column is absent or of another
// type. Calculated and other non-data fields get number 0, meaning no column.
void TDataSet::BindFields()
{
    for (auto& field : fields_) {
        if (field->FieldKind() != TFieldKind::fkData) {
            field->fieldNo_ = 0;
            continue;
        }
        const TFieldDef* def = fieldDefs_.Find(field->FieldName());
        if (!def)
            DatabaseError(QStringLiteral("Field '%1' not found").arg(field->FieldName()));
        if (!FieldTypeFits(*field, *def))
            DatabaseError(
                QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                    .arg(field->FieldName(), FieldTypeName(field->DataType()), FieldTypeName(def->DataType)));
        // Column numbers start at 1. A definition without a number of its own takes its position
        // plus one, so the third one becomes 3.
        field->fieldNo_ = def->FieldNo > 0 ? def->FieldNo : fieldDefs_.IndexOf(def->Name) + 1;
    }
}

// The three integer types stand in for each other, so an ftSmallint field may sit on an ftInteger
// column; any other pair must be identical.
bool TDataSet::FieldTypeFits(const TField& field, const TFieldDef& def) const
{
    if (field.DataType() == def.DataType)
        return true;
    return IsIntegerType(field.DataType()) && IsIntegerType(def.DataType);
}

std::unique_ptr<TField> TDataSet::CreateFieldForDef(const TFieldDef& def)
{
    std::unique_ptr<TField> field = MakeField(def.DataType, def.Name, def.Size);
    if (field) {
        field->SetRequired(def.Required);
        field->SetReadOnly(def.ReadOnly);
        if (def.InternalCalcField)
            field->SetFieldKind(TFieldKind::fkInternalCalc);
    }
    return field;
}

// Fields added through AddField outlive the closing and lose only their column number, which the
// next BindFields sets anew.
void TDataSet::DestroyDefaultFields()
{
    if (defaultFields_)
        fields_.clear();
    for (auto& field : fields_)
        field->fieldNo_ = 0;
    defaultFields_ = false;
}

// Takes ownership. The vector holds pointers, so the returned reference survives later additions.
// Adding is refused while open because columns are bound during opening.
TField& TDataSet::AddField(std::unique_ptr<TField> field)
{
    if (Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (!field)
        DatabaseError(QStringLiteral("No field to add"));
    if (FindField(field->FieldName()))
        DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(field->FieldName()));
    field->dataSet_ = this;
    field->index_ = FieldCount();
    fields_.push_back(std::move(field));
    return *fields_.back();
}

TField* TDataSet::FindField(const QString& name) const
{
    for (const auto& field : fields_)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TField& TDataSet::FieldByName(const QString& name) const
{
    TField* field = FindField(name);
    if (!field)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return *field;
}

// ------------------------------------------------------------ navigation

bool TDataSet::FetchInto(TRecordBuffer& buffer, TGetMode mode)
{
    return GetRecord(buffer, mode, true) == TGetResult::grOK;
}

// Both ends at once is how an empty dataset shows itself.
void TDataSet::ClearActive()
{
    hasRecord_ = false;
    bof_ = true;
    eof_ = true;
}

// Puts the storage cursor back where the active buffer belongs. A record being inserted is not
// stored yet, so the cursor goes to the record it is to stand before, or to the end when there is
// none.
void TDataSet::RestoreCursor()
{
    if (hasRecord_ && state_ != TDataSetState::dsInsert)
        InternalSetToRecord(active_);
    else if (state_ == TDataSetState::dsInsert && insertedBefore_)
        InternalGotoBookmark(insertedBefore_);
    else if (state_ == TDataSetState::dsInsert)
        InternalLast();
    else
        InternalFirst();
}

// Tries the record at the cursor, then the following, then the preceding one. If the last of three
// records has gone, the first two tries find nothing and the second record becomes active. The
// active buffer is replaced only on success.
bool TDataSet::RefetchAtCursor()
{
    TRecordBuffer buffer = AllocRecordBuffer();
    if (FetchInto(buffer, TGetMode::gmCurrent) || FetchInto(buffer, TGetMode::gmNext) ||
        FetchInto(buffer, TGetMode::gmPrior)) {
        active_ = std::move(buffer);
        hasRecord_ = true;
        bof_ = false;
        eof_ = false;
        return true;
    }
    ClearActive();
    return false;
}

void TDataSet::Resync()
{
    RefetchAtCursor();
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::First()
{
    MoveToEnd(false);
}

void TDataSet::Last()
{
    MoveToEnd(true);
}

// InternalFirst leaves the cursor ahead of the first record and InternalLast behind the last, so
// one step inward fetches the end record.
void TDataSet::MoveToEnd(bool last)
{
    CheckBrowseMode();
    DoBeforeScroll();
    if (last)
        InternalLast();
    else
        InternalFirst();
    TRecordBuffer buffer = AllocRecordBuffer();
    if (FetchInto(buffer, last ? TGetMode::gmPrior : TGetMode::gmNext)) {
        active_ = std::move(buffer);
        hasRecord_ = true;
        bof_ = !last;
        eof_ = last;
    } else {
        ClearActive();
    }
    DataEvent(TDataEvent::deDataSetChange);
    DoAfterScroll();
}

// Answers how many records were passed, without a sign: MoveBy(-5) on the third record moves
// twice, fails on the third try, sets bof_ and answers 2.
int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    int moved = 0;
    DoBeforeScroll();
    if (hasRecord_ && ((distance > 0 && !eof_) || (distance < 0 && !bof_))) {
        const bool oldBof = bof_;
        const bool oldEof = eof_;
        bof_ = false;
        eof_ = false;
        TRecordBuffer buffer = AllocRecordBuffer();
        while (distance != 0) {
            const bool forward = distance > 0;
            // Anchors each step at the active record, wherever the previous fetch left the cursor.
            InternalSetToRecord(active_);
            if (!FetchInto(buffer, forward ? TGetMode::gmNext : TGetMode::gmPrior)) {
                (forward ? eof_ : bof_) = true;
                // The failed fetch may have carried the cursor over the edge; the active record
                // stays current.
                InternalSetToRecord(active_);
                break;
            }
            // The old record's buffer is reused for the next fetch.
            std::swap(active_, buffer);
            distance += forward ? -1 : 1;
            ++moved;
        }
        // A flag may change without a move: MoveBy(1) on the last record only sets eof_, and
        // followers must still hear of it.
        if (moved != 0 || oldBof != bof_ || oldEof != eof_)
            DataEvent(TDataEvent::deDataSetScroll);
    }
    DoAfterScroll();
    return moved;
}

// Empty unless a stored record is current, so a record still being inserted has no bookmark.
TBookmark TDataSet::GetBookmark() const
{
    if (!hasRecord_ || (state_ != TDataSetState::dsBrowse && state_ != TDataSetState::dsEdit))
        return std::nullopt;
    if (GetBookmarkFlag(active_) != TBookmarkFlag::bfCurrent)
        return std::nullopt;
    return GetBookmarkData(active_);
}

void TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    if (!bookmark)
        return;
    CheckBrowseMode();
    DoBeforeScroll();
    InternalGotoBookmark(bookmark);
    // If the marked record cannot be read, a neighbour becomes active instead.
    RefetchAtCursor();
    DataEvent(TDataEvent::deDataSetScroll);
    DoAfterScroll();
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const
{
    if (a && b)
        return *a < *b ? -1 : (*a > *b ? 1 : 0);
    // An empty bookmark sorts behind any real one, and two empty ones are equal.
    if (a)
        return -1;
    if (b)
        return 1;
    return 0;
}

// ------------------------------------------------------------ editing

void TDataSet::CheckActive() const
{
    if (!Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckEditable() const
{
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::Edit()
{
    CheckActive();
    if (InEditModes(state_))
        return;
    // With nothing to edit, a new record is started instead.
    if (IsEmpty()) {
        Insert();
        return;
    }
    CheckEditable();
    FireEvent(BeforeEdit);
    // The cursor is placed inside the operation so that a retry asked for by the handler starts
    // from the same record.
    Run(
        [this] {
            InternalSetToRecord(active_);
            InternalEdit();
        },
        OnEditError);
    GetCalcFields(active_);
    SetState(TDataSetState::dsEdit);
    FireEvent(AfterEdit);
}

// Shared start of Insert and Append. The origin is taken last, because settling a pending edit or
// a handler may change the current record; Cancel returns to it.
void TDataSet::BeginInsertAppend()
{
    CheckBrowseMode();
    CheckEditable();
    FireEvent(BeforeInsert);
    DoBeforeScroll();
    insertOrigin_ = GetBookmark();
}

void TDataSet::EndInsertAppend()
{
    SetState(TDataSetState::dsInsert);
    try {
        FireEvent(OnNewRecord);
    } catch (...) {
        // A failing default leaves no half-made record behind.
        InternalCancel();
        SetState(TDataSetState::dsBrowse);
        insertedBefore_.reset();
        if (insertOrigin_)
            InternalGotoBookmark(insertOrigin_);
        else
            InternalFirst();
        Resync();
        throw;
    }
    // Defaults written by OnNewRecord do not count as changes. A new record the user leaves
    // untouched is therefore cancelled by CheckBrowseMode, not posted.
    modified_ = false;
    DataEvent(TDataEvent::deDataSetChange);
    FireEvent(AfterInsert);
    DoAfterScroll();
}

void TDataSet::Insert()
{
    BeginInsertAppend();
    TRecordBuffer buffer = AllocRecordBuffer();
    if (hasRecord_)
        InternalSetToRecord(active_);
    InternalInsert();
    InternalInitRecord(buffer);
    ClearCalcFields(buffer);
    SetBookmarkFlag(buffer, TBookmarkFlag::bfInserted);
    // The new record borrows the bookmark of the record it stands before, and insertedBefore_ lets
    // RestoreCursor find that place again when posting.
    if (insertOrigin_) {
        SetBookmarkData(buffer, insertOrigin_);
        insertedBefore_ = insertOrigin_;
    } else {
        SetBookmarkFlag(buffer, TBookmarkFlag::bfBOF);
        insertedBefore_.reset();
    }
    active_ = std::move(buffer);
    // The buffer is not a stored record yet. It can still be read, since ActiveRecordBuffer asks
    // for hasRecord_ only in browse state.
    hasRecord_ = false;
    bof_ = false;
    eof_ = false;
    EndInsertAppend();
}

void TDataSet::Append()
{
    BeginInsertAppend();
    TRecordBuffer buffer = AllocRecordBuffer();
    InternalLast();
    InternalInsert();
    InternalInitRecord(buffer);
    ClearCalcFields(buffer);
    SetBookmarkFlag(buffer, TBookmarkFlag::bfEOF);
    // With no record to stand before, RestoreCursor goes to the end when the record is posted;
    // insertOrigin_ still holds the way back for Cancel.
    insertedBefore_.reset();
    active_ = std::move(buffer);
    hasRecord_ = false;
    bof_ = false;
    eof_ = false;
    EndInsertAppend();
}

void TDataSet::UpdateRecord()
{
    if (!InEditModes(state_) && state_ != TDataSetState::dsSetKey)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    DataEvent(TDataEvent::deUpdateRecord);
}

void TDataSet::Post()
{
    CheckActive();
    if (!InEditModes(state_))
        return;
    // Followers hand over their pending input first, so BeforePost sees the final values.
    UpdateRecord();
    DataEvent(TDataEvent::deCheckBrowseMode);
    FireEvent(BeforePost);
    // If this throws, the state and the active buffer are left as they are, and the user can
    // correct the record and post again.
    Run(
        [this] {
            RestoreCursor();
            InternalPost();
        },
        OnPostError);
    // Set directly, with deUpdateState sent further down, so followers are notified only after the
    // stored record has been read back.
    state_ = TDataSetState::dsBrowse;
    insertedBefore_.reset();
    insertOrigin_.reset();
    RefetchAtCursor();
    modified_ = false;
    DataEvent(TDataEvent::deUpdateState);
    DataEvent(TDataEvent::deDataSetChange);
    FireEvent(AfterPost);
}

void TDataSet::Cancel()
{
    if (!InEditModes(state_))
        return;
    DataEvent(TDataEvent::deCheckBrowseMode);
    FireEvent(BeforeCancel);
    // Noted now because the state is overwritten before the end.
    const bool inserting = state_ == TDataSetState::dsInsert;
    InternalCancel();
    if (inserting) {
        // Back to the record that was current before the new one was started.
        if (insertOrigin_)
            InternalGotoBookmark(insertOrigin_);
        else
            InternalFirst();
    } else {
        InternalSetToRecord(active_);
    }
    state_ = TDataSetState::dsBrowse;
    insertedBefore_.reset();
    insertOrigin_.reset();
    // Reading the stored record again is what discards the values typed into the active buffer.
    RefetchAtCursor();
    modified_ = false;
    DataEvent(TDataEvent::deUpdateState);
    DataEvent(TDataEvent::deDataSetChange);
    FireEvent(AfterCancel);
}

void TDataSet::Delete()
{
    CheckActive();
    // A record being inserted is not in the storage, so deleting it means giving it up.
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty())
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    CheckEditable();
    DataEvent(TDataEvent::deCheckBrowseMode);
    FireEvent(BeforeDelete);
    DoBeforeScroll();
    Run(
        [this] {
            InternalSetToRecord(active_);
            InternalDelete();
        },
        OnDeleteError);
    // An edit in progress goes with its record, without being posted; followers then need to hear
    // of the state change as well.
    const bool stateChanged = state_ != TDataSetState::dsBrowse;
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    // The following record moves up, or the preceding one if the last was deleted.
    RefetchAtCursor();
    if (stateChanged)
        DataEvent(TDataEvent::deUpdateState);
    DataEvent(TDataEvent::deDataSetChange);
    FireEvent(AfterDelete);
    DoAfterScroll();
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    FireEvent(BeforeRefresh);
    InternalRefresh();
    // Refreshing may leave the cursor anywhere, so it is set back to the active record before that
    // record is read again.
    RestoreCursor();
    RefetchAtCursor();
    DataEvent(TDataEvent::deDataSetChange);
    FireEvent(AfterRefresh);
}

// Ends a pending edit before anything that moves or rereads: a changed record is posted, an
// untouched one cancelled. An error from Post passes to the caller and stops the operation that
// asked.
void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(TDataEvent::deCheckBrowseMode);
    if (InEditModes(state_)) {
        // Has to come before the test, since a follower writing its input into a field sets
        // modified_.
        UpdateRecord();
        if (modified_)
            Post();
        else
            Cancel();
    }
}

// Values go to the fields by position. Surplus values are ignored, and fields without a value keep
// what the new record gave them.
void TDataSet::InternalAddRecord(const QVariantList& values, bool append)
{
    append ? Append() : Insert();
    for (int i = 0; i < values.size() && i < FieldCount(); ++i)
        Fields(i).SetValue(values[i]);
    Post();
}

// Passes on the exception being handled, so it may be called only from within a catch block;
// elsewhere the bare throw ends the program.
void TDataSet::InternalHandleException()
{
    throw;
}

// Repeats the operation until it succeeds or an error leaves the loop, so it must bear being run
// more than once. Without a handler, or with the action left at daFail, the error goes on to the
// caller; daAbort replaces it with EAbort, and any other action tries again. An EAbort is never
// shown to the handler.
void TDataSet::Run(const std::function<void()>& op, const TDataSetErrorEvent& onError)
{
    for (;;) {
        try {
            op();
            return;
        } catch (const EAbort&) {
            throw;
        } catch (const EDatabaseError& error) {
            if (!onError)
                throw;
            TDataAction action = TDataAction::daFail;
            onError(*this, error, action);
            if (action == TDataAction::daFail)
                throw;
            if (action == TDataAction::daAbort)
                throw EAbort();
        }
    }
}

// ------------------------------------------------------------ field values

const TRecordBuffer* TDataSet::ActiveRecordBuffer() const
{
    // Calculation and filter states come before the scan buffer: a handler fired during a scan
    // must see the record it is asked about.
    switch (state_) {
        case TDataSetState::dsInactive:
            return nullptr;
        case TDataSetState::dsCalcFields:
            return calcBuffer_;
        case TDataSetState::dsFilter:
            return filterBuffer_;
        default:
            break;
    }
    // Set by ScanRecords and ReadRecordAt, so that fields show a record other than the active one.
    if (readBuffer_)
        return readBuffer_;
    if (state_ == TDataSetState::dsBrowse && !hasRecord_)
        return nullptr;
    return &active_;
}

TRecordBuffer* TDataSet::WriteRecordBuffer()
{
    switch (state_) {
        case TDataSetState::dsInactive:
            return nullptr;
        case TDataSetState::dsCalcFields:
            return calcBuffer_;
        case TDataSetState::dsFilter:
            return filterBuffer_;
        default:
            break;
    }
    // A record shown by a scan can only be read, so there is no buffer to write to.
    if (readBuffer_)
        return nullptr;
    if (state_ == TDataSetState::dsBrowse && !hasRecord_)
        return nullptr;
    return &active_;
}

bool TDataSet::ReadFieldValue(const TField& field, QVariant& value)
{
    value = QVariant();
    if (!Active() || !ActiveRecordBuffer())
        return false;
    if (field.IsBlob()) {
        std::unique_ptr<QIODevice> stream =
            CreateBlobStream(const_cast<TField&>(field), TBlobStreamMode::bmRead);
        if (!stream)
            return false;
        const QByteArray bytes = stream->readAll();
        // An empty blob counts as null, the same answer as for no stream.
        if (bytes.isEmpty())
            return false;
        const auto& blob = static_cast<const TBlobField&>(field);
        value = field.DataType() == TFieldType::ftMemo ? QVariant(blob.BytesToText(bytes)) : QVariant(bytes);
        return true;
    }
    return GetFieldData(field, value);
}

void TDataSet::SetFieldValue(TField& field, const QVariant& value)
{
    CheckActive();
    // An OnCalcFields handler may write calculated and lookup fields only, and for these the
    // read-only mark does not count.
    const bool calcWrite =
        state_ == TDataSetState::dsCalcFields &&
        (field.FieldKind() == TFieldKind::fkCalculated || field.FieldKind() == TFieldKind::fkLookup);
    const bool writable = InEditModes(state_) || state_ == TDataSetState::dsSetKey ||
                          state_ == TDataSetState::dsFilter || state_ == TDataSetState::dsNewValue ||
                          calcWrite;
    if (!writable)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field.ReadOnly() && state_ != TDataSetState::dsSetKey && state_ != TDataSetState::dsFilter &&
        !calcWrite)
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field.DisplayLabel()));
    // Runs before anything is stored, so a handler that throws leaves the old value in place.
    if (field.OnValidate)
        field.OnValidate(field);
    if (field.IsBlob()) {
        const auto& blob = static_cast<const TBlobField&>(field);
        const QByteArray bytes =
            value.typeId() == QMetaType::QString ? blob.TextToBytes(value.toString()) : value.toByteArray();
        std::unique_ptr<QIODevice> stream = CreateBlobStream(field, TBlobStreamMode::bmWrite);
        if (stream) {
            stream->write(bytes);
            stream->close();
        }
    } else {
        SetFieldData(field, value);
    }
    // Writes made by calculation and filter handlers stop here. Going on would mark the record as
    // modified and, for calculated fields, start the calculation again from within itself.
    if (state_ == TDataSetState::dsCalcFields || state_ == TDataSetState::dsFilter ||
        state_ == TDataSetState::dsNewValue)
        return;
    if (field.FieldKind() == TFieldKind::fkData || field.FieldKind() == TFieldKind::fkInternalCalc) {
        modified_ = true;
        if (AutoCalcFields && InEditModes(state_))
            GetCalcFields(active_);
    }
    // Sent after the recalculation, so followers redraw with calculated fields that already fit
    // the new value.
    DataEvent(TDataEvent::deFieldChange, &field);
    if (field.OnChange)
        field.OnChange(field);
}

// The fallback for a dataset without blob storage; it returns nothing and relies on DatabaseError
// throwing.
std::unique_ptr<QIODevice> TDataSet::CreateBlobStream(TField& field, TBlobStreamMode)
{
    DatabaseError(QStringLiteral("Field '%1' has no blob storage").arg(field.FieldName()));
}

// ------------------------------------------------------------ states and helpers

void TDataSet::SetState(TDataSetState state)
{
    // Setting the same state again must not clear modified_.
    if (state == state_)
        return;
    state_ = state;
    modified_ = false;
    DataEvent(TDataEvent::deUpdateState);
}

// Switches the state without telling followers or touching modified_. Each call needs its
// RestoreState, on the exception path too.
TDataSetState TDataSet::SetTempState(TDataSetState state)
{
    const TDataSetState old = state_;
    state_ = state;
    return old;
}

void TDataSet::RestoreState(TDataSetState state)
{
    state_ = state;
}

// Clears the calculated fields of the given buffer and lets OnCalcFields fill them, with field
// access turned to that buffer meanwhile. The previous buffer and state are kept and put back, so
// a calculation may start inside another one.
void TDataSet::GetCalcFields(TRecordBuffer& buffer)
{
    const bool hasCalc = std::any_of(fields_.begin(), fields_.end(), [](const auto& f) {
        return f->FieldKind() == TFieldKind::fkCalculated || f->FieldKind() == TFieldKind::fkLookup;
    });
    if (!hasCalc)
        return;
    TRecordBuffer* const previous = calcBuffer_;
    const TDataSetState old = SetTempState(TDataSetState::dsCalcFields);
    calcBuffer_ = &buffer;
    try {
        ClearCalcFields(buffer);
        if (AutoCalcFields || old != TDataSetState::dsBrowse)
            FireEvent(OnCalcFields);
    } catch (...) {
        calcBuffer_ = previous;
        RestoreState(old);
        throw;
    }
    calcBuffer_ = previous;
    RestoreState(old);
}

// Without a handler each record passes, and a handler that leaves accept alone lets it pass too.
// While it runs, fields read from the record under test, not the active one.
bool TDataSet::FilterRecordAccepted(TRecordBuffer& buffer)
{
    if (!OnFilterRecord)
        return true;
    TRecordBuffer* const previous = filterBuffer_;
    const TDataSetState old = SetTempState(TDataSetState::dsFilter);
    filterBuffer_ = &buffer;
    bool accept = true;
    try {
        OnFilterRecord(*this, accept);
    } catch (...) {
        filterBuffer_ = previous;
        RestoreState(old);
        throw;
    }
    filterBuffer_ = previous;
    RestoreState(old);
    return accept;
}

void TDataSet::DoBeforeScroll()
{
    FireEvent(BeforeScroll);
}
void TDataSet::DoAfterScroll()
{
    FireEvent(AfterScroll);
}

void TDataSet::FireEvent(const TDataSetNotifyEvent& event)
{
    if (event)
        event(*this);
}

void TDataSet::DataEvent(TDataEvent event, TField* field)
{
    if (disableCount_ > 0) {
        // Closing is always told at once: followers must drop their fields now.
        if (event != TDataEvent::deUpdateState || Active()) {
            // Only the fact is kept; EnableControls sends the event later.
            if (event == TDataEvent::deUpdateState)
                activeChangedWhileDisabled_ = true;
            return;
        }
    }
    // A copy again, as a follower may attach or detach sources while it handles the event.
    for (TDataSource* source : std::vector<TDataSource*>(dataSources_)) {
        try {
            source->DataEvent(event, field);
        } catch (...) {
            InternalHandleException();
        }
    }
}

void TDataSet::DisableControls()
{
    ++disableCount_;
}

void TDataSet::EnableControls()
{
    // Calls nest: only the one that brings the count to zero notifies, and a surplus call does
    // nothing.
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    if (activeChangedWhileDisabled_) {
        activeChangedWhileDisabled_ = false;
        DataEvent(TDataEvent::deUpdateState);
    }
    // Suppressed events are not recorded, so one general change is sent whether or not anything
    // happened.
    if (Active())
        DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::AddDataSource(TDataSource* source)
{
    if (std::find(dataSources_.begin(), dataSources_.end(), source) == dataSources_.end())
        dataSources_.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource* source)
{
    dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), source), dataSources_.end());
}

// Follows the chain from a source to its dataset and on to that dataset's own source, and tells
// whether it leads back here.
bool TDataSet::IsLinkedTo(const TDataSource* source) const
{
    // Bounded walk: a chain longer than any real one is treated as a loop.
    for (int steps = 0; source && steps < 256; ++steps) {
        const TDataSet* ds = source->DataSet();
        if (!ds)
            return false;
        if (ds == this)
            return true;
        source = ds->GetDataSource();
    }
    // Non-null only when all 256 steps were used up; a chain that simply ends gives false.
    return source != nullptr;
}

// ------------------------------------------------------------ filter

void TDataSet::SetFilterText(const QString& text)
{
    // The pending edit is settled while the old filter still holds.
    if (Active())
        CheckBrowseMode();
    filterText_ = text;
    // A text that is not in force leaves the position alone; SetFiltered moves to the first record
    // whenever the dataset is open.
    if (Active() && filtered_)
        First();
}

void TDataSet::SetFiltered(bool on)
{
    if (Active())
        CheckBrowseMode();
    filtered_ = on;
    if (Active())
        First();
}

// ------------------------------------------------------------ views

void TDataSet::ScanRecords(const TBookmark& after, const std::function<bool(const TBookmark&)>& visit)
{
    // Visits the records behind `after`, or all from the start, until visit answers false. Fields
    // show the visited record during the call; the active record and the state stay as they are,
    // and only the storage cursor moves.
    CheckActive();
    TRecordBuffer buffer = AllocRecordBuffer();
    if (after)
        InternalGotoBookmark(after);
    else
        InternalFirst();
    const TRecordBuffer* const previous = readBuffer_;
    try {
        while (GetRecord(buffer, TGetMode::gmNext, false) == TGetResult::grOK) {
            const TBookmark bookmark = GetBookmarkData(buffer);
            readBuffer_ = &buffer;
            const bool more = visit(bookmark);
            // Put back before the next fetch, so the redirection covers nothing but the visit.
            readBuffer_ = previous;
            if (!more)
                break;
        }
    } catch (...) {
        readBuffer_ = previous;
        RestoreCursor();
        throw;
    }
    RestoreCursor();
}

bool TDataSet::ReadRecordAt(const TBookmark& bookmark, const std::function<void()>& read)
{
    if (!Active() || !bookmark)
        return false;
    // The active record is read from its own buffer, so unposted changes show. A record being
    // inserted is left out because it may carry its neighbour's bookmark.
    if (hasRecord_ && state_ != TDataSetState::dsInsert &&
        CompareBookmarks(GetBookmarkData(active_), bookmark) == 0) {
        read();
        return true;
    }
    TRecordBuffer buffer = AllocRecordBuffer();
    InternalGotoBookmark(bookmark);
    // The storage may land on another record, so the bookmark is compared once more before the
    // record is accepted.
    const bool found = GetRecord(buffer, TGetMode::gmCurrent, false) == TGetResult::grOK &&
                       CompareBookmarks(GetBookmarkData(buffer), bookmark) == 0;
    // The fetched buffer is all that read needs, so the cursor can go back first.
    RestoreCursor();
    if (!found)
        return false;
    const TRecordBuffer* const previous = readBuffer_;
    readBuffer_ = &buffer;
    try {
        read();
    } catch (...) {
        readBuffer_ = previous;
        throw;
    }
    readBuffer_ = previous;
    return true;
}

// ------------------------------------------------------------ searching

bool TDataSet::Locate(const QString& keyFields, const QVariantList& keyValues, TLocateOptions)
{
    CheckBrowseMode();
    const QStringList names = SplitNames(keyFields);
    // Without key fields, any first record will do.
    if (names.isEmpty()) {
        First();
        return !IsEmpty();
    }
    std::vector<TField*> keys;
    for (const QString& name : names)
        keys.push_back(&FieldByName(name));
    TBookmark found;
    ScanRecords(std::nullopt, [&](const TBookmark& bookmark) {
        // The first unequal field sends the scan on to the next record. Where fewer values than
        // fields are given, the missing ones are invalid and match only an empty field.
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (!KeyMatches(keys[i]->Value(), keyValues.value(static_cast<int>(i))))
                return true;
        found = bookmark;
        return false;
    });
    // The move waits until the scan is over, since ScanRecords puts the cursor back when it ends.
    if (found) {
        GotoBookmark(found);
        return true;
    }
    // A miss leaves the dataset on its last record, not where the search began.
    Last();
    return false;
}

// Moves the active record, as it searches through Locate. One result field gives its bare value,
// several give a list in the order named, and a miss gives an invalid variant.
QVariant TDataSet::Lookup(const QString& keyFields, const QVariantList& keyValues,
                          const QString& resultFields)
{
    if (!Locate(keyFields, keyValues))
        return {};
    const QStringList names = SplitNames(resultFields);
    if (names.size() == 1)
        return FieldByName(names.front()).Value();
    QVariantList values;
    for (const QString& name : names)
        values << FieldByName(name).Value();
    return values;
}

}  // namespace qvx
