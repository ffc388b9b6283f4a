// quorvex-cli domains PROJECT: the collision-domain list as the window shows it.

#include "analysis/DomainTree.h"
#include "cli/AnalysisInput.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "platform/TextEscape.h"

namespace qvx::cli {

int RunDomains(Args& args, CliIo& io)
{
    TAnalysisInput input;
    const QString base = BaseFolder(args);
    args.expectCount(1, QStringLiteral("domains PROJECT [--base DIR]"));
    LoadAnalysisInput(base, args.positional().first(), input);
    TDomainTree tree;
    RebuildDomainList(input.desktop, tree);
    for (const QString& line : tree.Lines())
        io.out << EscapeUnprintable(line) << "\n";
    return kExitOk;
}

}  // namespace qvx::cli
