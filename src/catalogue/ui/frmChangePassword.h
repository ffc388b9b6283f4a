#pragma once
// The entries of a password change: the current password and the new one.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qvx {

class TfrmChangePassword : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChangePassword(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* edOldPassword;
    QLabel* Label2;
    QLineEdit* edNewPassword;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace qvx
