/*
 * Converts numbers, raw bytes and length-prefixed strings to and from little-endian bytes, with
 * its own arithmetic for 80-bit reals. The reader's typed methods all end up in one bounds check,
 * which also advances the position and, for a device, loads more data when the wanted bytes are
 * not in memory. Position, window start and window contents belong together: the position counts
 * from the start of the data, and subtracting the window start turns it into an index into the
 * buffer. The writer only appends to a growing array, so it has no position to manage.
 */
#include "platform/BinaryStream.h"

#include "platform/CodePage.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace qvx {

// The base class receives the finished sentence, so what() carries the same wording as Message(),
// while offset and text stay available separately.
TStreamError::TStreamError(qint64 offset, const QString& text)
    : std::runtime_error(QStringLiteral("%1 at byte %2").arg(text).arg(offset).toStdString()),
      offset_(offset),
      text_(text)
{
}

QString TStreamError::Message() const
{
    return QStringLiteral("%1 at byte %2").arg(text_).arg(offset_);
}

// ---------------------------------------------------------------------------
// Extended 80-bit reals

namespace {

constexpr int kExtBias = 16383;
constexpr int kExtMaxExp = 0x7FFF;
// Value of a mantissa unit when the exponent field is 0: 2^(1 - bias - 63).
constexpr int kExtDenormShift = kExtBias - 1 + 63;  // 16445

// The exponent must fit in 15 bits, or it would spill into the sign. For -1.0 the field 16383
// (0x3FFF) joined with the sign gives 0xBFFF, stored as FF, then BF.
Extended80 Pack(bool negative, int exponent, std::uint64_t mantissa)
{
    Extended80 e;
    for (int i = 0; i < 8; ++i)
        e.bytes[i] = std::uint8_t(mantissa >> (8 * i));
    const unsigned top = unsigned(exponent) | (negative ? 0x8000u : 0u);
    e.bytes[8] = std::uint8_t(top & 0xFF);
    e.bytes[9] = std::uint8_t(top >> 8);
    return e;
}

// Rounds a non-negative value below 2^64 (plus rounding) to an integer,
// halves to even, and tells whether it reached 2^64.
std::uint64_t RoundMantissa(long double scaled, bool& carry)
{
    const long double two64 = std::ldexp(1.0L, 64);
    long double whole = std::floor(scaled);
    const long double frac = scaled - whole;
    // 2.5 stays 2 because 2 is even, 3.5 becomes 4, and 2.75 becomes 3.
    if (frac > 0.5L || (frac == 0.5L && std::fmod(whole, 2.0L) != 0.0L))
        whole += 1.0L;
    carry = whole >= two64;
    // 2^64 does not fit the 64-bit result, so it is signalled through carry and the caller must
    // supply the mantissa itself.
    if (carry)
        return 0;
    // Split so the conversion stays exact even where long double is wide.
    const long double high = std::floor(std::ldexp(whole, -32));
    const long double low = whole - std::ldexp(high, 32);
    return (std::uint64_t(high) << 32) | std::uint64_t(low);
}

}  // namespace

Extended80 ToExtended80(long double value)
{
    // signbit also sees the sign of -0.0 and of a NaN, which a comparison with zero would miss.
    const bool negative = std::signbit(value);
    if (std::isnan(value))
        return Pack(negative, kExtMaxExp, 0xC000000000000000ull);
    if (std::isinf(value))
        return Pack(negative, kExtMaxExp, 0x8000000000000000ull);
    const long double magnitude = std::fabs(value);
    // Zero has to leave here: frexp gives it exponent 0, which would become the field 16382 with
    // an empty mantissa.
    if (magnitude == 0.0L)
        return Pack(negative, 0, 0);

    int exp2 = 0;
    const long double fraction =
        std::frexp(magnitude, &exp2);  // magnitude = fraction * 2^exp2, fraction in [0.5, 1)
    // 1.0 splits into 0.5 * 2^1, so the field is 1 - 1 + 16383 = 16383 and the mantissa 0.5 * 2^64
    // = 2^63, just the leading bit.
    int exponent = exp2 - 1 + kExtBias;
    if (exponent >= kExtMaxExp)
        return Pack(negative, kExtMaxExp, 0x8000000000000000ull);
    bool carry = false;
    if (exponent >= 1) {
        std::uint64_t mantissa = RoundMantissa(std::ldexp(fraction, 64), carry);
        if (carry) {
            // 2^64 at this exponent equals 2^63 at the next one. That step can itself pass the
            // largest finite exponent, hence the second test for infinity.
            mantissa = 0x8000000000000000ull;
            if (++exponent >= kExtMaxExp)
                return Pack(negative, kExtMaxExp, 0x8000000000000000ull);
        }
        return Pack(negative, exponent, mantissa);
    }
    // Below the normal range: exponent field 0, mantissa = magnitude / 2^-16445.
    // Scaling in two steps keeps the fraction from leaving the long double range.
    const long double scaled = std::ldexp(fraction, exp2 + kExtDenormShift);
    std::uint64_t mantissa = RoundMantissa(scaled, carry);
    if (carry)
        return Pack(negative, 1, 0x8000000000000000ull);
    // A mantissa that rounded up to the leading bit is the smallest normal.
    return Pack(negative, (mantissa >> 63) ? 1 : 0, mantissa);
}

long double FromExtended80(const Extended80& e)
{
    std::uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | e.bytes[i];
    const unsigned top = unsigned(e.bytes[8]) | (unsigned(e.bytes[9]) << 8);
    const bool negative = (top & 0x8000u) != 0;
    const int exponent = int(top & 0x7FFFu);

    long double magnitude;
    if (exponent == kExtMaxExp) {
        // Any mantissa bits below the leading one make a NaN.
        magnitude = (mantissa & 0x7FFFFFFFFFFFFFFFull) == 0 ? HUGE_VALL : std::nanl("");
    } else {
        // Built from two 32-bit halves so no precision is lost where long
        // double is wider than the mantissa, and none is invented where narrower.
        const long double m = std::ldexp(static_cast<long double>(mantissa >> 32), 32) +
                              static_cast<long double>(mantissa & 0xFFFFFFFFull);
        // The mantissa is taken as a whole number, which accounts for the extra 63: 1.0 has field
        // 16383 and mantissa 2^63, scaled by 2^-63. Field 0 shares the scale of field 1, -16445,
        // so values run on evenly from denormal to normal.
        const int scale = exponent == 0 ? -kExtDenormShift : exponent - kExtBias - 63;
        magnitude = std::ldexp(m, scale);
    }
    return negative ? -magnitude : magnitude;
}

// ---------------------------------------------------------------------------
// Reader

namespace {
// Bytes read from a device at a time.
constexpr qint64 kWindow = 64 * 1024;
}  // namespace

// data_ is declared before size_ and so initialised first; size_ therefore sees the array after
// the move. Swapping the two members would break this.
TBinaryReader::TBinaryReader(QByteArray data) : data_(std::move(data)), size_(data_.size()) {}

// Nothing is read yet: the window starts empty at offset 0, so the first read of a byte loads it.
// The size is taken once, here, and a negative one counts as empty.
TBinaryReader::TBinaryReader(QIODevice& device) : device_(&device), size_(std::max<qint64>(device.size(), 0))
{
}

void TBinaryReader::Seek(qint64 offset)
{
    // An offset equal to the size is allowed and means the end. The error carries the position
    // before the move, not the refused target.
    if (offset < 0 || offset > size_)
        FailAt(pos_, QStringLiteral("seek to %1 outside the data").arg(offset));
    pos_ = offset;
}

void TBinaryReader::Fill(qint64 count)
{
    // Bytes before the position are dropped; a seek outside the window starts a new one.
    if (pos_ < base_ || pos_ > base_ + data_.size()) {
        data_.clear();
        base_ = pos_;
    } else {
        // Bytes already loaded but not yet consumed move to the front, so the device is asked only
        // for what follows them.
        data_.remove(0, pos_ - base_);
        base_ = pos_;
    }
    const qint64 end = base_ + data_.size();
    // With 3 bytes left over and 8 wanted, 5 are missing, yet a whole 65536 are requested, cut at
    // the end of the data. A count larger than the window simply makes the window larger.
    const qint64 want = std::min(std::max(count - data_.size(), kWindow), size_ - end);
    const qsizetype had = data_.size();
    data_.resize(had + want);
    qint64 got = 0;
    if (device_->seek(end)) {
        // A device may deliver less than asked for in one call, so reading goes on until the
        // request is met or a call brings nothing or an error.
        while (got < want) {
            const qint64 n = device_->read(data_.data() + had + got, want - got);
            if (n <= 0)
                break;
            got += n;
        }
    }
    // Cutting to what arrived keeps unread filler out of the window. A short delivery is an error
    // only if it does not cover count.
    data_.resize(had + got);
    if (data_.size() < count)
        Fail(QStringLiteral("cannot read the file"));
}

// The returned pointer leads into data_ and holds only until the next Take, which may shift or
// replace the window; callers convert or copy the bytes at once. The position advances only after
// both checks have passed.
const std::uint8_t* TBinaryReader::Take(qint64 count, const char* what)
{
    if (count < 0 || count > Remaining())
        Fail(QStringLiteral("unexpected end of data reading %1").arg(QLatin1String(what)));
    if (device_ && (pos_ < base_ || pos_ + count > base_ + data_.size()))
        Fill(count);
    // Computed after Fill, since Fill changes both the buffer and base_. For data in memory base_
    // stays 0.
    const auto* p = reinterpret_cast<const std::uint8_t*>(data_.constData()) + (pos_ - base_);
    pos_ += count;
    return p;
}

std::uint8_t TBinaryReader::ReadU8()
{
    return *Take(1, "a byte");
}
std::int8_t TBinaryReader::ReadI8()
{
    return std::int8_t(ReadU8());
}

std::uint16_t TBinaryReader::ReadU16()
{
    // qFromLittleEndian accepts an unaligned address, which matters because fields can start at
    // any offset.
    return qFromLittleEndian<std::uint16_t>(Take(2, "a 16-bit number"));
}

std::int16_t TBinaryReader::ReadI16()
{
    return std::int16_t(ReadU16());
}

std::uint32_t TBinaryReader::ReadU32()
{
    return qFromLittleEndian<std::uint32_t>(Take(4, "a 32-bit number"));
}

std::int32_t TBinaryReader::ReadI32()
{
    return std::int32_t(ReadU32());
}

std::int64_t TBinaryReader::ReadI64()
{
    return qFromLittleEndian<std::int64_t>(Take(8, "a 64-bit number"));
}

float TBinaryReader::ReadFloat()
{
    return std::bit_cast<float>(ReadU32());
}
double TBinaryReader::ReadDouble()
{
    return std::bit_cast<double>(std::uint64_t(ReadI64()));
}

long double TBinaryReader::ReadExtended()
{
    const auto* p = Take(10, "an extended real");
    Extended80 e;
    std::memcpy(e.bytes, p, sizeof e.bytes);
    return FromExtended80(e);
}

QByteArray TBinaryReader::ReadBytes(qint64 count)
{
    const auto* p = Take(count, "bytes");
    // This constructor makes a deep copy, so the result survives later window changes.
    return QByteArray(reinterpret_cast<const char*>(p), count);
}

void TBinaryReader::Skip(qint64 count)
{
    // Going through Take means skipped bytes of a device are loaded if the window lacks them; Seek
    // moves without reading.
    Take(count, "bytes");
}

QByteArray TBinaryReader::ReadShortStringBytes()
{
    const qint64 start = pos_;
    const int length = ReadU8();
    if (length > Remaining()) {
        // Steps back over the length byte so that the error points at the start of the string.
        pos_ = start;
        Fail(QStringLiteral("string of %1 bytes runs past the end").arg(length));
    }
    return ReadBytes(length);
}

QByteArray TBinaryReader::ReadShortTextBytes(int capacity)
{
    const qint64 start = pos_;
    // The whole field is checked before its length byte is consumed, so a cut-off field fails at
    // its start even if the text itself would fit.
    if (capacity + 1 > Remaining())
        Fail(QStringLiteral("unexpected end of data reading a text of %1 bytes").arg(capacity + 1));
    const int length = std::min(int(ReadU8()), capacity);
    QByteArray text = ReadBytes(length);
    // With capacity 10 and length 3, four bytes have been read and this jumps over the other
    // seven, to start + 11. The target may lie beyond the window; the next Take then loads a new
    // one.
    pos_ = start + capacity + 1;
    return text;
}

QString TBinaryReader::ReadShortString()
{
    return DecodeCodePage(TCodePage::Cp1251, ReadShortStringBytes());
}

QString TBinaryReader::ReadShortText(int capacity)
{
    return DecodeCodePage(TCodePage::Cp1251, ReadShortTextBytes(capacity));
}

void TBinaryReader::Fail(const QString& text) const
{
    throw TStreamError(pos_, text);
}
void TBinaryReader::FailAt(qint64 offset, const QString& text)
{
    throw TStreamError(offset, text);
}

// ---------------------------------------------------------------------------
// Writer

void TBinaryWriter::WriteU8(std::uint8_t v)
{
    data_.append(char(v));
}
void TBinaryWriter::WriteI8(std::int8_t v)
{
    WriteU8(std::uint8_t(v));
}

void TBinaryWriter::WriteU16(std::uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    // The explicit length is needed because the bytes may include zeros, which would end a C
    // string.
    data_.append(b, 2);
}

void TBinaryWriter::WriteI16(std::int16_t v)
{
    WriteU16(std::uint16_t(v));
}

void TBinaryWriter::WriteU32(std::uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    data_.append(b, 4);
}

void TBinaryWriter::WriteI32(std::int32_t v)
{
    WriteU32(std::uint32_t(v));
}

void TBinaryWriter::WriteI64(std::int64_t v)
{
    char b[8];
    qToLittleEndian(v, b);
    data_.append(b, 8);
}

void TBinaryWriter::WriteFloat(float v)
{
    WriteU32(std::bit_cast<std::uint32_t>(v));
}
void TBinaryWriter::WriteDouble(double v)
{
    WriteI64(std::int64_t(std::bit_cast<std::uint64_t>(v)));
}

void TBinaryWriter::WriteExtended(long double v)
{
    const Extended80 e = ToExtended80(v);
    data_.append(reinterpret_cast<const char*>(e.bytes), sizeof e.bytes);
}

void TBinaryWriter::WriteBytes(QByteArrayView bytes)
{
    data_.append(bytes);
}
void TBinaryWriter::WriteZeros(qint64 count)
{
    data_.append(count, '\0');
}

void TBinaryWriter::WriteShortStringBytes(QByteArrayView bytes)
{
    // The length is stored in one byte, so 255 is the most it can express.
    const qsizetype n = std::min<qsizetype>(bytes.size(), 255);
    WriteU8(std::uint8_t(n));
    data_.append(bytes.first(n));
}

void TBinaryWriter::WriteShortTextBytes(QByteArrayView bytes, int capacity)
{
    const qsizetype n = std::min<qsizetype>(bytes.size(), std::min(capacity, 255));
    WriteU8(std::uint8_t(n));
    data_.append(bytes.first(n));
    // Capacity 10 with 3 bytes of text gives 1 + 3 + 7 = 11 bytes. Padding is counted from the
    // capacity, not from 255, so a capacity of 300 still fills 301.
    WriteZeros(capacity - n);
}

void TBinaryWriter::WriteShortString(QStringView text)
{
    // Encoding comes before cutting, so the limit applies to stored bytes, and with one byte per
    // character no character is split.
    WriteShortStringBytes(EncodeCodePage(TCodePage::Cp1251, text));
}

void TBinaryWriter::WriteShortText(QStringView text, int capacity)
{
    WriteShortTextBytes(EncodeCodePage(TCodePage::Cp1251, text), capacity);
}

}  // namespace qvx
