#pragma once
// One field of a DBF record: its descriptor and the decoding and encoding of
// its value inside a record image. Every accessor takes the record image as a
// span and checks that the field lies inside it, so a short buffer gives the
// empty value (reading) or false (writing) instead of touching foreign memory.
// Text stays in the stored code page (CP866 bytes): converting it is the
// dataset's translation step.

#include "catalogue/DbfTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <span>

namespace qvx {

class TDbfField {
public:
    QString name;           // trimmed descriptor name (as stored; writers use upper case)
    char typeLetter = 'C';  // 'C', 'N', 'F', 'I', 'G', 'L', 'D', 'T', 'Y', 'B', 'M', 'P', or other
    std::uint8_t width = 0;
    std::uint8_t decimals = 0;  // the field's precision
    std::uint8_t flags = 0;
    std::uint32_t offset = 0;  // inside the record image; field 1 is at 1
    TDbfDataType dataType = TDbfDataType::ftUnknown;

    // The data type of a type letter in a table of the given version byte
    // (B is a memo only in dBase memo tables, else a double).
    static TDbfDataType DataTypeOfLetter(char letter, std::uint8_t versionByte);

    // Whether the field lies inside a record image of the given size.
    bool FitsIn(std::size_t recordSize) const { return std::size_t(offset) + width <= recordSize; }
    // The stored bytes of the field (empty when it does not fit).
    QByteArrayView Bytes(std::span<const char> record) const;

    // Decoding. Every call yields a value; a field that does not fit yields the blank value.
    // C (and unknown letters): the bytes up to the first NUL, trailing spaces removed.
    QByteArray AsText(std::span<const char> record) const;
    // N, F: the trimmed text as a number with "." (blank or not a number: 0);
    // B (non-dBase-memo): the stored double; I, G, Y: their value.
    double AsFloat(std::span<const char> record) const;
    // I, G: the stored 32-bit integer; N, F: the number truncated toward zero (saturating).
    std::int32_t AsInteger(std::span<const char> record) const;
    // "T", "t", "Y", "y" give true; anything else false.
    bool AsBoolean(std::span<const char> record) const;
    // D: see DecodeDateText; T: the date part.
    QDate AsDate(std::span<const char> record) const;
    // T: Julian day and milliseconds (an impossible pair gives 31 December 1899, 00:00);
    // D: the date at midnight. Times are kept in UTC so no local offset applies.
    QDateTime AsDateTime(std::span<const char> record) const;
    // Y: the stored integer (value × 10000).
    std::int64_t AsCurrencyRaw(std::span<const char> record) const;
    double AsCurrency(std::span<const char> record) const { return double(AsCurrencyRaw(record)) / 10000.0; }
    // M, P, and B of dBase memo tables: the first memo block; 0 = no memo.
    // Width 10: decimal text; width 4: unsigned little-endian; any other width: 0.
    std::uint32_t MemoBlock(std::span<const char> record) const;
    // The decoded value of the field's data type: QByteArray (ftString, ftUnknown; OEM bytes),
    // double (ftFloat, ftCurrency), int (ftInteger), bool, QDate, QDateTime, uint (ftMemo block).
    QVariant Value(std::span<const char> record) const;

    // Encoding into a record image. False (and the image unchanged) when the field does not
    // fit the image or the value cannot be stored in this field.
    // C: the OEM bytes, cut to the width and padded with spaces.
    bool SetText(std::span<char> record, QByteArrayView oemText) const;
    // N, F: fixed-point text with the decimal count, rounded to nearest (halves away from
    // zero), right-aligned; refused when the text is wider than the field or the value is
    // not finite. B: the double. I, G: rounded integer. Y: currency.
    bool SetFloat(std::span<char> record, double value) const;
    // I, G: little-endian 32-bit; N, F, B, Y: as the number.
    bool SetInteger(std::span<char> record, std::int32_t value) const;
    // L: "T" or "F".
    bool SetBoolean(std::span<char> record, bool value) const;
    // D: "yyyymmdd"; an invalid date or a year outside 1..9999 stores a blank date.
    // T: the date at midnight.
    bool SetDate(std::span<char> record, const QDate& value) const;
    // T: Julian day number and milliseconds since midnight, little-endian; D: the date part.
    bool SetDateTime(std::span<char> record, const QDateTime& value) const;
    // Y: value × 10000 rounded half to even, signed 64-bit; refused beyond the range.
    bool SetCurrency(std::span<char> record, double value) const;
    bool SetCurrencyRaw(std::span<char> record, std::int64_t value) const;
    // M, P (and B of dBase memo tables): width 10 as right-aligned decimal text,
    // width 4 as unsigned little-endian; refused for other widths.
    bool SetMemoBlock(std::span<char> record, std::uint32_t block) const;
    // Any letter: the bytes copied over the field width (missing bytes become spaces).
    bool SetRaw(std::span<char> record, QByteArrayView bytes) const;
    // By the QVariant's type, as the setters above (text only as QByteArray of OEM bytes;
    // a QString is refused, converting it is the dataset's job); an invalid QVariant blanks the field.
    bool SetValue(std::span<char> record, const QVariant& value) const;
    // Fills the field with spaces (the state of a new record).
    bool Clear(std::span<char> record) const;

    // The 8 characters "yyyymmdd" as a date: each part read as an integer, a part that
    // is not one counts as 1, an impossible date gives 31 December 1899. Short input is
    // read as if padded with spaces.
    static QDate DecodeDateText(QByteArrayView text);
    // "yyyymmdd", or 8 spaces for an invalid date or a year outside 1..9999.
    static QByteArray EncodeDateText(const QDate& date);
    // The text of an N/F field: trimmed of bytes up to and including space, then a decimal
    // number with "." (optional sign, optional exponent). Anything else gives nullopt.
    static std::optional<double> ParseNumber(QByteArrayView text);
    // Fixed-point text with exactly `decimals` digits after ".", halves away from zero.
    static QByteArray FormatFixed(double value, int decimals);
};

// The value a decoder yields for an impossible date.
QDate DbfInvalidDate();  // 31 December 1899

}  // namespace qvx
