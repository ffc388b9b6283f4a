#include "cli/CliMain.h"

#include "cli/CliUiServices.h"
#include "cli/Commands.h"
#include "cli/RawArguments.h"

#include <QGuiApplication>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

namespace qvx::cli {

namespace {

const Command kCommands[] = {
    {"eval", RunEval, "eval FORMULA"},
    {"dbf", RunDbf, "dbf TABLE.dbf"},
    {"dump", RunDump, "dump FILE [--base DIR]"},
    {"make-catalogue", RunMakeCatalogue, "make-catalogue SRC DIR"},
    {"check", RunCheck, "check PROJECT [--base DIR]"},
    {"domains", RunDomains, "domains PROJECT [--base DIR]"},
    {"delay", RunDelay, "delay PROJECT A B [--base DIR]"},
    {"logical-check", RunLogicalCheck, "logical-check FILE [--base DIR]"},
    {"print", RunPrint, "print PROJECT (--pdf|--png|--svg) OUT [--scale N] [--size WxH]"},
    {"paths", RunPaths, "paths PROJECT [--base DIR]"},
    {"grade", RunGrade, "grade DIR [--base DIR] [--csv OUT.csv] [--html OUT.html]"},
    {"resave", RunResave, "resave FILE OUT [--base DIR]"},
    {"report", RunReport, "report PROJECT --pdf OUT.pdf [--base DIR] [--calc-log FILE]"},
};

void PrintUsage(QTextStream& out)
{
    out << "usage: quorvex-cli COMMAND [ARGS]\n\ncommands:\n";
    for (const auto& c : kCommands)
        out << "  " << c.usage << "\n";
    out << "  --help\n  --version\n";
}

// The tool's stderr carries only its own error line; Qt's notices (a missing
// runtime folder, font hints) would break scripts that read it.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg || type == QtCriticalMsg)
        fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Runs one command; every failure ends as one line and exit 2, never as an abort.
int RunCommand(const Command& command, const QStringList& args, TRawArguments& raw, CliIo& io)
{
    QString failure;
    try {
        Args a(args);
        const int rc = command.run(a, io);
        if (raw.CommitOutputs(&failure)) {
            io.out.flush();
            if (io.out.status() == QTextStream::Ok)
                return rc;
            failure = QStringLiteral("cannot write the output");
        }
    } catch (const CliError& e) {
        failure = e.text();
    } catch (const std::bad_alloc&) {
        failure = QStringLiteral("out of memory");
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("unexpected failure");
    }
    io.out.flush();
    io.err << "quorvex-cli: " << raw.Restore(failure) << "\n";
    return kExitError;
}

}  // namespace

std::span<const Command> CommandTable()
{
    return kCommands;
}

int CliMain(int argc, char** argv)
{
    // Fonts and PDF need a GUI application; without a display use the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A batch tool runs no event loop: Qt's own dispatcher serves it, and the
    // GLib one would leave per-thread state behind that is never freed.
    qputenv("QT_NO_GLIB", "1");
    qInstallMessageHandler(QuietQtMessages);
    // Past a file-size limit a write then fails with EFBIG and the command says
    // so, instead of the process being killed without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quorvex"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QVX_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    CliIo io{out, err};

    // Taken from argv (after Qt removed its own options), so that names in another
    // code page still open their files.
    TRawArguments raw;
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << raw.Decode(QByteArray(argv[i]));
    if (args.isEmpty()) {
        err << "quorvex-cli: no command given (quorvex-cli --help lists them)\n";
        return kExitError;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        PrintUsage(out);
        return kExitOk;
    }
    if (name == QLatin1String("--version")) {
        out << "quorvex-cli " << QVX_VERSION << "\n";
        return kExitOk;
    }
    qvx::SetUiServices(std::make_shared<TCliUiServices>());
    SetCommandLineNames(&raw);
    for (const Command& c : kCommands) {
        if (name == QLatin1String(c.name))
            return RunCommand(c, args, raw, io);
    }
    err << "quorvex-cli: unknown command " << raw.Restore(name) << " (quorvex-cli --help lists them)\n";
    return kExitError;
}

}  // namespace qvx::cli
