/*
 * Opens, reads, changes and creates DBF tables together with their memo files. OpenFiles checks
 * the header against the file and builds the field list, and the record methods then move whole
 * record images between the caller and the file, using the sizes and the count kept from that
 * header. Fields are decoded and encoded in the image by TDbfField, so a change reaches the file
 * only when the image is written. Memo text takes a second path through memo_, with the image
 * holding just the block number. Create works from definitions alone and leaves the open table's
 * state untouched.
 */
#include "catalogue/DbfTable.h"

#include "catalogue/FindFile.h"
#include "platform/CodePage.h"
#include "platform/FileIo.h"
#include "platform/TextEscape.h"
#include "platform/UiServices.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

namespace qvx {

namespace {

// Offsets inside the 32-byte header and a descriptor.
constexpr int kHdrRecordCount = 4;
constexpr int kHdrHeaderSize = 8;
constexpr int kHdrRecordSize = 10;
constexpr int kHdrTableFlags = 28;
constexpr int kDescType = 11;
// Create writes this displacement, but OpenFiles does not read it back: it adds up the widths
// instead.
constexpr int kDescOffset = 12;
constexpr int kDescWidth = 16;
constexpr int kDescDecimals = 17;
constexpr int kDescFlags = 18;

// The descriptor name: up to the first NUL (writers leave garbage behind it),
// then every byte up to and including space removed from both ends.
QString DescriptorName(const char* p)
{
    QByteArrayView n(p, dbf::kMaxFieldName);
    const qsizetype nul = n.indexOf('\0');
    if (nul >= 0)
        n = n.first(nul);
    qsizetype b = 0, e = n.size();
    // The cast matters where char is signed: CP866 letters from 0x80 up would be negative, compare
    // as below 0x20 and be trimmed away.
    while (b < e && std::uint8_t(n[b]) <= 0x20)
        ++b;
    while (e > b && std::uint8_t(n[e - 1]) <= 0x20)
        --e;
    return DecodeCodePage(TCodePage::Cp866, n.sliced(b, e - b));
}

// Other spellings (in letter case) of a file name in its folder, the name itself excluded.
QStringList CaseVariants(const QString& path)
{
    const QFileInfo info(path);
    const QDir dir = info.dir();
    QStringList result;
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry != info.fileName() && entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            result << dir.filePath(entry);
    return result;
}

struct TDescriptorPlan {
    char letter = 0;
    // Kept as an int so that an oversized definition reaches the range check in Create; in a byte,
    // 300 would quietly turn into 44.
    int width = 0;
    std::uint8_t flags = 0;
};

// The descriptor a definition becomes, or letter 0 when the definition is skipped.
TDescriptorPlan PlanDescriptor(const TDbfFieldDef& def, TTypeDBF kind)
{
    // Only the float and memo layouts depend on the kind: a float is an 8-byte binary double in
    // Fox30 and decimal text elsewhere, and a memo reference takes 4 bytes or 10 digits.
    const bool fox30 = kind == TTypeDBF::Fox30;
    switch (def.dataType) {
        case TDbfDataType::ftString:
            return {'C', def.size, 0};
        case TDbfDataType::ftInteger:
            return {'I', 4, dbf::kBinaryFieldFlag};
        case TDbfDataType::ftBoolean:
            return {'L', 1, 0};
        case TDbfDataType::ftFloat:
            if (fox30)
                return {'B', 8, dbf::kBinaryFieldFlag};
            return {'N', def.size == 0 ? 8 : def.size, 0};
        case TDbfDataType::ftCurrency:
            return {'Y', 8, 0};
        case TDbfDataType::ftDate:
            return {'D', 8, 0};
        case TDbfDataType::ftDateTime:
            return {'T', 8, dbf::kBinaryFieldFlag};
        case TDbfDataType::ftMemo:
            return {'M', fox30 ? 4 : 10, 0};
        case TDbfDataType::ftGraphic:
            return {'G', 4, 0};
        case TDbfDataType::ftUnknown:
        case TDbfDataType::ftBlob:
            break;
    }
    return {};
}

bool WriteAt(QFile& f, qint64 position, const char* data, qint64 n)
{
    return f.seek(position) && f.write(data, n) == n;
}

}  // namespace

TDbfTable::TDbfTable() = default;
TDbfTable::~TDbfTable()
{
    Close();
}

void TDbfTable::Report(const QString& text)
{
    // The texts carry file names, which may hold any byte.
    ShowMessage(QStringLiteral("Quorvex"), EscapeUnprintable(text), MsgIcon::Information, mbYes);
}

// The variant that shows a message box on failure; OpenQuietly hands the same text back to the
// caller instead.
TDbfTable::TOpenResult TDbfTable::Open(const QString& tablePath, bool readOnly)
{
    QString message;
    const TOpenResult r = OpenQuietly(tablePath, readOnly, &message);
    if (r != TOpenResult::Opened)
        Report(message);
    return r;
}

TDbfTable::TOpenResult TDbfTable::OpenQuietly(const QString& tablePath, bool readOnly, QString* message)
{
    Close();
    const TOpenResult r = OpenFiles(tablePath, readOnly, message);
    if (r != TOpenResult::Opened) {
        // OpenFiles may stop after the file is open and some fields are loaded; closing again
        // drops that partial state.
        Close();
        tablePath_ = tablePath;
    }
    return r;
}

TDbfTable::TOpenResult TDbfTable::OpenFiles(const QString& tablePath, bool readOnly, QString* message)
{
    tablePath_ = tablePath;
    readOnly_ = readOnly;
    const auto fail = [&](TOpenResult r, const QString& text) {
        if (message)
            *message = text + tablePath;
        return r;
    };
    const QString dbfPath = FindFileIgnoringCase(tablePath + QStringLiteral(".dbf"));
    if (dbfPath.isEmpty())
        return fail(TOpenResult::NotFound, dbf::kMsgFileNotFound);

    // Unbuffered: another dataset may have the same file open, and every record access
    // must see the file as it is now.
    fileName_ = dbfPath;
    // Only a regular file: a FIFO would hold the open, a device never ends.
    if (!OpenRegularFile(file_, dbfPath,
                         (readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite) | QIODevice::Unbuffered))
        return fail(TOpenResult::Failed, dbf::kMsgErrorOpen);
    const qint64 fileSize = file_.size();
    if (fileSize < dbf::kHeaderSize || file_.read(header_.data(), dbf::kHeaderSize) != dbf::kHeaderSize)
        return fail(TOpenResult::Failed, dbf::kMsgErrorOpen);

    recordCount_ = qFromLittleEndian<std::uint32_t>(header_.data() + kHdrRecordCount);
    headerSize_ = qFromLittleEndian<std::uint16_t>(header_.data() + kHdrHeaderSize);
    recordSize_ = qFromLittleEndian<std::uint16_t>(header_.data() + kHdrRecordSize);
    if (headerSize_ < dbf::kHeaderSize || headerSize_ > fileSize || recordSize_ == 0)
        return fail(TOpenResult::Failed, dbf::kMsgErrorOpen);

    // The whole header at once; descriptors are parsed from memory inside its bounds.
    QByteArray head(headerSize_, Qt::Uninitialized);
    if (!file_.seek(0) || file_.read(head.data(), head.size()) != head.size())
        return fail(TOpenResult::Failed, dbf::kMsgErrorOpen);
    const int tried = (headerSize_ - dbf::kHeaderSize) / dbf::kDescriptorSize;
    // Byte 0 of a record is its deletion flag, so the fields start at 1.
    std::uint32_t offset = 1;
    // Descriptors follow the header at multiples of 32. A header of 97 bytes gives (97 - 32) / 32
    // = 2 tries, at 32 and 64, and the bound keeps the parser inside head even when the terminator
    // is absent.
    for (int i = 1; i <= tried; ++i) {
        const char* d = head.constData() + dbf::kDescriptorSize * i;
        if (std::uint8_t(d[0]) == dbf::kHeaderTerminator)
            break;
        // Checked before the field is added, so a table with exactly kMaxFields fields still
        // opens.
        if (int(fields_.size()) == dbf::kMaxFields)
            return fail(TOpenResult::Failed, dbf::kMsgErrorOpen);
        TDbfField f;
        f.name = DescriptorName(d);
        f.typeLetter = d[kDescType];
        f.width = std::uint8_t(d[kDescWidth]);
        f.decimals = std::uint8_t(d[kDescDecimals]);
        f.flags = std::uint8_t(d[kDescFlags]);
        f.offset = offset;  // the stored displacement is not trusted
        f.dataType = TDbfField::DataTypeOfLetter(f.typeLetter, VersionByte());
        offset += f.width;
        fields_.push_back(std::move(f));
    }
    // Every field must lie inside the record, and every record inside the file.
    if (offset > recordSize_)
        return fail(TOpenResult::Failed, dbf::kMsgErrorOpen);
    // Computed in 64 bits, since count times size can exceed 32. A header of 97 bytes and 3
    // records of 20 need 157 bytes; a longer file passes, so trailing bytes do no harm.
    if (std::uint64_t(headerSize_) + std::uint64_t(recordCount_) * recordSize_ > std::uint64_t(fileSize))
        return fail(TOpenResult::Failed, dbf::kMsgErrorOpen);

    const std::uint8_t version = VersionByte();
    std::optional<TDbfMemo::TKind> memoKind;
    QString memoPath;
    if (version == dbf::kVersionDbxMemo) {
        memoKind = TDbfMemo::TKind::Dbt;
        memoPath = FindFileIgnoringCase(tablePath + QStringLiteral(".dbt"));
    } else if (version == dbf::kVersionFox2x || version == dbf::kVersionFox30) {
        memoKind = TDbfMemo::TKind::Fpt;
        memoPath = FindFileIgnoringCase(tablePath + QStringLiteral(".fpt"));
    }
    // An absent memo file is not an error here: the table opens with memo_ null, and CheckMemoFile
    // reports it when a memo is first needed. A memo file that exists but cannot be opened fails
    // the whole table.
    if (memoKind && !memoPath.isEmpty()) {
        auto memo = std::make_unique<TDbfMemo>();
        if (!memo->Open(memoPath, *memoKind, readOnly))
            return fail(TOpenResult::Failed, dbf::kMsgErrorOpen);
        memo_ = std::move(memo);
    }
    return TOpenResult::Opened;
}

void TDbfTable::Close()
{
    // tablePath_ and readOnly_ keep their values; the remaining state returns to that of a table
    // without records or fields.
    memo_.reset();
    if (file_.isOpen())
        file_.close();
    fileName_.clear();
    header_.fill(0);
    recordCount_ = 0;
    headerSize_ = 0;
    recordSize_ = 0;
    fields_.clear();
}

bool TDbfTable::FieldNamesBindable() const
{
    // FieldIndex returns the first match regardless of case, so a later duplicate gets the index
    // of the earlier one. With "Name" and "NAME", field 1 looks up as 0 and the answer is false.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.isEmpty() || FieldIndex(fields_[i].name) != int(i))
            return false;
    return true;
}

int TDbfTable::FieldIndex(QStringView name) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (name.compare(fields_[i].name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const TDbfField* TDbfTable::FindField(QStringView name) const
{
    const int i = FieldIndex(name);
    // Points into fields_, so the result is valid only until the table is closed or opened again.
    return i < 0 ? nullptr : &fields_[std::size_t(i)];
}

QByteArray TDbfTable::BlankRecord() const
{
    // A live record's flag in a DBF file is a space, which is also the blank of a field, so one
    // fill value serves the whole image.
    return QByteArray(recordSize_, dbf::kLiveFlag);
}

qint64 TDbfTable::RecordOffset(std::uint32_t k) const
{
    // Record numbers start at 1. With k = 0 the unsigned k - 1 would wrap to 4294967295, so
    // callers must rule out 0 first.
    return qint64(headerSize_) + qint64(k - 1) * qint64(recordSize_);
}

bool TDbfTable::ReadRecord(std::uint32_t k, std::span<char> image)
{
    // The image may be longer than a record, but only recordSize_ bytes are filled. A read that
    // fails midway can leave the image partly overwritten.
    if (!IsOpen() || k == 0 || k > recordCount_ || image.size() < recordSize_)
        return false;
    return file_.seek(RecordOffset(k)) && file_.read(image.data(), recordSize_) == recordSize_;
}

bool TDbfTable::WriteRecord(std::uint32_t k, std::span<const char> image)
{
    if (!IsOpen() || readOnly_ || k == 0 || k > recordCount_ || image.size() < recordSize_)
        return false;
    return WriteAt(file_, RecordOffset(k), image.data(), recordSize_);
}

bool TDbfTable::WriteHeader()
{
    // Only the record count is patched into the copy; the version, date and flags go back as they
    // were read. header_ changes only once the write has succeeded.
    std::array<char, dbf::kHeaderSize> h = header_;
    qToLittleEndian<std::uint32_t>(recordCount_, h.data() + kHdrRecordCount);
    if (!WriteAt(file_, 0, h.data(), h.size()))
        return false;
    header_ = h;
    return true;
}

std::uint32_t TDbfTable::AppendRecord(std::span<const char> image)
{
    if (!IsOpen() || readOnly_ || image.size() < recordSize_ || recordCount_ == UINT32_MAX)
        return 0;
    // The new record goes right behind the last counted one: with a header of 97 bytes and 3
    // records of 20 it lands at 157, over whatever bytes trailed the records there.
    const std::uint32_t k = recordCount_ + 1;
    // The record first, then the count: a failure never leaves a count that claims a
    // record the file does not hold.
    if (!WriteAt(file_, RecordOffset(k), image.data(), recordSize_))
        return 0;
    recordCount_ = k;
    if (!WriteHeader()) {
        // The record's bytes stay in the file but are not counted, and the next append writes over
        // them.
        recordCount_ = k - 1;
        return 0;
    }
    return k;
}

std::uint32_t TDbfTable::InsertRecord(std::uint32_t position, std::span<const char> image)
{
    // Appending first makes room and updates the count. Inserting at 2 in a table of 4 gives count
    // 5; records 4, 3 and 2 then move to 5, 4 and 3, and the image is written at 2.
    const std::uint32_t count = AppendRecord(image);
    if (count == 0)
        return 0;
    // Position 0 or one past the old last record means the appended copy is already in place.
    // Ruling out 0 also lets the loop end, because the unsigned i could never drop below it.
    if (position == 0 || position >= count)
        return count;
    // Last one first, so a failure halfway leaves a record twice, never one lost.
    QByteArray moving(recordSize_, Qt::Uninitialized);
    for (std::uint32_t i = count - 1; i >= position; --i) {
        if (!ReadRecord(i, std::span<char>(moving.data(), std::size_t(moving.size()))) ||
            !WriteRecord(i + 1, std::span<const char>(moving.constData(), std::size_t(moving.size()))))
            return 0;
    }
    return WriteRecord(position, image) ? position : 0;
}

bool TDbfTable::DeleteRecord(std::uint32_t k, std::span<char> image)
{
    // The test for an empty image is needed on its own: with no table open recordSize_ is 0, the
    // size test passes and image[0] would be out of range.
    if (image.empty() || image.size() < recordSize_)
        return false;
    // Marks the record without removing it, so the count and the other record numbers stay. The
    // whole image is written, so it must hold the current contents of record k; the caller's copy
    // keeps the mark even if the write fails.
    image[0] = dbf::kDeletedFlag;
    return WriteRecord(k, image);
}

bool TDbfTable::CheckMemoFile()
{
    if (memo_)
        return true;
    Report(dbf::kMsgMemoNotOpen);
    return false;
}

std::optional<TDbfMemo::TMemoSpan> TDbfTable::LocateMemo(const TDbfField& f, std::span<const char> record)
{
    if (!CheckMemoFile())
        return std::nullopt;
    // A blank reference reads as block 0, which Locate answers with an empty span, so a record
    // without a memo is no error.
    const auto span = memo_->Locate(f.MemoBlock(record));
    if (!span)
        Report(dbf::kMsgBadMemo + tablePath_);
    return span;
}

std::optional<QByteArray> TDbfTable::ReadMemo(const TDbfField& f, std::span<const char> record)
{
    const auto span = LocateMemo(f, record);
    if (!span)
        return std::nullopt;
    // Tested before the buffer is allocated, which is why this goes through LocateMemo and ReadAt
    // rather than TDbfMemo::ReadMemo.
    if (span->length > dbf::kMaxMemoInMemory) {
        Report(dbf::kMsgBadMemo + tablePath_);
        return std::nullopt;
    }
    QByteArray data(qsizetype(span->length), Qt::Uninitialized);
    if (span->length > 0 && memo_->ReadAt(span->dataStart, data.data(), data.size()) != data.size()) {
        Report(dbf::kMsgBadMemo + tablePath_);
        return std::nullopt;
    }
    return data;
}

TDbfMemo* TDbfTable::MemoForWriting()
{
    // Asked before the memo file check, so a dBase memo table gets the message about writing even
    // when its memo file is absent.
    if (IsOpen() && Type() == TTypeDBF::dBxMemo) {
        Report(dbf::kMsgNotWriteMemo);
        return nullptr;
    }
    if (!CheckMemoFile())
        return nullptr;
    return memo_.get();
}

bool TDbfTable::WriteMemo(const TDbfField& f, std::span<char> record, QByteArrayView data)
{
    TDbfMemo* memo = MemoForWriting();
    if (!memo)
        return false;
    // Check that the reference can be stored before the memo file grows.
    if (f.dataType != TDbfDataType::ftMemo || !f.FitsIn(record.size()) || (f.width != 4 && f.width != 10))
        return false;
    // The new block number goes only into the image; the caller still has to write the record.
    // Both widths hold any block number, since 4294967295 has exactly 10 digits.
    const auto block = memo->WriteMemo(data);
    return block && f.SetMemoBlock(record, *block);
}

QString TDbfTable::CreateQuestion(const QString& tablePath, const std::vector<TDbfFieldDef>& defs)
{
    QString text = QStringLiteral("Creating Table '") + tablePath + QStringLiteral("'. Fields:");
    // Each name is followed by a comma, the last one too: fields A and B end the text as
    // "Fields:A,B,.?".
    for (const TDbfFieldDef& d : defs)
        text += d.name + QLatin1Char(',');
    return text + QStringLiteral(".?");
}

bool TDbfTable::CreateOnRequest(const QString& tablePath, TTypeDBF kind, std::vector<TDbfFieldDef>& defs)
{
    const QString caption = QStringLiteral("Quorvex");
    // A refused question returns false without a message, just as a failed creation returns false
    // after one.
    if (ShowMessage(caption, CreateQuestion(tablePath, defs), MsgIcon::Question, mbYes | mbNo) != mbYes)
        return false;
    if (!FindFileIgnoringCase(tablePath + QStringLiteral(".dbf")).isEmpty() &&
        ShowMessage(caption, QStringLiteral("The table exist, destroy ?"), MsgIcon::Question, mbYes | mbNo) !=
            mbYes)
        return false;
    if (!Create(tablePath, kind, defs)) {
        Report(dbf::kMsgErrorCreate + tablePath);
        return false;
    }
    return true;
}

bool TDbfTable::Create(const QString& tablePath, TTypeDBF kind, std::vector<TDbfFieldDef>& defs,
                       QString* error)
{
    const auto refuse = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const std::uint8_t version = VersionOfTypeDBF(kind);
    // The kind is taken back from the version byte, so the field layouts chosen below match the
    // version that the header will declare.
    const TTypeDBF createdKind = TypeDBFFromVersion(version);

    // Plan every descriptor before a byte is written: a refused definition leaves the
    // existing files as they are.
    QByteArray descriptors;
    std::uint32_t offset = 1;
    int written = 0;
    bool anyMemo = false;
    for (TDbfFieldDef& def : defs) {
        const TDescriptorPlan plan = PlanDescriptor(def, createdKind);
        if (plan.letter == 0)
            continue;
        const QString name = def.name.toUpper();
        if (name.isEmpty() || !CanEncode(TCodePage::Cp866, name))
            return refuse(QStringLiteral("Bad field name '%1'").arg(def.name));
        const QByteArray nameBytes = EncodeCodePage(TCodePage::Cp866, name);
        // The length is measured in encoded bytes, after upper-casing, because those are what the
        // descriptor stores.
        if (nameBytes.size() > dbf::kMaxFieldName)
            return refuse(QStringLiteral("Field name too long '%1'").arg(def.name));
        if (plan.width < 1 || plan.width > 255)
            return refuse(QStringLiteral("Bad size of field '%1'").arg(def.name));
        if (def.precision < 0 || def.precision > 255)
            return refuse(QStringLiteral("Bad precision of field '%1'").arg(def.name));
        if (++written > dbf::kMaxFields)
            return refuse(QStringLiteral("More than %1 fields").arg(dbf::kMaxFields));
        // Zeroed first, so a short name is followed by the NUL at which DescriptorName stops, and
        // bytes not set below are 0.
        char d[dbf::kDescriptorSize] = {};
        std::memcpy(d, nameBytes.constData(), std::size_t(nameBytes.size()));
        d[kDescType] = plan.letter;
        qToLittleEndian<std::uint32_t>(offset, d + kDescOffset);
        d[kDescWidth] = char(plan.width);
        d[kDescDecimals] = char(def.precision);
        d[kDescFlags] = char(plan.flags);
        descriptors.append(d, sizeof d);
        // A text field of 10 and a number of 8 get offsets 1 and 11 and leave offset at 19, the
        // record size with the flag byte included.
        offset += std::uint32_t(plan.width);
        anyMemo = anyMemo || def.dataType == TDbfDataType::ftMemo;
    }
    // Done only after every definition was accepted, so a refusal above hands the names back as
    // they came. Skipped definitions keep their spelling.
    for (TDbfFieldDef& def : defs)
        if (PlanDescriptor(def, createdKind).letter != 0)
            def.name = def.name.toUpper();

    // The extra byte is the terminator: two fields give 32 + 64 + 1 = 97, before the tail that
    // Fox30 adds.
    int headerSize = dbf::kHeaderSize + int(descriptors.size()) + 1;
    if (createdKind == TTypeDBF::Fox30)
        headerSize += dbf::kFox30Tail;

    std::array<char, dbf::kHeaderSize> header{};
    const QDate today = QDate::currentDate();
    header[0] = char(version);
    header[1] = char(today.year() % 100);
    header[2] = char(today.month());
    header[3] = char(today.day());
    qToLittleEndian<std::uint16_t>(std::uint16_t(headerSize), header.data() + kHdrHeaderSize);
    qToLittleEndian<std::uint16_t>(std::uint16_t(offset), header.data() + kHdrRecordSize);
    header[kHdrTableFlags] = char(createdKind == TTypeDBF::Fox30 && anyMemo ? dbf::kFox30MemoTableFlag : 0);

    QByteArray bytes(header.data(), header.size());
    bytes += descriptors;
    bytes += char(dbf::kHeaderTerminator);
    if (createdKind == TTypeDBF::Fox30)
        bytes += QByteArray(dbf::kFox30Tail, '\0');

    // The new file replaces the old one only once it is complete.
    const QString dbfPath = tablePath + QStringLiteral(".dbf");
    QString saveError;
    if (!SaveWholeFile(dbfPath, bytes, &saveError))
        return refuse(saveError);
    // Open looks the file up without regard to case, so an older file under another spelling could
    // be taken for the new table.
    for (const QString& variant : CaseVariants(dbfPath))
        QFile::remove(variant);

    const QString fptPath = tablePath + QStringLiteral(".fpt");
    if (anyMemo) {
        // An existing memo file is replaced even when its name matches, because its blocks belong
        // to the records of the old table.
        if (!TDbfMemo::CreateEmptyFpt(fptPath, error))
            return false;
        for (const QString& variant : CaseVariants(fptPath))
            QFile::remove(variant);
    } else {
        // A leftover memo file would pair old memos with the new table.
        QFile::remove(fptPath);
        for (const QString& variant : CaseVariants(fptPath))
            QFile::remove(variant);
    }
    return true;
}

}  // namespace qvx
