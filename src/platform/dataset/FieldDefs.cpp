/*
 * Names the field types for messages and keeps the ordered list of field definitions. Add numbers
 * each definition by its place in the list, and both Find overloads go through IndexOf, so names
 * are matched by one rule.
 */
#include "platform/dataset/FieldDefs.h"

namespace qvx {

QString FieldTypeName(TFieldType type)
{
    switch (type) {
        case TFieldType::ftUnknown:
            return QStringLiteral("Unknown");
        case TFieldType::ftString:
            return QStringLiteral("String");
        case TFieldType::ftSmallint:
            return QStringLiteral("SmallInt");
        case TFieldType::ftInteger:
            return QStringLiteral("Integer");
        case TFieldType::ftWord:
            return QStringLiteral("Word");
        case TFieldType::ftBoolean:
            return QStringLiteral("Boolean");
        case TFieldType::ftFloat:
            return QStringLiteral("Float");
        case TFieldType::ftCurrency:
            return QStringLiteral("Currency");
        case TFieldType::ftDate:
            return QStringLiteral("Date");
        case TFieldType::ftTime:
            return QStringLiteral("Time");
        case TFieldType::ftDateTime:
            return QStringLiteral("DateTime");
        case TFieldType::ftBlob:
            return QStringLiteral("Blob");
        case TFieldType::ftMemo:
            return QStringLiteral("Memo");
        case TFieldType::ftGraphic:
            return QStringLiteral("Graphic");
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can warn
    // when a new type has no name here.
    return QStringLiteral("Unknown");
}

// The reference points into the vector: another Add may move the elements and a Clear destroys
// them, so finish with it before either.
TFieldDef& TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required)
{
    TFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.Required = required;
    // Counted before the push, so the first definition gets 0 + 1 = 1.
    def.FieldNo = Count() + 1;
    defs_.push_back(def);
    return defs_.back();
}

// Add accepts duplicate names; the earliest one is found.
int TFieldDefs::IndexOf(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (defs_[static_cast<std::size_t>(i)].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TFieldDef* TFieldDefs::Find(const QString& name)
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &defs_[static_cast<std::size_t>(i)];
}

const TFieldDef* TFieldDefs::Find(const QString& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &defs_[static_cast<std::size_t>(i)];
}

}  // namespace qvx
