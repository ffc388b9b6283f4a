/*
 * Reads and writes one field of a DBF record in the record's own bytes, converting between the
 * stored forms (padded text, little-endian binary, memo block numbers) and C++ or Qt values. The
 * typed readers and writers go mostly by the type letter, while Value and the memo writer go by
 * dataType, so the two must agree. When the field does not fit in the record, readers give a zero,
 * empty or default value and writers return false. Value and SetValue choose among them for
 * QVariant. No record data is held here: the caller passes the buffer with each call.
 */
#include "catalogue/DbfField.h"

#include "platform/NumberFormat.h"

#include <QtEndian>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace qvx {

namespace {

// Exclusive limit for the time half of a T field: 86,399,999 is the last millisecond of a day.
constexpr qint64 kMsPerDay = 86'400'000;

// Bytes up to and including space are blanks, as for trimming field texts.
bool IsBlank(char c)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // for blanks.
    return std::uint8_t(c) <= 0x20;
}

QByteArrayView TrimBlanks(QByteArrayView t)
{
    qsizetype b = 0, e = t.size();
    while (b < e && IsBlank(t[b]))
        ++b;
    while (e > b && IsBlank(t[e - 1]))
        --e;
    return t.sliced(b, e - b);
}

// A part of a date text: an optional sign and digits, blanks around allowed.
std::optional<int> ParseDatePart(QByteArrayView t)
{
    t = TrimBlanks(t);
    if (t.isEmpty())
        return std::nullopt;
    int value = 0;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // from_chars accepts a minus itself but refuses a plus.
    if (*first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last)
        return std::nullopt;
    return value;
}

bool IsMemoLetter(const TDbfField& f)
{
    return f.dataType == TDbfDataType::ftMemo;
}

bool IsNumericText(char letter)
{
    return letter == 'N' || letter == 'F';
}

// B holds a double except in dBase memo tables, where it is a memo reference.
bool IsDoubleB(const TDbfField& f)
{
    return f.typeLetter == 'B' && f.dataType != TDbfDataType::ftMemo;
}

}  // namespace

// Marks a date that could not be decoded. It is itself a valid QDate, so isValid does not reveal
// it; compare with this value instead.
QDate DbfInvalidDate()
{
    return QDate(1899, 12, 31);
}

// N and F become ftFloat whatever their decimals, so a field typed here gives a double through
// Value even when it holds whole numbers. B needs the version byte, which tells a memo reference
// from a double.
TDbfDataType TDbfField::DataTypeOfLetter(char letter, std::uint8_t versionByte)
{
    switch (letter) {
        case 'C':
            return TDbfDataType::ftString;
        case 'N':
        case 'F':
            return TDbfDataType::ftFloat;
        case 'I':
        case 'G':
            return TDbfDataType::ftInteger;
        case 'L':
            return TDbfDataType::ftBoolean;
        case 'D':
            return TDbfDataType::ftDate;
        case 'T':
            return TDbfDataType::ftDateTime;
        case 'Y':
            return TDbfDataType::ftCurrency;
        case 'B':
            return versionByte == dbf::kVersionDbxMemo ? TDbfDataType::ftMemo : TDbfDataType::ftFloat;
        case 'M':
        case 'P':
            return TDbfDataType::ftMemo;
        default:
            return TDbfDataType::ftUnknown;
    }
}

// The view points into the record and copies nothing. It is empty when the field does not fit,
// which is what the readers test for.
QByteArrayView TDbfField::Bytes(std::span<const char> record) const
{
    if (!FitsIn(record.size()))
        return {};
    return QByteArrayView(record.data() + offset, width);
}

QByteArray TDbfField::AsText(std::span<const char> record) const
{
    QByteArrayView t = Bytes(record);
    // The translation step works up to the first NUL, so the text ends there.
    const qsizetype nul = t.indexOf('\0');
    if (nul >= 0)
        t = t.first(nul);
    // Leading spaces are part of the text and stay; only the padding that SetText adds is taken
    // off.
    qsizetype e = t.size();
    while (e > 0 && t[e - 1] == ' ')
        --e;
    return t.first(e).toByteArray();
}

double TDbfField::AsFloat(std::span<const char> record) const
{
    const QByteArrayView b = Bytes(record);
    if (b.isEmpty())
        return 0.0;
    if (IsNumericText(typeLetter))
        return ParseNumber(b).value_or(0.0);
    if (IsDoubleB(*this)) {
        if (b.size() < 8)
            return 0.0;
        // Going through an integer and memcpy gives the right byte order on any machine and needs
        // no alignment of the field.
        const std::uint64_t bits = qFromLittleEndian<std::uint64_t>(b.data());
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    if (typeLetter == 'I' || typeLetter == 'G')
        return AsInteger(record);
    if (typeLetter == 'Y')
        return AsCurrency(record);
    return 0.0;
}

// N, F, B and Y values lose their fraction: 12.9 gives 12 and -12.9 gives -12. AsFloat and
// AsInteger call each other, but for different letters, so the calls end.
std::int32_t TDbfField::AsInteger(std::span<const char> record) const
{
    const QByteArrayView b = Bytes(record);
    if ((typeLetter == 'I' || typeLetter == 'G') && b.size() >= 4)
        return std::int32_t(qFromLittleEndian<std::uint32_t>(b.data()));
    if (IsNumericText(typeLetter) || IsDoubleB(*this) || typeLetter == 'Y') {
        const double d = std::trunc(AsFloat(record));
        if (std::isnan(d))
            return 0;
        // The limits come before the cast, which is undefined for a double outside the int32
        // range; 3e9 gives 2147483647.
        if (d >= double(std::numeric_limits<std::int32_t>::max()))
            return std::numeric_limits<std::int32_t>::max();
        if (d <= double(std::numeric_limits<std::int32_t>::min()))
            return std::numeric_limits<std::int32_t>::min();
        return std::int32_t(d);
    }
    return 0;
}

bool TDbfField::AsBoolean(std::span<const char> record) const
{
    const QByteArrayView b = Bytes(record);
    if (b.isEmpty())
        return false;
    const char c = b[0];
    // Whatever else stands here, such as a blank or a question mark, reads as false.
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

QDate TDbfField::AsDate(std::span<const char> record) const
{
    if (typeLetter == 'T')
        return AsDateTime(record).date();
    if (!FitsIn(record.size()))
        return DecodeDateText({});
    return DecodeDateText(Bytes(record));
}

QDateTime TDbfField::AsDateTime(std::span<const char> record) const
{
    const QByteArrayView b = Bytes(record);
    if (typeLetter == 'D')
        return QDateTime(AsDate(record), QTime(0, 0), Qt::UTC);
    const QDateTime invalid(DbfInvalidDate(), QTime(0, 0), Qt::UTC);
    if (b.size() < 8)
        return invalid;
    // Two little-endian halves, the Julian day and the milliseconds since midnight: 2440588 and
    // 43200000 give 1970-01-01 12:00.
    const std::int32_t day = std::int32_t(qFromLittleEndian<std::uint32_t>(b.data()));
    const std::int32_t ms = std::int32_t(qFromLittleEndian<std::uint32_t>(b.data() + 4));
    const QDate date = QDate::fromJulianDay(day);
    // A T field wiped by Clear is caught here: its spaces read as 538976288 in each half, far more
    // milliseconds than a day has.
    if (day <= 0 || ms < 0 || ms >= kMsPerDay || !date.isValid() || date.year() < 1 || date.year() > 9999)
        return invalid;
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(ms), Qt::UTC);
}

// Gives the stored count of ten-thousandths without rounding: 123457 stands for 12.3457.
std::int64_t TDbfField::AsCurrencyRaw(std::span<const char> record) const
{
    const QByteArrayView b = Bytes(record);
    if (typeLetter != 'Y' || b.size() < 8)
        return 0;
    return std::int64_t(qFromLittleEndian<std::uint64_t>(b.data()));
}

std::uint32_t TDbfField::MemoBlock(std::span<const char> record) const
{
    const QByteArrayView b = Bytes(record);
    if (b.isEmpty())
        return 0;
    if (width == 4)
        return qFromLittleEndian<std::uint32_t>(b.data());
    // The 10-character form holds decimal digits; blanks or other text give block 0.
    if (width == 10) {
        const QByteArrayView t = TrimBlanks(b);
        std::uint32_t block = 0;
        const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), block);
        if (t.isEmpty() || ec != std::errc() || ptr != t.data() + t.size())
            return 0;
        return block;
    }
    return 0;
}

// Memo kinds give the block number, not the memo's text. Strings and unknown kinds leave the
// switch and come back as bytes in the table's own encoding.
QVariant TDbfField::Value(std::span<const char> record) const
{
    switch (dataType) {
        case TDbfDataType::ftFloat:
            return AsFloat(record);
        case TDbfDataType::ftCurrency:
            return AsCurrency(record);
        case TDbfDataType::ftInteger:
            return int(AsInteger(record));
        case TDbfDataType::ftBoolean:
            return AsBoolean(record);
        case TDbfDataType::ftDate:
            return AsDate(record);
        case TDbfDataType::ftDateTime:
            return AsDateTime(record);
        case TDbfDataType::ftMemo:
        case TDbfDataType::ftGraphic:
        case TDbfDataType::ftBlob:
            return uint(MemoBlock(record));
        case TDbfDataType::ftString:
        case TDbfDataType::ftUnknown:
            break;
    }
    return AsText(record);
}

// Longer text is cut to the width and still counts as success: ABCDEF in a field of width 4 is
// stored as ABCD.
bool TDbfField::SetText(std::span<char> record, QByteArrayView oemText) const
{
    if (!FitsIn(record.size()))
        return false;
    char* p = record.data() + offset;
    const qsizetype n = std::min<qsizetype>(oemText.size(), width);
    std::memcpy(p, oemText.data(), std::size_t(n));
    std::memset(p + n, ' ', std::size_t(width - n));
    return true;
}

// Number text is right-aligned: 12.5 with 1 decimal and width 6 becomes two spaces and 12.5. With
// width 5, 1234.5 is refused and the record stays as it was.
bool TDbfField::SetFloat(std::span<char> record, double value) const
{
    if (!FitsIn(record.size()))
        return false;
    if (IsNumericText(typeLetter)) {
        if (!std::isfinite(value))
            return false;
        const QByteArray text = FormatFixed(value, decimals);
        if (text.isEmpty())
            return false;
        // A wider text cannot be stored without changing the number: refuse it.
        if (text.size() > width)
            return false;
        char* p = record.data() + offset;
        const qsizetype pad = width - text.size();
        std::memset(p, ' ', std::size_t(pad));
        std::memcpy(p + pad, text.constData(), std::size_t(text.size()));
        return true;
    }
    if (IsDoubleB(*this)) {
        if (width < 8)
            return false;
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian<std::uint64_t>(bits, record.data() + offset);
        return true;
    }
    if (typeLetter == 'I' || typeLetter == 'G') {
        if (!std::isfinite(value))
            return false;
        // Rounded, where AsInteger cuts off: 2.7 is stored as 3. The 64-bit result leaves room to
        // see that 3e9 does not fit.
        const std::int64_t r = RoundHalfEven(value);
        if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
            return false;
        return SetInteger(record, std::int32_t(r));
    }
    if (typeLetter == 'Y')
        return SetCurrency(record, value);
    return false;
}

bool TDbfField::SetInteger(std::span<char> record, std::int32_t value) const
{
    if (!FitsIn(record.size()))
        return false;
    if (typeLetter == 'I' || typeLetter == 'G') {
        if (width < 4)
            return false;
        qToLittleEndian<std::uint32_t>(std::uint32_t(value), record.data() + offset);
        return true;
    }
    // SetFloat deals with these letters without coming back here, so the two do not loop; an int32
    // is exact as a double.
    if (IsNumericText(typeLetter) || IsDoubleB(*this) || typeLetter == 'Y')
        return SetFloat(record, double(value));
    return false;
}

bool TDbfField::SetBoolean(std::span<char> record, bool value) const
{
    if (!FitsIn(record.size()) || width < 1)
        return false;
    record[offset] = value ? 'T' : 'F';
    return true;
}

bool TDbfField::SetDate(std::span<char> record, const QDate& value) const
{
    // In a T field a date is stored as its midnight; the reverse case in SetDateTime drops the
    // time of day.
    if (typeLetter == 'T')
        return SetDateTime(record, QDateTime(value, QTime(0, 0), Qt::UTC));
    if (!FitsIn(record.size()) || typeLetter != 'D')
        return false;
    return SetRaw(record, EncodeDateText(value));
}

bool TDbfField::SetDateTime(std::span<char> record, const QDateTime& value) const
{
    if (typeLetter == 'D')
        return SetDate(record, value.date());
    if (!FitsIn(record.size()) || typeLetter != 'T' || width < 8)
        return false;
    // The blanks left by Clear read back as DbfInvalidDate at midnight.
    if (!value.isValid())
        return Clear(record);
    char* p = record.data() + offset;
    // The value's own date and time are stored as they stand, without converting to UTC, though
    // AsDateTime labels what it reads as UTC.
    qToLittleEndian<std::uint32_t>(std::uint32_t(std::int32_t(value.date().toJulianDay())), p);
    qToLittleEndian<std::uint32_t>(std::uint32_t(value.time().msecsSinceStartOfDay()), p + 4);
    return true;
}

bool TDbfField::SetCurrency(std::span<char> record, double value) const
{
    if (!std::isfinite(value))
        return false;
    // 12.34567 becomes 123456.7 and is stored as 123457, that is 12.3457.
    const long double scaled = static_cast<long double>(value) * 10000.0L;
    // RoundHalfEven saturates; a value at the limits does not fit.
    if (scaled >= 9.2233720368547758e18L || scaled <= -9.2233720368547758e18L)
        return false;
    return SetCurrencyRaw(record, RoundHalfEven(scaled));
}

bool TDbfField::SetCurrencyRaw(std::span<char> record, std::int64_t value) const
{
    if (!FitsIn(record.size()) || typeLetter != 'Y' || width < 8)
        return false;
    qToLittleEndian<std::uint64_t>(std::uint64_t(value), record.data() + offset);
    return true;
}

bool TDbfField::SetMemoBlock(std::span<char> record, std::uint32_t block) const
{
    if (!FitsIn(record.size()) || !IsMemoLetter(*this))
        return false;
    char* p = record.data() + offset;
    if (width == 4) {
        qToLittleEndian<std::uint32_t>(block, p);
        return true;
    }
    if (width == 10) {
        // Block 42 becomes eight spaces and 42. The largest 32-bit number, 4294967295, has exactly
        // 10 digits, so the copy cannot start before the field; 0 is stored as blanks, which
        // MemoBlock reads as 0.
        const QByteArray text = block == 0 ? QByteArray() : QByteArray::number(block);
        std::memset(p, ' ', 10);
        std::memcpy(p + 10 - text.size(), text.constData(), std::size_t(text.size()));
        return true;
    }
    return false;
}

bool TDbfField::SetRaw(std::span<char> record, QByteArrayView bytes) const
{
    if (!FitsIn(record.size()))
        return false;
    char* p = record.data() + offset;
    const qsizetype n = std::min<qsizetype>(bytes.size(), width);
    std::memcpy(p, bytes.data(), std::size_t(n));
    std::memset(p + n, ' ', std::size_t(width - n));
    return true;
}

bool TDbfField::SetValue(std::span<char> record, const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return Clear(record);
    switch (value.typeId()) {
        case QMetaType::QByteArray:
            return typeLetter == 'C' ? SetText(record, value.toByteArray())
                                     : SetRaw(record, value.toByteArray());
        case QMetaType::Bool:
            return typeLetter == 'L' ? SetBoolean(record, value.toBool()) : false;
        case QMetaType::QDate:
            return SetDate(record, value.toDate());
        case QMetaType::QDateTime:
            return SetDateTime(record, value.toDateTime());
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::UShort:
            return SetInteger(record, std::int32_t(value.toInt()));
        // Value gives memo blocks as uint, so a uint for a memo field goes back as a block number.
        // Elsewhere it passes as a double, because it may exceed the int32 range.
        case QMetaType::UInt:
            if (dataType == TDbfDataType::ftMemo)
                return SetMemoBlock(record, value.toUInt());
            return SetFloat(record, double(value.toUInt()));
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return SetFloat(record, value.toDouble());
        // A QString ends here and is refused: text must come as a QByteArray already encoded for
        // the table, since nothing is encoded at this level.
        default:
            break;
    }
    return false;
}

// Blank number text reads back as 0, a blank logical as false and a blank 10-character memo
// reference as block 0.
bool TDbfField::Clear(std::span<char> record) const
{
    if (!FitsIn(record.size()))
        return false;
    std::memset(record.data() + offset, ' ', width);
    return true;
}

// A part that is blank or no number counts as 1: 2024 with four blanks gives 2024-01-01 and eight
// blanks give 0001-01-01. Parts that are numbers but form no date, as in 20240230, give
// DbfInvalidDate.
QDate TDbfField::DecodeDateText(QByteArrayView text)
{
    char buf[8];
    std::memset(buf, ' ', sizeof buf);
    std::memcpy(buf, text.data(), std::size_t(std::min<qsizetype>(text.size(), 8)));
    const int year = ParseDatePart(QByteArrayView(buf, 4)).value_or(1);
    const int month = ParseDatePart(QByteArrayView(buf + 4, 2)).value_or(1);
    const int day = ParseDatePart(QByteArrayView(buf + 6, 2)).value_or(1);
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return DbfInvalidDate();
    return QDate(year, month, day);
}

QByteArray TDbfField::EncodeDateText(const QDate& date)
{
    // Years 1 to 9999 keep the text at 8 digits, so it fits buf with its closing NUL: 5 March 2024
    // is 20240305.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return QByteArray(8, ' ');
    char buf[9];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", date.year(), date.month(), date.day());
    return QByteArray(buf, 8);
}

// The whole trimmed text must be one number: 1e3 gives 1000 and -.5 gives -0.5, while 1,5 gives
// nothing. from_chars ignores the locale, so the decimal sign is the point everywhere.
std::optional<double> TDbfField::ParseNumber(QByteArrayView text)
{
    QByteArrayView t = TrimBlanks(text);
    if (t.isEmpty())
        return std::nullopt;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    bool negative = false;
    // The sign is taken off by hand because from_chars refuses a plus; a second sign then fails
    // the digit test.
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
    }
    // from_chars also takes "inf" and "nan"; a stored number must begin with a digit or ".".
    if (first == last || !(std::isdigit(std::uint8_t(*first)) || *first == '.'))
        return std::nullopt;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

QByteArray TDbfField::FormatFixed(double value, int decimals)
{
    // The clamp keeps the buffers large enough: a double has at most 309 digits before the point,
    // and 255 + 40 after it stay well under 1100.
    decimals = std::clamp(decimals, 0, 255);
    // to_chars rounds exact binary halves to even; the stored numbers round them away
    // from zero, so a value that is exactly a half is nudged outwards first.
    char probe[1100];
    // The 40 extra digits tell a true half from a near one. 0.125 with 2 decimals has a tail of 5
    // and zeros, so it is nudged and gives 0.13. The double for 2.675 lies slightly lower, its
    // tail begins with 4, and it gives 2.67.
    auto r = std::to_chars(probe, probe + sizeof probe, value, std::chars_format::fixed, decimals + 40);
    if (r.ec == std::errc()) {
        const std::string_view s(probe, std::size_t(r.ptr - probe));
        const std::size_t dot = s.find('.');
        if (dot != std::string_view::npos) {
            const std::string_view tail = s.substr(dot + 1 + std::size_t(decimals));
            if (!tail.empty() && tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string_view::npos)
                value = std::nextafter(value, value < 0 ? -HUGE_VAL : HUGE_VAL);
        }
    }
    char buf[1100];
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return {};
    QByteArray text(buf, r.ptr - buf);
    // "-0.0" is not a number a user typed; store it as zero.
    if (text.startsWith('-')) {
        // -0.04 with 1 decimal comes out as -0.0 and loses its sign here; -0.1 has a digit other
        // than 0 and keeps it.
        bool allZero = true;
        for (qsizetype i = 1; i < text.size(); ++i)
            if (text[i] != '0' && text[i] != '.')
                allZero = false;
        if (allZero)
            text.remove(0, 1);
    }
    return text;
}

}  // namespace qvx
