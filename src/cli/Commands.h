#pragma once
// One function per command; each lives in its own source file.

#include "cli/Cli.h"

namespace qvx::cli {

struct Command {
    const char* name;
    CommandFn run;
    const char* usage;
};

int RunEval(Args& args, CliIo& io);
int RunDbf(Args& args, CliIo& io);
int RunDump(Args& args, CliIo& io);
int RunMakeCatalogue(Args& args, CliIo& io);
int RunCheck(Args& args, CliIo& io);
int RunDomains(Args& args, CliIo& io);
int RunDelay(Args& args, CliIo& io);

}  // namespace qvx::cli
