// The registration dialog (names kept as typed and trimmed, characters with
// no CP1251 byte refused) and the variant dialog (read-only grid over the
// task table, no cancel).

#include "LogicalFixture.h"
#include "ScriptedUiServices.h"
#include "TestCatalogues.h"

#include "labwork/LabSession.h"
#include "labwork/ui/frmLoadVariant.h"
#include "labwork/ui/frmUserName.h"
#include "platform/ui/dbui/DBGrid.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace qvx {
namespace {

using test::ScopedScriptedUi;

void TypeText(QWidget* edit, const QString& text)
{
    // keyClicks cannot send Cyrillic letters: one key event per character.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

TEST(RegistrationDialogTest, shouldKeepTheNamesAsTypedAndTrimmedHoweverItCloses)
{
    ScopedScriptedUi ui;
    TLabSession session;
    // One dialog serves both rounds and writes into the same session, so the second round also
    // covers a dialog that has been shown before.
    TfrmUserName frm(session);
    struct Case {
        const char* name;
        bool clickOk;
    };
    for (const Case c : {Case{"OK", true}, Case{"window button", false}}) {
        SCOPED_TRACE(c.name);
        ui->answerModal([&](QWidget* w) {
            auto* dialog = static_cast<TfrmUserName*>(w);
            EXPECT_EQ(dialog->windowTitle(),
                      QApplication::applicationName() + QStringLiteral(": регистрация"));
            // The edits still hold the texts of the round before. Without clearing them the second
            // round would type after the old names and the comparison would fail.
            dialog->edFamily->clear();
            dialog->edGroupName->clear();
            TypeText(dialog->edFamily, QStringLiteral("  Иванов "));
            TypeText(dialog->edGroupName, QStringLiteral(" ИВТ-1  "));
            if (c.clickOk) {
                // The button is really clicked and the window button is played by a reject, so the
                // dialog's own closing code runs in both cases. The returned number is the result
                // handed to the code that opened the dialog.
                dialog->btnOK->click();
                return int(QDialog::Accepted);
            }
            dialog->reject();
            return int(QDialog::Rejected);
        });
        frm.ShowModal();
        // The same four values are expected after OK and after the window button: closing by the
        // latter still stores the names and does not cancel them.
        EXPECT_EQ(session.TypedFamily(), QStringLiteral("  Иванов "));
        EXPECT_EQ(session.StudentFamily(), QStringLiteral("Иванов"));
        EXPECT_EQ(session.TypedGroup(), QStringLiteral(" ИВТ-1  "));
        EXPECT_EQ(session.StudentGroup(), QStringLiteral("ИВТ-1"));
    }
    // The edits keep their texts for the next showing.
    EXPECT_EQ(frm.edFamily->text(), QStringLiteral("  Иванов "));
}

TEST(RegistrationDialogTest, shouldRefuseCharactersTheProjectFileCannotHold)
{
    TLabSession session;
    TfrmUserName frm(session);
    // Both edits are checked, as both names go into the file's one-byte text fields. The two
    // letters typed first must survive: a refused character is dropped without clearing what is
    // already there.
    for (QLineEdit* edit : {frm.edFamily, frm.edGroupName}) {
        TypeText(edit, QStringLiteral("Ян"));
        TypeText(edit, QString(QChar(0x4E2D)));  // a CJK character: no byte in 1251
        TypeText(edit, QStringLiteral("ä"));     // nor this one
        EXPECT_EQ(edit->text(), QStringLiteral("Ян"));
    }
}

TEST(VariantDialogTest, shouldShowTheTaskTableReadOnlyAndTakeTheCurrentRecordHoweverItCloses)
{
    ScopedScriptedUi ui;
    test::TShippedCatalogue cat;
    TDataSet& task = cat.dm->tblTask;
    // The last part of the test picks the third record, so the table must hold at least three.
    ASSERT_GE(task.RecordCount(), 3);
    TfrmLoadVariant frm(cat.dm->dsTask);

    struct Title {
        const char* field;
        QString title;
    };
    // The order of this list is the order of the grid's columns: the loop below compares title
    // number i with column number i.
    const std::vector<Title> titles = {
        {"TaskID", QStringLiteral("Вариант")}, {"GCount", QStringLiteral("M")},
        {"CCount", QStringLiteral("N")},       {"SLen", QStringLiteral("S")},
        {"ZLen", QStringLiteral("L")},         {"CSpeed", QStringLiteral("k")}};
    QAbstractItemModel& grid = frm.DBGrid1->Model();
    ASSERT_EQ(grid.columnCount(), int(titles.size()));
    for (int i = 0; i < int(titles.size()); ++i) {
        SCOPED_TRACE(titles[std::size_t(i)].field);
        EXPECT_EQ(grid.headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(),
                  titles[std::size_t(i)].title);
        EXPECT_TRUE(grid.headerData(i, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        // The role's value may combine several alignment flags, so only the horizontal centring
        // bit is compared.
        EXPECT_EQ(grid.headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter,
                  int(Qt::AlignHCenter));
        EXPECT_FALSE(grid.flags(grid.index(0, i)) & Qt::ItemIsEditable);
    }
    EXPECT_EQ(frm.DBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);

    // Closed untouched: the record that was current (the first after opening).
    task.First();
    const int first = task.FieldByName(QStringLiteral("TaskID")).AsInteger();
    ui->answerModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QApplication::applicationName() + QStringLiteral(": варианты"));
        static_cast<QDialog*>(w)->reject();
        return int(QDialog::Rejected);
    });
    frm.ShowModal();
    EXPECT_EQ(task.FieldByName(QStringLiteral("TaskID")).AsInteger(), first);

    // A row picked in the grid is the chosen one even when the window button closes it.
    task.First();
    // The table is stepped to its third record just to learn that record's number. It is set back
    // to the first before the dialog opens, so only the choice made in the grid can bring it to
    // the third again.
    task.Next();
    task.Next();
    const int third = task.FieldByName(QStringLiteral("TaskID")).AsInteger();
    ui->answerModal([](QWidget* w) {
        auto* dialog = static_cast<TfrmLoadVariant*>(w);
        // Rows count from zero, so row 2 is the third record. Making it current in the grid must
        // move the data set as well, and the rejected result that follows must not undo this.
        dialog->DBGrid1->setCurrentIndex(dialog->DBGrid1->model()->index(2, 0));
        return int(QDialog::Rejected);
    });
    task.First();
    frm.ShowModal();
    EXPECT_EQ(task.FieldByName(QStringLiteral("TaskID")).AsInteger(), third);
    // Both prepared answers were consumed, so the dialog was really opened twice.
    EXPECT_TRUE(ui->allAnswersUsed());
}

}  // namespace
}  // namespace qvx
