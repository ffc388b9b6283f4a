#pragma once
// Bytes of fixtures written out from a format's tables: hex text and integers
// of a given width and byte order, so that a test compares a reader or writer
// with the layout itself rather than with the other half of the code.

#include <QByteArray>
#include <cstdint>

namespace qvx::test {

// "0a ff 10": spaces are for the reader only.
inline QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The n low bytes of v, least significant first.
inline QByteArray LE(std::uint64_t v, int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

inline void PutLE(QByteArray& b, int at, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

inline void PutBE(QByteArray& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * (3 - i))) & 0xFF);
}

inline std::uint32_t GetLE(const QByteArray& b, int at, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= std::uint32_t(std::uint8_t(b[at + i])) << (8 * i);
    return v;
}

inline std::uint32_t GetBE(const QByteArray& b, int at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | std::uint8_t(b[at + i]);
    return v;
}

}  // namespace qvx::test
