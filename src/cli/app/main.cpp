// quorvex-cli: the program's verdicts without a window.

#include "cli/CliMain.h"

int main(int argc, char** argv)
{
    return qvx::cli::CliMain(argc, argv);
}
