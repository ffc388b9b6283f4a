/*
 * Rounds numbers and turns them into the texts shown to the user. Both two-decimal formatters pass
 * finite values to one routine that rounds on decimal digits instead of the binary value and
 * reports whether it chose the scientific form, so that grouping can leave such a text alone.
 * Infinities and NaN go straight to QString::number. File sizes are formatted separately.
 */
#include "platform/NumberFormat.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace qvx {

std::int64_t RoundHalfEven(long double value)
{
    if (std::isnan(value))
        return 0;
    // Where long double is no wider than double, the int64 maximum rounds up to 2^63. The
    // comparisons below therefore include equality: casting 2^63 itself would be undefined.
    constexpr long double maxv = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
    constexpr long double minv = static_cast<long double>(std::numeric_limits<std::int64_t>::min());
    if (value >= maxv)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= minv)
        return std::numeric_limits<std::int64_t>::min();
    const long double fl = std::floor(value);
    const long double diff = value - fl;
    auto result = static_cast<std::int64_t>(fl);
    // The floor leaves diff in 0..1 for negative values too: -2.5 gives -3 and 0.5, and the odd -3
    // moves up to -2. The remainder of a negative odd number is -1, hence the test against 0 and
    // not 1.
    if (diff > 0.5L || (diff == 0.5L && (result % 2 != 0)))
        ++result;
    return result;
}

QChar UserGroupSeparator()
{
    const QString sep = QLocale::system().groupSeparator();
    // A locale without any group separator gets the space as well.
    if (sep.isEmpty() || sep == QLatin1String("."))
        return QLatin1Char(' ');
    return sep.at(0);
}

namespace {

// The number as shown with two decimals and 7 significant digits, or in
// scientific form when it has more than 7 digits before the point.
QString Fixed2Precision7(long double value, bool& scientific)
{
    scientific = false;
    // Fifteen significant digits are the decimal the value stands for: 0.245
    // (0.24499999999999999... in binary) is 2.45000000000000e-01 there, so the
    // one rounding below meets the tie a hand calculation meets.
    char buffer[64];
    // One digit before the point and 14 after it: 1234.5 becomes "1.23450000000000e+03", so digits
    // starts 12345 and exponent is 3.
    std::snprintf(buffer, sizeof buffer, "%.14Le", value);
    const bool negative = buffer[0] == '-';
    const char* p = buffer + (negative ? 1 : 0);
    std::string digits;
    // Picking out digits alone also passes over the decimal sign, whichever one the C locale uses.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    int exponent = *p == 'e' ? std::atoi(p + 1) : 0;

    // One rounding, half away from zero, at whichever comes first: the
    // seventh significant digit or the second decimal.
    const int keep = std::min(kSignificantDigits, exponent + 3);
    std::int64_t kept = 0;
    int decimals = 2;
    if (keep > 0) {
        for (int i = 0; i < keep; ++i)
            kept = kept * 10 + (digits[std::size_t(i)] - '0');
        if (digits[std::size_t(keep)] >= '5')
            ++kept;
        std::int64_t limit = 1;
        for (int i = 0; i < keep; ++i)
            limit *= 10;
        // For 9.995 keep is 3 and 999 rounds up to 1000, the limit. It becomes 100 with exponent
        // 1, which leaves one decimal, "10.0", and the padding below completes "10.00".
        if (kept == limit) {
            // 9.995 -> 10.00: one digit more before the point.
            kept /= 10;
            ++exponent;
        }
        // This turns negative only when the exponent has reached 7, and the scientific branch
        // returns before using it.
        decimals = keep - 1 - exponent;
    } else {
        // Below 0.001: 0.005 still rounds up to a hundredth.
        kept = keep == 0 && digits[0] >= '5' ? 1 : 0;
    }
    // A value that rounds to nothing loses its sign: -0.004 gives "0.00".
    const QString sign = negative && kept != 0 ? QStringLiteral("-") : QString();

    if (exponent >= kSignificantDigits) {
        scientific = true;
        QString mantissa = QString::number(kept);
        while (mantissa.size() > 1 && mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.size() > 1)
            mantissa.insert(1, QLatin1Char('.'));
        return sign + mantissa + QStringLiteral("E+") +
               QString::number(exponent).rightJustified(2, QLatin1Char('0'));
    }
    // The padding guarantees a digit before the point: 0.05 has kept 5 and two decimals, so "5"
    // becomes "005" and then "0.05".
    QString text = QString::number(kept).rightJustified(decimals + 1, QLatin1Char('0'));
    text.insert(text.size() - decimals, QLatin1Char('.'));
    // Digits given up to the limit of seven are shown as zeros: 2345678.9 arrives as "2345679."
    // and leaves as "2345679.00".
    for (int i = decimals; i < 2; ++i)
        text += QLatin1Char('0');
    return sign + text;
}

}  // namespace

QString FormatFixed2(long double value)
{
    if (!std::isfinite(value))
        return QString::number(double(value));
    bool scientific = false;
    return Fixed2Precision7(value, scientific);
}

QString InsertDigitGroups(const QString& fixedText, QChar groupSeparator)
{
    QString text = fixedText;
    const bool negative = text.startsWith(QLatin1Char('-'));
    // With the sign left in, "-123" would count as four digits and become "- 123".
    if (negative)
        text.remove(0, 1);
    qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        dot = text.size();
    // Working from right to left keeps the positions still to come valid, and stopping at 0 keeps
    // a separator off the front of "123456".
    for (qsizetype i = dot - 3; i > 0; i -= 3)
        text.insert(i, groupSeparator);
    return negative ? QLatin1Char('-') + text : text;
}

QString FormatGrouped2(long double value, QChar groupSeparator)
{
    if (!std::isfinite(value))
        return QString::number(double(value));
    bool scientific = false;
    const QString plain = Fixed2Precision7(value, scientific);
    return scientific ? plain : InsertDigitGroups(plain, groupSeparator);
}

QString FormatFileSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" байт");
    static const char16_t* const kUnits[] = {u"КБ", u"МБ", u"ГБ", u"ТБ", u"ПБ", u"ЭБ"};
    double value = double(bytes);
    int unit = -1;
    // At least one division happens, as smaller sizes have returned, so unit is a valid index
    // afterwards. The largest qint64 is about 8 of the last unit.
    while (value >= 1024 && unit + 1 < int(std::size(kUnits))) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', 1) + u' ' + QString::fromUtf16(kUnits[unit]);
}

}  // namespace qvx
