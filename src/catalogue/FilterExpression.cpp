/*
 * Turns a filter text into a flat list of tokens once and then tests raw record bytes against it.
 * Prepare splits the text, sorts words by their position modulo 4, resolves field names to offsets
 * and adapts quoted literals to the field they face. Accepts walks the comparisons from the last
 * to the first, and Comparison takes both sides through OperandValue as text and, where possible,
 * as a number. The offsets and binaryFloats_ are kept from Prepare, so a table with another layout
 * needs a new Prepare before Accepts.
 */
#include "catalogue/FilterExpression.h"

#include "catalogue/DbfTable.h"
#include "platform/CodePage.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace qvx {

namespace {

bool IsOperator(const QString& t)
{
    static const QStringList ops{"=", "<", ">", "<=", ">=", "<>", "><"};
    return ops.contains(t);
}

// Two-character operators become one-letter codes so that evaluation switches on one byte.
char OperatorCode(const QString& t)
{
    if (t == QLatin1String("<="))
        return 'L';
    if (t == QLatin1String(">="))
        return 'G';
    if (t == QLatin1String("<>") || t == QLatin1String("><"))
        return 'N';
    return t.at(0).toLatin1();
}

bool IsConnector(const QString& t)
{
    // The first letter decides and must be lower case: "and" and "or" pass, "AND" makes the filter
    // malformed. Accepts looks at the same letter.
    return !t.isEmpty() && (t.at(0) == u'a' || t.at(0) == u'o');
}

bool IsNumericType(char type, bool binaryFloats)
{
    return type == 'N' || type == 'F' || type == 'I' || type == 'Y' || type == 'T' ||
           (type == 'B' && binaryFloats);
}

std::optional<double> ParseNumber(QByteArrayView text)
{
    const QByteArray t = text.toByteArray().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Date typed as day.month.year (the short date format of the program's users).
std::optional<QDate> ParseShortDate(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 3)
        return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int d = parts[0].toInt(&ok1), m = parts[1].toInt(&ok2);
    int y = parts[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return std::nullopt;
    // The length of the text decides, not its value: "49" gives 2049, "50" gives 1950, and "0049"
    // stays the year 49.
    if (parts[2].size() <= 2)
        y += y < 50 ? 2000 : 1900;
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Days since 30 December 1899, the date-time number of the stored T fields.
constexpr qint64 kJulianDay18991230 = 2415019;

std::optional<double> ParseDateTimeNumber(const QString& text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    const auto date = ParseShortDate(parts[0]);
    if (!date)
        return std::nullopt;
    // 1.1.1900 has the Julian day 2415021 and gives 2; with "12:00" behind it the result is 2.5.
    double value = static_cast<double>(date->toJulianDay() - kJulianDay18991230);
    if (parts.size() > 1) {
        QTime time = QTime::fromString(parts[1], QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(parts[1], QStringLiteral("H:mm"));
        if (!time.isValid())
            return std::nullopt;
        value += time.msecsSinceStartOfDay() / 86400000.0;
    }
    return value;
}

qint32 ReadInt32(const char* p)
{
    quint32 v = 0;
    // From the top byte down, so the bytes 10 27 00 00 (hex) give 10000. The cast to quint8 stops
    // a negative char from spreading its sign over the higher bits.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<quint8>(p[i]);
    return static_cast<qint32>(v);
}

qint64 ReadInt64(const char* p)
{
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<quint8>(p[i]);
    return static_cast<qint64>(v);
}

QByteArray NumberText(double v)
{
    return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

QByteArray OemUpper(QByteArrayView text)
{
    // Through Unicode, since a byte-wise upper case would leave the Cyrillic letters alone.
    // Prepare raises quoted literals too, which makes their comparison with text fields blind to
    // case.
    return EncodeCodePage(TCodePage::Cp866, DecodeCodePage(TCodePage::Cp866, text).toUpper());
}

std::optional<QStringList> TFilterExpression::SplitTokens(const QString& text)
{
    QStringList tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text.at(i) == u' ') {
            ++i;
            continue;
        }
        qsizetype end;
        if (text.at(i) == u'\'') {
            end = text.indexOf(u'\'', i + 1);
            if (end < 0)
                return std::nullopt;
            // Past the closing apostrophe, so the token keeps both marks; Prepare tells a literal
            // by the first one. No space is needed behind it.
            ++end;
        } else {
            end = text.indexOf(u' ', i);
            if (end < 0)
                end = n;
        }
        // A tab does not separate words, so a lone tab is trimmed to an empty token; the emptiness
        // tests in IsConnector and Prepare are needed for that case.
        tokens << text.mid(i, end - i).trimmed();
        i = end;
    }
    return tokens;
}

void TFilterExpression::Prepare(const QString& text, const FieldLookup& lookup, const ToOem& toOem,
                                bool binaryFloats)
{
    tokens_.clear();
    valid_ = true;
    binaryFloats_ = binaryFloats;
    const auto split = SplitTokens(text);
    if (!split) {
        valid_ = false;
        return;
    }
    const QStringList& words = *split;
    if (words.isEmpty())
        return;
    // operand operator operand { connector operand operator operand }
    if (words.size() % 4 != 3)
        valid_ = false;

    // A wrong word clears valid_ but the loop goes on, so the token list still covers the whole
    // text and unknown names are still reported.
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        RFilter token;
        const qsizetype pos = i % 4;
        if (pos == 1) {
            if (!IsOperator(w))
                valid_ = false;
            token.value = QByteArray(1, IsOperator(w) ? OperatorCode(w) : '?');
        } else if (pos == 3) {
            if (!IsConnector(w))
                valid_ = false;
            token.value = QByteArray(1, w.isEmpty() ? '?' : w.at(0).toLatin1());
        } else if (w.startsWith(u'\'')) {
            QString literal = w.mid(1, w.size() - 2).toUpper();
            const bool lead = literal.startsWith(u'*');
            // The size test keeps a lone star from counting at both ends. '*COM*' becomes Contains
            // COM, 'COM*' BeginsWith, '*COM' EndsWith, and '*' Contains with an empty text, which
            // matches whatever stands opposite.
            const bool trail = literal.size() > (lead ? 1 : 0) && literal.endsWith(u'*');
            if (lead && (trail || literal.size() == 1))
                token.match = TFilterMatch::Contains;
            else if (lead)
                token.match = TFilterMatch::EndsWith;
            else if (trail)
                token.match = TFilterMatch::BeginsWith;
            if (lead)
                literal.remove(0, 1);
            if (trail)
                literal.chop(1);
            token.value = toOem ? toOem(literal) : EncodeCodePage(TCodePage::Cp866, literal);
            token.length = static_cast<int>(token.value.size());
        } else if (auto field = lookup ? lookup(w) : std::nullopt) {
            token.isField = true;
            token.value = w.toUpper().toLatin1();
            token.offset = field->offset;
            token.length = field->number;
            token.width = field->width;
            token.type = field->type;
        } else {
            // An unquoted number comes here too: in CCOUNT = 1 the 1 is reported unless a field
            // bears that name, yet Comparison can still read it as a number against a numeric
            // field. The filter stays valid.
            TDbfTable::Report(QStringLiteral("Fied ") + w + QStringLiteral(" not found "));
            token.value = toOem ? toOem(w) : EncodeCodePage(TCodePage::Cp866, w);
            token.length = static_cast<int>(token.value.size());
        }
        tokens_.push_back(std::move(token));
    }

    // A literal compared with a field takes the field's form: a date its stored
    // "yyyymmdd" text, a number its value.
    for (size_t c = 0; c + 2 < tokens_.size(); c += 4) {
        RFilter* sides[2] = {&tokens_[c], &tokens_[c + 2]};
        // Both orders are tried, so '5' = CCOUNT is adapted like CCOUNT = '5'. litWord points into
        // the original words, because the token's value is already upper case and encoded.
        for (int s = 0; s < 2; ++s) {
            RFilter& field = *sides[s];
            RFilter& lit = *sides[1 - s];
            const qsizetype litWord = static_cast<qsizetype>(c) + (s == 0 ? 2 : 0);
            if (!field.isField || lit.isField || !words[litWord].startsWith(u'\'') ||
                lit.match != TFilterMatch::Compare)
                continue;
            const QString typed = words[litWord].mid(1, words[litWord].size() - 2);
            if (field.type == 'D') {
                if (const auto date = ParseShortDate(typed)) {
                    // The typed 05.03.24 becomes "20240305", whose byte order is the calendar
                    // order, so < and > work as on text. An unreadable date leaves the literal's
                    // text in place.
                    lit.value = date->toString(QStringLiteral("yyyyMMdd")).toLatin1();
                    lit.length = 8;
                }
            } else if (field.type == 'T') {
                lit.number = ParseDateTimeNumber(typed);
            } else if (IsNumericType(field.type, binaryFloats_)) {
                lit.number = ParseNumber(typed.toLatin1());
            }
        }
    }
}

TFilterExpression::Value TFilterExpression::OperandValue(const RFilter& token, QByteArrayView record) const
{
    Value v;
    if (!token.isField) {
        v.text = token.value;
        if (token.number) {
            v.isNumber = true;
            v.number = *token.number;
        }
        return v;
    }
    if (token.offset < 0 || token.width <= 0 || token.offset + token.width > record.size())
        return v;
    const char* p = record.data() + token.offset;
    const QByteArrayView raw(p, token.width);
    // The text is kept beside the number so that a starred literal works on numbers: 12 matches
    // '1*'.
    auto setNumber = [&](double d) {
        v.isNumber = true;
        v.number = d;
        v.text = NumberText(d);
    };
    switch (token.type) {
        case 'N':
        case 'F':
            // A blank or unreadable number counts as 0, so an empty field equals '0'.
            setNumber(ParseNumber(raw).value_or(0.0));
            return v;
        case 'I':
            if (token.width >= 4) {
                setNumber(ReadInt32(p));
                return v;
            }
            break;
        case 'Y':
            if (token.width >= 8) {
                // The stored integer counts ten-thousandths: 12500 is 1.25.
                setNumber(static_cast<double>(ReadInt64(p)) / 10000.0);
                return v;
            }
            break;
        case 'T':
            if (token.width >= 8) {
                // Julian day and milliseconds since midnight are brought to the scale of
                // ParseDateTimeNumber: 2415021 and 43200000 give 2.5.
                const qint64 day = ReadInt32(p);
                const qint64 ms = ReadInt32(p + 4);
                setNumber(static_cast<double>(day - kJulianDay18991230) +
                          static_cast<double>(ms) / 86400000.0);
                return v;
            }
            break;
        case 'B':
            if (binaryFloats_ && token.width >= 8) {
                const qint64 bits = ReadInt64(p);
                double d;
                std::memcpy(&d, &bits, sizeof d);
                setNumber(std::isfinite(d) ? d : 0.0);
                return v;
            }
            break;
        default:
            break;
    }
    // Field types without a number form, and binary fields too narrow for one, end here as text
    // without padding.
    v.text = OemUpper(raw.toByteArray().trimmed());
    return v;
}

bool TFilterExpression::Comparison(int first, QByteArrayView record) const
{
    const RFilter& left = tokens_[first];
    const RFilter& right = tokens_[first + 2];
    const char op = tokens_[first + 1].value.at(0);
    const Value a = OperandValue(left, record);
    const Value b = OperandValue(right, record);

    // A starred literal matches the other side's text, whatever operator stands between.
    const RFilter* pattern = !left.isField && left.match != TFilterMatch::Compare     ? &left
                             : !right.isField && right.match != TFilterMatch::Compare ? &right
                                                                                      : nullptr;
    if (pattern) {
        const QByteArray& subject = pattern == &left ? b.text : a.text;
        const QByteArray& lit = pattern->value;
        switch (pattern->match) {
            case TFilterMatch::Contains:
                return subject.contains(lit);
            case TFilterMatch::BeginsWith:
                return subject.startsWith(lit);
            case TFilterMatch::EndsWith:
                return subject.endsWith(lit);
            case TFilterMatch::Compare:
                break;
        }
    }

    int cmp;
    std::optional<double> na = a.isNumber ? std::optional<double>(a.number) : std::nullopt;
    std::optional<double> nb = b.isNumber ? std::optional<double>(b.number) : std::nullopt;
    // One numeric side pulls the other over to numbers, so 10 > '9' holds although "10" sorts
    // before "9" as text. If the other side is no number, both are compared as text.
    if (na && !nb)
        nb = ParseNumber(b.text);
    if (nb && !na)
        na = ParseNumber(a.text);
    if (na && nb)
        cmp = *na < *nb ? -1 : (*na > *nb ? 1 : 0);
    else
        cmp = std::memcmp(a.text.constData(), b.text.constData(),
                          static_cast<size_t>(std::min(a.text.size(), b.text.size())));
    // Equal over the shared length: the shorter text is the smaller, so "AB" < "ABC", and an empty
    // text comes before the rest.
    if (!(na && nb) && cmp == 0)
        cmp = a.text.size() < b.text.size() ? -1 : (a.text.size() > b.text.size() ? 1 : 0);
    switch (op) {
        case '=':
            return cmp == 0;
        case '<':
            return cmp < 0;
        case '>':
            return cmp > 0;
        case 'L':
            return cmp <= 0;
        case 'G':
            return cmp >= 0;
        case 'N':
            return cmp != 0;
        default:
            return false;
    }
}

bool TFilterExpression::Accepts(QByteArrayView record) const
{
    if (!valid_ || tokens_.empty())
        return true;
    // Right to left without precedence: c1 and c2 or c3 is c1 and (c2 or c3).
    int last = TokenCount() - 3;
    // With 7 tokens last is 4; the loop then takes the comparison at 0 and joins it through the
    // connector at 3.
    bool result = Comparison(last, record);
    for (int c = last - 4; c >= 0; c -= 4) {
        const bool here = Comparison(c, record);
        result = tokens_[c + 3].value.at(0) == 'a' ? (here && result) : (here || result);
    }
    return result;
}

}  // namespace qvx
