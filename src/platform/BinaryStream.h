#pragma once
// Little-endian byte streams of the program's files (drawing stream, project
// file, logical block).
//
// The reader works on bytes in memory or reads a device (a regular file) on
// demand, a window at a time, so a large file whose stream ends early costs
// only what is read.
//
// Error handling: every read is bounds-checked. A read that would pass the end
// of the buffer, or a caller that finds a value it cannot take, throws
// TStreamError carrying the byte offset where the fault lies and a short
// English text. Nothing is read past the buffer, and a failed read leaves the
// position where the failing item began, so callers can report it.
//
// Numbers are written field by field (never by copying memory), so the bytes
// are the same on any CPU. The 80-bit extended real is converted explicitly.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>

class QIODevice;
#include <stdexcept>

namespace qvx {

class TStreamError : public std::runtime_error {
public:
    TStreamError(qint64 offset, const QString& text);
    qint64 Offset() const { return offset_; }
    const QString& Text() const { return text_; }
    // "<text> at byte <offset>", as shown to the user.
    QString Message() const;

private:
    qint64 offset_;
    QString text_;
};

// The 10 bytes of an x87 extended real: 64-bit mantissa with explicit leading
// bit, 15-bit biased exponent, sign in the top bit of the last byte.
struct Extended80 {
    std::uint8_t bytes[10]{};
};

// Exact for every value a long double can hold when long double is the x87
// format; elsewhere the nearest value (halves to even). Zero keeps its sign,
// infinities and NaN stay what they are, out-of-range values become infinite.
Extended80 ToExtended80(long double value);
long double FromExtended80(const Extended80& e);

class TBinaryReader {
public:
    explicit TBinaryReader(QByteArray data);
    // Reads the device (random access, open for reading) from its start; Size()
    // is the device's size. The device must outlive the reader.
    explicit TBinaryReader(QIODevice& device);

    qint64 Position() const { return pos_; }
    qint64 Size() const { return size_; }
    qint64 Remaining() const { return size_ - pos_; }
    bool AtEnd() const { return pos_ >= size_; }
    // Moves to an offset within 0..Size(); anything else is an error.
    void Seek(qint64 offset);

    std::uint8_t ReadU8();
    std::int8_t ReadI8();
    std::uint16_t ReadU16();
    std::int16_t ReadI16();
    std::uint32_t ReadU32();
    std::int32_t ReadI32();
    std::int64_t ReadI64();
    float ReadFloat();
    double ReadDouble();
    long double ReadExtended();
    QByteArray ReadBytes(qint64 count);
    void Skip(qint64 count);

    // Length byte, then that many bytes (the component format's short string).
    QByteArray ReadShortStringBytes();
    // Fixed field of capacity + 1 bytes: length byte (a length above the
    // capacity counts as the capacity), then the characters; always consumes
    // the whole field.
    QByteArray ReadShortTextBytes(int capacity);
    // The same two, decoded from code page 1251.
    QString ReadShortString();
    QString ReadShortText(int capacity);

    // Throws TStreamError at the current position / at a given offset.
    [[noreturn]] void Fail(const QString& text) const;
    [[noreturn]] static void FailAt(qint64 offset, const QString& text);

private:
    // Checks that count bytes remain and answers where they start.
    const std::uint8_t* Take(qint64 count, const char* what);
    // Makes count bytes from the position available in the window.
    void Fill(qint64 count);

    QIODevice* device_ = nullptr;
    QByteArray data_;  // everything, or the window read from the device
    qint64 base_ = 0;  // offset of data_[0]
    qint64 size_ = 0;
    qint64 pos_ = 0;
};

class TBinaryWriter {
public:
    TBinaryWriter() = default;

    const QByteArray& Data() const { return data_; }
    QByteArray TakeData() { return std::move(data_); }
    qint64 Size() const { return data_.size(); }

    void WriteU8(std::uint8_t v);
    void WriteI8(std::int8_t v);
    void WriteU16(std::uint16_t v);
    void WriteI16(std::int16_t v);
    void WriteU32(std::uint32_t v);
    void WriteI32(std::int32_t v);
    void WriteI64(std::int64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteExtended(long double v);
    void WriteBytes(QByteArrayView bytes);
    void WriteZeros(qint64 count);

    // Length byte, then the bytes; longer input is cut to 255.
    void WriteShortStringBytes(QByteArrayView bytes);
    // Fixed field of capacity + 1 bytes, cut to capacity, the rest zero.
    void WriteShortTextBytes(QByteArrayView bytes, int capacity);
    // The same two, encoded in code page 1251 (a character without a byte
    // becomes "?"; the edits that take stored text refuse such characters).
    void WriteShortString(QStringView text);
    void WriteShortText(QStringView text, int capacity);

private:
    QByteArray data_;
};

}  // namespace qvx
