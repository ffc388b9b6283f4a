// The program: its run is the workbench's start-up order.

#include "workbench/ui/Program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return qvx::RunProgram(app);
}
