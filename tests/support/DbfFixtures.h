#pragma once
// Small DBF and FPT files built byte by byte from the format tables, so the
// tests compare the reader and writer against the layout itself rather than
// against each other.

#include "TestBytes.h"

#include <QByteArray>
#include <cstdint>
#include <span>
#include <vector>

namespace qvx::test {

struct FixtureField {
    const char* name;
    char letter;
    int width;
    int decimals = 0;
};

// A table file: header, descriptors (stored displacement 0, as dBase writers leave
// it), 0x0D, `tail` zero bytes, then the records as given (flag byte included).
inline QByteArray MakeDbf(std::uint8_t version, const std::vector<FixtureField>& fields,
                          const std::vector<QByteArray>& records, int tail = 0)
{
    int recordSize = 1;
    for (const auto& f : fields)
        recordSize += f.width;
    const int headerSize = 32 + 32 * int(fields.size()) + 1 + tail;
    QByteArray b(headerSize, '\0');
    b[0] = char(version);
    b[1] = 24;
    b[2] = 5;
    b[3] = 17;
    PutLE(b, 4, std::uint32_t(records.size()), 4);
    PutLE(b, 8, std::uint32_t(headerSize), 2);
    PutLE(b, 10, std::uint32_t(recordSize), 2);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int at = 32 * int(i + 1);
        const QByteArray name(fields[i].name);
        for (int k = 0; k < name.size() && k < 11; ++k)
            b[at + k] = name[k];
        b[at + 11] = fields[i].letter;
        b[at + 16] = char(fields[i].width);
        b[at + 17] = char(fields[i].decimals);
    }
    b[32 + 32 * int(fields.size())] = 0x0D;
    for (const QByteArray& r : records)
        b += r;
    return b;
}

// A memo file with block size 64 and the given memos at blocks 8, 9, ... (one block each
// when short enough); the answer's `blocks` gets each memo's block number.
inline QByteArray MakeFpt(const std::vector<QByteArray>& memos, std::vector<std::uint32_t>* blocks = nullptr,
                          std::uint32_t blockSize = 64)
{
    QByteArray b(512, '\0');
    for (const QByteArray& m : memos) {
        while (b.size() % blockSize != 0)
            b += '\0';
        const std::uint32_t block = std::uint32_t(b.size()) / blockSize;
        if (blocks)
            blocks->push_back(block);
        QByteArray head(8, '\0');
        PutBE(head, 0, 1);
        PutBE(head, 4, std::uint32_t(m.size()));
        b += head + m;
    }
    PutBE(b, 0, std::uint32_t((b.size() + blockSize - 1) / blockSize));
    PutBE(b, 4, blockSize);
    return b;
}

// Byte buffers as the spans the DBF layer reads from and writes into.
inline std::span<const char> In(const QByteArray& b)
{
    return {b.constData(), std::size_t(b.size())};
}
inline std::span<char> Out(QByteArray& b)
{
    return {b.data(), std::size_t(b.size())};
}

}  // namespace qvx::test
