#pragma once
// Rounding and the number texts shown to the user: "." is always the decimal
// separator; the digit-group separator is the user's.

#include <QChar>
#include <QString>
#include <cstdint>

namespace qvx {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Values beyond the int64 range saturate; NaN gives 0.
std::int64_t RoundHalfEven(long double value);

// The user's digit-group separator, from the system locale; a space when the
// locale uses "." for grouping (it would clash with the decimal point).
QChar UserGroupSeparator();

// The computed values shown to the user: two decimals, rounded to at most
// kSignificantDigits significant digits (98765.4321 -> "98765.43",
// 2345678.9 -> "2345679.00"), ties away from zero as a hand calculation has
// them (0.125 -> "0.13", 0.245 -> "0.25"). A value with more
// than 7 digits before the point once rounded comes out in scientific form:
// a mantissa of up to 7 significant digits without trailing zeros, "E", the
// exponent's sign and at least two digits (12345678.9 -> "1.234568E+07",
// -1e9 -> "-1E+09"); it is never grouped.
constexpr int kSignificantDigits = 7;

// Two decimals with digit grouping: 123456.789 -> "123 456.80".
QString FormatGrouped2(long double value, QChar groupSeparator = UserGroupSeparator());
// Digit groups put into a plain fixed-point text: "-1234567.5" -> "-1 234 567.5".
QString InsertDigitGroups(const QString& fixedText, QChar groupSeparator);
// Two decimals, no grouping: 1234.5 -> "1234.50", 1234567.891 -> "1234568.00".
QString FormatFixed2(long double value);

// A file size as the file dialogs show it, in Russian units of 1024:
// 512 -> "512 байт", 1536 -> "1.5 КБ", 3 * 1024 * 1024 -> "3.0 МБ".
QString FormatFileSize(qint64 bytes);

}  // namespace qvx
