#pragma once
// The program's run: Qt's Russian texts, the real dialogs, then the windows
// and the data module in their start-up order, kept until the main window closes.

#include <optional>

class QApplication;

namespace qvx {

// The options a user may give the program, looked at before any window exists
// (so --help works without a display): --help and --version print and answer
// 0, a bad option or a second file prints one line and answers 2, anything
// else answers nothing and the program runs.
std::optional<int> AnswerProgramOptions(int argc, char** argv);

// Runs the program in app and answers its exit code. A file named on the
// command line is opened once the main window shows.
int RunProgram(QApplication& app);

}  // namespace qvx
