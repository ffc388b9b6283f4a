// Arbitrary bytes as a table file and its memo file: opening either fails with a
// message and leaves both files as they were, or every record, field and memo
// reads without crashing or reading out of bounds; then an append, an insert
// and a memo write must read back as written.
//
// Input: 4 bytes little-endian length L, then L bytes of name.dbf (cut at the end
// of the input), the rest is name.fpt (none when empty). The version byte of the
// table decides whether the memo file is used.

#include "catalogue/DbfTable.h"
#include "platform/UiServices.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::unique_ptr<QTemporaryDir> gDir;

void Put(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    if (bytes.isNull())
        return;
    QFile f(path);
    Check(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

QByteArray Get(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::span<const char> In(const QByteArray& b)
{
    return {b.constData(), std::size_t(b.size())};
}
std::span<char> Out(QByteArray& b)
{
    return {b.data(), std::size_t(b.size())};
}

void DecodeEverything(qvx::TDbfTable& t)
{
    QByteArray rec = t.BlankRecord();
    for (std::uint32_t k = 1; k <= t.RecordCount(); ++k) {
        Check(t.ReadRecord(k, Out(rec)));
        for (const qvx::TDbfField& f : t.Fields()) {
            Check(f.FitsIn(std::size_t(rec.size())));
            (void)f.Value(In(rec));
            (void)f.AsFloat(In(rec));
            (void)f.AsInteger(In(rec));
            (void)f.AsDateTime(In(rec));
            (void)f.AsText(In(rec));
            if (f.dataType == qvx::TDbfDataType::ftMemo) {
                const auto memo = t.ReadMemo(f, In(rec));
                if (memo)
                    Check(memo->size() <= QFile(t.MemoFile()->FileName()).size());
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // No message box may ever be attempted.
    qvx::SetUiServices(std::make_shared<qvx::TSilentUiServices>());
    gDir = std::make_unique<QTemporaryDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::size_t declared = std::size_t(data[0]) | std::size_t(data[1]) << 8 |
                                 std::size_t(data[2]) << 16 | std::size_t(data[3]) << 24;
    const std::size_t dbfSize = std::min(declared, size - 4);
    const QByteArray dbf(reinterpret_cast<const char*>(data + 4), qsizetype(dbfSize));
    const QByteArray fpt = size - 4 > dbfSize ? QByteArray(reinterpret_cast<const char*>(data + 4 + dbfSize),
                                                           qsizetype(size - 4 - dbfSize))
                                              : QByteArray();
    const QString table = gDir->filePath(QStringLiteral("t"));
    Put(table + QStringLiteral(".dbf"), dbf);
    Put(table + QStringLiteral(".fpt"), fpt);
    Put(table + QStringLiteral(".dbt"), fpt);

    qvx::TDbfTable t;
    if (t.Open(table) != qvx::TDbfTable::TOpenResult::Opened) {
        Check(!t.IsOpen() && t.RecordCount() == 0 && t.FieldCount() == 0);
        Check(Get(table + QStringLiteral(".dbf")) == dbf);
        Check(Get(table + QStringLiteral(".fpt")) == fpt);
        Check(Get(table + QStringLiteral(".dbt")) == fpt);
        return 0;
    }
    DecodeEverything(t);
    // Reading changes nothing.
    Check(Get(table + QStringLiteral(".dbf")) == dbf);
    Check(Get(table + QStringLiteral(".fpt")) == fpt);

    // Writes on a table that opened must keep what they promise.
    QByteArray rec = t.BlankRecord();
    const std::uint32_t count = t.RecordCount();
    if (t.AppendRecord(In(rec)) != 0) {
        Check(t.RecordCount() == count + 1);
        QByteArray back = t.BlankRecord();
        back.fill('x');
        Check(t.ReadRecord(count + 1, Out(back)) && back == rec);
        QByteArray first = rec;
        first[0] = '*';
        Check(t.InsertRecord(1, In(first)) == 1);
        Check(t.ReadRecord(1, Out(back)) && back == first);
    }
    for (const qvx::TDbfField& f : t.Fields()) {
        if (f.dataType != qvx::TDbfDataType::ftMemo || !t.HasMemoFile())
            continue;
        const QByteArray memo("fuzz memo");
        if (t.WriteMemo(f, Out(rec), memo)) {
            const auto back = t.ReadMemo(f, In(rec));
            Check(back && *back == memo);
        }
        break;
    }
    DecodeEverything(t);
    return 0;
}
