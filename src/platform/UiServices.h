#pragma once
// The one door through which model and window code asks the user anything.
// The program installs the Qt implementation, tests a scripted one, the CLI a
// non-interactive one; nothing else calls QMessageBox or exec() directly.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace qvx {

enum class MsgIcon { None, Information, Warning, Error, Question };

// Buttons as a bit set; the answer is one of them.
enum MsgButton : unsigned {
    mbNone = 0,
    mbOK = 1u << 0,
    mbCancel = 1u << 1,
    mbYes = 1u << 2,
    mbNo = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
};
using MsgButtons = unsigned;

struct MessageRequest {
    QString caption;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = mbOK;
    MsgButton defaultButton = mbNone;  // mbNone: the first of the buttons
};

struct FileDialogRequest {
    QString caption;
    QString directory;
    QString fileName;       // proposed name
    QString filter;         // Qt filter string, e.g. "Проект (*.npr)"
    QString defaultSuffix;  // added when the typed name has none
};

class TUiServices {
public:
    virtual ~TUiServices() = default;

    virtual MsgButton messageBox(const MessageRequest& request) = 0;
    // Shows a window modally and answers its result code (QDialog::Accepted = 1).
    virtual int showModal(QWidget* window) = 0;
    virtual std::optional<QString> openFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
    virtual std::optional<QFont> chooseFont(const QFont& initial) = 0;
    // A folder to put files into (request.directory proposed); none by default.
    virtual std::optional<QString> chooseFolder(const FileDialogRequest& request)
    {
        (void)request;
        return std::nullopt;
    }
};

// The services in force. Never null: until something is installed a silent
// implementation answers every question with its default button.
TUiServices& UiServices();
// Installs services and answers the previous ones, so a scope can put them back.
std::shared_ptr<TUiServices> SetUiServices(std::shared_ptr<TUiServices> services);

// Answers the request's default button and never shows anything.
class TSilentUiServices : public TUiServices {
public:
    MsgButton messageBox(const MessageRequest& request) override;
    int showModal(QWidget* window) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
};

// The default answer of a request: its default button, else the first button
// set, in the order the buttons stand in a box: OK, Yes, No, Abort, Retry, Ignore, Cancel.
MsgButton DefaultAnswer(const MessageRequest& request);

// Short forms used everywhere.
MsgButton ShowMessage(const QString& caption, const QString& text, MsgIcon icon, MsgButtons buttons = mbOK,
                      MsgButton defaultButton = mbNone);

}  // namespace qvx
