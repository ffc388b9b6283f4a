/*
 * Finds and reads memos in a table's memo file and adds new ones at its end. Open loads the
 * header, and Locate uses the block size kept from it to turn a block number into checked file
 * positions for ReadAt. Writing goes by the file length: BeginWrite, the Append calls and
 * FinishWrite must run in that order with nothing else extending the file in between, because
 * FinishWrite counts everything up to the end of the file as the memo.
 */
#include "catalogue/DbfMemo.h"

#include "platform/FileIo.h"

#include <QtEndian>
#include <cstring>
#include <limits>

namespace qvx {

namespace {

// The dBase memo head: 4 bytes, the length (little-endian), then 8 more bytes before the data.
constexpr qint64 kDbtDataOffset = 16;

// Writing uses the block sizes FoxPro itself makes; a header that claims more is foreign
// and padding to it could add gigabytes to the file.
constexpr std::uint32_t kMaxWritableBlockSize = 0xFFFF;

bool WriteAll(QFile& f, qint64 position, const char* data, qint64 n)
{
    return f.seek(position) && f.write(data, n) == n;
}

}  // namespace

bool TDbfMemo::Open(const QString& path, TKind kind, bool readOnly)
{
    Close();
    kind_ = kind;
    readOnly_ = readOnly;
    fileName_ = path;
    // Unbuffered, so a write that fails (a full disk) fails where it is made.
    if (!OpenRegularFile(file_, path,
                         (readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite) | QIODevice::Unbuffered))
        return false;
    if (file_.size() < dbf::kMemoHeaderSize ||
        file_.read(header_.data(), dbf::kMemoHeaderSize) != dbf::kMemoHeaderSize) {
        Close();
        return false;
    }
    if (kind == TKind::Fpt) {
        nextFreeBlock_ = qFromBigEndian<std::uint32_t>(header_.data());
        blockSize_ = qFromBigEndian<std::uint32_t>(header_.data() + 4);
        // Locate, BeginWrite and FinishWrite divide by the block size, so a zero must not get past
        // here.
        if (blockSize_ == 0) {
            Close();
            return false;
        }
    } else {
        nextFreeBlock_ = qFromLittleEndian<std::uint32_t>(header_.data());
        blockSize_ = dbf::kDbtBlockSize;
    }
    return true;
}

void TDbfMemo::Close()
{
    if (file_.isOpen())
        file_.close();
    fileName_.clear();
    header_.fill(0);
    nextFreeBlock_ = 0;
    blockSize_ = 0;
}

std::optional<TDbfMemo::TMemoSpan> TDbfMemo::Locate(std::uint32_t block)
{
    if (!IsOpen())
        return std::nullopt;
    if (block == 0)
        return TMemoSpan{};
    // With 1000 bytes and blocks of 64, 1000 / 64 is 15, so block 16 is refused. Block 15 starts
    // at 960 and its fpt head ends at 968, which leaves at most 32 bytes of data.
    const qint64 size = file_.size();
    // Compare before multiplying: block × block size may not fit 64 bits.
    if (std::uint64_t(block) > std::uint64_t(size) / blockSize_)
        return std::nullopt;
    const qint64 start = qint64(block) * qint64(blockSize_);
    const qint64 headSize = kind_ == TKind::Fpt ? dbf::kMemoBlockHead : kDbtDataOffset;
    if (start > size - headSize)
        return std::nullopt;
    // Eight bytes serve both kinds: the length sits at offset 4 in either head and only its byte
    // order differs. The rest of a dbt head is skipped through headSize.
    char head[dbf::kMemoBlockHead];
    if (!file_.seek(start) || file_.read(head, sizeof head) != qint64(sizeof head))
        return std::nullopt;
    TMemoSpan span;
    span.length = kind_ == TKind::Fpt ? qFromBigEndian<std::uint32_t>(head + 4)
                                      : qFromLittleEndian<std::uint32_t>(head + 4);
    span.dataStart = start + headSize;
    if (qint64(span.length) > size - span.dataStart)
        return std::nullopt;
    return span;
}

qint64 TDbfMemo::ReadAt(qint64 position, char* data, qint64 n)
{
    if (!IsOpen() || position < 0 || n < 0 || !file_.seek(position))
        return -1;
    return file_.read(data, n);
}

std::optional<QByteArray> TDbfMemo::ReadMemo(std::uint32_t block)
{
    const auto span = Locate(block);
    if (!span)
        return std::nullopt;
    // Locate has held the length to the file size, so a damaged head cannot ask for more memory
    // than the file has bytes.
    QByteArray data(qsizetype(span->length), Qt::Uninitialized);
    if (span->length > 0 && ReadAt(span->dataStart, data.data(), data.size()) != data.size())
        return std::nullopt;
    return data;
}

std::optional<qint64> TDbfMemo::BeginWrite()
{
    if (!IsOpen() || readOnly_ || kind_ != TKind::Fpt || blockSize_ > kMaxWritableBlockSize)
        return std::nullopt;
    // The end of the file decides the place, not nextFreeBlock_. With 1000 bytes and blocks of 64,
    // padded is 1024, 24 + 8 zero bytes are written and the data starts at 1032.
    const qint64 size = file_.size();
    const qint64 padded = (size + blockSize_ - 1) / blockSize_ * blockSize_;
    if (padded / blockSize_ > qint64(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    QByteArray fill(padded - size + dbf::kMemoBlockHead, '\0');
    if (!WriteAll(file_, size, fill.constData(), fill.size()))
        return std::nullopt;
    return padded + dbf::kMemoBlockHead;
}

bool TDbfMemo::Append(QByteArrayView data)
{
    if (!IsOpen() || readOnly_ || kind_ != TKind::Fpt)
        return false;
    return data.isEmpty() || WriteAll(file_, file_.size(), data.data(), data.size());
}

std::optional<std::uint32_t> TDbfMemo::FinishWrite(qint64 dataStart)
{
    if (!IsOpen() || readOnly_ || kind_ != TKind::Fpt)
        return std::nullopt;
    const qint64 headStart = dataStart - dbf::kMemoBlockHead;
    const qint64 size = file_.size();
    // Accepts only a start whose head falls on a block boundary, as BeginWrite returns it, and a
    // length that fits the 32-bit field of the head.
    if (headStart < 0 || headStart % blockSize_ != 0 || dataStart > size ||
        size - dataStart > qint64(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    char head[dbf::kMemoBlockHead];
    qToBigEndian<std::uint32_t>(dbf::kMemoBlockTypeText, head);
    qToBigEndian<std::uint32_t>(std::uint32_t(size - dataStart), head + 4);
    if (!WriteAll(file_, headStart, head, sizeof head))
        return std::nullopt;
    // Rounds up to the first block after the data: a memo of 100 bytes from 1032 ends at 1132, so
    // block 18 (byte 1152) is next, while the memo itself is block 16.
    const qint64 next = (size + blockSize_ - 1) / blockSize_;
    if (next > qint64(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    // Put back if the header cannot be written, so the number in memory stays in step with
    // header_.
    const std::uint32_t previousNext = nextFreeBlock_;
    nextFreeBlock_ = std::uint32_t(next);
    if (!WriteHeader()) {
        nextFreeBlock_ = previousNext;
        return std::nullopt;
    }
    // The block of the head; for every block size above 8 this is also the data start
    // divided by the block size.
    return std::uint32_t(headStart / blockSize_);
}

std::optional<std::uint32_t> TDbfMemo::WriteMemo(QByteArrayView data)
{
    const auto start = BeginWrite();
    if (!start || !Append(data))
        return std::nullopt;
    return FinishWrite(*start);
}

bool TDbfMemo::WriteHeader()
{
    // Works on a copy of the header as read, so its other bytes go back unchanged and header_
    // takes the new values only after the write succeeded.
    std::array<char, dbf::kMemoHeaderSize> h = header_;
    qToBigEndian<std::uint32_t>(nextFreeBlock_, h.data());
    qToBigEndian<std::uint32_t>(blockSize_, h.data() + 4);
    if (!WriteAll(file_, 0, h.data(), h.size()))
        return false;
    header_ = h;
    return true;
}

bool TDbfMemo::CreateEmptyFpt(const QString& path, QString* error)
{
    std::array<char, dbf::kMemoHeaderSize> h{};
    // Block 8 of 64 bytes is byte 512, the first one behind the header.
    qToBigEndian<std::uint32_t>(dbf::kNewMemoNextBlock, h.data());
    qToBigEndian<std::uint32_t>(dbf::kNewMemoBlockSize, h.data() + 4);
    return SaveWholeFile(path, QByteArrayView(h.data(), qsizetype(h.size())), error);
}

bool TDbfMemo::IsPictureSignature(QByteArrayView data, std::uint16_t* firstWord)
{
    if (data.size() < 2)
        return false;
    const auto w = qFromLittleEndian<std::uint16_t>(data.data());
    if (firstWord)
        *firstWord = w;
    return w == 0x0000 || w == 0x0001 || w == 0x4D42 || w == 0xCDD7 || w == 0xD8FF;
}

}  // namespace qvx
