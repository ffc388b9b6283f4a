/*
 * Turns text into a printable form in which control, format and separator characters stand as
 * backslash escapes. The UTF-8 entry decodes one sequence at a time, escapes a byte that starts no
 * valid one, and hands each decoded character to the UTF-16 entry, so both rest on the same test
 * of what is unprintable.
 */
#include "platform/TextEscape.h"

#include <cstdint>

namespace qvx {

namespace {

bool Unprintable(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return true;
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return false;
    }
}

void AppendEscape(QString& out, char32_t c)
{
    if (c < 0x100)
        out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    else
        out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
}

}  // namespace

QString EscapeUnprintable(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(ch, text[i + 1]);
            if (Unprintable(c))
                out += QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0'));
            else
                out.append(text.sliced(i, 2));
            // Steps over the low half; the loop's own increment covers the high one.
            ++i;
            continue;
        }
        if (Unprintable(ch.unicode()))
            AppendEscape(out, ch.unicode());
        else
            out += ch;
    }
    return out;
}

QString EscapeUnprintableUtf8(QByteArrayView bytes)
{
    QString out;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto b = std::uint8_t(bytes[i]);
        // Zero marks a byte that cannot lead a sequence: a continuation byte or 0xF8 and above.
        const int len = b < 0x80             ? 1
                        : (b & 0xE0) == 0xC0 ? 2
                        : (b & 0xF0) == 0xE0 ? 3
                        : (b & 0xF8) == 0xF0 ? 4
                                             : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // The length check stands first so that a sequence cut off at the end is not read past it.
        bool valid = len > 0 && i + len <= bytes.size();
        for (int k = 1; valid && k < len; ++k) {
            const auto cont = std::uint8_t(bytes[i + k]);
            valid = (cont & 0xC0) == 0x80;
            c = (c << 6) | (cont & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are no characters.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 AF decodes to 0x2F, below the 0x80 a two-byte form must reach, and is refused.
        valid = valid && c >= kLeast[len] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!valid) {
            AppendEscape(out, b);
            // Skips one byte only, so decoding picks up again at the next: E2 41 gives "\xe2A".
            ++i;
            continue;
        }
        const char32_t one[1] = {c};
        out += EscapeUnprintable(QString::fromUcs4(one, 1));
        i += len;
    }
    return out;
}

}  // namespace qvx
