/*
 * Checks one window in its two roles: the opening screen, which ignores keys and clicks, and the
 * about box, which closes on them and shows an e-mail label and a text about data folders. For the
 * about box a test first queues an answer with the scripted user interface and then calls
 * ShowAboutBox; the answer runs in place of the modal loop, shows the window and acts on it. The
 * fixture holds temporary settings, and the contact address is read from there.
 */
#include "labwork/ui/frmSplash.h"

#include "ScriptedUiServices.h"
#include "TestSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace qvx {
namespace {

class SplashTest : public ::testing::Test {
protected:
    void SetContact(const QString& address) { test::TempSettings::Put("ContactEmail", address); }
    test::TempSettings settings;
};

TEST_F(SplashTest, AboutBoxClosesOnEnterEscapeSpaceAndClick)
{
    // Each way of closing gets a fresh window. Return and Enter are separate key codes in Qt, the
    // main key and the one on the keypad, so both are listed.
    for (const auto& [name, close] :
         std::initializer_list<std::pair<const char*, std::function<void(QWidget*)>>>{
             {"space", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Space); }},
             {"enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }},
             {"keypad enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Enter); }},
             {"escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
             {"click", [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(60, 60)); }},
         }) {
        SCOPED_TRACE(name);
        TfrmSplash splash;
        // The window is not shown yet, so isVisible would be false whatever the label's state.
        // Asking relative to the window tells whether the label itself is hidden before the window
        // becomes an about box.
        EXPECT_FALSE(splash.lblEMail->isVisibleTo(&splash));
        test::ScopedScriptedUi ui;
        ui->answerModal([&](QWidget* w) {
            EXPECT_EQ(w, &splash);
            // The scripted answer replaces the modal loop, so the window has to be shown here;
            // otherwise the label could not be visible and the check after closing would prove
            // nothing.
            splash.show();
            EXPECT_TRUE(splash.lblEMail->isVisible());
            close(w);
            EXPECT_FALSE(splash.isVisible());
            // The window's own result is passed on, so the expectation below covers what each way
            // of closing set. Escape too must give Accepted, although a dialog normally rejects on
            // it.
            return splash.result();
        });
        EXPECT_EQ(ShowAboutBox(splash), int(QDialog::Accepted));
    }
}

TEST_F(SplashTest, OpeningScreenIgnoresKeysAndClicks)
{
    TfrmSplash splash;
    splash.show();
    // These are events that close the about box. Here the window is shown without ShowAboutBox, so
    // it must stay open and keep its label hidden.
    QTest::keyClick(&splash, Qt::Key_Space);
    QTest::keyClick(&splash, Qt::Key_Escape);
    QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_TRUE(splash.isVisible());
    EXPECT_FALSE(splash.lblEMail->isVisible());
    EXPECT_EQ(splash.size(), QSize(402, 249));
    EXPECT_EQ(splash.windowTitle(), QApplication::applicationName());
}

void MoveOver(QWidget* w)
{
    // The event is sent straight to the widget with no button pressed, so the test does not depend
    // on where the real pointer is.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

TEST_F(SplashTest, EmailLabelGrowsUnderTheMouseAndOpensTheMailLink)
{
    TfrmSplash splash;
    std::vector<QUrl> opened;
    // The opener given here only records the link and reports success, so the click can be checked
    // without starting a mail program.
    splash.SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    test::ScopedScriptedUi ui;
    ui->answerModal([&](QWidget*) {
        splash.show();
        QLabel* label = splash.lblEMail;
        EXPECT_EQ(label->text(), QStringLiteral("e-mail"));
        EXPECT_TRUE(label->font().underline());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(label->toolTip(), QStringLiteral("mailto:quorvex@example.org"));
        EXPECT_EQ(label->font().pointSize(), 11);
        MoveOver(label);
        EXPECT_EQ(label->font().pointSize(), 12);
        // The label has just grown by a point, and the larger one must still lie wholly inside the
        // window.
        EXPECT_TRUE(splash.rect().contains(label->geometry()));
        splash.grab().save(QStringLiteral("/tmp/qvx_about.png"));
        // A move over the window itself, outside the label, is what brings the font back to 11
        // points.
        MoveOver(&splash);
        EXPECT_EQ(label->font().pointSize(), 11);
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_TRUE(splash.isVisible());  // the label opens mail, it does not close the box
        // The click on the label left the box open, so the test has to end it itself.
        splash.done(QDialog::Accepted);
        return 1;
    });
    ShowAboutBox(splash);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("mailto:quorvex@example.org")));
}

TEST_F(SplashTest, ContactAddressComesFromTheSettingWhenPlain)
{
    // An empty setting gives the built-in address, and blanks around a good one are cut off. An
    // address with a question mark or an ampersand is not used, as these characters separate extra
    // fields in a mailto link; the built-in address is taken instead of a shortened one.
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("quorvex@example.org")},
        {QStringLiteral(" teacher@school.example.org "), QStringLiteral("teacher@school.example.org")},
        {QStringLiteral("x@example.org?attach=/etc/passwd"), QStringLiteral("quorvex@example.org")},
        {QStringLiteral("a@b.org&body=hi"), QStringLiteral("quorvex@example.org")},
        {QStringLiteral("no address"), QStringLiteral("quorvex@example.org")},
    };
    for (const auto& [setting, expected] : cases) {
        SCOPED_TRACE(setting.toStdString());
        SetContact(setting);
        EXPECT_EQ(TfrmSplash::ContactAddress(), expected);
        TfrmSplash splash;
        // The link is built from the same address, so it must follow the setting, and the
        // fallback, in the same way.
        EXPECT_EQ(splash.MailLink(), QUrl(QStringLiteral("mailto:") + expected));
    }
}

}  // namespace
}  // namespace qvx

namespace qvx {
namespace {

TEST_F(SplashTest, AboutBoxTellsWhichCatalogueAndDocumentsTheProgramUses)
{
    const QString text = QStringLiteral(
        "Каталог: /usr/share/quorvex/BASE (установлен с программой, только чтение)\n"
        "Документы: /usr/share/quorvex (установлен с программой)");
    TfrmSplash splash;
    // The text is set before the first showing, so the label stays hidden on the opening screen
    // because of the window's role and not for want of a text.
    splash.SetDataFolderText(text);
    splash.show();
    // The opening screen is the picture alone.
    EXPECT_FALSE(splash.lblDataFolders->isVisible());
    // The same window object is shown again as the about box, so the change from one role to the
    // other is covered too.
    splash.hide();
    test::ScopedScriptedUi ui;
    ui->answerModal([&](QWidget*) {
        splash.show();
        EXPECT_TRUE(splash.lblDataFolders->isVisible());
        EXPECT_EQ(splash.lblDataFolders->text(), text);
        // Whole inside the box and clear of the e-mail label.
        EXPECT_TRUE(splash.rect().contains(splash.lblDataFolders->geometry()));
        EXPECT_FALSE(splash.lblDataFolders->geometry().intersects(splash.lblEMail->geometry()));
        // A label lower than its size hint would cut off lines of the text, even though its
        // rectangle passes the two checks above.
        EXPECT_GE(splash.lblDataFolders->height(), splash.lblDataFolders->sizeHint().height());
        return int(QDialog::Accepted);
    });
    ShowAboutBox(splash);
    EXPECT_TRUE(ui->allAnswersUsed());
}

}  // namespace
}  // namespace qvx
