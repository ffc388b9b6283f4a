#pragma once
// JSON written to a text stream as it goes, so a large document is never held
// whole. Members keep the order in which they are written. A container laid
// out in lines puts each member on a line of its own (indented by two spaces a
// level); an inline container stands on one line, and so does everything in it.

#include <QStringView>
#include <QTextStream>
#include <vector>

namespace qvx::cli {

enum class TJsonLayout { Lines, Inline };

class TJsonWriter {
public:
    explicit TJsonWriter(QTextStream& out) : out_(out) {}

    void BeginObject(TJsonLayout layout = TJsonLayout::Inline);
    void EndObject();
    void BeginArray(TJsonLayout layout = TJsonLayout::Inline);
    void EndArray();
    // The key of the next member of the current object.
    TJsonWriter& Key(const char* key);

    void String(QStringView text);
    void Int(qint64 value);
    // The shortest text that reads back to the same double; null for infinities and NaN.
    void Number(double value);
    // An extended real of a logical block: the shortest text that reads back to the same long double.
    void Extended(long double value);
    void Bool(bool value);
    void Null();

    // A member in one call.
    TJsonWriter& Int(const char* key, qint64 value);
    TJsonWriter& String(const char* key, QStringView text);
    TJsonWriter& Number(const char* key, double value);
    TJsonWriter& Extended(const char* key, long double value);
    TJsonWriter& Bool(const char* key, bool value);
    TJsonWriter& Null(const char* key);

    static QString Quote(QStringView text);

private:
    struct TLevel {
        bool lines;
        int count;
    };
    void BeforeValue();
    void Begin(char open, TJsonLayout layout);
    void End(char close);
    void Indent(std::size_t depth);

    QTextStream& out_;
    std::vector<TLevel> stack_;
    bool afterKey_ = false;
};

}  // namespace qvx::cli
