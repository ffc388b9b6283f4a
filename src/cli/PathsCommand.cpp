// quorvex-cli paths PROJECT: for each collision domain the pair with the
// largest round trip and the terms of its delay.

#include "analysis/DelayCatalogue.h"
#include "analysis/ModelCheck.h"
#include "cli/AnalysisInput.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/DomainPaths.h"
#include "platform/TextEscape.h"

namespace qvx::cli {

int RunPaths(Args& args, CliIo& io)
{
    TAnalysisInput input;
    const QString base = BaseFolder(args);
    args.expectCount(1, QStringLiteral("paths PROJECT [--base DIR]"));
    LoadAnalysisInput(base, args.positional().first(), input);
    const std::vector<TDomainWorstPair> pairs = WorstPairs(input.desktop, TDelayCatalogue(*input.dm), true);
    bool over = false;
    for (const TDomainWorstPair& pair : pairs) {
        for (const QString& line : WorstPairLines(pair, true))
            io.out << EscapeUnprintable(line) << "\n";
        over = over || pair.Delay > kRoundTripLimit;
    }
    return over ? kExitFound : kExitOk;
}

}  // namespace qvx::cli
