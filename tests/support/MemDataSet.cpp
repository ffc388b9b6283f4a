/*
 * Serves records from a vector of fixed-size byte images to the dataset framework, with blob
 * contents kept in a second vector. Layout turns the field definitions into slots, and Encode and
 * Decode translate between a slot and a QVariant. GetRecord copies an image into a framework
 * buffer and adds the record number and a bookmark flag behind it; InternalPost cuts these off
 * again and stores the image. All of them share cursor_, which GetRecord moves to the record it
 * looks at and which bookmarks, posting and deleting set as well. The field definitions must be in
 * place before the first AddRow.
 */
#include "MemDataSet.h"

#include <QBuffer>
#include <algorithm>
#include <cstring>

namespace qvx::test {

namespace {

// Slots follow each other without padding, so a number may start at an odd address; memcpy reads
// and writes it there without an aligned pointer.
template <class T>
void Put(TRecordBuffer& b, int at, T v)
{
    std::memcpy(b.data() + at, &v, sizeof v);
}
template <class T>
T Get(const TRecordBuffer& b, int at)
{
    T v{};
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

}  // namespace

// Collects what is written and stores it when closed, as a memo block is finished.
class TMemDataSet::TBlobWriter : public QBuffer {
public:
    TBlobWriter(TMemDataSet& owner, int fieldIndex) : owner_(owner), fieldIndex_(fieldIndex)
    {
        open(WriteOnly);
    }
    // The base destructor would not store the data, so an unclosed stream is finished here. The
    // qualified name says which close runs, as virtual calls in a destructor reach no further
    // derived class.
    ~TBlobWriter() override { TBlobWriter::close(); }
    void close() override
    {
        // Makes a second close, such as the one from the destructor, do nothing, so one stream
        // adds one entry.
        if (!isOpen())
            return;
        // The entry goes in first, since its index is what the record gets: the first blob has
        // index 0, which the slot's presence byte keeps apart from null. Without a writable record
        // the entry stays in the store with nothing pointing at it.
        owner_.blobs_.push_back(data());
        if (TRecordBuffer* record = owner_.WriteRecordBuffer())
            owner_.Encode(*record, fieldIndex_, static_cast<int>(owner_.blobs_.size()) - 1);
        QBuffer::close();
    }

private:
    TMemDataSet& owner_;
    int fieldIndex_;
};

TMemDataSet::TMemDataSet() : masterLink_(this)
{
    // Both handlers leave edit mode before detail_ changes, because the switch alters which
    // records GetRecord accepts, and then go to the first record under the new condition.
    masterLink_.OnMasterChange = [this] {
        if (!Active())
            return;
        CheckBrowseMode();
        detail_ = true;
        First();
    };
    masterLink_.OnMasterDisable = [this] {
        if (!Active())
            return;
        CheckBrowseMode();
        detail_ = false;
        First();
    };
}

TMemDataSet::~TMemDataSet()
{
    // Closing has to happen here, while the overrides of this class can still be reached; in the
    // base destructor they are gone.
    Close();
}

// Bytes of one slot: a presence byte, then the value. A string adds a two-byte length and two
// bytes per character, so size 10 takes 1 + 2 + 20 = 23 bytes. Encode clears exactly this width,
// so both must agree on the format.
int TMemDataSet::SlotWidth(TFieldType type, int size)
{
    switch (type) {
        case TFieldType::ftString:
            return 1 + 2 + 2 * size;
        case TFieldType::ftBoolean:
            return 2;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftDate:
            return 1 + 8;
        default:
            return 1 + 4;
    }
}

void TMemDataSet::Layout()
{
    slots_.clear();
    // Byte 0 of an image is the deletion mark, so the first slot starts at 1. A boolean followed
    // by a float gives offsets 1 and 3 and a record size of 12.
    int offset = 1;
    for (const TFieldDef& def : FieldDefs()) {
        slots_.push_back({def.DataType, offset, def.Size});
        offset += SlotWidth(def.DataType, def.Size);
    }
    recordSize_ = offset;
}

// Values beyond the last field are ignored, and fields without a value keep the zero presence
// byte, which reads as null.
void TMemDataSet::AddRow(const QVariantList& values, bool deleted)
{
    if (slots_.empty())
        Layout();
    TRecordBuffer image(static_cast<std::size_t>(recordSize_), 0);
    image[0] = deleted ? '*' : ' ';
    for (int i = 0; i < values.size() && i < static_cast<int>(slots_.size()); ++i)
        Encode(image, i, values[i]);
    records_.push_back(std::move(image));
}

bool TMemDataSet::StoredDeleted(int recNo) const
{
    // Record numbers start at 1. Number 0 wraps to a huge index, so at() throws for it as it does
    // for one past the end.
    return records_.at(static_cast<std::size_t>(recNo - 1))[0] == '*';
}

void TMemDataSet::SetStoredDeleted(int recNo, bool deleted)
{
    records_.at(static_cast<std::size_t>(recNo - 1))[0] = deleted ? '*' : ' ';
}

QVariant TMemDataSet::StoredValue(int recNo, int fieldIndex) const
{
    return Decode(records_.at(static_cast<std::size_t>(recNo - 1)), fieldIndex);
}

QVariant TMemDataSet::Decode(const TRecordBuffer& image, int fieldIndex) const
{
    const Slot& s = slots_.at(static_cast<std::size_t>(fieldIndex));
    // A zero presence byte means null and gives an invalid QVariant; an empty string has the byte
    // set and comes back as a valid, empty value.
    if (image[static_cast<std::size_t>(s.offset)] == 0)
        return {};
    const int at = s.offset + 1;
    switch (s.type) {
        case TFieldType::ftString: {
            const auto len = Get<std::uint16_t>(image, at);
            QString text(len, QChar());
            std::memcpy(text.data(), image.data() + at + 2, len * 2u);
            return text;
        }
        case TFieldType::ftBoolean:
            return image[static_cast<std::size_t>(at)] != 0;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
            return Get<double>(image, at);
        case TFieldType::ftDate:
            return QDate::fromJulianDay(Get<qint64>(image, at));
        default:
            return Get<qint32>(image, at);
    }
}

void TMemDataSet::Encode(TRecordBuffer& image, int fieldIndex, const QVariant& value) const
{
    const Slot& s = slots_.at(static_cast<std::size_t>(fieldIndex));
    const int width = SlotWidth(s.type, s.size);
    // Clears the whole slot first, so that a shorter text leaves no rest of a longer one and an
    // invalid value becomes null just by returning.
    std::fill(image.begin() + s.offset, image.begin() + s.offset + width, 0);
    if (!value.isValid())
        return;
    image[static_cast<std::size_t>(s.offset)] = 1;
    const int at = s.offset + 1;
    switch (s.type) {
        case TFieldType::ftString: {
            // Cutting to the field size keeps the copy inside the slot: with size 3, "abcd" is
            // stored as length 3 and six bytes.
            const QString text = value.toString().left(s.size);
            Put<std::uint16_t>(image, at, static_cast<std::uint16_t>(text.size()));
            std::memcpy(image.data() + at + 2, text.constData(), static_cast<std::size_t>(text.size()) * 2u);
            break;
        }
        case TFieldType::ftBoolean:
            image[static_cast<std::size_t>(at)] = value.toBool() ? 1 : 0;
            break;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
            Put<double>(image, at, value.toDouble());
            break;
        case TFieldType::ftDate:
            Put<qint64>(image, at, value.toDate().toJulianDay());
            break;
        default:
            Put<qint32>(image, at, value.toInt());
            break;
    }
}

// Counts stored records, including deleted and filtered ones, so it can exceed the number of
// records a user can scroll through.
int TMemDataSet::RecordCount()
{
    return open_ ? StoredCount() : -1;
}

int TMemDataSet::RecNo()
{
    const TRecordBuffer* buffer = ActiveRecordBuffer();
    return buffer ? static_cast<int>(RecNoOf(*buffer)) : -1;
}

void TMemDataSet::SetRecNo(int value)
{
    if (value == RecNo())
        return;
    CheckBrowseMode();
    DoBeforeScroll();
    // The cursor has to stand on the new number before Resync, which fetches from there.
    cursor_ = value;
    Resync();
    DoAfterScroll();
}

TRecordBuffer TMemDataSet::AllocRecordBuffer()
{
    if (!open_)
        return {};
    // The nine extra bytes hold the record number (eight) and the bookmark flag (one). They lie at
    // recordSize_ and recordSize_ + 8, outside the stored image.
    return TRecordBuffer(static_cast<std::size_t>(recordSize_ + 9), 0);
}

std::int64_t TMemDataSet::RecNoOf(const TRecordBuffer& buffer) const
{
    return Get<std::int64_t>(buffer, recordSize_);
}

// Compares only the first master field with KeyField. With no master field, or a KeyField that
// names no field, every record is accepted.
bool TMemDataSet::MasterAccepts(const TRecordBuffer& buffer) const
{
    const auto& masterFields = masterLink_.Fields();
    const int key = FieldDefs().IndexOf(KeyField);
    if (masterFields.empty() || key < 0)
        return true;
    const QVariant mine = Decode(buffer, key);
    const QVariant theirs = masterFields.front()->Value();
    return mine == theirs;
}

// Steps through storage until a record passes the deletion mark, the filter and the detail
// condition, in that order. Hidden records move the cursor and count in Fetches too. At either end
// the cursor stays on the last record looked at.
TGetResult TMemDataSet::GetRecord(TRecordBuffer& buffer, TGetMode mode, bool)
{
    if (!open_)
        return TGetResult::grError;
    const auto count = static_cast<std::int64_t>(records_.size());
    for (;;) {
        std::int64_t candidate = cursor_;
        if (mode == TGetMode::gmNext)
            candidate = cursor_ + 1;
        else if (mode == TGetMode::gmPrior)
            candidate = std::max<std::int64_t>(0, cursor_ - 1);
        if (candidate > count)
            return TGetResult::grEOF;
        if (candidate <= 0)
            return TGetResult::grBOF;
        cursor_ = candidate;
        ++Fetches;
        const TRecordBuffer& image = records_[static_cast<std::size_t>(candidate - 1)];
        std::copy(image.begin(), image.end(), buffer.begin());
        Put<std::int64_t>(buffer, recordSize_, candidate);
        buffer[static_cast<std::size_t>(recordSize_ + 8)] =
            static_cast<std::uint8_t>(TBookmarkFlag::bfCurrent);
        bool accept = ShowDeleted || buffer[0] != '*';
        if (accept) {
            // Calculated fields are filled in before the filter is asked, so the filter sees them
            // for this record and not for the one before.
            GetCalcFields(buffer);
            accept = FilterRecordAccepted(buffer);
        }
        if (accept && detail_)
            accept = MasterAccepts(buffer);
        if (accept)
            return TGetResult::grOK;
        // A hidden current record is replaced by the next visible one; without the change of mode
        // the loop would test the same record forever.
        if (mode == TGetMode::gmCurrent)
            mode = TGetMode::gmNext;
    }
}

std::unique_ptr<QIODevice> TMemDataSet::CreateBlobStream(TField& field, TBlobStreamMode mode)
{
    const int index = field.FieldNo() - 1;
    if (index < 0)
        return nullptr;
    if (mode == TBlobStreamMode::bmWrite)
        return std::make_unique<TBlobWriter>(*this, index);
    auto reader = std::make_unique<QBuffer>();
    const TRecordBuffer* record = ActiveRecordBuffer();
    const QVariant slot = record ? Decode(*record, index) : QVariant();
    // A null or unknown index leaves the buffer empty, so the caller still gets an open stream
    // with no data.
    if (slot.isValid() && slot.toInt() >= 0 && slot.toInt() < StoredBlobs())
        reader->setData(blobs_[static_cast<std::size_t>(slot.toInt())]);
    reader->open(QIODevice::ReadOnly);
    return reader;
}

void TMemDataSet::InternalOpen()
{
    Layout();
    // Brings images to the current record size by padding with nulls or cutting the end. Values
    // are not moved, so the earlier fields must keep their types and sizes.
    for (TRecordBuffer& image : records_)
        image.resize(static_cast<std::size_t>(recordSize_), 0);
    InitFieldsFromDefs();
    open_ = true;
    cursor_ = 0;
}

void TMemDataSet::InternalClose()
{
    open_ = false;
}

void TMemDataSet::InternalInitRecord(TRecordBuffer& buffer)
{
    // Clears the image only; the record number and flag behind it belong to the bookmark methods.
    std::fill(buffer.begin(), buffer.begin() + recordSize_, 0);
    buffer[0] = ' ';
}

TBookmark TMemDataSet::GetBookmarkData(const TRecordBuffer& buffer) const
{
    return RecNoOf(buffer);
}

void TMemDataSet::SetBookmarkData(TRecordBuffer& buffer, const TBookmark& bookmark)
{
    Put<std::int64_t>(buffer, recordSize_, bookmark.value_or(0));
}

TBookmarkFlag TMemDataSet::GetBookmarkFlag(const TRecordBuffer& buffer) const
{
    return static_cast<TBookmarkFlag>(buffer[static_cast<std::size_t>(recordSize_ + 8)]);
}

void TMemDataSet::SetBookmarkFlag(TRecordBuffer& buffer, TBookmarkFlag flag)
{
    buffer[static_cast<std::size_t>(recordSize_ + 8)] = static_cast<std::uint8_t>(flag);
}

void TMemDataSet::InternalGotoBookmark(const TBookmark& bookmark)
{
    cursor_ = bookmark.value_or(0);
}

void TMemDataSet::InternalSetToRecord(const TRecordBuffer& buffer)
{
    cursor_ = RecNoOf(buffer);
}

// An edit replaces the record in place. A new record is appended and, if flagged as inserted,
// rotated into its position: with A B C and position 2, A B C N becomes A N B C and the cursor is
// 2. Later records then move up by one, and so does the meaning of their bookmarks.
void TMemDataSet::InternalPost()
{
    const TRecordBuffer* buffer = ActiveRecordBuffer();
    TRecordBuffer image(buffer->begin(), buffer->begin() + recordSize_);
    if (State() == TDataSetState::dsEdit) {
        records_.at(static_cast<std::size_t>(RecNoOf(*buffer) - 1)) = std::move(image);
        cursor_ = RecNoOf(*buffer);
        return;
    }
    records_.push_back(std::move(image));
    const auto count = static_cast<std::int64_t>(records_.size());
    const std::int64_t at = RecNoOf(*buffer);
    if (GetBookmarkFlag(*buffer) == TBookmarkFlag::bfInserted && at >= 1 && at < count) {
        std::rotate(records_.begin() + (at - 1), records_.end() - 1, records_.end());
        cursor_ = at;
    } else {
        cursor_ = count;
    }
}

void TMemDataSet::InternalDelete()
{
    // The record keeps its place, so the other record numbers stay valid. The cursor moves on to
    // the following number, which is count + 1 after the last record.
    records_.at(static_cast<std::size_t>(cursor_ - 1))[0] = '*';
    ++cursor_;
}

bool TMemDataSet::GetFieldData(const TField& field, QVariant& value)
{
    const TRecordBuffer* buffer = ActiveRecordBuffer();
    // Field numbers start at 1 and slots at 0; a field with a smaller number has no slot. A null
    // value also answers false.
    if (!buffer || field.FieldNo() < 1)
        return false;
    value = Decode(*buffer, field.FieldNo() - 1);
    return value.isValid();
}

void TMemDataSet::SetFieldData(TField& field, const QVariant& value)
{
    TRecordBuffer* buffer = WriteRecordBuffer();
    if (!buffer || field.FieldNo() < 1)
        return;
    Encode(*buffer, field.FieldNo() - 1, value);
}

}  // namespace qvx::test
