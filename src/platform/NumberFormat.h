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

// Two decimals with digit grouping: 1234567.891 -> "1 234 567.89".
QString FormatGrouped2(long double value, QChar groupSeparator = UserGroupSeparator());
// Digit groups put into a plain fixed-point text: "-1234567.5" -> "-1 234 567.5".
QString InsertDigitGroups(const QString& fixedText, QChar groupSeparator);
// Two decimals, no grouping: 1234.5 -> "1234.50".
QString FormatFixed2(long double value);

}  // namespace qvx
