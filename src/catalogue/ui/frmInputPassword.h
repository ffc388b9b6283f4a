#pragma once
// The administrator's password entry: Enter closes it with OK, Escape with
// Cancel; the entry is emptied and focused each time it is shown.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qvx {

class TfrmInputPassword : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInputPassword(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* edPassword;
    QPushButton* btnAdmin;
    QPushButton* btnGuest;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace qvx
