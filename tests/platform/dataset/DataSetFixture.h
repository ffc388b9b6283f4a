#pragma once
// A small catalogue-like table for the framework tests: ID, NAME, PRICE.

#include "MemDataSet.h"

#include <QStringList>
#include <memory>

namespace qvx::test {

inline std::unique_ptr<TMemDataSet> MakeTable(const QList<int>& ids, const QList<int>& deletedIds = {})
{
    auto ds = std::make_unique<TMemDataSet>();
    ds->FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    ds->FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftString, 20);
    ds->FieldDefs().Add(QStringLiteral("PRICE"), TFieldType::ftFloat);
    for (int id : ids)
        ds->AddRow({id, QStringLiteral("N%1").arg(id), id * 1.5}, deletedIds.contains(id));
    return ds;
}

// IDs of the visible records, walked with First/Next.
inline QList<int> VisibleIds(TDataSet& ds)
{
    QList<int> out;
    ds.First();
    while (!ds.Eof()) {
        out << ds.FieldByName(QStringLiteral("ID")).AsInteger();
        ds.Next();
    }
    return out;
}

}  // namespace qvx::test
