#pragma once
// The program's run: Qt's Russian texts, the real dialogs, then the windows
// and the data module in their start-up order, kept until the main window closes.

#include <functional>
#include <optional>

class QApplication;

namespace qvx {

class TfrmMain;

// The options a user may give the program, looked at before any window exists
// (so --help works without a display): --help and --version print and answer
// 0, a bad option or a second file prints one line and answers 2, anything
// else answers nothing and the program runs.
std::optional<int> AnswerProgramOptions(int argc, char** argv);

// Runs the program in app and answers its exit code. A file named on the
// command line is opened once the main window shows. whenShown, for tools
// that work with the program's own windows (the build's screenshot), runs
// then instead.
int RunProgram(QApplication& app, std::function<void(TfrmMain&)> whenShown = {});

}  // namespace qvx
