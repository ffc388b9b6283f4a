#include "platform/NumberFormat.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qvx {

std::int64_t RoundHalfEven(long double value)
{
    if (std::isnan(value))
        return 0;
    constexpr long double maxv = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
    constexpr long double minv = static_cast<long double>(std::numeric_limits<std::int64_t>::min());
    if (value >= maxv)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= minv)
        return std::numeric_limits<std::int64_t>::min();
    const long double fl = std::floor(value);
    const long double diff = value - fl;
    auto result = static_cast<std::int64_t>(fl);
    if (diff > 0.5L || (diff == 0.5L && (result % 2 != 0)))
        ++result;
    return result;
}

QChar UserGroupSeparator()
{
    const QString sep = QLocale::system().groupSeparator();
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
    // Seven significant digits tell where the value lies once rounded:
    // 9999999.7 becomes 1.000000e+07 and so has eight integer digits.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6Le", value);
    const char* e = std::strchr(buffer, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    if (exponent >= kSignificantDigits) {
        scientific = true;
        QString mantissa = QString::fromLatin1(buffer, e - buffer);
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
        return mantissa + QStringLiteral("E+") +
               QString::number(exponent).rightJustified(2, QLatin1Char('0'));
    }
    // One rounding, at whichever comes first: the seventh significant digit
    // or the second decimal. Ties go to the even neighbour.
    const int decimals = std::min(2, kSignificantDigits - 1 - exponent);
    std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, value);
    QString text = QString::fromLatin1(buffer);
    if (decimals == 0)
        text += QLatin1Char('.');
    for (int i = decimals; i < 2; ++i)
        text += QLatin1Char('0');
    // No "-0.00".
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) == text.size() - 2)
        text.remove(0, 1);
    return text;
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
    if (negative)
        text.remove(0, 1);
    qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        dot = text.size();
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

}  // namespace qvx
