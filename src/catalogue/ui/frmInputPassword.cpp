/*
 * Shows a small fixed-size modal window with a masked entry and closes it as accepted or rejected,
 * by button or by key. It doesn't judge the password: the text stays in the entry after closing,
 * for the caller to read, and is cleared at the next show.
 */
#include "catalogue/ui/frmInputPassword.h"

#include "catalogue/ui/CatalogueLook.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qvx {

TfrmInputPassword::TfrmInputPassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInputPassword"));
    setWindowTitle(QStringLiteral("Admin Access"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label1 = new QLabel(QStringLiteral("Для административного доступа введите пароль"), this);
    Label1->setWordWrap(true);
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    QFont bold = edPassword->font();
    bold.setBold(true);
    edPassword->setFont(bold);
    PaintEditable(edPassword);
    btnAdmin = new QPushButton(QStringLiteral("Ok"), this);
    btnAdmin->setDefault(true);
    btnGuest = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btnAdmin, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnGuest, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(NewKeyPicture(this), 0, 0, 3, 1);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(edPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAdmin);
    buttons->addWidget(btnGuest);
    grid->addLayout(buttons, 2, 1);
    // Comes after the layout is filled, so the hint counts every widget. Each dimension is the
    // larger of the two: a hint of 280x130 gives 300x130.
    setFixedSize(sizeHint().expandedTo(QSize(300, 120)));
}

void TfrmInputPassword::showEvent(QShowEvent* event)
{
    edPassword->clear();
    QDialog::showEvent(event);
    CentreOnScreen(this);
    // The focus may still be on the button that closed the window last time, so it is put back on
    // the entry.
    edPassword->setFocus();
}

void TfrmInputPassword::keyPressEvent(QKeyEvent* event)
{
    // Return is the main key, Enter the keypad one. Both end here without QDialog's own handling,
    // which looks for a default button.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return;
        case Qt::Key_Escape:
            reject();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

}  // namespace qvx
