#pragma once
// The registration dialog: the student's family name and group. The edits
// keep their texts for the whole run; however the dialog closes, the session
// takes them (as typed and trimmed).

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qvx {

class TLabSession;

class TfrmUserName : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUserName(TLabSession& session, QWidget* parent = nullptr);
    ~TfrmUserName() override;

    // Modally through the UI services; the session has the names afterwards.
    int ShowModal();
    // Puts names into the edits (a project that is opened brings its own).
    void SetNames(const QString& family, const QString& group);

    QLabel* imgPicture = nullptr;
    QLineEdit* edFamily = nullptr;
    QLineEdit* edGroupName = nullptr;
    QPushButton* btnOK = nullptr;

    // Run however the dialog is closed.
    void FormClose();
    void done(int result) override;

private:
    TLabSession& FSession;
};

}  // namespace qvx
