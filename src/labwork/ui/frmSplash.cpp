/*
 * Paints a fixed-size picture window that serves both as opening screen and as about box.
 * ShowModal turns it into the about box: it shows the labels and raises FShownModal, which lets
 * the key and mouse handlers close the window. The mail label is handled through the event filter,
 * which enlarges it under the pointer and passes a click to the URL opener, while mouse moves over
 * the picture shrink it again. The mail link is built anew from the settings whenever it is
 * needed.
 */
#include "labwork/ui/frmSplash.h"

#include "icons/Icons.h"
#include "platform/UiServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSvgRenderer>

namespace qvx {

namespace {

// Bottom left, below the picture's drawing, on a light ground so the green reads on blue.
constexpr int kEmailLeft = 12;
constexpr int kEmailBottom = 3;

}  // namespace

TfrmSplash::TfrmSplash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FPicture(new QSvgRenderer(IconPath(QStringLiteral("splash")), this)),
      FUrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QApplication::applicationName());
    setFixedSize(kClientWidth, kClientHeight);
    // Only the main window decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Without tracking, moves arrive only while a button is held, and the mail label would stay
    // enlarged after the pointer has left it.
    setMouseTracking(true);

    lblEMail = new QLabel(QStringLiteral("e-mail"), this);
    lblEMail->setObjectName(QStringLiteral("lblEMail"));
    // Green on white; the folder label below takes the same palette.
    QPalette palette = lblEMail->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
    palette.setColor(QPalette::Window, QColor(255, 255, 255));
    lblEMail->setPalette(palette);
    lblEMail->setAutoFillBackground(true);
    lblEMail->setContentsMargins(4, 0, 4, 0);
    lblEMail->setCursor(Qt::PointingHandCursor);
    lblEMail->setMouseTracking(true);
    lblEMail->setToolTip(MailLink().toString());
    // The label has no click signal of its own for plain text, so its mouse events are caught in
    // eventFilter.
    lblEMail->installEventFilter(this);
    SetEmailPointSize(kEmailPointSize);
    lblEMail->hide();

    lblDataFolders = new QLabel(this);
    lblDataFolders->setObjectName(QStringLiteral("lblDataFolders"));
    lblDataFolders->setWordWrap(true);
    lblDataFolders->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblDataFolders->setAutoFillBackground(true);
    lblDataFolders->setPalette(palette);
    lblDataFolders->setContentsMargins(4, 2, 4, 2);
    QFont small = lblDataFolders->font();
    small.setPointSize(7);
    lblDataFolders->setFont(small);
    lblDataFolders->hide();

    // Comes after setFixedSize, because the position is computed from the window's size.
    CenterOnScreen();
}

TfrmSplash::~TfrmSplash() = default;

// Uses the available area, so task bars are left out. An area of 1920 × 1040 at the origin has its
// centre at (959, 519); less half of 402 × 249, that is (201, 124), the window goes to (758, 395).
// With no screen the window stays where it is.
void TfrmSplash::CenterOnScreen()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

// Read from the settings at every call, so a changed value takes effect without a restart. A
// missing setting gives an empty string, which fails the pattern and yields the default. A value
// with "?subject=" after the address fails too, as the pattern has no place for "?".
QString TfrmSplash::ContactAddress()
{
    QSettings settings(QStringLiteral("Tessaly Software"), QStringLiteral("Quorvex"));
    settings.beginGroup(QStringLiteral("1.0"));
    const QString address = settings.value(QStringLiteral("ContactEmail")).toString().trimmed();
    // The address becomes a link the desktop opens: anything beyond a plain
    // address (headers, a body, attachments) is not let through.
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$"));
    if (plain.match(address).hasMatch())
        return address;
    return QString::fromLatin1(kDefaultContactAddress);
}

// setPath takes its text as decoded, so a "%" in the address, which the pattern admits, stays a
// literal character and does not start an escape.
QUrl TfrmSplash::MailLink() const
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(ContactAddress());
    return url;
}

// The width is fixed before adjustSize so that the height follows from the text wrapped at that
// width. An empty text keeps the label hidden in ShowModal.
void TfrmSplash::SetDataFolderText(const QString& text)
{
    lblDataFolders->setText(text);
    lblDataFolders->setToolTip(text);
    // Across the top of the picture, clear of the e-mail label at the bottom.
    lblDataFolders->setFixedWidth(kClientWidth);
    lblDataFolders->adjustSize();
    lblDataFolders->move(0, 0);
}

int TfrmSplash::ShowModal()
{
    lblEMail->setToolTip(MailLink().toString());
    lblEMail->show();
    lblDataFolders->setVisible(!lblDataFolders->text().isEmpty());
    // Raised before the call, because the handlers read it while the dialog runs, and lowered
    // afterwards so that keys and clicks stop closing the window.
    FShownModal = true;
    setResult(QDialog::Rejected);
    const int result = UiServices().showModal(this);
    FShownModal = false;
    lblDataFolders->hide();
    return result;
}

void TfrmSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    FPicture->render(&painter, QRectF(rect()));
}

void TfrmSplash::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Space:
            // The opening screen at start-up is not closed by keys: the main window removes it.
            if (FShownModal || isModal())
                done(QDialog::Accepted);
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

// Clicks on the mail label do not get here with the left button: eventFilter consumes them, so
// opening the link leaves the box open.
void TfrmSplash::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && (FShownModal || isModal()))
        done(QDialog::Accepted);
    event->accept();
}

void TfrmSplash::mouseMoveEvent(QMouseEvent* event)
{
    SetEmailPointSize(kEmailPointSize);
    QDialog::mouseMoveEvent(event);
}

// Enter is passed on after the label has grown; moves and left presses stop here.
bool TfrmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblEMail) {
        if (event->type() == QEvent::Enter) {
            SetEmailPointSize(kEmailHoverPointSize);
        } else if (event->type() == QEvent::MouseMove) {
            // Kept from the picture under the label, which would shrink it again.
            SetEmailPointSize(kEmailHoverPointSize);
            return true;
        } else if (event->type() == QEvent::MouseButtonPress &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            lblEMailClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSplash::SetEmailPointSize(int points)
{
    QFont font = lblEMail->font();
    font.setUnderline(true);
    // `font` is a copy that is already underlined, so the label's own font is asked. This lets the
    // first call through even if the default size equals the wanted one; later calls with the same
    // size return here, which spares a layout at every mouse move.
    if (font.pointSize() == points && lblEMail->font().underline())
        return;
    font.setPointSize(points);
    lblEMail->setFont(font);
    lblEMail->adjustSize();
    // The bottom edge stays fixed while the size changes: a label 20 high has its top at 249 - 3 -
    // 20 = 226.
    lblEMail->move(kEmailLeft, kClientHeight - kEmailBottom - lblEMail->height());
}

// An empty opener turns the click into a no-op; the opener's answer is not used.
void TfrmSplash::lblEMailClick()
{
    if (FUrlOpener)
        FUrlOpener(MailLink());
}

int ShowAboutBox(TfrmSplash& frmSplash)
{
    return frmSplash.ShowModal();
}

}  // namespace qvx
