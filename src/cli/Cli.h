#pragma once
// Shared plumbing of quorvex-cli: argument access, output streams, failures.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <stdexcept>

namespace qvx::cli {

// Exit codes of the tool.
constexpr int kExitOk = 0;
constexpr int kExitFound = 1;  // the check found problems, the formula failed
constexpr int kExitError = 2;  // bad usage or unreadable input

// Thrown to end a command with exit 2; the text follows "quorvex-cli: ".
class CliError : public std::runtime_error {
public:
    explicit CliError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

struct CliIo {
    QTextStream& out;
    QTextStream& err;
};

// Arguments after the command name, with "--name VALUE" options taken out.
class Args {
public:
    explicit Args(QStringList args);
    // The value of "--name VALUE" (removed from the positional list); empty when absent.
    QString option(const QString& name);
    bool hasOption(const QString& name) const;
    const QStringList& positional() const { return args_; }
    // Exactly n positional arguments, or a usage error naming the command.
    void expectCount(qsizetype n, const QString& usage) const;

private:
    QStringList args_;
};

// The catalogue folder: --base DIR, or BASE beside the program. Must exist.
QString BaseFolder(Args& args);

class TRawArguments;
// The names of the command line, for OutputPath; set once by main.
void SetCommandLineNames(TRawArguments* names);
// Where to write the output named by an argument: the argument itself, or for a
// name that is not UTF-8 a stand-in moved to that exact name once the command
// has succeeded. Every output path goes through here. Throws CliError.
QString OutputPath(const QString& argument);

using CommandFn = int (*)(Args& args, CliIo& io);

}  // namespace qvx::cli
