/*
 * Plays a user through the password dialog, the catalogue editor and the password change, then
 * checks the messages, the stored settings and the tables. The fixture's helpers only queue what
 * the user will do, so they must be called in the order the dialogs will appear, before Access()
 * or a button click sets things going. Settings and catalogue live in temporary folders that the
 * fixture creates anew for each test. The last two tests look at the editor itself: its pages and
 * pending edits, and copying the catalogue for a whole lab.
 */
#include "ScriptedUiServices.h"
#include "TestCatalogues.h"
#include "TestFiles.h"
#include "TestSettings.h"
#include "catalogue/AdminSettings.h"
#include "catalogue/ui/frmChangePassword.h"
#include "catalogue/ui/frmCompBase.h"
#include "catalogue/ui/frmInputPassword.h"
#include "platform/DataFolders.h"
#include "platform/ui/dbui/DBGrid.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace qvx;

namespace {

const QString kRefused = QStringLiteral("Доступ закрыт.\n\rПроверьте правильность введенного пароля!");
const QString kNotChanged =
    QStringLiteral("Пароль не был изменен.\n\rПроверьте правильность введенного пароля!");

// Types like a user, one key at a time (keyClicks cannot take Cyrillic).
void Type(QWidget* edit, const QString& text)
{
    // Each character travels as the text of a key event with an unknown key code, which is enough
    // for a line edit to insert it.
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, ch, Qt::NoModifier);
}

// The order of the members matters. The settings are redirected before anything can read them, and
// because destruction runs backwards, the editor goes before the catalogue, dialog and settings it
// was given pointers to.
class CatalogueAdmin : public ::testing::Test {
protected:
    test::TempSettings temp;
    test::SmallCatalogue catalogue;
    test::ScopedScriptedUi ui;
    TAdminSettings settings{TPasswordCost::Minimum()};
    TfrmInputPassword input;
    TfrmChangePassword change;
    TfrmCompBase editor;
    std::vector<QSize> applied;
    QStringList entriesSeen;  // what the entry held each time the dialog came up

    void SetUp() override
    {
        editor.SetDataModule(catalogue.dm.get());
        editor.SetPasswordChange(&change, &settings);
    }

    // The user shows up at the password dialog, types and leaves by `key`.
    void EnterPassword(const QString& text, Qt::Key key = Qt::Key_Return)
    {
        // The lambda runs later, when the dialog comes up, so the text and key are captured by
        // value; references to the arguments would dangle by then.
        ui->answerModal([this, text, key](QWidget* w) {
            EXPECT_EQ(w, &input);
            input.show();
            entriesSeen << input.edPassword->text();
            // Having no focused widget at all is accepted as well, since whether a window becomes
            // active depends on the platform the tests run on.
            EXPECT_TRUE(input.edPassword->hasFocus() || !QApplication::focusWidget());
            Type(input.edPassword, text);
            QTest::keyClick(input.edPassword, key);
            // The key press itself has to end the dialog; only then does result() tell how the
            // user left.
            EXPECT_FALSE(input.isVisible());
            return input.result();
        });
    }
    // The editor comes up; `act` does what the user does there, then it is closed by the close box.
    void InEditor(std::function<void()> act = {})
    {
        ui->answerModal([this, act](QWidget* w) {
            EXPECT_EQ(w, &editor);
            editor.show();
            // Actions may queue further answers, such as those for the password change, before
            // they click the button that needs them.
            if (act)
                act();
            editor.close();
            return editor.result();
        });
    }
    void ChangePassword(const QString& oldPassword, const QString& newPassword, bool ok = true)
    {
        ui->answerModal([this, oldPassword, newPassword, ok](QWidget* w) {
            EXPECT_EQ(w, &change);
            change.show();
            // Both fields must come up empty each time, including when the dialog returns after a
            // wrong old password.
            EXPECT_TRUE(change.edOldPassword->text().isEmpty());
            EXPECT_TRUE(change.edNewPassword->text().isEmpty());
            Type(change.edOldPassword, oldPassword);
            Type(change.edNewPassword, newPassword);
            (ok ? change.btnOk : change.btnCancel)->click();
            return change.result();
        });
    }
    bool Access()
    {
        // The size passed here is the fallback while no work area is stored; the callback records
        // each size handed back for the window.
        return OpenCatalogueEditor(input, editor, settings, QSize(900, 600),
                                   [this](QSize s) { applied.push_back(s); });
    }
};

}  // namespace

TEST_F(CatalogueAdmin, shouldOpenFreshSettingsWithTheEmptyEntryOnlyAndApplyTheWidthAfterTheCloseBox)
{
    // A single blank is not trimmed to an empty entry, so it is refused and the dialog comes up
    // again.
    EnterPassword(QStringLiteral(" "));
    ui->answerMessage(mbOK);
    EnterPassword(QString());
    InEditor([this] {
        EXPECT_EQ(editor.seFrameWidth->value(), 900);
        EXPECT_EQ(editor.seFrameHeight->value(), 600);
        editor.seFrameWidth->setValue(1500);
    });
    EXPECT_TRUE(Access());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, kRefused);
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(ui->messages[0].caption, QStringLiteral("Quorvex"));
    // Only the width was edited, so the height keeps the 600 passed in by Access().
    EXPECT_EQ(applied, (std::vector<QSize>{QSize(1500, 600)}));
    // The odd fallback shows that the size was really read from the settings.
    EXPECT_EQ(settings.ReadWorkArea(QSize(1, 1)), QSize(1500, 600));
    EXPECT_TRUE(ui->allAnswersUsed());
}

TEST_F(CatalogueAdmin, shouldAskAgainAfterEachWrongEntryAndStopOnEscape)
{
    ASSERT_TRUE(settings.SavePassword(QStringLiteral("admin")));
    // The wrong entries differ from the password by case, by a trailing blank and altogether.
    for (const char* wrong : {"Admin", "admin ", "x"}) {
        EnterPassword(QString::fromLatin1(wrong));
        ui->answerMessage(mbOK);
    }
    EnterPassword(QStringLiteral("admin"));
    InEditor();
    EXPECT_TRUE(Access());
    EXPECT_EQ(ui->messageTexts(), (QStringList{kRefused, kRefused, kRefused}));
    // Four empty strings for four appearances: the text of a refused attempt is cleared before the
    // dialog returns.
    EXPECT_EQ(entriesSeen, (QStringList{"", "", "", ""}));
    EXPECT_EQ(applied.size(), 1u);

    // Escape, or typing and then Escape, ends the road with nothing done.
    EnterPassword(QStringLiteral("admin"), Qt::Key_Escape);
    EXPECT_FALSE(Access());
    EXPECT_EQ(ui->messages.size(), 3u);
    EXPECT_EQ(applied.size(), 1u);
    EXPECT_TRUE(ui->allAnswersUsed());
}

TEST_F(CatalogueAdmin, shouldChangeThePasswordTrimmedAndRemoveItWithAnEmptyOne)
{
    // Wrong old password: told, asked again; then the new one with blanks.
    EnterPassword(QString());
    InEditor([this] {
        // No password is stored yet, so the right old password is the empty one and any text is
        // wrong. One click on the button below goes through both rounds, with the refusal message
        // between them.
        ChangePassword(QStringLiteral("nope"), QStringLiteral("zzz"));
        ui->answerMessage(mbOK);
        ChangePassword(QString(), QStringLiteral("  Пароль 1  "));
        editor.BitBtn3->click();
    });
    ASSERT_TRUE(Access());
    EXPECT_EQ(ui->messageTexts(), (QStringList{kNotChanged}));
    const QString stored = settings.GetPassword();
    EXPECT_FALSE(stored.contains(QStringLiteral("Пароль")));

    // Only the trimmed form opens now; a cancelled change keeps it.
    EnterPassword(QStringLiteral("  Пароль 1  "));
    ui->answerMessage(mbOK);
    EnterPassword(QStringLiteral("Пароль 1"));
    InEditor([this] {
        ChangePassword(QStringLiteral("Пароль 1"), QStringLiteral("other"), false);
        editor.BitBtn3->click();
    });
    ASSERT_TRUE(Access());
    // Comparing the stored text is a strict check: even saving the same password again would
    // change it, because each save takes a new salt.
    EXPECT_EQ(settings.GetPassword(), stored);

    // An empty new password makes the empty entry the right one again.
    EnterPassword(QStringLiteral("Пароль 1"));
    InEditor([this] {
        ChangePassword(QStringLiteral("Пароль 1"), QString());
        editor.BitBtn3->click();
    });
    ASSERT_TRUE(Access());
    EnterPassword(QString());
    InEditor();
    EXPECT_TRUE(Access());
    // One message came from the wrong old password and one from the entry with blanks; the
    // cancelled change and the removal added none.
    EXPECT_EQ(ui->messages.size(), 2u);
    EXPECT_TRUE(ui->allAnswersUsed());
}

TEST_F(CatalogueAdmin, shouldAcceptALegacyPlainValueAndStoreTheHashAtTheNextChange)
{
    test::TempSettings::Put("BasePassword", QStringLiteral(" teacher "));
    EnterPassword(QStringLiteral("teacher"));
    InEditor([this] {
        // Setting the same password again is enough to replace the plain text with a hash.
        ChangePassword(QStringLiteral("teacher"), QStringLiteral("teacher"));
        editor.BitBtn3->click();
    });
    ASSERT_TRUE(Access());
    const QString upgraded = settings.GetPassword();
    EXPECT_TRUE(TAdminSettings::IsHashedForm(upgraded));
    EXPECT_FALSE(upgraded.contains(QStringLiteral("teacher")));
    EXPECT_TRUE(TAdminSettings::PasswordMatches(upgraded, QStringLiteral("teacher")));
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(CatalogueAdmin, shouldShowTheFivePagesAndPostAnEditWhenTheWindowCloses)
{
    QStringList pages;
    for (int i = 0; i < editor.PageControl1->count(); ++i)
        pages << editor.PageControl1->tabText(i);
    EXPECT_EQ(pages, (QStringList{"Кабель", "Повторитель", "Коммутатор", "Задания", "Интерфейс"}));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Quorvex: база компонентов"));
    EXPECT_EQ(editor.size(), QSize(600, 428));
    // The limits of the edit boxes agree with the range from 200 to 4000 that ReadWorkArea
    // enforces.
    EXPECT_EQ(editor.seFrameWidth->minimum(), 200);
    EXPECT_EQ(editor.seFrameHeight->maximum(), 4000);
    QStringList taskTitles;
    for (int c = 0; c < editor.grdTask->Model().columnCount(); ++c)
        taskTitles << editor.grdTask->Model().ColumnTitle(c);
    EXPECT_EQ(taskTitles, (QStringList{"Вариант", "M", "N", "S", "L", "k"}));

    // A hub renamed in the grid reaches the table when the editor is closed.
    EnterPassword(QString());
    InEditor([this] {
        TDataSetTableModel& hubs = editor.grdHub->Model();
        ASSERT_TRUE(hubs.setData(hubs.index(0, 0), QStringLiteral("HUB-8X")));
        // The edit is still pending here; if it had already been posted, the check after closing
        // would prove nothing.
        EXPECT_NE(catalogue.dm->tblHub.State(), TDataSetState::dsBrowse);
    });
    ASSERT_TRUE(Access());
    EXPECT_EQ(catalogue.dm->tblHub.State(), TDataSetState::dsBrowse);
    catalogue.dm->tblHub.First();
    EXPECT_EQ(catalogue.dm->tblHub.FieldByName("MODEL").AsString(), QStringLiteral("HUB-8X"));
}

// The teacher's own copy of a read-only lab catalogue, made the lab-wide one.
TEST_F(CatalogueAdmin, shouldSaveACopyOfTheCatalogueAndOfferItToTheWholeLab)
{
    QTemporaryDir system;
    // The lab-wide setting lives in the system scope, so that scope is redirected too and the
    // machine's own settings are neither read nor changed.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system.path());
    qunsetenv("QUORVEX_BASE");
    QTemporaryDir teacher;
    // The parent folder does not exist yet, so copying has to create the whole path.
    const QString copy = teacher.filePath(QStringLiteral("lab/BASE"));
    EXPECT_TRUE(
        editor.lblCatalogueFolder->text().contains(QDir::toNativeSeparators(catalogue.dm->BaseFolder())));

    // The answers follow the course of the copy: the target folder, yes to the question, then the
    // closing notice.
    ui->answerFile(copy);
    ui->answerMessage(mbYes);
    ui->answerMessage(mbOK);
    editor.btnCopyCatalogue->click();
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui->messages[1].icon, MsgIcon::Information);
    for (const char* table :
         {"CableT.DBF", "CableM.DBF", "Stations.DBF", "Hubs.DBF", "Switch.DBF", "Task.DBF"}) {
        EXPECT_EQ(test::ReadFile(copy + u'/' + QLatin1String(table)),
                  test::ReadFile(catalogue.dm->BaseFolder() + u'/' + QLatin1String(table)))
            << table;
    }
    TDataFolderSearch search;
    // The copy lies one level deeper, in lab/BASE, so it is not found directly under this program
    // folder and the path has to come from the lab settings.
    search.programFolder = teacher.path();
    EXPECT_EQ(FindDataFolder(TDataKind::Catalogue, search).path, copy);
    EXPECT_EQ(FindDataFolder(TDataKind::Catalogue, search).source, TDataFolderSource::LabSettings);

    // A second copy into the same folder is refused: nothing is overwritten.
    ui->messages.clear();
    ui->answerFile(copy);
    // Only an OK is queued this time: the error has to come in place of the question.
    ui->answerMessage(mbOK);
    editor.btnCopyCatalogue->click();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(ui->allAnswersUsed());
}
