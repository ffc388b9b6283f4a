// quorvex-cli check PROJECT: the complex check, line by line, or "Модель корректна.".

#include "analysis/DelayCatalogue.h"
#include "analysis/ModelCheck.h"
#include "cli/AnalysisInput.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "platform/TextEscape.h"

namespace qvx::cli {

int RunCheck(Args& args, CliIo& io)
{
    TAnalysisInput input;
    const QString base = BaseFolder(args);
    args.expectCount(1, QStringLiteral("check PROJECT [--base DIR]"));
    LoadAnalysisInput(base, args.positional().first(), input);
    // Written as found: a large drawing can have millions of lines.
    const bool failed = FullCheck(input.desktop, TDelayCatalogue(*input.dm), [&io](const TLogLine& line) {
        io.out << EscapeUnprintable(line.Text) << "\n";
    });
    if (!failed) {
        io.out << kModelCorrectText << "\n";
        return kExitOk;
    }
    return kExitFound;
}

}  // namespace qvx::cli
