/*
 * Runs the formula evaluator over tables of formulas, pairing each with a value or with the error
 * text and position it must report. Evaluate returns the value and the failure flag, while the
 * text and position stay in the evaluator and describe its latest run, so they are read before the
 * next call. Reusing one evaluator for a whole table also shows that no run leaks into the next.
 * The remaining tests pin the limits on length and nesting, the counting of positions in
 * characters and the trimming done by TrimFormula.
 */
#include "analysis/Infix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qvx {
namespace {

constexpr long double kPi = 3.14159265358979323846264338327950288L;

// A value of 0 is compared exactly, other values within a tolerance.
struct ValueCase {
    const char* formula;
    long double value;
};

// Positions count from 1. An error at the end of the text stands one past the last character, so
// "2+" reports 3.
struct FailureCase {
    const char* formula;
    int position;
    const char* text;
};

// One evaluator for the whole table: every evaluation must start from a clean state.
TEST(InfixTest, shouldEvaluateFormulas)
{
    // Operators of one rank go from left to right, so 8/2/2 is 2 and not 8, and a leading sign
    // belongs to the first term: -2*3+4 is -2. Results too small to hold become 0 without an
    // error, as 1e-20*1e-20 = 1e-40 and EXP(-100), about 3.7e-44, show.
    const ValueCase cases[] = {
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"-2*3+4", -2},
        {"8/2/2", 2},
        {"10-4-3", 3},
        {"+4", 4},
        {"2*(-3)", -6},
        {"  2 +  3 * ( 1 )  ", 5},
        {"1.5e2", 150},
        {"1.5E+2", 150},
        {"0.25", 0.25L},
        {"1e-30", 1e-30L},
        {"0.1e-37", 0},
        {"1e37", 1e37L},
        {"5000000000000000000000000000000000000", 5e36L},  // 37 digits
        {"sqrt(16)", 4},
        {"SQRT (16)", 4},
        {"Sqr(3)", 9},
        {"PI", kPi},
        {"2*PI", 2 * kPi},
        {"ARCTAN(1)*4", kPi},
        {"abs(-2.5)", 2.5L},
        {"COS(0)+SIN(0)", 1},
        {"COS(1e19)", 0},  // beyond the reduction range of the angle
        {"SIN(1e19)", 0},
        {"EXP(0)", 1},
        {"EXP(-100)", 0},
        {"LN(EXP(2))", 2},
        {"SQR(1e-20)", 0},
        {"1e-20*1e-20", 0},
        {"1e-20/1e20", 0},
        {"0*1e30", 0},
        {"0/5", 0},
        {"2*(10+46)", 112},
    };
    TInfix infix;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        infix.Evaluate(QStringLiteral("1/0"));  // leaves an error behind
        const TEvalResult r = infix.Evaluate(QString::fromUtf8(c.formula));
        // The value means nothing after a failure, so the test stops here and names the error
        // instead of comparing it.
        ASSERT_FALSE(r.Failed) << infix.ErrorText().toStdString() << " at " << infix.ErrorPosition();
        EXPECT_EQ(infix.ErrorPosition(), 0);
        EXPECT_TRUE(infix.ErrorText().isEmpty());
        // The tolerance is relative above 1 and absolute below: 1e37 may be off by 1e22, while
        // 0.25 may be off by 1e-15.
        const long double tolerance = 1e-15L * std::max(1.0L, std::fabs(c.value));
        EXPECT_NEAR(double(r.Value), double(c.value), double(tolerance));
        // Within the tolerance a leftover such as 1e-40 would pass for zero, so a result that must
        // vanish is compared once more without it.
        if (c.value == 0) {
            EXPECT_EQ(r.Value, 0.0L);
        }
    }
}

TEST(InfixTest, shouldReportFirstErrorWithPositionAndText)
{
    // An error of calculation is placed after the operand or the closing parenthesis that
    // completes it: 1/0 + 2 reports 4 and ln(-1)+2 reports 7. A syntax error points at the
    // offending character, as the 3 in (2 3) at position 4. The largest magnitude is 1e37 itself,
    // so 1e37-(-1e30), which is 1.0000001e37, already overflows.
    const FailureCase cases[] = {
        {"2+", 3, "Error:  end of expression encountered where term was expected."},
        {"2 + ", 5, "Error:  end of expression encountered where term was expected."},
        {"-", 2, "Error:  end of expression encountered where term was expected."},
        {"2*", 3, "Error:  end of expression encountered where term was expected."},
        {"2*(3", 5, "Error:  end of expression encountered where \")\" was expected."},
        {"(2 3)", 4, "Error:  expression not followed by \")\"."},
        {"(", 2, "Error:  end of expression encountered where simple expression expected."},
        {"", 1, "Error:  end of expression encountered where simple expression expected."},
        {"   ", 4, "Error:  end of expression encountered where simple expression expected."},
        {"1/0", 4, "Error:  division by zero attempted."},
        {"1/0 + 2", 4, "Error:  division by zero attempted."},
        {"0/0", 4, "Error:  division by zero attempted."},
        {"LN(0)", 6, "Error:  argument to \"LN\" is other than positive."},
        {"ln(-1)+2", 7, "Error:  argument to \"LN\" is other than positive."},
        {"SQRT(-1)", 9, "Error:  argument to \"SQRT\" is negative."},
        {"EXP(100)", 9, "Error:  overflow detected while calculating \"EXP\"."},
        {"SQR(1e20)", 10, "Error:  overflow detected during calculation of \"SQR\"."},
        {"PI()", 4, "Error:  function, unsigned number, or \"(\" expected."},
        {"PI(1)", 6, "Error:  extraneous argument supplied to function \"PI\"."},
        {"COS(0, 1)", 10, "Error:  extraneous argument supplied to function \"COS\"."},
        {"sqrt", 5, "Error:  argument to \"SQRT\" is missing."},
        {"sqrt +1", 5, "Error:  argument to \"SQRT\" is missing."},
        {"FOO(1)", 7, "Error:  the function \"FOO\" is unrecognized."},
        {"Foo", 4, "Error:  the function \"FOO\" is unrecognized."},
        {"FOO(1/0)", 8, "Error:  division by zero attempted."},  // arguments before the name
        {"COS(", 5, "Error:  \")\" to terminate function arguments is missing."},
        {"COS(1", 6, "Error:  \")\" to terminate function arguments is missing."},
        {"COS(1,", 7, "Error:  \")\" to terminate function arguments is missing."},
        {"COS(1 2)", 7, "Error:  comma missing from function arguments."},
        {"2 x", 3, "Error:  expression followed by garbage"},
        {"2x", 2, "Error:  expression followed by garbage"},
        {"2)", 2, "Error:  expression followed by garbage"},
        {"2\t+3", 2, "Error:  expression followed by garbage"},  // only the blank is skipped
        {"2*-3", 3, "Error:  function, unsigned number, or \"(\" expected."},
        {".5", 1, "Error:  function, unsigned number, or \"(\" expected."},
        {"2.", 3, "Error:  end of expression encountered where decimal part expected."},
        {"2.x", 3, "Error:  decimal part of real number is missing."},
        {"2e", 3, "Error:  end of expression encountered where exponent expected."},
        {"2e+", 4, "Error:  end of expression encountered where exponent magnitude expected."},
        {"2ex", 3, "Error:  nonnumeric exponent encountered."},
        {"2e-x", 4, "Error:  nonnumeric exponent encountered."},
        {"1e300", 6, "Error:  magnitude of exponent is too large."},
        {"1e38", 5, "Error:  magnitude of exponent is too large."},
        {"1e-38", 6, "Error:  magnitude of exponent is too large."},
        {"10e37", 6, "Error:  constant is too big."},
        // 38 digits: the last one follows a value above 1e36.
        {"20000000000000000000000000000000000000", 38, "Error:  constant is too big."},
        {"1e20*1e20", 10, "Error:  overflow detected during multiplication."},
        {"1e20/1e-20", 11, "Error:  overflow detected during division."},
        {"1e37+1e37", 10, "Error:  overflow detected during addition."},
        {"-1e37-1e37", 11, "Error:  overflow detected during subtraction."},
        {"1e37-(-1e30)", 13, "Error:  overflow detected during subtraction."},
        {"@x@+1", 1, "Error:  the variable \"@x@\" is unrecognized."},
        {"2+@a", 3, "Error:  the variable \"@a\" is unrecognized."},
        {"1/0+@b@c@", 5, "Error:  the variable \"@b@\" is unrecognized."},  // nothing is evaluated
    };
    // Every row fails, so each run has to replace the text and position of the row before it.
    TInfix infix;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const TEvalResult r = infix.Evaluate(QString::fromUtf8(c.formula));
        // The checks do not stop the loop, so one run shows all the rows that differ.
        EXPECT_TRUE(r.Failed);
        EXPECT_EQ(infix.ErrorPosition(), c.position);
        EXPECT_EQ(infix.ErrorText().toStdString(), c.text);
    }
}

TEST(InfixTest, shouldRefuseFormulasLongerThan255Characters)
{
    TInfix infix;
    QString formula = QStringLiteral("1");
    // One digit and 127 times two characters make 255, the longest formula accepted, and its value
    // is 1 + 127 = 128.
    for (int i = 0; i < 127; ++i)
        formula += QStringLiteral("+1");
    ASSERT_EQ(formula.size(), 255);
    TEvalResult r = infix.Evaluate(formula);
    ASSERT_FALSE(r.Failed);
    EXPECT_EQ(r.Value, 128.0L);

    // A trailing blank changes nothing in the value but counts towards the length. The position is
    // that of the first character too many.
    r = infix.Evaluate(formula + QLatin1Char(' '));
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(infix.ErrorPosition(), 256);
    EXPECT_EQ(infix.ErrorText(), QStringLiteral("Error:  formula is longer than 255 characters."));
}

TEST(InfixTest, shouldCountPositionsInCharacters)
{
    // A character outside the basic plane is one position, not two UTF-16 units.
    TInfix infix;
    // The four escaped bytes are one character in UTF-8 and two units in a QString. It stands
    // third after "1+" and second after "(".
    EXPECT_TRUE(infix.Evaluate(QString::fromUtf8("1+\xF0\x9F\x98\x80+x")).Failed);
    EXPECT_EQ(infix.ErrorPosition(), 3);
    EXPECT_TRUE(infix.Evaluate(QString::fromUtf8("(\xF0\x9F\x98\x80)")).Failed);
    EXPECT_EQ(infix.ErrorPosition(), 2);
    EXPECT_TRUE(infix.Evaluate(QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80 5 x")).Failed);
    EXPECT_EQ(infix.ErrorPosition(), 1);
    EXPECT_TRUE(infix.Evaluate(QString::fromUtf8("5 \xD0\xB6")).Failed);  // Cyrillic letter: garbage
    EXPECT_EQ(infix.ErrorPosition(), 3);
}

TEST(InfixTest, shouldBoundNesting)
{
    TInfix infix;
    // The deepest balanced formula that fits: 127 pairs.
    const QString balanced =
        QString(127, QLatin1Char('(')) + QLatin1Char('1') + QString(127, QLatin1Char(')'));
    // 127 + 1 + 127 is 255 characters, and one more pair would break the length limit. Greater
    // depths can therefore be tried only with parentheses left open.
    TEvalResult r = infix.Evaluate(balanced);
    ASSERT_FALSE(r.Failed);
    EXPECT_EQ(r.Value, 1.0L);

    // The full depth is accepted: the complaint is about the missing ")", one past the kMaxNesting
    // + 1 characters of the text, and not about nesting.
    r = infix.Evaluate(QString(TInfix::kMaxNesting, QLatin1Char('(')) + QLatin1Char('1'));
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(infix.ErrorPosition(), TInfix::kMaxNesting + 2);
    EXPECT_EQ(infix.ErrorText(),
              QStringLiteral("Error:  end of expression encountered where \")\" was expected."));

    // One level more is refused at the very parenthesis that opens it, before the rest of the text
    // is looked at.
    r = infix.Evaluate(QString(TInfix::kMaxNesting + 1, QLatin1Char('(')) + QLatin1Char('1'));
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(infix.ErrorPosition(), TInfix::kMaxNesting + 1);
    EXPECT_EQ(infix.ErrorText(), QStringLiteral("Error:  expression is nested too deeply."));

    // Argument lists count as nesting too.
    r = infix.Evaluate(QString(TInfix::kMaxNesting, QLatin1Char('(')) + QStringLiteral("ABS(1"));
    EXPECT_TRUE(r.Failed);
    // The parenthesis of ABS is the fourth character after the kMaxNesting open ones, and it is
    // the one that goes too deep.
    EXPECT_EQ(infix.ErrorPosition(), TInfix::kMaxNesting + 4);
    EXPECT_EQ(infix.ErrorText(), QStringLiteral("Error:  expression is nested too deeply."));
}

TEST(InfixTest, shouldTrimBlanksAndControlCharacters)
{
    // Only the ends are trimmed. The blanks around the plus sign stay, while the control character
    // near the end goes with the white space beside it.
    EXPECT_EQ(TrimFormula(QStringLiteral(" \t\r\n 1 + 2\x01 \n")), QStringLiteral("1 + 2"));
    // Text with nothing but blanks becomes empty, and QString compares a null and an empty string
    // as equal.
    EXPECT_EQ(TrimFormula(QStringLiteral(" \t ")), QString());
    EXPECT_EQ(TrimFormula(QStringLiteral("\u00A01")), QStringLiteral("\u00A01"));  // not a blank
    TInfix infix;
    EXPECT_TRUE(infix.Evaluate(TrimFormula(QStringLiteral("  1+"))).Failed);
    // Positions refer to the trimmed text: "1+" ends at 3, although the text as typed had two more
    // characters in front.
    EXPECT_EQ(infix.ErrorPosition(), 3);
}

}  // namespace
}  // namespace qvx
