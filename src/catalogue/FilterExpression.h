#pragma once
// The text filter of a DBF dataset: comparisons of fields and literals joined
// by "and"/"or", prepared once when the filter text is set and then evaluated
// on raw record images. Example: CCOUNT = '1' and MODEL = '*COM*'.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qvx {

// What the filter needs to know of a field of the table.
struct TFilterFieldInfo {
    int number = 0;  // position in the field list, from 1
    int offset = 0;  // offset inside the record image
    int width = 0;
    char type = 'C';  // DBF type letter
};

// How a literal with stars is matched; Compare uses the written operator.
enum class TFilterMatch { Compare, Contains, BeginsWith, EndsWith };

// One token of a prepared filter.
struct RFilter {
    QByteArray value;  // literal text (OEM, upper case), operator code, connector or name
    bool isField = false;
    int offset = 0;                              // record offset of a field
    int length = 0;                              // length of a literal, or number of a field
    int width = 0;                               // field width
    char type = 0;                               // field type letter
    TFilterMatch match = TFilterMatch::Compare;  // literals only
    std::optional<double> number;                // literal adapted to a numeric field
};

class TFilterExpression {
public:
    // Finds a field of the dataset by name, ignoring case.
    using FieldLookup = std::function<std::optional<TFilterFieldInfo>(const QString& name)>;
    // Converts a literal to the stored (OEM) code page.
    using ToOem = std::function<QByteArray(const QString& text)>;

    // Splits and prepares the text. An unknown field name is reported with
    // "Fied <name> not found " and compared as plain text. binaryFloats tells
    // that B fields hold doubles (Fox30 tables).
    void Prepare(const QString& text, const FieldLookup& lookup, const ToOem& toOem,
                 bool binaryFloats = false);

    // Whether the record image passes. An empty or malformed filter passes everything.
    bool Accepts(QByteArrayView record) const;

    bool IsEmpty() const { return tokens_.empty(); }
    // False for a malformed text (unknown operator or connector, a missing
    // operand, an unmatched apostrophe); such a filter is ignored.
    bool IsValid() const { return valid_; }
    const std::vector<RFilter>& Tokens() const { return tokens_; }
    int TokenCount() const { return static_cast<int>(tokens_.size()); }

    // Tokens of a filter text: split at spaces, a quoted literal kept whole
    // with its apostrophes. nullopt when an apostrophe has no partner.
    static std::optional<QStringList> SplitTokens(const QString& text);

private:
    struct Value {
        bool isNumber = false;
        double number = 0;
        QByteArray text;
    };
    Value OperandValue(const RFilter& token, QByteArrayView record) const;
    bool Comparison(int first, QByteArrayView record) const;

    std::vector<RFilter> tokens_;
    bool valid_ = true;
    bool binaryFloats_ = false;
};

// Upper case of text stored in CP866 (Latin and Cyrillic letters).
QByteArray OemUpper(QByteArrayView text);

}  // namespace qvx
