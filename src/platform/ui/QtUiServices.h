#pragma once
// The program's real dialogs behind the UI-services seam.

#include "platform/UiServices.h"

#include <QIdentityProxyModel>
#include <memory>

class QFileDialog;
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
    // What every file dialog gets before it runs: sizes in Russian units.
    static void PrepareFileDialog(QFileDialog& dialog);
};

// Over a file dialog's file-system model: the size column in Russian units.
class TRussianFileSizes final : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit TRussianFileSizes(QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace qvx
