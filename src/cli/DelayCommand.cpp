// quorvex-cli delay PROJECT A B: the two-node delay check for the figures
// captioned A and B, taken in component order as the program takes a selection.

#include "analysis/DelayCatalogue.h"
#include "analysis/ModelCheck.h"
#include "cli/AnalysisInput.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "drawing/FlowChart.h"
#include "platform/TextEscape.h"

namespace qvx::cli {

namespace {

TFlowchart* FigureCaptioned(const TDrawingDesktop& desktop, const QString& caption)
{
    TFlowchart* found = nullptr;
    for (TFlowchart* f : desktop.Figures()) {
        if (f->Caption() != caption)
            continue;
        if (found)
            throw CliError(QStringLiteral("several figures are captioned ") + caption);
        found = f;
    }
    if (!found)
        throw CliError(QStringLiteral("no figure is captioned ") + caption);
    return found;
}

}  // namespace

int RunDelay(Args& args, CliIo& io)
{
    TAnalysisInput input;
    const QString base = BaseFolder(args);
    args.expectCount(3, QStringLiteral("delay PROJECT A B [--base DIR]"));
    LoadAnalysisInput(base, args.positional().at(0), input);
    TFlowchart* a = FigureCaptioned(input.desktop, args.positional().at(1));
    TFlowchart* b = FigureCaptioned(input.desktop, args.positional().at(2));
    // Selecting them: both stand selected, in component order.
    for (TFlowchart* f : input.desktop.Figures())
        f->SetSelected(f == a || f == b);
    const TTwoNodeResult result = TwoNodeCheck(input.desktop, TDelayCatalogue(*input.dm));
    io.out << EscapeUnprintable(result.Text) << "\n";
    return result.Problem() ? kExitFound : kExitOk;
}

}  // namespace qvx::cli
