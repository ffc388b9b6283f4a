/*
 * Collects an old and a new password and leaves checking and saving to the caller. Both fields are
 * emptied on showing, not on closing, so after an accepted dialog the caller can still read them.
 * The two buttons only set the dialog's result.
 */
#include "catalogue/ui/frmChangePassword.h"

#include "catalogue/ui/CatalogueLook.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qvx {

namespace {

QLineEdit* NewSecretEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    QFont bold = edit->font();
    bold.setBold(true);
    edit->setFont(bold);
    PaintEditable(edit);
    return edit;
}

}  // namespace

TfrmChangePassword::TfrmChangePassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(QStringLiteral("Смена пароля"));
    // setWindowFlags replaces the whole set, so the dialog type, the title and the close button
    // have to be named along with the new flags.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label1 = new QLabel(QStringLiteral("Старый пароль :"), this);
    edOldPassword = NewSecretEdit("edOldPassword", this);
    Label2 = new QLabel(QStringLiteral("Новый пароль :"), this);
    edNewPassword = NewSecretEdit("edNewPassword", this);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(NewKeyPicture(this), 0, 0, 3, 1);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(edOldPassword, 0, 2);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(edNewPassword, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 2, 1, 1, 2);
    // Taken last, when the layout holds its widgets and the size hint is final; the dialog is at
    // least 320 by 120.
    setFixedSize(sizeHint().expandedTo(QSize(320, 120)));
}

void TfrmChangePassword::showEvent(QShowEvent* event)
{
    edOldPassword->clear();
    edNewPassword->clear();
    QDialog::showEvent(event);
    // The base handler may place the dialog relative to its parent, so the centring has to follow
    // it.
    CentreOnScreen(this);
    // A dialog shown again could otherwise keep the focus where the last use left it.
    edOldPassword->setFocus();
}

}  // namespace qvx
