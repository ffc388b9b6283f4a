#pragma once
// The two single-byte code pages of stored text: CP866 (OEM, inside the
// catalogue tables) and CP1251 (ANSI, in the program's own files), mapped to
// Unicode with our own tables so the result never depends on the platform.
// Bytes 0x00-0x7F are ASCII in both. Every byte has a character (CP1251 0x98,
// unassigned, stands for U+0098 both ways), so decoding never loses anything;
// encoding loses characters that have no byte, which is why callers that store
// user text check it first with CanEncode / FirstUnencodable.

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace qvx {

enum class TCodePage { Cp866, Cp1251 };

// The character of a byte.
char16_t CodePageToUnicode(TCodePage page, std::uint8_t byte);
// The byte of a character, or nothing when the code page has none.
std::optional<std::uint8_t> UnicodeToCodePage(TCodePage page, char16_t ch);
// Whether the character has a byte in the code page (a lone surrogate has none).
bool HasCodePageByte(TCodePage page, QChar ch);
// Index of the first character of text that has no byte, or -1 when all have one.
qsizetype FirstUnencodable(TCodePage page, QStringView text);
inline bool CanEncode(TCodePage page, QStringView text)
{
    return FirstUnencodable(page, text) < 0;
}

QString DecodeCodePage(TCodePage page, QByteArrayView bytes);
// Characters without a byte become the substitute; a surrogate pair counts as one character.
QByteArray EncodeCodePage(TCodePage page, QStringView text, char substitute = '?');
// Byte-to-byte conversion between the pages through Unicode (OEM 866 <-> ANSI 1251, as
// catalogue texts are stored and shown); bytes without a counterpart become the substitute.
QByteArray TranslateCodePage(TCodePage from, TCodePage to, QByteArrayView bytes, char substitute = '?');

}  // namespace qvx
