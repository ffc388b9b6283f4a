// The program: start-up order of the windows and the data module.

#include "platform/QtUiServices.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvex"));
    qvx::SetUiServices(std::make_shared<qvx::TQtUiServices>());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvex: физическое проектирование сети"));
    window.resize(922, 636);
    window.showMaximized();
    return app.exec();
}
