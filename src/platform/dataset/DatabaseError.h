#pragma once
// The one error kind of the dataset framework: bad field names, writes outside
// edit mode, values that do not convert, circular links.

#include <QString>
#include <stdexcept>

namespace qvx {

class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// The silent error: an operation given up on purpose (an error handler chose
// daAbort); controls drop it without a message.
class EAbort : public EDatabaseError {
public:
    EAbort() : EDatabaseError(QStringLiteral("Operation aborted")) {}
};

[[noreturn]] inline void DatabaseError(const QString& message)
{
    throw EDatabaseError(message);
}

}  // namespace qvx
