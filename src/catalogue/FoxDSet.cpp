#include "catalogue/FoxDSet.h"

#include "platform/CodePage.h"
#include "platform/dataset/DataSource.h"

#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace qvx {

namespace {

// Bytes behind the calculated and blob areas: record number, flag, bookmark.
constexpr int kRecNoSize = 4;
constexpr int kFlagSize = 1;
constexpr int kBookmarkSize = 4;
constexpr int kMetaSize = kRecNoSize + kFlagSize + kBookmarkSize;

TFieldType FieldTypeOf(TDbfDataType t)
{
    switch (t) {
        case TDbfDataType::ftString:
            return TFieldType::ftString;
        case TDbfDataType::ftInteger:
            return TFieldType::ftInteger;
        case TDbfDataType::ftBoolean:
            return TFieldType::ftBoolean;
        case TDbfDataType::ftFloat:
            return TFieldType::ftFloat;
        case TDbfDataType::ftCurrency:
            return TFieldType::ftCurrency;
        case TDbfDataType::ftDate:
            return TFieldType::ftDate;
        case TDbfDataType::ftDateTime:
            return TFieldType::ftDateTime;
        case TDbfDataType::ftMemo:
            return TFieldType::ftMemo;
        case TDbfDataType::ftGraphic:
            return TFieldType::ftGraphic;
        case TDbfDataType::ftBlob:
            return TFieldType::ftBlob;
        case TDbfDataType::ftUnknown:
            break;
    }
    // Letters the program does not interpret are shown as their stored text.
    return TFieldType::ftString;
}

// Not an exact reverse of FieldTypeOf: the three integer kinds fold into one, and ftTime and
// ftBlob, which have no case here, come out as ftUnknown.
TDbfDataType DbfTypeOf(TFieldType t)
{
    switch (t) {
        case TFieldType::ftString:
            return TDbfDataType::ftString;
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
            return TDbfDataType::ftInteger;
        case TFieldType::ftBoolean:
            return TDbfDataType::ftBoolean;
        case TFieldType::ftFloat:
            return TDbfDataType::ftFloat;
        case TFieldType::ftCurrency:
            return TDbfDataType::ftCurrency;
        case TFieldType::ftDate:
            return TDbfDataType::ftDate;
        case TFieldType::ftDateTime:
            return TDbfDataType::ftDateTime;
        case TFieldType::ftMemo:
            return TDbfDataType::ftMemo;
        case TFieldType::ftGraphic:
            return TDbfDataType::ftGraphic;
        default:
            return TDbfDataType::ftUnknown;
    }
}

bool IsIntegerKind(TFieldType t)
{
    return t == TFieldType::ftInteger || t == TFieldType::ftSmallint || t == TFieldType::ftWord;
}

// Whether a field the dataset declares itself may be bound to a stored field of this letter.
bool DeclaredTypeFits(TFieldType declared, char letter, bool fox30)
{
    if (IsIntegerKind(declared))
        return letter == 'I';
    switch (declared) {
        case TFieldType::ftFloat:
            return letter == 'N' || letter == 'F' || (letter == 'B' && fox30);
        case TFieldType::ftString:
            return letter == 'C';
        case TFieldType::ftBoolean:
            return letter == 'L';
        case TFieldType::ftCurrency:
            return letter == 'Y';
        case TFieldType::ftDate:
            return letter == 'D';
        case TFieldType::ftDateTime:
            return letter == 'T';
        case TFieldType::ftMemo:
            return letter == 'M' || letter == 'P';
        default:
            return true;
    }
}

// Letters whose bytes are binary numbers: blanks (spaces) would read as large values.
bool IsBinaryLetter(const TDbfField& f, std::uint8_t version)
{
    switch (f.typeLetter) {
        case 'I':
        case 'G':
        case 'Y':
        case 'T':
            return true;
        case 'B':
            return version != dbf::kVersionDbxMemo;
        case 'M':
        case 'P':
            // Only the 4-byte form of a memo reference is binary; a wider one is digits in text,
            // for which spaces are the right blank.
            return f.width == 4;
        default:
            return false;
    }
}

}  // namespace

// ============================================================ TFoxDSet

TFoxDSet::TFoxDSet() : masterLink_(std::make_unique<TMasterDataLink>(this))
{
    // No process-wide locale switch is needed for "." as the decimal separator: every
    // number text of the program (fields, files, formats) is made with "." already.
    masterLink_->OnMasterChange = [this] { MasterChanged(); };
    masterLink_->OnMasterDisable = [this] { MasterDisabled(); };
}

TFoxDSet::~TFoxDSet()
{
    // Close while the link still exists; then detach the link before the base goes.
    Close();
    // The handlers capture this. With them gone before the source is dropped, dropping it cannot
    // call MasterDisabled on an object already being destroyed.
    masterLink_->OnMasterChange = nullptr;
    masterLink_->OnMasterDisable = nullptr;
    masterLink_->SetDataSource(nullptr);
}

void TFoxDSet::SetTableName(const QString& name)
{
    tableName_ = name;
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    // "data/cablet.dbf" has 15 characters and the suffix 3, so the first 11 remain: "data/cablet".
    // The folder is made absolute at once, so a later change of the working directory does not
    // move the table.
    tablePath_ = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    if (tablePath_.isEmpty()) {
        tableFolder_.clear();
        return;
    }
    tableFolder_ = QFileInfo(tablePath_).absolutePath();
    if (!tableFolder_.endsWith(u'/'))
        tableFolder_ += u'/';
}

void TFoxDSet::SetShowDelRec(bool show)
{
    if (show == showDelRec_)
        return;
    showDelRec_ = show;
    if (Active())
        Refresh();
}

void TFoxDSet::SetTableCreate(bool create)
{
    // Setting this true is a command carried out on the spot, not a stored state. It is ignored
    // while the table is open or has no name.
    if (!create || Active() || tablePath_.isEmpty())
        return;
    std::vector<TDbfFieldDef> defs;
    if (FieldDefs().Count() > 0) {
        for (const TFieldDef& d : FieldDefs())
            defs.push_back({d.Name, DbfTypeOf(d.DataType), d.Size, d.Precision});
    } else {
        for (int i = 0; i < FieldCount(); ++i) {
            const TField& f = Fields(i);
            if (f.FieldKind() == TFieldKind::fkData)
                defs.push_back({f.FieldName(), DbfTypeOf(f.DataType()), f.Size(), 0});
        }
    }
    if (TDbfTable::CreateOnRequest(tablePath_, tableType_, defs))
        for (TFieldDef& d : FieldDefs())
            d.Name = d.Name.toUpper();
}

// ------------------------------------------------------------ code pages

QByteArray TFoxDSet::Translate(const QByteArray& src, bool toOem) const
{
    QByteArray text = src;
    // A NUL ends the text here, and what follows it is dropped; TranslateBytes converts the full
    // length.
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    return TranslateBytes(text, toOem);
}

QByteArray TFoxDSet::TranslateBytes(const QByteArray& bytes, bool toOem) const
{
    if (!translate_)
        return bytes;
    if (OnUserConvert) {
        // The hook gets a target that already holds the source, so a hook that leaves it alone
        // means no conversion.
        QByteArray dest = bytes;
        OnUserConvert(bytes, dest, toOem);
        return dest;
    }
    return toOem ? TranslateCodePage(TCodePage::Cp1251, TCodePage::Cp866, bytes)
                 : TranslateCodePage(TCodePage::Cp866, TCodePage::Cp1251, bytes);
}

QString TFoxDSet::OemToText(QByteArrayView oem) const
{
    // Straight from CP866 unless a hook decides the conversion: no character is lost on the way.
    if (!translate_ || OnUserConvert)
        return DecodeCodePage(TCodePage::Cp1251, Translate(oem.toByteArray(), false));
    return DecodeCodePage(TCodePage::Cp866, oem);
}

QByteArray TFoxDSet::TextToOem(const QString& text) const
{
    // With translation off the text is stored as CP1251. With a hook, the hook receives CP1251
    // bytes and makes the stored form, the reverse of OemToText.
    if (!translate_ || OnUserConvert)
        return Translate(EncodeCodePage(TCodePage::Cp1251, text), true);
    return EncodeCodePage(TCodePage::Cp866, text);
}

// ------------------------------------------------------------ layout

const TDbfField* TFoxDSet::DbfFieldOf(const TField& field) const
{
    if (standIn_ || !table_.IsOpen() || field.FieldKind() != TFieldKind::fkData)
        return nullptr;
    // Field numbers start at 1 and follow the column order of the file, as OpenTable sets them. A
    // null result tells the callers that there is no stored column to read or write.
    const int index = field.FieldNo() - 1;
    if (index < 0 || index >= table_.FieldCount())
        return nullptr;
    return &table_.Fields()[size_t(index)];
}

std::span<const char> TFoxDSet::ActiveImage() const
{
    const TRecordBuffer* buffer = ActiveRecordBuffer();
    // The result is a view into the framework's buffer, not a copy, so it must be used before that
    // buffer changes. An empty view means no usable record.
    if (!buffer || int(buffer->size()) < recordSize_ || recordSize_ <= 0)
        return {};
    return {reinterpret_cast<const char*>(buffer->data()), size_t(recordSize_)};
}

void TFoxDSet::BuildLayout()
{
    recordSize_ = table_.IsOpen() ? table_.RecordSize() : 1;
    calcSlots_.clear();
    calcSize_ = 0;
    blobCount_ = 0;
    for (int i = 0; i < FieldCount(); ++i) {
        const TField& f = Fields(i);
        if (f.FieldKind() == TFieldKind::fkCalculated || f.FieldKind() == TFieldKind::fkLookup) {
            // A string holds a 4-byte length and 2 bytes per character: Size 10 needs 24 bytes,
            // and 26 with the two leading bytes, so the next slot begins 26 further on.
            const int payload = f.DataType() == TFieldType::ftString ? 4 + 2 * std::max(f.Size(), 1) : 8;
            // The slot keeps the field's address as its key, so the layout has to be rebuilt when
            // the field objects change; InternalOpen does it as part of opening.
            calcSlots_.push_back({&f, calcSize_, payload});
            calcSize_ += 2 + payload;  // has-value byte, type byte, value
        }
        if (f.IsBlob())
            ++blobCount_;
    }
}

std::uint32_t TFoxDSet::BufferRecNo(const TRecordBuffer& buffer) const
{
    // With a 50-byte image, 26 bytes of calculated values and one blob field the block starts at
    // 50 + 26 + 4 = 80. A buffer too short for it gives 0, which is no record number.
    const size_t meta = size_t(recordSize_ + calcSize_ + 4 * blobCount_);
    if (buffer.size() < meta + kMetaSize)
        return 0;
    return qFromLittleEndian<std::uint32_t>(buffer.data() + meta);
}

void TFoxDSet::SetBufferRecNo(TRecordBuffer& buffer, std::uint32_t recNo) const
{
    const size_t meta = size_t(recordSize_ + calcSize_ + 4 * blobCount_);
    if (buffer.size() < meta + kMetaSize)
        return;
    qToLittleEndian<std::uint32_t>(recNo, buffer.data() + meta);
    // The number is written twice, as record number and as bookmark, because a bookmark here is
    // simply the record number. SetBookmarkData changes the second copy alone.
    qToLittleEndian<std::uint32_t>(recNo, buffer.data() + meta + kRecNoSize + kFlagSize);
}

TRecordBuffer TFoxDSet::AllocRecordBuffer()
{
    if (!IsCursorOpen())
        return {};
    // Zero bytes mean record number 0 and no value in the calculated slots, so a fresh buffer
    // reads as empty.
    return TRecordBuffer(size_t(recordSize_ + calcSize_ + 4 * blobCount_ + kMetaSize), 0);
}

TBookmark TFoxDSet::GetBookmarkData(const TRecordBuffer& buffer) const
{
    const size_t meta = size_t(recordSize_ + calcSize_ + 4 * blobCount_);
    if (buffer.size() < meta + kMetaSize)
        return std::nullopt;
    return std::int64_t(qFromLittleEndian<std::uint32_t>(buffer.data() + meta + kRecNoSize + kFlagSize));
}

void TFoxDSet::SetBookmarkData(TRecordBuffer& buffer, const TBookmark& bookmark)
{
    const size_t meta = size_t(recordSize_ + calcSize_ + 4 * blobCount_);
    if (buffer.size() < meta + kMetaSize)
        return;
    const std::uint32_t n = bookmark ? std::uint32_t(std::clamp<std::int64_t>(*bookmark, 0, UINT32_MAX)) : 0;
    qToLittleEndian<std::uint32_t>(n, buffer.data() + meta + kRecNoSize + kFlagSize);
}

TBookmarkFlag TFoxDSet::GetBookmarkFlag(const TRecordBuffer& buffer) const
{
    const size_t meta = size_t(recordSize_ + calcSize_ + 4 * blobCount_);
    if (buffer.size() < meta + kMetaSize)
        return TBookmarkFlag::bfCurrent;
    return TBookmarkFlag(buffer[meta + kRecNoSize]);
}

void TFoxDSet::SetBookmarkFlag(TRecordBuffer& buffer, TBookmarkFlag flag)
{
    const size_t meta = size_t(recordSize_ + calcSize_ + 4 * blobCount_);
    if (buffer.size() < meta + kMetaSize)
        return;
    buffer[meta + kRecNoSize] = std::uint8_t(flag);
}

// ------------------------------------------------------------ opening and closing

bool TFoxDSet::IsCursorOpen() const
{
    return table_.IsOpen() || standIn_;
}

std::unique_ptr<TField> TFoxDSet::CreateFieldForDef(const TFieldDef& def)
{
    if (def.DataType == TFieldType::ftMemo) {
        auto field = std::make_unique<TMemoFieldP>(def.Name);
        field->SetRequired(def.Required);
        field->SetReadOnly(def.ReadOnly);
        return field;
    }
    return TDataSet::CreateFieldForDef(def);
}

bool TFoxDSet::OpenTable()
{
    const QString path = tableFolder_ + QFileInfo(tablePath_).fileName();
    if (table_.Open(path, readOnly_) != TDbfTable::TOpenResult::Opened)
        return false;
    cursor_ = 0;
    tableType_ = table_.Type();
    const bool fox30 = table_.VersionByte() == dbf::kVersionFox30;

    FieldDefs().Clear();
    for (int i = 0; i < table_.FieldCount(); ++i) {
        const TDbfField& f = table_.Fields()[size_t(i)];
        const TFieldType type = FieldTypeOf(f.dataType);
        // The definitions go in by column order, so position i here, i + 1 in FieldNo and the
        // table's column i mean the same column. The binding below and DbfFieldOf rely on it.
        TFieldDef& def = FieldDefs().Add(f.name, type, type == TFieldType::ftString ? f.width : 0);
        def.Precision = f.decimals;
        def.FieldNo = i + 1;
        def.Fixed = true;
        def.InternalCalcField = false;
    }
    // Fields are bound by name: a file with a blank or twice-used name cannot be shown.
    bool fits = table_.FieldNamesBindable();
    // A field the dataset declares must find a stored field of a fitting kind.
    for (int i = 0; i < FieldCount() && !DefaultFields() && fits; ++i) {
        // The loop runs for fields declared beforehand; fields made by default come from the
        // definitions and need no such check.
        const TField& declared = Fields(i);
        if (declared.FieldKind() != TFieldKind::fkData)
            continue;
        const int index = table_.FieldIndex(declared.FieldName());
        if (index < 0 ||
            !DeclaredTypeFits(declared.DataType(), table_.Fields()[size_t(index)].typeLetter, fox30)) {
            fits = false;
            break;
        }
        // The declared type decides; the framework binds by name and kind.
        FieldDefs()[index].DataType = declared.DataType();
    }
    if (fits) {
        try {
            InitFieldsFromDefs();
        } catch (const EDatabaseError&) {
            fits = false;
        }
    }
    if (!fits) {
        TDbfTable::Report(dbf::kMsgErrorOpen + path);
        // Left open, the table would make GetRecord read its records although the fields are not
        // bound to it.
        table_.Close();
        return false;
    }
    return true;
}

void TFoxDSet::OpenStandIn()
{
    // What a table that could not be opened offers: its declared fields, no records,
    // and nothing that could touch a file.
    standIn_ = true;
    cursor_ = 0;
    FieldDefs().Clear();
    int no = 0;
    for (int i = 0; i < FieldCount(); ++i) {
        const TField& f = Fields(i);
        if (f.FieldKind() != TFieldKind::fkData)
            continue;
        TFieldDef& def = FieldDefs().Add(f.FieldName(), f.DataType(), f.Size());
        // Numbered among the stored fields alone, so calculated fields in between leave no gaps.
        def.FieldNo = ++no;
    }
    InitFieldsFromDefs();
}

void TFoxDSet::InternalOpen()
{
    if (table_.IsOpen())
        table_.Close();
    standIn_ = false;
    if (!OpenTable())
        OpenStandIn();
    // BuildLayout needs the bound fields and the record size, and the two calls behind it need the
    // columns of the open file, so they come after OpenTable. The offsets of an earlier opening
    // are replaced here.
    BuildLayout();
    ApplyMasterFields();
    ApplyIndexFieldNames();
}

void TFoxDSet::InternalClose()
{
    table_.Close();
    standIn_ = false;
    cursor_ = 0;
}

void TFoxDSet::InternalFirst()
{
    cursor_ = 0;
}

void TFoxDSet::InternalLast()
{
    // With 5 records the cursor stands at 6, so the first step back gives record 5.
    cursor_ = table_.IsOpen() ? table_.RecordCount() + 1 : 0;
}

bool TFoxDSet::CanModify() const
{
    return !readOnly_ && !standIn_ && table_.IsOpen();
}

// ------------------------------------------------------------ fetching

bool TFoxDSet::RecordVisible(TRecordBuffer& buffer)
{
    const std::span<const char> image(reinterpret_cast<const char*>(buffer.data()), size_t(recordSize_));
    if (TDbfTable::IsDeleted(image) && !showDelRec_)
        return false;
    // Calculated values are filled before the handler is asked, since it may read them. The text
    // filter below sees the image alone, that is, stored columns.
    GetCalcFields(buffer);
    if (!FilterRecordAccepted(buffer))  // OnFilterRecord acts whether or not Filtered is set
        return false;
    if (Filtered() && !filter_.Accepts(QByteArrayView(image.data(), qsizetype(image.size()))))
        return false;
    if (detailOn_ && !MatchesMaster(image))
        return false;
    return true;
}

TGetResult TFoxDSet::GetRecord(TRecordBuffer& buffer, TGetMode mode, bool)
{
    if (!table_.IsOpen())
        return standIn_ ? (mode == TGetMode::gmPrior ? TGetResult::grBOF : TGetResult::grEOF)
                        : TGetResult::grError;
    if (int(buffer.size()) < recordSize_ + calcSize_ + 4 * blobCount_ + kMetaSize)
        buffer = AllocRecordBuffer();
    const std::uint32_t count = table_.RecordCount();
    for (;;) {
        // With 5 records and the cursor at 3, next tries 4 and prior tries 2. At 5, next tries 6
        // and ends with grEOF; cursor_ is left at 5, because it moves only after both end tests.
        std::uint32_t candidate = cursor_;
        if (mode == TGetMode::gmNext)
            candidate = cursor_ + 1;
        else if (mode == TGetMode::gmPrior)
            candidate = cursor_ > 0 ? std::min(cursor_ - 1, count + 1) : 0;
        if (candidate > count)
            return TGetResult::grEOF;
        if (candidate == 0)
            return TGetResult::grBOF;
        // Moved before the visibility test, so that a hidden record is stepped over in the next
        // round.
        cursor_ = candidate;
        std::span<char> image(reinterpret_cast<char*>(buffer.data()), size_t(recordSize_));
        if (!table_.ReadRecord(candidate, image))
            return TGetResult::grError;
        // The hook works on the image in place: 0 when it comes from the file, 1 in InternalPost
        // and InternalDelete when it goes there. It runs before the filters, which need readable
        // fields.
        if (OnUserEncode)
            OnUserEncode(image, recordSize_, 0);
        SetBufferRecNo(buffer, candidate);
        SetBookmarkFlag(buffer, TBookmarkFlag::bfCurrent);
        if (RecordVisible(buffer))
            return TGetResult::grOK;
        // A hidden record asked for as the current one gives the next visible one; without the
        // change of mode the loop would read the same record again and again.
        if (mode == TGetMode::gmCurrent)
            mode = TGetMode::gmNext;
    }
}

void TFoxDSet::InternalGotoBookmark(const TBookmark& bookmark)
{
    // A bookmark beyond the file is held at the count plus 1, a missing or negative one at 0. The
    // cursor may then stand on a hidden record; GetRecord sorts that out.
    const std::int64_t limit = table_.IsOpen() ? std::int64_t(table_.RecordCount()) + 1 : 0;
    cursor_ = bookmark ? std::uint32_t(std::clamp<std::int64_t>(*bookmark, 0, limit)) : 0;
}

void TFoxDSet::InternalSetToRecord(const TRecordBuffer& buffer)
{
    InternalGotoBookmark(std::int64_t(BufferRecNo(buffer)));
}

bool TFoxDSet::BookmarkValid(const TBookmark& bookmark)
{
    // This checks the range alone: a deleted or filtered record still has a valid bookmark.
    return bookmark && table_.IsOpen() && *bookmark >= 1 && *bookmark <= std::int64_t(table_.RecordCount());
}

int TFoxDSet::RecordCount()
{
    return table_.IsOpen() ? int(table_.RecordCount()) : (standIn_ ? 0 : -1);
}

int TFoxDSet::RecNo()
{
    const TRecordBuffer* buffer = ActiveRecordBuffer();
    if (!buffer || !IsCursorOpen())
        return -1;
    // InternalInitRecord zeroes the number and InternalPost fills it in, so a new record gives 0
    // until it is posted.
    return int(BufferRecNo(*buffer));
}

void TFoxDSet::SetRecNo(int value)
{
    if (!Active() || value == RecNo())
        return;
    // GotoBookmark posts a pending edit, fires the scroll events and refetches at the
    // cursor: a hidden record there gives the next visible one.
    GotoBookmark(std::int64_t(value));
}

// ------------------------------------------------------------ editing

void TFoxDSet::ZeroBinaryFields(std::span<char> image) const
{
    const std::uint8_t version = table_.VersionByte();
    for (const TDbfField& f : table_.Fields())
        if (IsBinaryLetter(f, version) && f.FitsIn(image.size()))
            std::fill_n(image.begin() + f.offset, f.width, '\0');
}

void TFoxDSet::InternalInitRecord(TRecordBuffer& buffer)
{
    // The order matters: zeros for the calculated values and the bookkeeping, spaces for the
    // image, then zeros for the binary columns inside it. The leading space also marks the record
    // as not deleted.
    std::fill(buffer.begin(), buffer.end(), 0);
    if (int(buffer.size()) < recordSize_)
        return;
    std::span<char> image(reinterpret_cast<char*>(buffer.data()), size_t(recordSize_));
    std::fill(image.begin(), image.end(), ' ');
    // Binary numbers of a new record start at 0: spaces would read as 538976288.
    if (table_.IsOpen())
        ZeroBinaryFields(image);
}

namespace {
const QString kWriteRecordError = QStringLiteral("Error write record in table '%1'");
}

void TFoxDSet::InternalPost()
{
    TRecordBuffer* buffer = ActiveBuffer();
    if (!buffer || !table_.IsOpen() || int(buffer->size()) < recordSize_)
        DatabaseError(QStringLiteral("Table '%1' is not open").arg(tablePath_));
    std::span<char> image(reinterpret_cast<char*>(buffer->data()), size_t(recordSize_));
    if (OnUserEncode)
        OnUserEncode(image, recordSize_, 1);
    if (State() == TDataSetState::dsEdit) {
        // The number comes from the buffer, since cursor_ may have moved on while the framework
        // filled other buffers.
        const std::uint32_t recNo = BufferRecNo(*buffer);
        // A failed rewrite is told; the dataset stays in edit mode with the change.
        if (!table_.WriteRecord(recNo, image))
            DatabaseError(kWriteRecordError.arg(tablePath_));
        cursor_ = recNo;
        return;
    }
    std::uint32_t recNo = 0;
    // An insertion needs a valid record to stand before: with 5 records, a bookmark of 3 goes to
    // InsertRecord, while none, 0 or 6 ends in AppendRecord.
    const TBookmark before = InsertedBefore();
    if (GetBookmarkFlag(*buffer) == TBookmarkFlag::bfInserted && before && *before >= 1 &&
        *before <= std::int64_t(table_.RecordCount()))
        recNo = table_.InsertRecord(std::uint32_t(*before), image);
    else
        recNo = table_.AppendRecord(image);
    if (recNo == 0)
        DatabaseError(kWriteRecordError.arg(tablePath_));
    // The new record becomes an ordinary one: its number serves as record number and bookmark, and
    // the flag no longer says inserted, so a later edit rewrites this record.
    SetBufferRecNo(*buffer, recNo);
    SetBookmarkFlag(*buffer, TBookmarkFlag::bfCurrent);
    cursor_ = recNo;
}

void TFoxDSet::InternalDelete()
{
    TRecordBuffer* buffer = ActiveBuffer();
    if (!buffer || !table_.IsOpen() || int(buffer->size()) < recordSize_)
        return;
    std::span<char> image(reinterpret_cast<char*>(buffer->data()), size_t(recordSize_));
    const std::uint32_t recNo = BufferRecNo(*buffer);
    // A full copy, made before the flag and the hook change the image in place, so that a failed
    // deletion can put the bytes back.
    const QByteArray kept(image.data(), qsizetype(image.size()));
    image[0] = dbf::kDeletedFlag;
    if (OnUserEncode)
        OnUserEncode(image, recordSize_, 1);
    if (!table_.DeleteRecord(recNo, image)) {
        // The record stays as it was, and the user is told.
        std::copy(kept.begin(), kept.end(), image.begin());
        DatabaseError(kWriteRecordError.arg(tablePath_));
    }
    // The framework refetches from here: the next visible record, else the previous one.
    cursor_ = std::min(recNo + 1, table_.RecordCount() + 1);
}

void TFoxDSet::InternalAddRecord(const QVariantList&, bool)
{
    TDbfTable::Report(QStringLiteral("TFoxDSet.InternalAddRecord"));
}

void TFoxDSet::InternalHandleException()
{
    TDbfTable::Report(QStringLiteral("TFoxDSet.InternalHandleException"));
}

// ------------------------------------------------------------ field values

const TFoxDSet::CalcSlot* TFoxDSet::CalcSlotOf(const TField& field) const
{
    // Fields are told apart by address, not name. A null result means the value belongs to the
    // record image, so the callers ask here first.
    for (const CalcSlot& s : calcSlots_)
        if (s.field == &field)
            return &s;
    return nullptr;
}

void TFoxDSet::ClearCalcFields(TRecordBuffer& buffer)
{
    const size_t start = size_t(recordSize_);
    if (buffer.size() >= start + size_t(calcSize_))
        std::fill_n(buffer.begin() + std::ptrdiff_t(start), calcSize_, 0);
}

bool TFoxDSet::ReadCalcValue(const TRecordBuffer& buffer, const CalcSlot& slot, QVariant& value) const
{
    const size_t at = size_t(recordSize_ + slot.offset);
    if (buffer.size() < at + 2 + size_t(slot.size) || buffer[at] == 0)
        return false;
    const std::uint8_t* p = buffer.data() + at + 2;
    qint64 raw;
    std::memcpy(&raw, p, sizeof raw);
    const TFieldType t = slot.field->DataType();
    if (t == TFieldType::ftString) {
        // The stored length is held to the room in the slot: a 24-byte payload has space for (24 -
        // 4) / 2 = 10 characters, whatever the bytes say.
        const std::uint32_t n =
            std::min<std::uint32_t>(qFromLittleEndian<std::uint32_t>(p), std::uint32_t((slot.size - 4) / 2));
        QString s(qsizetype(n), Qt::Uninitialized);
        std::memcpy(s.data(), p + 4, n * 2);
        value = s;
    } else if (IsIntegerKind(t)) {
        value = int(raw);
    } else if (t == TFieldType::ftFloat || t == TFieldType::ftCurrency) {
        double d;
        std::memcpy(&d, p, sizeof d);
        value = d;
    } else if (t == TFieldType::ftBoolean) {
        value = raw != 0;
    } else if (t == TFieldType::ftDate) {
        value = QDate::fromJulianDay(raw);
    } else if (t == TFieldType::ftTime) {
        value = QTime::fromMSecsSinceStartOfDay(int(raw));
    } else if (t == TFieldType::ftDateTime) {
        value = QDateTime::fromMSecsSinceEpoch(raw, Qt::UTC);
    } else {
        return false;
    }
    return true;
}

void TFoxDSet::WriteCalcValue(TRecordBuffer& buffer, const CalcSlot& slot, const QVariant& value) const
{
    const size_t at = size_t(recordSize_ + slot.offset);
    if (buffer.size() < at + 2 + size_t(slot.size))
        return;
    std::uint8_t* p = buffer.data() + at + 2;
    // Zeroed first, so a shorter or null value leaves nothing of the previous one behind.
    std::fill_n(p, slot.size, 0);
    buffer[at] = value.isValid() ? 1 : 0;
    if (!value.isValid())
        return;
    const TFieldType t = slot.field->DataType();
    qint64 raw = 0;
    if (t == TFieldType::ftString) {
        // Longer text is cut silently to the slot's room, counted in UTF-16 units.
        const QString s = value.toString().left((slot.size - 4) / 2);
        qToLittleEndian<std::uint32_t>(std::uint32_t(s.size()), p);
        std::memcpy(p + 4, s.constData(), size_t(s.size()) * 2);
        return;
    }
    if (t == TFieldType::ftFloat || t == TFieldType::ftCurrency) {
        const double d = value.toDouble();
        std::memcpy(p, &d, sizeof d);
        return;
    }
    // The remaining kinds share one 8-byte integer: a date is its Julian day, a time its
    // milliseconds since midnight, a date-time its milliseconds since 1970 in UTC. ReadCalcValue
    // must undo the same forms.
    if (IsIntegerKind(t) || t == TFieldType::ftBoolean)
        raw = value.toLongLong();
    else if (t == TFieldType::ftDate)
        raw = value.toDate().toJulianDay();
    else if (t == TFieldType::ftTime)
        raw = value.toTime().msecsSinceStartOfDay();
    else if (t == TFieldType::ftDateTime)
        raw = value.toDateTime().toMSecsSinceEpoch();
    std::memcpy(p, &raw, sizeof raw);
}

bool TFoxDSet::GetFieldData(const TField& field, QVariant& value)
{
    value = QVariant();
    const TRecordBuffer* buffer = ActiveRecordBuffer();
    if (!buffer)
        return false;
    if (const CalcSlot* slot = CalcSlotOf(field))
        return ReadCalcValue(*buffer, *slot, value);
    const TDbfField* f = DbfFieldOf(field);
    if (!f || int(buffer->size()) < recordSize_)
        return false;
    const std::span<const char> image(reinterpret_cast<const char*>(buffer->data()), size_t(recordSize_));
    switch (field.DataType()) {
        case TFieldType::ftString: {
            const QByteArray oem = f->AsText(image);
            // Without transliteration the column's bytes are taken as CP1251 as they stand;
            // SetFieldData must use the same rule, or text would change on its way back.
            value = field.Transliterate() ? OemToText(oem) : DecodeCodePage(TCodePage::Cp1251, oem);
            break;
        }
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
            value = int(f->AsInteger(image));
            break;
        case TFieldType::ftFloat:
            value = f->AsFloat(image);
            break;
        case TFieldType::ftCurrency:
            value = f->typeLetter == 'Y' ? f->AsCurrency(image) : f->AsFloat(image);
            break;
        case TFieldType::ftBoolean:
            value = f->AsBoolean(image);
            break;
        case TFieldType::ftDate:
            value = f->AsDate(image);
            break;
        case TFieldType::ftTime:
            value = f->AsDateTime(image).time();
            break;
        case TFieldType::ftDateTime:
            value = f->AsDateTime(image);
            break;
        default:
            return false;
    }
    return true;
}

void TFoxDSet::SetFieldData(TField& field, const QVariant& value)
{
    TRecordBuffer* buffer = WriteRecordBuffer();
    if (!buffer)
        return;
    if (const CalcSlot* slot = CalcSlotOf(field)) {
        WriteCalcValue(*buffer, *slot, value);
        return;
    }
    const TDbfField* f = DbfFieldOf(field);
    if (!f || int(buffer->size()) < recordSize_)
        return;
    std::span<char> image(reinterpret_cast<char*>(buffer->data()), size_t(recordSize_));
    if (!value.isValid()) {
        // Null has no mark of its own in the image: a binary column gets zeros, since spaces would
        // read as a large number, and the others are cleared as text.
        if (IsBinaryLetter(*f, table_.VersionByte()))
            f->SetRaw(image, QByteArray(f->width, '\0'));
        else
            f->Clear(image);
        return;
    }
    bool stored = true;
    switch (field.DataType()) {
        case TFieldType::ftString: {
            const QString text = value.toString();
            stored = f->SetText(
                image, field.Transliterate() ? TextToOem(text) : EncodeCodePage(TCodePage::Cp1251, text));
            break;
        }
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
            stored = f->SetInteger(image, std::int32_t(value.toInt()));
            break;
        case TFieldType::ftFloat:
            stored = f->SetFloat(image, value.toDouble());
            break;
        case TFieldType::ftCurrency:
            stored = f->typeLetter == 'Y' ? f->SetCurrency(image, value.toDouble())
                                          : f->SetFloat(image, value.toDouble());
            break;
        case TFieldType::ftBoolean:
            stored = f->SetBoolean(image, value.toBool());
            break;
        case TFieldType::ftDate:
            stored = f->SetDate(image, value.toDate());
            break;
        case TFieldType::ftTime:
            // A time is stored with 30 December 1899 as its date, day 0 of the date-time numbers
            // in the filter.
            stored = f->SetDateTime(image, QDateTime(QDate(1899, 12, 30), value.toTime(), Qt::UTC));
            break;
        case TFieldType::ftDateTime:
            stored = f->SetDateTime(image, value.toDateTime());
            break;
        default:
            return;
    }
    if (!stored)
        DatabaseError(QStringLiteral("'%1' is not a valid value for field '%2'")
                          .arg(value.toString(), field.FieldName()));
}

std::unique_ptr<QIODevice> TFoxDSet::CreateBlobStream(TField& field, TBlobStreamMode mode)
{
    return std::make_unique<TMemoStream>(*this, field, mode);
}

// ------------------------------------------------------------ filter

void TFoxDSet::PrepareFilter(const QString& text)
{
    // An open file decides by its version byte; before that the chosen table type has to do.
    const bool binaryFloats =
        (table_.IsOpen() ? table_.VersionByte() == dbf::kVersionFox30 : tableType_ == TTypeDBF::Fox30);
    filter_.Prepare(
        text,
        [this](const QString& name) -> std::optional<TFilterFieldInfo> {
            const TField* field = FindField(name);
            // Calculated and lookup fields have no stored column, so the filter treats their names
            // as unknown.
            const TDbfField* f = field ? DbfFieldOf(*field) : nullptr;
            if (!f)
                return std::nullopt;
            return TFilterFieldInfo{field->FieldNo(), int(f->offset), int(f->width), f->typeLetter};
        },
        [this](const QString& literal) { return TextToOem(literal); }, binaryFloats);
}

void TFoxDSet::SetFilterText(const QString& text)
{
    // A pending edit is settled first. The filter is prepared before the base call, so records
    // fetched by that call meet the new one.
    if (Active())
        CheckBrowseMode();
    PrepareFilter(text);
    TDataSet::SetFilterText(text);
}

void TFoxDSet::SetFiltered(bool on)
{
    // The base leaves edit mode, switches and always moves to the first visible record.
    TDataSet::SetFiltered(on);
}

// ------------------------------------------------------------ master/detail

void TFoxDSet::SetMasterSource(TDataSource* source)
{
    masterLink_->SetDataSource(source);  // refuses a circular link
    ApplyMasterFields();
}

void TFoxDSet::SetMasterFields(const QString& names)
{
    masterFields_ = names;
    ApplyMasterFields();
}

void TFoxDSet::ApplyMasterFields()
{
    // -1 means unresolved, and MatchesMaster then lets no record through. The offset stays so when
    // the master is no open TFoxDSet, because raw bytes are compared.
    masterOffset_ = -1;
    masterWidth_ = 0;
    TDataSet* master = masterLink_->DataSet();
    if (!master)
        return;
    for (const TFieldDef& def : master->FieldDefs()) {
        if (def.Name != masterFields_)  // the name must match exactly
            continue;
        if (auto* fox = dynamic_cast<TFoxDSet*>(master);
            fox && fox->table_.IsOpen() && def.FieldNo >= 1 && def.FieldNo <= fox->table_.FieldCount()) {
            const TDbfField& f = fox->table_.Fields()[size_t(def.FieldNo - 1)];
            masterOffset_ = int(f.offset);
            masterWidth_ = f.width;
        }
        break;
    }
    masterLink_->SetFieldNames(masterFields_);
}

void TFoxDSet::SetIndexFieldNames(const QString& names)
{
    // Before the first open the definitions are those of the table file; while it
    // cannot be read, those of the declared fields.
    if (FieldDefs().Count() == 0) {
        // An unknown name is ignored without a message, and the former name stays.
        if (NamesFieldBeforeOpen(names))
            indexFieldNames_ = names;
        return;
    }
    for (const TFieldDef& def : FieldDefs())
        if (def.Name == names) {
            indexFieldNames_ = names;
            ApplyIndexFieldNames();
            return;
        }
}

bool TFoxDSet::NamesFieldBeforeOpen(const QString& name) const
{
    if (!tablePath_.isEmpty()) {
        // A separate table object leaves table_ untouched. If the file can be read, its columns
        // alone decide; the declared fields are asked when it cannot.
        TDbfTable probe;
        if (probe.OpenQuietly(tableFolder_ + QFileInfo(tablePath_).fileName(), true, nullptr) ==
            TDbfTable::TOpenResult::Opened) {
            for (const TDbfField& f : probe.Fields())
                if (f.name == name)
                    return true;
            return false;
        }
    }
    for (int i = 0; i < FieldCount(); ++i)
        if (Fields(i).FieldKind() == TFieldKind::fkData && Fields(i).FieldName() == name)
            return true;
    return false;
}

void TFoxDSet::ApplyIndexFieldNames()
{
    keyOffset_ = -1;
    keyWidth_ = 0;
    if (!table_.IsOpen())
        return;
    for (const TFieldDef& def : FieldDefs())
        if (def.Name == indexFieldNames_ && def.FieldNo >= 1 && def.FieldNo <= table_.FieldCount()) {
            const TDbfField& f = table_.Fields()[size_t(def.FieldNo - 1)];
            keyOffset_ = int(f.offset);
            keyWidth_ = f.width;
            return;
        }
}

bool TFoxDSet::MatchesMaster(std::span<const char> image) const
{
    const auto* master = dynamic_cast<const TFoxDSet*>(masterLink_->DataSet());
    if (!master || masterOffset_ < 0 || keyOffset_ < 0)
        return false;
    // The master's current record is read at the moment of the test. If it has none, the view is
    // empty and the detail shows nothing.
    const std::span<const char> masterImage = master->ActiveImage();
    if (masterImage.size() < size_t(masterOffset_ + masterWidth_) ||
        image.size() < size_t(keyOffset_ + masterWidth_))
        return false;
    // Stored bytes are compared over the master's width, so both columns need the same form and
    // padding: "  12" and "12  " are different keys.
    return std::memcmp(masterImage.data() + masterOffset_, image.data() + keyOffset_, size_t(masterWidth_)) ==
           0;
}

void TFoxDSet::MasterChanged()
{
    if (!Active())
        return;
    CheckBrowseMode();
    // The master's offsets depend on its file, which may have opened only now.
    ApplyMasterFields();
    // Switched on before First, whose fetches then pass through MatchesMaster. The reading starts
    // over because the record under the cursor may not belong to the new master.
    detailOn_ = true;
    First();
}

void TFoxDSet::MasterDisabled()
{
    if (!Active())
        return;
    CheckBrowseMode();
    // With the link test off, the detail shows its records whatever the master holds; deletion
    // marks and filters still apply.
    detailOn_ = false;
    First();
}

}  // namespace qvx
