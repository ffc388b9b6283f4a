/*
 * Evaluates an arithmetic formula by recursive descent, computing values while it parses. Evaluate
 * resets the state and calls SimpleExpression for sums, which calls Term for products, which calls
 * Factor for numbers, function calls and parentheses; the last two lead back to SimpleExpression.
 * All of them share the text and the position pos_, which counts from 1. An error anywhere records
 * its text and position and throws TAbort, which Evaluate turns into a failed result. The
 * arithmetic helpers check the range before they compute.
 */
#include "analysis/Infix.h"

#include <QList>

#include <cmath>

namespace qvx {

namespace {

// Every value stays within ten to the power of this, in magnitude, or becomes 0 below its inverse.
constexpr long double kLimit = 1e37L;
// The decimal logarithm of kLimit; the two must change together, as sums are checked against one
// and products and powers against the other.
constexpr long double kLogLimit = 37.0L;
// Digits keep accumulating only while the value read is at most this.
constexpr long double kDigitsLimit = 1e36L;
// Beyond this magnitude the sine and cosine of the x87 give up on reducing the angle and yield 0.
constexpr long double kReductionLimit = 9223372036854775808.0L;  // 2^63

bool IsDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}
bool IsLetter(char32_t c)
{
    // Being limited to ASCII, this lets FunctionCall narrow each letter to 16 bits without loss.
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

QString Quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString FromUcs4(const std::u32string& s)
{
    return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

void TInfix::Fail(const QString& message)
{
    FailRaw(QStringLiteral("Error:  ") + message + QLatin1Char('.'));
}

void TInfix::FailRaw(const QString& text)
{
    // The position is wherever pos_ stands at that moment, so a caller that wants to point
    // elsewhere must move pos_ before failing.
    errorPosition_ = pos_;
    errorText_ = text;
    throw TAbort{};
}

TEvalResult TInfix::Evaluate(const QString& Formula)
{
    // Working in whole code points makes a character outside the basic plane count as one, both in
    // the length check and in the reported position.
    const QList<uint> ucs4 = Formula.toUcs4();
    text_.assign(ucs4.begin(), ucs4.end());
    pos_ = 1;
    nesting_ = 0;
    errorPosition_ = 0;
    errorText_.clear();
    try {
        if (text_.size() > static_cast<size_t>(kMaxFormulaLength)) {
            // Points at the first character beyond the permitted length.
            pos_ = kMaxFormulaLength + 1;
            Fail(QStringLiteral("formula is longer than %1 characters").arg(kMaxFormulaLength));
        }
        // Variable references: "@" up to the next "@" or the end of the text. No variables are
        // ever defined in this program, so the first reference is always unknown; its "@" is
        // reported, as nothing is evaluated.
        const size_t at = text_.find(U'@');
        if (at != std::u32string::npos) {
            const size_t close = text_.find(U'@', at + 1);
            // The closing "@" is part of the quoted name: in 2+@ab@ the reference is reported as
            // "@ab@" at position 3.
            const size_t end = close == std::u32string::npos ? text_.size() : close + 1;
            pos_ = static_cast<int>(at) + 1;
            Fail(QStringLiteral("the variable %1 is unrecognized")
                     .arg(Quoted(FromUcs4(text_.substr(at, end - at)))));
        }
        const long double value = SimpleExpression();
        SkipBlanks();
        // Parsing stops at the first thing that cannot continue the expression, so 2 3 fails here
        // at position 3, and a stray ")" is caught the same way.
        if (!AtEnd())
            FailRaw(QStringLiteral("Error:  expression followed by garbage"));
        return {value, false};
    } catch (const TAbort&) {
        return {0, true};
    }
}

void TInfix::SkipBlanks()
{
    while (!AtEnd() && Cur() == U' ')
        ++pos_;
}

void TInfix::Open()
{
    // Parentheses and function arguments are the only ways back into SimpleExpression and both
    // pass through here, so this check bounds the recursion depth. It precedes the advance, so the
    // error points at the "(". The caller lowers nesting_ after the matching ")"; after an error
    // Evaluate resets it.
    if (nesting_ >= kMaxNesting)
        Fail(QStringLiteral("expression is nested too deeply"));
    ++nesting_;
    ++pos_;
}

long double TInfix::SimpleExpression()
{
    SkipBlanks();
    if (AtEnd())
        Fail(QStringLiteral("end of expression encountered where simple expression expected"));
    // The sign belongs to the first term only: -2*3 is -(2*3) and 2*-3 is refused by the factor.
    const char32_t sign = Cur();
    if (sign == U'+' || sign == U'-') {
        ++pos_;
        SkipBlanks();
        if (AtEnd())
            Fail(QStringLiteral("end of expression encountered where term was expected"));
    }
    long double value = Term();
    if (sign == U'-')
        value = -value;
    for (;;) {
        SkipBlanks();
        const char32_t op = Cur();
        if (AtEnd() || (op != U'+' && op != U'-'))
            return value;
        ++pos_;
        SkipBlanks();
        if (AtEnd())
            Fail(QStringLiteral("end of expression encountered where term was expected"));
        const long double right = Term();
        // Folding each term into the value at once makes the operators group from the left: 10-4-3
        // is (10-4)-3, or 3.
        value = op == U'+' ? Add(value, right) : Subtract(value, right);
    }
}

long double TInfix::Term()
{
    long double value = Factor();
    for (;;) {
        SkipBlanks();
        const char32_t op = Cur();
        if (AtEnd() || (op != U'*' && op != U'/'))
            return value;
        ++pos_;
        SkipBlanks();
        if (AtEnd())
            Fail(QStringLiteral("end of expression encountered where term was expected"));
        const long double right = Factor();
        // Division groups from the left as well, so 12/4*3 is 9. Factors are complete before the
        // sums in SimpleExpression see them, which gives * and / their precedence.
        value = op == U'*' ? Multiply(value, right) : Divide(value, right);
    }
}

long double TInfix::Factor()
{
    SkipBlanks();
    if (AtEnd())
        Fail(QStringLiteral("end of expression encountered where factor expected"));
    const char32_t c = Cur();
    if (c == U'(') {
        Open();
        const long double value = SimpleExpression();
        SkipBlanks();
        if (AtEnd())
            Fail(QStringLiteral("end of expression encountered where \")\" was expected"));
        if (Cur() != U')')
            Fail(QStringLiteral("expression not followed by \")\""));
        ++pos_;
        --nesting_;
        return value;
    }
    if (IsDigit(c))
        return UnsignedNumber();
    if (IsLetter(c))
        return FunctionCall();
    Fail(QStringLiteral("function, unsigned number, or \"(\" expected"));
}

long double TInfix::Digits()
{
    long double value = 0;
    while (!AtEnd() && IsDigit(Cur())) {
        // Tested before the next digit is taken in, so the value cannot run away however many
        // digits follow. Leading zeros do no harm.
        if (value > kDigitsLimit)
            Fail(QStringLiteral("constant is too big"));
        value = value * 10 + static_cast<int>(Cur() - U'0');
        ++pos_;
    }
    return value;
}

long double TInfix::UnsignedNumber()
{
    long double mantissa = Digits();
    if (!AtEnd() && Cur() == U'.') {
        ++pos_;
        if (AtEnd())
            Fail(QStringLiteral("end of expression encountered where decimal part expected"));
        if (!IsDigit(Cur()))
            Fail(QStringLiteral("decimal part of real number is missing"));
        // The weight of the current decimal place: 2.25 is built as 2 + 2*0.1 + 5*0.01.
        long double tenth = 1;
        while (!AtEnd() && IsDigit(Cur())) {
            tenth /= 10;
            mantissa += static_cast<int>(Cur() - U'0') * tenth;
            ++pos_;
        }
    }
    long double scale = 1;
    if (!AtEnd() && (Cur() == U'e' || Cur() == U'E')) {
        ++pos_;
        if (AtEnd())
            Fail(QStringLiteral("end of expression encountered where exponent expected"));
        bool negative = false;
        if (Cur() == U'+' || Cur() == U'-') {
            negative = Cur() == U'-';
            ++pos_;
            if (AtEnd())
                Fail(QStringLiteral("end of expression encountered where exponent magnitude expected"));
        }
        if (!IsDigit(Cur()))
            Fail(QStringLiteral("nonnumeric exponent encountered"));
        const long double exponent = Digits();
        // Also bounds the loop below to 37 multiplications and keeps the conversion to int in
        // range.
        if (exponent > kLogLimit)
            Fail(QStringLiteral("magnitude of exponent is too large"));
        for (int i = 0; i < static_cast<int>(exponent); ++i)
            scale *= 10;
        // For 1.5e-3 the scale grows to 1000 and is then inverted to 0.001, giving 0.0015.
        if (negative)
            scale = 1 / scale;
    }
    if (mantissa == 0)
        return 0;
    // Mantissa and exponent are judged together, before they are multiplied: 0.001e37 is accepted
    // as 1e34, while 100e36 comes to 38 and is refused.
    const long double log = std::log10(mantissa) + std::log10(scale);
    if (log < -kLogLimit)
        return 0;
    if (log > kLogLimit)
        Fail(QStringLiteral("constant is too big"));
    return mantissa * scale;
}

long double TInfix::FunctionCall()
{
    QString name;
    while (!AtEnd() && IsLetter(Cur())) {
        name += QChar(static_cast<char16_t>(Cur()));
        ++pos_;
    }
    std::vector<long double> args;
    // Blanks may stand before the "(", but without one they stay for the caller, so that an
    // error about the name points right after it.
    const int afterName = pos_;
    SkipBlanks();
    if (!AtEnd() && Cur() == U'(') {
        Open();
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                Fail(QStringLiteral("\")\" to terminate function arguments is missing"));
            // Any number of arguments is read here and Apply compares it with the arity. Empty
            // parentheses are an error, as an expression must follow the "(": PI is written
            // without them, and PI() fails at the ")".
            args.push_back(SimpleExpression());
            SkipBlanks();
            if (AtEnd())
                Fail(QStringLiteral("\")\" to terminate function arguments is missing"));
            if (Cur() == U',') {
                ++pos_;
                continue;
            }
            if (Cur() != U')')
                Fail(QStringLiteral("comma missing from function arguments"));
            ++pos_;
            --nesting_;
            break;
        }
    } else {
        pos_ = afterName;
    }
    // The name is looked up only now: an error inside the arguments comes first.
    return Apply(name.toUpper(), args);
}

long double TInfix::Apply(const QString& name, const std::vector<long double>& args)
{
    struct TFunction {
        const char* name;
        size_t arity;
    };
    // Names are in capitals because the caller converts to upper case before the lookup, so sin
    // and SIN are the same function.
    static constexpr TFunction kFunctions[] = {{"ABS", 1}, {"ARCTAN", 1}, {"COS", 1}, {"EXP", 1}, {"LN", 1},
                                               {"PI", 0},  {"SIN", 1},    {"SQR", 1}, {"SQRT", 1}};
    const TFunction* function = nullptr;
    for (const auto& f : kFunctions)
        if (name == QLatin1String(f.name))
            function = &f;
    if (function == nullptr)
        Fail(QStringLiteral("the function %1 is unrecognized").arg(Quoted(name)));
    if (args.size() > function->arity)
        Fail(QStringLiteral("extraneous argument supplied to function %1").arg(Quoted(name)));
    // Past the two arity checks the argument count is exact, which is what makes args.front()
    // below valid for every function except PI.
    if (args.size() < function->arity)
        Fail(QStringLiteral("argument to %1 is missing").arg(Quoted(name)));

    if (function->arity == 0)
        return 4 * std::atan(1.0L);
    const long double x = args.front();
    if (name == QLatin1String("ABS"))
        return std::fabs(x);
    if (name == QLatin1String("ARCTAN"))
        return std::atan(x);
    if (name == QLatin1String("COS"))
        return std::fabs(x) >= kReductionLimit ? 0 : std::cos(x);
    if (name == QLatin1String("SIN"))
        return std::fabs(x) >= kReductionLimit ? 0 : std::sin(x);
    if (name == QLatin1String("EXP")) {
        // This is the decimal logarithm of the result, known before computing it: EXP(85) comes to
        // about 36.9 and passes, EXP(86) to about 37.3 and fails, and EXP(-86) becomes 0.
        const long double log = x / std::log(10.0L);
        if (log < -kLogLimit)
            return 0;
        if (log > kLogLimit)
            Fail(QStringLiteral("overflow detected while calculating \"EXP\""));
        return std::exp(x);
    }
    if (name == QLatin1String("LN")) {
        if (x <= 0)
            Fail(QStringLiteral("argument to \"LN\" is other than positive"));
        return std::log(x);
    }
    if (name == QLatin1String("SQR")) {
        if (x == 0)
            return 0;
        // Squaring doubles the logarithm: 1e18 gives 36 and passes, 1e19 gives 38 and overflows.
        const long double log = 2 * std::log10(std::fabs(x));
        if (log < -kLogLimit)
            return 0;
        if (log > kLogLimit)
            Fail(QStringLiteral("overflow detected during calculation of \"SQR\""));
        return x * x;
    }
    // SQRT, the last of the table.
    if (x < 0)
        Fail(QStringLiteral("argument to \"SQRT\" is negative"));
    // Needs no range check, since a root lies nearer to 1 than its argument. Any one-argument
    // function added to the table without its own branch above would end up here.
    return std::sqrt(x);
}

long double TInfix::Add(long double a, long double b)
{
    // Only operands of the same sign can exceed the limit. The comparison is rearranged so the sum
    // is not formed first: for 6e36 + 5e36, a is above 1e37 - 5e36 and the addition is refused.
    if ((a > 0 && b > 0 && a > kLimit - b) || (a < 0 && b < 0 && a < -kLimit - b))
        Fail(QStringLiteral("overflow detected during addition"));
    return a + b;
}

long double TInfix::Subtract(long double a, long double b)
{
    // The mirror case of Add: only operands of opposite sign can move the difference past the
    // limit.
    if ((a < 0 && b > 0 && a < b - kLimit) || (a > 0 && b < 0 && a > b + kLimit))
        Fail(QStringLiteral("overflow detected during subtraction"));
    return a - b;
}

long double TInfix::Multiply(long double a, long double b)
{
    if (a == 0 || b == 0)
        return 0;
    // Adding logarithms predicts the size of the product: 1e20 * 1e18 gives 38 and fails, while
    // 1e-20 * 1e-18 gives -38 and becomes 0. Zero operands have already returned, as they have no
    // logarithm.
    const long double log = std::log10(std::fabs(a)) + std::log10(std::fabs(b));
    if (log < -kLogLimit)
        return 0;
    if (log > kLogLimit)
        Fail(QStringLiteral("overflow detected during multiplication"));
    return a * b;
}

long double TInfix::Divide(long double a, long double b)
{
    // Checked before the zero dividend, so 0/0 is an error and not 0.
    if (b == 0)
        Fail(QStringLiteral("division by zero attempted"));
    if (a == 0)
        return 0;
    const long double log = std::log10(std::fabs(a)) - std::log10(std::fabs(b));
    if (log < -kLogLimit)
        return 0;
    if (log > kLogLimit)
        Fail(QStringLiteral("overflow detected during division"));
    return a / b;
}

}  // namespace qvx
