#pragma once
// The memo file beside a table: name.fpt of the FoxPro kinds (big-endian
// header and block heads, readable and writable) or name.dbt of dBase memo
// tables (blocks of 512 bytes, read only). A memo is located once (its data
// start and length, both checked against the file size) and then read in
// pieces; a new memo is written as begin, append..., finish, always at the end
// of the file, so memo files only grow and old memos are never overwritten.
// This class shows no messages: TDbfTable reports its failures.

#include "catalogue/DbfTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace qvx {

class TDbfMemo {
public:
    enum class TKind { Fpt, Dbt };

    // Where a memo's data lies in the memo file.
    struct TMemoSpan {
        qint64 dataStart = 0;
        std::uint32_t length = 0;
    };

    TDbfMemo() = default;
    TDbfMemo(const TDbfMemo&) = delete;
    TDbfMemo& operator=(const TDbfMemo&) = delete;

    // Opens an existing memo file and reads its 512-byte header. False when the file
    // cannot be opened, is shorter than its header, or (fpt) declares block size 0.
    bool Open(const QString& path, TKind kind, bool readOnly);
    void Close();
    bool IsOpen() const { return file_.isOpen(); }
    TKind Kind() const { return kind_; }
    bool IsReadOnly() const { return readOnly_; }
    QString FileName() const { return fileName_; }

    std::uint32_t NextFreeBlock() const { return nextFreeBlock_; }
    std::uint32_t BlockSize() const { return blockSize_; }
    const std::array<char, dbf::kMemoHeaderSize>& Header() const { return header_; }

    // The memo starting at block b (b > 0). Nothing when the block head or the data do
    // not lie completely inside the file. Block 0 is the empty memo {0, 0}.
    std::optional<TMemoSpan> Locate(std::uint32_t block);
    // Reads up to n bytes at an absolute file position; the count read, -1 on error.
    qint64 ReadAt(qint64 position, char* data, qint64 n);
    // The whole memo of block b; nothing when it cannot be located or read.
    std::optional<QByteArray> ReadMemo(std::uint32_t block);

    // Writing (fpt only). BeginWrite pads the file to a whole block, appends the 8-byte
    // head placeholder and answers the data start. Append adds bytes at the end.
    // FinishWrite writes the block head (type 1, length = file size - data start) and
    // the header with the new next free block, and answers the memo's block number.
    std::optional<qint64> BeginWrite();
    bool Append(QByteArrayView data);
    std::optional<std::uint32_t> FinishWrite(qint64 dataStart);
    // A whole memo in one call; the block number, or nothing on failure.
    std::optional<std::uint32_t> WriteMemo(QByteArrayView data);

    // Creates (replacing) an empty fpt file: next free block 8, block size 64.
    static bool CreateEmptyFpt(const QString& path, QString* error = nullptr);
    // Whether memo data starts with one of the picture signatures (first two bytes,
    // little-endian, 0x0000, 0x0001, 0x4D42, 0xCDD7 or 0xD8FF; only for length > 1).
    static bool IsPictureSignature(QByteArrayView data, std::uint16_t* firstWord = nullptr);

private:
    bool WriteHeader();

    QFile file_;
    QString fileName_;  // the file is opened by descriptor, which QFile keeps no name for
    TKind kind_ = TKind::Fpt;
    bool readOnly_ = false;
    std::array<char, dbf::kMemoHeaderSize> header_{};
    std::uint32_t nextFreeBlock_ = 0;
    std::uint32_t blockSize_ = 0;
};

}  // namespace qvx
