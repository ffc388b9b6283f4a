#include "catalogue/ui/CatalogueLook.h"

#include "platform/Colors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>

namespace qvx {

namespace {

void PaintBase(QWidget* field, TColor base)
{
    QPalette p = field->palette();
    p.setColor(QPalette::Base, ColorToQColor(base));
    field->setPalette(p);
}

}  // namespace

QLineEdit* NewLabelField(const QString& text, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    QPalette p = field->palette();
    p.setColor(QPalette::Base, ColorToQColor(clMenu));
    p.setColor(QPalette::Text, ColorToQColor(clActiveCaption));
    field->setPalette(p);
    // A text wider than the field shows its beginning, not its end.
    field->setCursorPosition(0);
    return field;
}

int LabelFieldWidth(const QLineEdit& field)
{
    // The frame and the text margins of a line edit on either side, and a
    // pixel of air: what the text needs besides its own advance.
    constexpr int kAround = 2 * (2 + 2) + 4;
    return field.fontMetrics().horizontalAdvance(field.text()) + kAround;
}

void PaintEditable(QWidget* field)
{
    PaintBase(field, kEditableFieldColor);
}

void PaintSilver(QWidget* field)
{
    PaintBase(field, clSilver);
}

QLabel* NewKeyPicture(QWidget* parent)
{
    auto* picture = new QLabel(parent);
    const QIcon icon = QIcon::fromTheme(QStringLiteral("dialog-password"),
                                        parent->style()->standardIcon(QStyle::SP_DialogYesButton));
    picture->setPixmap(icon.pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return picture;
}

QString AppTitle()
{
    return QCoreApplication::applicationName();
}

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

}  // namespace qvx
