#include "workbench/ui/Program.h"

#include "platform/QtTranslations.h"
#include "platform/TextEscape.h"
#include "platform/ui/QtUiServices.h"
#include "workbench/LabWorkFlow.h"
#include "workbench/Recovery.h"
#include "workbench/ui/Workbench.h"
#include "workbench/ui/WorkbenchJoin.h"
#include "workbench/ui/frmMain.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

namespace qvx {

namespace {

constexpr const char* kUsage =
    "Usage: quorvex [FILE]\n"
    "Quorvex, a training program for designing small Ethernet LANs.\n"
    "\n"
    "  FILE       a project (.npr) to open, or a logical model (.nnc, .nnm)\n"
    "             to open in the logical design window\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The catalogue is looked up in QUORVEX_BASE, then in the lab-wide setting\n"
    "Lab/BaseFolder of /etc/xdg/Tessaly Software/Quorvex.conf, then in BASE beside\n"
    "the program, then in the installed share/quorvex/BASE; the documents likewise\n"
    "(QUORVEX_DOCS, Lab/DocFolder, beside the program, share/quorvex).\n";

// The file the user named, if any (options were checked before).
QString GivenFile(const QStringList& arguments)
{
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (options && a == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && a.startsWith(u'-'))
            continue;
        return a;
    }
    return {};
}

}  // namespace

std::optional<int> AnswerProgramOptions(int argc, char** argv)
{
    bool options = true;
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (options && std::strcmp(a, "--") == 0) {
            options = false;
        } else if (options && (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0)) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (options && std::strcmp(a, "--version") == 0) {
            std::printf("quorvex %s\n", QVX_VERSION);
            return 0;
        } else if (options && a[0] == '-' && a[1] != '\0') {
            // Qt's own platform options (-platform, -style ...) are for Qt's parser.
            static const char* const qtOptions[] = {"-platform", "-style",           "-display",
                                                    "-geometry", "-qwindowgeometry", "-platformtheme",
                                                    "-plugin",   "-qwindowtitle"};
            bool known = false;
            for (const char* q : qtOptions)
                if (std::strcmp(a, q) == 0)
                    known = true;
            if (!known) {
                std::fprintf(stderr, "quorvex: unknown option %s (see quorvex --help)\n",
                             EscapeUnprintableUtf8(QByteArrayView(a)).toUtf8().constData());
                return 2;
            }
            ++i;  // its value
        } else if (++files > 1) {
            std::fprintf(stderr, "quorvex: only one file can be opened at a time\n");
            return 2;
        }
    }
    return std::nullopt;
}

int RunProgram(QApplication& app, std::function<void(TfrmMain&)> whenShown)
{
    QApplication::setApplicationName(QStringLiteral("Quorvex"));
    // Message-box buttons and Qt's own dialogs speak the program's language.
    InstallQtTranslations(app);
    SetUiServices(std::make_shared<TQtUiServices>());
    // The program ends with the main window, not with the last window: the
    // opening screen and tool windows may still be up.
    QApplication::setQuitOnLastWindowClosed(false);

    // The windows and the data module, made in their start-up order and kept
    // for the whole run.
    TWorkbench workbench;
    TfrmMain& frmMain = workbench.Main();
    QObject::connect(&frmMain, &TfrmMain::Closed, &app, &QApplication::quit);
    frmMain.show();
    // A file given on the command line (a double click in the file manager)
    // opens once the window is up, as the open command would open it.
    if (whenShown)
        QTimer::singleShot(0, &frmMain, [&frmMain, &whenShown] { whenShown(frmMain); });
    else
        QTimer::singleShot(0, &frmMain, [&workbench, given = GivenFile(QCoreApplication::arguments())] {
            TLabWorkFlow* flow = workbench.Join().LabWorkFlow();
            if (!flow)
                return;
            // Work a crash left unsaved is offered first; from now on this
            // run's unsaved work is kept recoverable too.
            flow->StartRecovery(TRecoveryWriter::DefaultFolder());
            if (!given.isEmpty())
                flow->OpenGivenFile(given);
        });
    return app.exec();
}

}  // namespace qvx
