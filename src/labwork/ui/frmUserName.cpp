/*
 * Asks for the student's family name and group and hands them to the session. The two edits hold
 * the texts between showings; SetNames fills them and FormClose passes them on. FormClose runs
 * from done, which Qt's accept, reject and window close go through, and once more when ShowModal's
 * call returns. Typed text is checked against the code page by a validator on each edit.
 */
#include "labwork/ui/frmUserName.h"

#include "icons/Icons.h"
#include "labwork/LabSession.h"
#include "platform/CodePage.h"
#include "platform/UiServices.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace qvx {

namespace {

constexpr QSize kClientSize{330, 170};
constexpr int kPictureSize = 64;

// The names are stored in code page 1251: a character without a byte there
// is refused as it is typed rather than lost when the project is saved.
class TCp1251Validator final : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid rather than Intermediate makes the edit reject the change at once; a paste with one
    // such character is refused whole.
    State validate(QString& input, int&) const override
    {
        return CanEncode(TCodePage::Cp1251, input) ? Acceptable : Invalid;
    }
};

// The parent owns the label. adjustSize is needed because no layout manages the panel.
QLabel* GrayLabel(const QString& text, QWidget* parent, QPoint at)
{
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::gray);
    label->setPalette(palette);
    label->move(at);
    label->adjustSize();
    return label;
}

}  // namespace

TfrmUserName::TfrmUserName(TLabSession& session, QWidget* parent) : QDialog(parent), FSession(session)
{
    // Comes before the icon is loaded through IconPath further down.
    EnsureIconResources();
    setObjectName(QStringLiteral("frmUserName"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientSize);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // The panel covers the whole dialog from (0, 0), so positions inside it equal positions in the
    // dialog.
    panel->setGeometry(QRect(QPoint(0, 0), kClientSize));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);

    imgPicture = new QLabel(panel);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setGeometry(12, 16, kPictureSize, kPictureSize);
    imgPicture->setPixmap(QIcon(IconPath(QStringLiteral("lab-work"))).pixmap(kPictureSize, kPictureSize));

    GrayLabel(QStringLiteral("Фамилия :"), panel, {92, 12});
    edFamily = new QLineEdit(panel);
    edFamily->setObjectName(QStringLiteral("edFamily"));
    edFamily->setGeometry(92, 30, 224, 22);
    // The edit is the validator's parent and deletes it; each edit has its own.
    edFamily->setValidator(new TCp1251Validator(edFamily));
    GrayLabel(QStringLiteral("Группа :"), panel, {92, 60});
    edGroupName = new QLineEdit(panel);
    edGroupName->setObjectName(QStringLiteral("edGroupName"));
    edGroupName->setGeometry(92, 78, 224, 22);
    edGroupName->setValidator(new TCp1251Validator(edGroupName));

    auto* notice = new QLabel(QStringLiteral("Зарегистрируйтесь!"), panel);
    notice->setObjectName(QStringLiteral("lblRegister"));
    QPalette red = notice->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    notice->setPalette(red);
    notice->move(12, 136);
    notice->adjustSize();

    btnOK = new QPushButton(QStringLiteral("Ok"), panel);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Right edge at 241 + 75 = 316, in line with the edits at 92 + 224.
    btnOK->setGeometry(241, 130, 75, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmUserName::~TfrmUserName() = default;

// The caller need not look at the result to get the names: cancelling stores them as well.
int TfrmUserName::ShowModal()
{
    setWindowTitle(QApplication::applicationName() + QStringLiteral(": регистрация"));
    // Centred on the window that opens it.
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    edFamily->setFocus();
    const int result = UiServices().showModal(this);
    // However it went away, the names are taken.
    FormClose();
    return result;
}

// setText bypasses the validator, so characters outside the code page are not refused here. The
// session is not told until FormClose.
void TfrmUserName::SetNames(const QString& family, const QString& group)
{
    edFamily->setText(family);
    edGroupName->setText(group);
}

void TfrmUserName::FormClose()
{
    FSession.SetStudentNames(edFamily->text(), edGroupName->text());
}

// Stores the names before the base class hides the dialog and ends its loop, so whoever reacts to
// the closing finds them in the session. After a normal closing ShowModal stores the same texts a
// second time.
void TfrmUserName::done(int result)
{
    FormClose();
    QDialog::done(result);
}

}  // namespace qvx
