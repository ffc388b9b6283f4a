// eval FORMULA: the formula as the round-trip calculator evaluates it.

#include "analysis/Infix.h"
#include "cli/Commands.h"
#include "platform/NumberFormat.h"

namespace qvx::cli {

int RunEval(Args& args, CliIo& io)
{
    args.expectCount(1, QStringLiteral("eval FORMULA"));
    // Trimmed as the calculator does, so positions count in the trimmed text.
    const QString formula = TrimFormula(args.positional().front());
    TInfix infix;
    const TEvalResult result = infix.Evaluate(formula);
    if (result.Failed) {
        io.out << QStringLiteral("Ошибка в формуле. Позиция ") << infix.ErrorPosition() << ".\n"
               << infix.ErrorText() << "\n";
        return kExitFound;
    }
    io.out << FormatFixed2(result.Value) << "\n";
    return kExitOk;
}

}  // namespace qvx::cli
