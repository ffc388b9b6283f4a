#pragma once
// One function per command; each lives in its own source file.

#include "catalogue/FoxDSet.h"
#include "cli/Cli.h"
#include "logical/LogicalModel.h"
#include "platform/BinaryStream.h"

#include <memory>

namespace qvx::cli {

int RunEval(Args& args, CliIo& io);
int RunDbf(Args& args, CliIo& io);
int RunDump(Args& args, CliIo& io);
int RunMakeCatalogue(Args& args, CliIo& io);
int RunLogicalCheck(Args& args, CliIo& io);
int RunPrint(Args& args, CliIo& io);
int RunReport(Args& args, CliIo& io);

// A logical model over the task table of a catalogue folder (read only, never
// created); every table of the folder must exist.
struct TLogicalTask {
    explicit TLogicalTask(const QString& baseFolder);
    TFoxDSet table;
    TLogicalModel model;
};
// Loads the logical block from the reader's position to its end; a damaged
// block is an error naming the file and the byte offset.
void ReadLogicalModel(TLogicalModel& model, TBinaryReader& reader, const QString& fileName);
// An NNC or NNM file read whole, its model loaded over the task table of the
// catalogue folder; the file is checked before the catalogue. Throws CliError.
std::unique_ptr<TLogicalTask> ReadModelFileTask(const QString& baseFolder, const QString& path);
// An NNC or NNM file holds a logical model alone; anything else is read as a project.
bool IsModelFile(const QString& path);

int RunCheck(Args& args, CliIo& io);
int RunDomains(Args& args, CliIo& io);
int RunDelay(Args& args, CliIo& io);
int RunPaths(Args& args, CliIo& io);
int RunGrade(Args& args, CliIo& io);
int RunResave(Args& args, CliIo& io);

}  // namespace qvx::cli
