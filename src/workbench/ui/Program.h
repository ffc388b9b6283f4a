#pragma once
// The program's run: Qt's Russian texts, the real dialogs, then the windows
// and the data module in their start-up order, kept until the main window closes.

class QApplication;

namespace qvx {

// Runs the program in app and answers its exit code.
int RunProgram(QApplication& app);

}  // namespace qvx
