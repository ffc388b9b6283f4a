/*
 * Runs the eval command with one formula at a time and checks what the tool prints. A formula that
 * cannot be computed is an answer, not a failure of the tool: its message goes to stdout with exit
 * code 1 and stderr stays empty. Wrong usage gives exit code 2 and a line on stderr instead.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>

namespace qvx::test {
namespace {

struct EvalCase {
    const char* formula;
    int exitCode;
    const char* out;
};

TEST(EvalCommandTest, shouldPrintValueOrCalculatorMessage)
{
    // Positions count from 1: "  1+" trims to "1+", and the missing term is at 3, just past the
    // end. A value with eight digits before the point, 12345678.9, switches to exponent form.
    const EvalCase cases[] = {
        {"2*(10+46)", 0, "112.00\n"},
        {"-2*3+4", 0, "-2.00\n"},
        {"1234567.891", 0, "1234568.00\n"},  // 7 significant digits, no digit grouping
        {"2345678.9", 0, "2345679.00\n"},
        {"98765.4321", 0, "98765.43\n"},
        {"12345678.9", 0, "1.234568E+07\n"},
        {"PI", 0, "3.14\n"},
        {"1e-30", 0, "0.00\n"},
        {" \t2+3\n ", 0, "5.00\n"},
        // Positions count in the trimmed text.
        {"  1+", 1,
         "Ошибка в формуле. Позиция 3.\n"
         "Error:  end of expression encountered where term was expected.\n"},
        {"  ", 1,
         "Ошибка в формуле. Позиция 1.\n"
         "Error:  end of expression encountered where simple expression expected.\n"},
        {"2x", 1, "Ошибка в формуле. Позиция 2.\nError:  expression followed by garbage\n"},
        {"1/0", 1, "Ошибка в формуле. Позиция 4.\nError:  division by zero attempted.\n"},
        {"@v@", 1, "Ошибка в формуле. Позиция 1.\nError:  the variable \"@v@\" is unrecognized.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const CliRun run = RunCli({QStringLiteral("eval"), QString::fromUtf8(c.formula)});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out.toStdString(), c.out);
        EXPECT_EQ(run.err.toStdString(), "");
    }
}

TEST(EvalCommandTest, shouldRefuseMissingOrExtraArguments)
{
    // One argument too few and one too many must give the same usage line.
    for (const QStringList& args :
         {QStringList{QStringLiteral("eval")},
          QStringList{QStringLiteral("eval"), QStringLiteral("1"), QStringLiteral("2")}}) {
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err, QStringLiteral("quorvex-cli: usage: quorvex-cli eval FORMULA\n"));
    }
}

}  // namespace
}  // namespace qvx::test
