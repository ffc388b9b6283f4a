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

private:
    struct TStandIn {
        QString path;
        QString display;
    };
    QString LinkFolder();

    QList<TStandIn> standIns_;
    QList<int> descriptors_;
    QString linkFolder_;
    int linkCount_ = 0;
};

}  // namespace qvx::cli
