#pragma once
// quorvex-cli as a library: its commands as data, and the whole run of the
// tool that the program's main() hands its command line to.

#include "cli/Cli.h"

#include <span>

namespace qvx::cli {

struct Command {
    const char* name;
    CommandFn run;
    const char* usage;  // as --help lists it, without the program's name
};

// Every command of the tool, in the order --help lists them.
std::span<const Command> CommandTable();

// Runs the tool on its command line (Qt's own options taken out) and answers
// the exit status.
int CliMain(int argc, char** argv);

}  // namespace qvx::cli
