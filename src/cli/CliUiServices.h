#pragma once
// Non-interactive UI services: an information, warning or error box ends the
// command (exit 2 with its text); a question takes its safe answer.

#include "platform/UiServices.h"

namespace qvx::cli {

class TCliUiServices : public TUiServices {
public:
    MsgButton messageBox(const MessageRequest& request) override;
    int showModal(QWidget* window) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
};

}  // namespace qvx::cli
