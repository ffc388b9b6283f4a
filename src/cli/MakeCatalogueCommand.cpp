// make-catalogue SRC DIR: the six catalogue tables from their text sources.

#include "catalogue/CatalogueBuilder.h"
#include "cli/Cli.h"
#include "cli/Commands.h"

namespace qvx::cli {

int RunMakeCatalogue(Args& args, CliIo& io)
{
    args.expectCount(2, QStringLiteral("make-catalogue SRC DIR"));
    QString error;
    if (!MakeCatalogue(args.positional().at(0), OutputPath(args.positional().at(1)), &error))
        throw CliError(error);
    io.out.flush();
    return kExitOk;
}

}  // namespace qvx::cli
