// The program: its run is the workbench's start-up order.

#include "workbench/ui/Program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (const std::optional<int> answered = qvx::AnswerProgramOptions(argc, argv))
        return *answered;
    QApplication app(argc, argv);
    return qvx::RunProgram(app);
}
