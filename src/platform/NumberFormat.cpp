#include "platform/NumberFormat.h"

#include <QLocale>
#include <cmath>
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

QString FormatFixed2(long double value)
{
    if (!std::isfinite(value))
        return QString::number(double(value));
    // Round to cents with halves to even, like the platform's formatter.
    const long double cents = std::nearbyint(value * 100.0L);
    const bool negative = cents < 0;
    const long double a = std::fabs(cents);
    const long double whole = std::floor(a / 100.0L);
    const int frac = int(a - whole * 100.0L);
    QString text = QString::number(double(whole), 'f', 0);
    text += QLatin1Char('.');
    text += QString::number(frac).rightJustified(2, QLatin1Char('0'));
    return (negative && (whole != 0 || frac != 0)) ? QLatin1Char('-') + text : text;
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
    const QString plain = FormatFixed2(value);
    if (!std::isfinite(value))
        return plain;
    return InsertDigitGroups(plain, groupSeparator);
}

}  // namespace qvx
