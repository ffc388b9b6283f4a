// The picture of the main window that the installed metainfo shows, taken
// from the program's own windows at build time with a project opened:
//   qvx-screenshot PROJECT OUT.png
// Runs on the offscreen platform unless another one is asked for.

#include "platform/UiServices.h"
#include "workbench/LabWorkFlow.h"
#include "workbench/ui/Program.h"
#include "workbench/ui/WorkbenchJoin.h"
#include "workbench/ui/frmMain.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvx-screenshot PROJECT OUT.png\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString project = QFile::decodeName(argv[1]);
    const QString out = QFile::decodeName(argv[2]);
    bool saved = false;
    const int code = qvx::RunProgram(app, [&](qvx::TfrmMain& main) {
        // The registration dialog a project with names brings is answered unseen.
        qvx::SetUiServices(std::make_shared<qvx::TSilentUiServices>());
        main.resize(1024, 640);
        if (qvx::TLabWorkFlow* flow = main.Joined() ? main.Joined()->LabWorkFlow() : nullptr)
            flow->OpenGivenFile(project);
        // One turn of the loop for the layout and the first paint.
        QTimer::singleShot(50, &main, [&main, &out, &saved] {
            saved = main.grab().save(out, "PNG");
            main.close();
        });
    });
    if (!saved) {
        std::fprintf(stderr, "qvx-screenshot: could not save %s\n", argv[2]);
        return 1;
    }
    return code;
}
