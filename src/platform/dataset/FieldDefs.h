#pragma once
// Field definitions: what a dataset's storage holds, before any field object
// exists. A dataset fills them when it opens; table creation reads them.

#include <QString>
#include <vector>

namespace qvx {

enum class TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftDate,
    ftTime,
    ftDateTime,
    ftBlob,
    ftMemo,
    ftGraphic,
};

// "String", "Integer", ... for messages.
QString FieldTypeName(TFieldType type);

struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;       // characters of a string field; 0 elsewhere
    int Precision = 0;  // decimal count of a number field
    int FieldNo = 0;    // position in the storage, from 1
    bool Required = false;
    bool ReadOnly = false;
    bool Fixed = false;
    bool InternalCalcField = false;
};

class TFieldDefs {
public:
    TFieldDef& Add(const QString& name, TFieldType type, int size = 0, bool required = false);
    void Clear() { defs_.clear(); }
    int Count() const { return static_cast<int>(defs_.size()); }
    TFieldDef& operator[](int index) { return defs_.at(static_cast<std::size_t>(index)); }
    const TFieldDef& operator[](int index) const { return defs_.at(static_cast<std::size_t>(index)); }
    // Case-insensitive, as field binding is; -1 / nullptr when absent.
    int IndexOf(const QString& name) const;
    TFieldDef* Find(const QString& name);
    const TFieldDef* Find(const QString& name) const;

    auto begin() { return defs_.begin(); }
    auto end() { return defs_.end(); }
    auto begin() const { return defs_.begin(); }
    auto end() const { return defs_.end(); }

private:
    std::vector<TFieldDef> defs_;
};

}  // namespace qvx
