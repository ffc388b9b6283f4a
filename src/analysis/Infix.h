#pragma once
// The formula evaluator behind the round-trip calculator: a recursive-descent
// reader of the four operators, parentheses and nine functions over long
// double, with overflow guards and a position-based report of the first error.

#include "platform/TextTrim.h"

#include <QString>

#include <string>
#include <vector>

namespace qvx {

struct TEvalResult {
    long double Value = 0;  // meaningless when Failed
    bool Failed = false;
};

class TInfix {
public:
    // Longer formulas are refused, with the error at the first character past the limit.
    static constexpr int kMaxFormulaLength = 255;
    // Parentheses and argument lists open at once; a deeper "(" is refused where it stands.
    // Within 255 characters only an unbalanced text can get this deep.
    static constexpr int kMaxNesting = 200;

    // Evaluates the formula; on failure ErrorPosition and ErrorText describe the first error.
    TEvalResult Evaluate(const QString& Formula);

    // 1-based index of the first error into the text passed in (counted in characters,
    // not UTF-16 units); 0 after a successful evaluation.
    int ErrorPosition() const { return errorPosition_; }
    // "Error:  " + message + "." of the first error; empty after a successful evaluation.
    const QString& ErrorText() const { return errorText_; }

private:
    struct TAbort {};  // unwinds the descent after the first error

    [[noreturn]] void Fail(const QString& message);
    [[noreturn]] void FailRaw(const QString& text);

    bool AtEnd() const { return pos_ > static_cast<int>(text_.size()); }
    char32_t Cur() const { return AtEnd() ? U'\0' : text_[static_cast<size_t>(pos_ - 1)]; }
    void SkipBlanks();
    void Open();  // enters a parenthesis or argument list, refusing too deep a nesting

    long double SimpleExpression();
    long double Term();
    long double Factor();
    long double UnsignedNumber();
    long double Digits();
    long double FunctionCall();
    long double Apply(const QString& name, const std::vector<long double>& args);

    long double Add(long double a, long double b);
    long double Subtract(long double a, long double b);
    long double Multiply(long double a, long double b);
    long double Divide(long double a, long double b);

    std::u32string text_;
    int pos_ = 1;
    int nesting_ = 0;
    int errorPosition_ = 0;
    QString errorText_;
};

// The formula as the calculator evaluates it: leading and trailing blanks and
// control characters (everything up to U+0020) removed.
inline QString TrimFormula(const QString& text)
{
    return TrimControls(text);
}

}  // namespace qvx
