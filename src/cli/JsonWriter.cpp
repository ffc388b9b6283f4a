/*
 * Streams JSON text piece by piece, keeping only a stack of open containers and a flag for a
 * pending key. Values, keys and opening brackets first go through BeforeValue, which uses that
 * state to place commas and line breaks. Callers must pair Begin and End calls themselves, since
 * neither the bracket kind nor a missing value after a key is checked.
 */
#include "cli/JsonWriter.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <iterator>

namespace qvx::cli {

QString TJsonWriter::Quote(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        switch (ch.unicode()) {
            case '"':
                out += QLatin1String("\\\"");
                break;
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            default:
                if (ch.unicode() < 0x20)
                    out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
                else
                    out += ch;
        }
    }
    out += QLatin1Char('"');
    return out;
}

void TJsonWriter::Indent(std::size_t depth)
{
    out_ << '\n';
    for (std::size_t i = 0; i < depth; ++i)
        out_ << "  ";
}

void TJsonWriter::BeforeValue()
{
    // The key has already written the separator and counted the member, so its value must do
    // neither.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (stack_.empty())
        return;
    TLevel& level = stack_.back();
    // The count goes up even for the first member, which gets no comma. In lines layout the comma
    // has no trailing space because Indent breaks the line next.
    if (level.count++ > 0)
        out_ << (level.lines ? "," : ", ");
    if (level.lines)
        Indent(stack_.size());
}

TJsonWriter& TJsonWriter::Key(const char* key)
{
    BeforeValue();
    out_ << Quote(QString::fromLatin1(key)) << ": ";
    afterKey_ = true;
    return *this;
}

void TJsonWriter::Begin(char open, TJsonLayout layout)
{
    // Must run before the push, so that the new container counts as a member of its parent and not
    // of itself.
    BeforeValue();
    out_ << open;
    // Inside an inline container everything stays on its line.
    const bool lines = layout == TJsonLayout::Lines && (stack_.empty() || stack_.back().lines);
    stack_.push_back({lines, 0});
}

void TJsonWriter::End(char close)
{
    const TLevel level = stack_.back();
    stack_.pop_back();
    // After the pop the stack size is the parent's depth, which aligns the bracket with the line
    // that opened it. An empty container stays closed up, as {} or [].
    if (level.lines && level.count > 0)
        Indent(stack_.size());
    out_ << close;
    // Only closing the outermost container ends the text with a line break.
    if (stack_.empty())
        out_ << '\n';
}

void TJsonWriter::BeginObject(TJsonLayout layout)
{
    Begin('{', layout);
}
void TJsonWriter::EndObject()
{
    End('}');
}
void TJsonWriter::BeginArray(TJsonLayout layout)
{
    Begin('[', layout);
}
void TJsonWriter::EndArray()
{
    End(']');
}

void TJsonWriter::String(QStringView text)
{
    BeforeValue();
    out_ << Quote(text);
}

void TJsonWriter::Int(qint64 value)
{
    BeforeValue();
    out_ << QString::number(value);
}

void TJsonWriter::Number(double value)
{
    BeforeValue();
    // JSON has no infinities or NaN.
    if (!std::isfinite(value))
        out_ << "null";
    else
        out_ << QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void TJsonWriter::Extended(long double value)
{
    BeforeValue();
    if (!std::isfinite(value)) {
        out_ << "null";
        return;
    }
    // Shortest for the 64-bit mantissa, independent of the C locale Qt has set.
    char text[64];
    const std::to_chars_result r = std::to_chars(std::begin(text), std::end(text), value);
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    out_ << QLatin1String(text, r.ptr - text);
}

void TJsonWriter::Bool(bool value)
{
    BeforeValue();
    out_ << (value ? "true" : "false");
}

void TJsonWriter::Null()
{
    BeforeValue();
    out_ << "null";
}

TJsonWriter& TJsonWriter::Int(const char* key, qint64 value)
{
    // Key sets afterKey_ and the one-argument overload clears it, so chained calls in an inline
    // object give "a": 1, "b": 2.
    Key(key).Int(value);
    return *this;
}
TJsonWriter& TJsonWriter::String(const char* key, QStringView text)
{
    Key(key).String(text);
    return *this;
}
TJsonWriter& TJsonWriter::Number(const char* key, double value)
{
    Key(key).Number(value);
    return *this;
}
TJsonWriter& TJsonWriter::Extended(const char* key, long double value)
{
    Key(key).Extended(value);
    return *this;
}
TJsonWriter& TJsonWriter::Bool(const char* key, bool value)
{
    Key(key).Bool(value);
    return *this;
}
TJsonWriter& TJsonWriter::Null(const char* key)
{
    Key(key).Null();
    return *this;
}

}  // namespace qvx::cli
