#pragma once
// Command-line arguments as the system hands them over. A file name that is
// not valid UTF-8 (written on a system with another code page) cannot be
// named by a QString; such a name is reached through a descriptor of its
// folder under /proc/self/fd, and, when the name itself is not UTF-8, through
// a private folder of links to it and to the files that share its stem (a
// table's memo file). Messages name the original again.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qvx::cli {

class TRawArguments {
public:
    TRawArguments();
    ~TRawArguments();
    TRawArguments(const TRawArguments&) = delete;
    TRawArguments& operator=(const TRawArguments&) = delete;

    // An argument as a QString that opens the same file.
    QString Decode(const QByteArray& raw);
    // A message with every stand-in path replaced by the original, shown escaped.
    QString Restore(const QString& message) const;

    // Where a command writes the output named by a decoded argument. A name that
    // is not UTF-8 cannot be written through a QString: the output is made in a
    // private folder beside it and moved to its exact name by CommitOutputs.
    QString Output(const QString& decoded);
    // Moves every output made so to its name; false with *error set when one cannot be moved.
    bool CommitOutputs(QString* error);

private:
    struct TStandIn {
        QString path;
        QString display;
    };
    // An argument whose file name itself is not UTF-8.
    struct TRawName {
        QString decoded;  // what Decode answered
        int folder;       // descriptor of its folder
        QByteArray name;  // the name's bytes
        QString display;
    };
    struct TPendingOutput {
        QString staging;  // the private folder
        QString staged;   // the output made in it
        int folder;
        QByteArray name;
        QString display;
    };
    QString LinkFolder();

    QList<TStandIn> standIns_;
    QList<TRawName> rawNames_;
    QList<TPendingOutput> outputs_;
    QList<int> descriptors_;
    QString linkFolder_;
    int linkCount_ = 0;
};

}  // namespace qvx::cli
