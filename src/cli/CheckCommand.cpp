// quorvex-cli check PROJECT: the complex check, line by line, or "Модель корректна.".

#include "analysis/DelayCatalogue.h"
#include "analysis/ModelCheck.h"
#include "cli/AnalysisInput.h"
#include "cli/Cli.h"
#include "cli/Commands.h"

namespace qvx::cli {

int RunCheck(Args& args, CliIo& io)
{
    TAnalysisInput input;
    const QString base = BaseFolder(args);
    args.expectCount(1, QStringLiteral("check PROJECT [--base DIR]"));
    LoadAnalysisInput(base, args.positional().first(), input);
    const TFullCheckResult result = FullCheck(input.desktop, TDelayCatalogue(*input.dm));
    if (!result.Failed) {
        io.out << kModelCorrectText << "\n";
        return kExitOk;
    }
    for (const TLogLine& line : result.Lines)
        io.out << line.Text << "\n";
    return kExitFound;
}

}  // namespace qvx::cli
