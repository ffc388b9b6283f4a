#include "catalogue/DbfMemo.h"

#include <QSaveFile>
#include <cstring>
#include <limits>

namespace qvx {

namespace {

std::uint32_t ReadBE32(const char* p)
{
    return std::uint32_t(std::uint8_t(p[0])) << 24 | std::uint32_t(std::uint8_t(p[1])) << 16 |
           std::uint32_t(std::uint8_t(p[2])) << 8 | std::uint32_t(std::uint8_t(p[3]));
}

std::uint32_t ReadLE32(const char* p)
{
    return std::uint32_t(std::uint8_t(p[0])) | std::uint32_t(std::uint8_t(p[1])) << 8 |
           std::uint32_t(std::uint8_t(p[2])) << 16 | std::uint32_t(std::uint8_t(p[3])) << 24;
}

void WriteBE32(char* p, std::uint32_t v)
{
    p[0] = char(v >> 24);
    p[1] = char((v >> 16) & 0xFF);
    p[2] = char((v >> 8) & 0xFF);
    p[3] = char(v & 0xFF);
}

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
    file_.setFileName(path);
    if (!file_.open(readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite))
        return false;
    if (file_.size() < dbf::kMemoHeaderSize ||
        file_.read(header_.data(), dbf::kMemoHeaderSize) != dbf::kMemoHeaderSize) {
        Close();
        return false;
    }
    if (kind == TKind::Fpt) {
        nextFreeBlock_ = ReadBE32(header_.data());
        blockSize_ = ReadBE32(header_.data() + 4);
        if (blockSize_ == 0) {
            Close();
            return false;
        }
    } else {
        nextFreeBlock_ = ReadLE32(header_.data());
        blockSize_ = dbf::kDbtBlockSize;
    }
    return true;
}

void TDbfMemo::Close()
{
    if (file_.isOpen())
        file_.close();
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
    const qint64 size = file_.size();
    // Compare before multiplying: block × block size may not fit 64 bits.
    if (std::uint64_t(block) > std::uint64_t(size) / blockSize_)
        return std::nullopt;
    const qint64 start = qint64(block) * qint64(blockSize_);
    const qint64 headSize = kind_ == TKind::Fpt ? dbf::kMemoBlockHead : kDbtDataOffset;
    if (start > size - headSize)
        return std::nullopt;
    char head[dbf::kMemoBlockHead];
    if (!file_.seek(start) || file_.read(head, sizeof head) != qint64(sizeof head))
        return std::nullopt;
    TMemoSpan span;
    span.length = kind_ == TKind::Fpt ? ReadBE32(head + 4) : ReadLE32(head + 4);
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
    QByteArray data(qsizetype(span->length), Qt::Uninitialized);
    if (span->length > 0 && ReadAt(span->dataStart, data.data(), data.size()) != data.size())
        return std::nullopt;
    return data;
}

std::optional<qint64> TDbfMemo::BeginWrite()
{
    if (!IsOpen() || readOnly_ || kind_ != TKind::Fpt || blockSize_ > kMaxWritableBlockSize)
        return std::nullopt;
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
    if (headStart < 0 || headStart % blockSize_ != 0 || dataStart > size ||
        size - dataStart > qint64(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    char head[dbf::kMemoBlockHead];
    WriteBE32(head, dbf::kMemoBlockTypeText);
    WriteBE32(head + 4, std::uint32_t(size - dataStart));
    if (!WriteAll(file_, headStart, head, sizeof head))
        return std::nullopt;
    const qint64 next = (size + blockSize_ - 1) / blockSize_;
    if (next > qint64(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    const std::uint32_t previousNext = nextFreeBlock_;
    nextFreeBlock_ = std::uint32_t(next);
    if (!WriteHeader()) {
        nextFreeBlock_ = previousNext;
        return std::nullopt;
    }
    file_.flush();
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
    std::array<char, dbf::kMemoHeaderSize> h = header_;
    WriteBE32(h.data(), nextFreeBlock_);
    WriteBE32(h.data() + 4, blockSize_);
    if (!WriteAll(file_, 0, h.data(), h.size()))
        return false;
    header_ = h;
    return true;
}

bool TDbfMemo::CreateEmptyFpt(const QString& path, QString* error)
{
    std::array<char, dbf::kMemoHeaderSize> h{};
    WriteBE32(h.data(), dbf::kNewMemoNextBlock);
    WriteBE32(h.data() + 4, dbf::kNewMemoBlockSize);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(h.data(), h.size()) != qint64(h.size()) || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool TDbfMemo::IsPictureSignature(QByteArrayView data, std::uint16_t* firstWord)
{
    if (data.size() < 2)
        return false;
    const std::uint16_t w = std::uint16_t(std::uint8_t(data[0]) | std::uint8_t(data[1]) << 8);
    if (firstWord)
        *firstWord = w;
    return w == 0x0000 || w == 0x0001 || w == 0x4D42 || w == 0xCDD7 || w == 0xD8FF;
}

}  // namespace qvx
