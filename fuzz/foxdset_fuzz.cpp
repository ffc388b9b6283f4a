// Arbitrary bytes as a table file under the dataset, with an arbitrary filter
// text: opening either fails with a message and leaves an empty dataset, or
// every visible record and field reads, the filter evaluates, and locate,
// record numbers, append and delete keep the cursor on records that exist.
//
// Input: 1 byte N, then N bytes of filter text (Latin-1), the rest is name.dbf.

#include "catalogue/FoxDSet.h"
#include "platform/UiServices.h"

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

int Walk(qvx::TFoxDSet& ds)
{
    int visible = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ++visible;
        Check(ds.RecNo() >= 1 && ds.RecNo() <= ds.RecordCount());
        for (int i = 0; i < ds.FieldCount(); ++i)
            (void)ds.Fields(i).AsString();
        Check(visible <= ds.RecordCount());
    }
    return visible;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvx::SetUiServices(std::make_shared<qvx::TSilentUiServices>());
    gDir = std::make_unique<QTemporaryDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t n = std::min<std::size_t>(data[0], size - 1);
    const QString filter = QString::fromLatin1(reinterpret_cast<const char*>(data + 1), qsizetype(n));
    const QByteArray dbf(reinterpret_cast<const char*>(data + 1 + n), qsizetype(size - 1 - n));
    const QString path = gDir->filePath(QStringLiteral("t.dbf"));
    QFile::remove(path);
    {
        QFile f(path);
        Check(f.open(QIODevice::WriteOnly) && f.write(dbf) == dbf.size());
    }

    qvx::TFoxDSet ds;
    ds.SetTableName(path);
    ds.Open();
    Check(ds.Active());
    const int all = Walk(ds);
    ds.SetFilterText(filter);
    ds.SetFiltered(true);
    Check(Walk(ds) <= all);
    ds.SetFiltered(false);
    if (ds.IsEmpty() || ds.FieldCount() == 0)
        return 0;

    ds.First();
    const QVariant key = ds.Fields(0).Value();
    ds.SetRecNo(ds.RecordCount());
    // Locate takes a list of trimmed names separated by ";": other names are no single key.
    const QString name = ds.Fields(0).FieldName();
    if (!name.contains(u';') && name == name.trimmed() && ds.Locate(name, key))
        Check(!ds.Eof() || ds.RecNo() >= 1);
    if (ds.CanModify()) {
        const int count = ds.RecordCount();
        ds.Append();
        ds.Post();
        Check(ds.RecordCount() == count + 1);
        ds.First();
        ds.Delete();
        Check(ds.RecordCount() == count + 1);
        Check(Walk(ds) <= all);
    }
    return 0;
}
