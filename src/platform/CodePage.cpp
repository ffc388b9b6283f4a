/*
 * Maps text between Unicode and two single-byte code pages. Bytes to characters is a direct index
 * into a 128-entry table; characters to bytes is a binary search in a sorted copy of that table,
 * built on first use. ASCII bypasses the tables in both directions. The string functions loop over
 * these two single-character lookups, and converting between the pages chains them, with Unicode
 * as the middle step.
 */
#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qvx {

namespace {

// Upper halves (bytes 0x80-0xFF) of the two code pages. CP1251 0x98 is
// unassigned; it stands for U+0098 so that every byte survives a round trip.
constexpr std::array<char16_t, 128> kCp866{{
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 88
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 98
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // E8
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // F8
}};
constexpr std::array<char16_t, 128> kCp1251{{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
}};

const std::array<char16_t, 128>& UpperHalf(TCodePage page)
{
    // A value other than Cp866 selects CP1251, here and in Reverse, so a further page would need a
    // branch in both.
    return page == TCodePage::Cp866 ? kCp866 : kCp1251;
}

// Character -> byte for the upper half, sorted by character for binary search.
using ReverseTable = std::array<std::pair<char16_t, std::uint8_t>, 128>;

ReverseTable MakeReverse(const std::array<char16_t, 128>& upper)
{
    ReverseTable r{};
    // The byte is the table index plus 0x80: in CP1251 U+0410 sits at index 0x40 and so maps to
    // 0xC0.
    for (std::size_t i = 0; i < upper.size(); ++i)
        r[i] = {upper[i], std::uint8_t(0x80 + i)};
    // Pairs compare by character first, the order that lower_bound in UnicodeToCodePage relies on.
    std::sort(r.begin(), r.end());
    return r;
}

const ReverseTable& Reverse(TCodePage page)
{
    // Both tables are built on the first call, whichever page is asked for. Initialisation of
    // local statics is thread-safe, and the tables are constant afterwards.
    static const ReverseTable r866 = MakeReverse(kCp866);
    static const ReverseTable r1251 = MakeReverse(kCp1251);
    return page == TCodePage::Cp866 ? r866 : r1251;
}

}  // namespace

char16_t CodePageToUnicode(TCodePage page, std::uint8_t byte)
{
    if (byte < 0x80)
        return char16_t(byte);
    return UpperHalf(page)[byte - 0x80];
}

std::optional<std::uint8_t> UnicodeToCodePage(TCodePage page, char16_t ch)
{
    // The reverse tables hold only bytes from 0x80 up, so ASCII has to be answered here or it
    // would be reported as missing.
    if (ch < 0x80)
        return std::uint8_t(ch);
    const ReverseTable& r = Reverse(page);
    // Byte 0 sorts before every stored byte, so the search lands on the entry for ch itself if
    // there is one. Otherwise it stops at the next larger character or the end, hence both tests
    // below.
    const auto it = std::lower_bound(r.begin(), r.end(), std::pair<char16_t, std::uint8_t>{ch, 0});
    if (it != r.end() && it->first == ch)
        return it->second;
    return std::nullopt;
}

bool HasCodePageByte(TCodePage page, QChar ch)
{
    return UnicodeToCodePage(page, ch.unicode()).has_value();
}

// The index counts UTF-16 units; for a surrogate pair it is that of the high half. Empty text
// gives -1, so it counts as encodable.
qsizetype FirstUnencodable(TCodePage page, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!HasCodePageByte(page, text[i]))
            return i;
    return -1;
}

QString DecodeCodePage(TCodePage page, QByteArrayView bytes)
{
    // The buffer starts uninitialised, which is fine because each byte yields exactly one
    // character and the loop fills every place.
    QString s(bytes.size(), Qt::Uninitialized);
    QChar* out = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(CodePageToUnicode(page, std::uint8_t(bytes[i])));
    return s;
}

QByteArray EncodeCodePage(TCodePage page, QStringView text, char substitute)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Without this case both halves would fail the lookup and give two substitutes. The result
        // can thus be shorter than the text: a letter followed by a pair becomes two bytes. A lone
        // surrogate falls through to the lookup and gets one substitute.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append(substitute);  // one character outside the BMP, one substitute
            ++i;
            continue;
        }
        const auto b = UnicodeToCodePage(page, c.unicode());
        out.append(b ? char(*b) : substitute);
    }
    return out;
}

QByteArray TranslateCodePage(TCodePage from, TCodePage to, QByteArrayView bytes, char substitute)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // CP866 byte 0x80 becomes U+0410 and then CP1251 byte 0xC0. The box-drawing byte 0xB0
        // (U+2591) has no CP1251 byte and turns into the substitute. The length never changes, so
        // fixed-width fields keep their size.
        const auto b = UnicodeToCodePage(to, CodePageToUnicode(from, std::uint8_t(bytes[i])));
        out[i] = b ? char(*b) : substitute;
    }
    return out;
}

}  // namespace qvx
