// Arbitrary text into the formula evaluator: it must answer, never crash or run away,
// and its answer must be consistent.

#include "analysis/Infix.h"

#include <QList>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void EvaluateOne(qvx::TInfix& infix, const QString& formula)
{
    const qvx::TEvalResult r = infix.Evaluate(formula);
    const int position = infix.ErrorPosition();
    const int length = static_cast<int>(formula.toUcs4().size());
    if (r.Failed) {
        Check(infix.ErrorPosition() >= 1 && infix.ErrorPosition() <= length + 1);
        Check(infix.ErrorText().startsWith(QStringLiteral("Error:  ")));
    } else {
        Check(infix.ErrorPosition() == 0 && infix.ErrorText().isEmpty());
        // Every operation keeps its result within 1e37.
        Check(std::isfinite(r.Value) && std::fabs(r.Value) <= 1.000001e37L);
    }
    // The same text gives the same answer: no state leaks from one evaluation to the next.
    const qvx::TEvalResult again = infix.Evaluate(formula);
    Check(again.Failed == r.Failed && infix.ErrorPosition() == position);
    Check(r.Failed || again.Value == r.Value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*>(data);
    const auto length = static_cast<qsizetype>(size);
    qvx::TInfix infix;
    EvaluateOne(infix, QString::fromUtf8(text, length));
    // Latin-1 reaches every byte value as a character, control characters included.
    EvaluateOne(infix, qvx::TrimFormula(QString::fromLatin1(text, length)));
    return 0;
}
