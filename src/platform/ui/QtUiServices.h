#pragma once
// The program's real dialogs behind the UI-services seam.

#include "platform/UiServices.h"

#include <memory>

class QMessageBox;

namespace qvx {

class TQtUiServices : public TUiServices {
public:
    MsgButton messageBox(const MessageRequest& request) override;
    int showModal(QWidget* window) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    std::optional<QString> chooseFolder(const FileDialogRequest& request) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;

    // The box messageBox shows for a request, before it runs.
    static std::unique_ptr<QMessageBox> BuildMessageBox(const MessageRequest& request);
};

}  // namespace qvx
