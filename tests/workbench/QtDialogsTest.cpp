// What the program's own Qt pieces show: the close question in Qt's box with
// Qt's Russian texts, and the opening screen's wait on a precise timer.

#include "TestFiles.h"

#include "drawing/DrawingDesktop.h"
#include "platform/QtTranslations.h"
#include "platform/Surface.h"
#include "platform/ui/QtUiServices.h"
#include "workbench/StartupClock.h"
#include "workbench/WorkbenchController.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace qvx {
namespace {

// Builds the box the program would show for each question, records its
// buttons and answers Cancel instead of running it.
class TInspectingQtUi final : public TQtUiServices {
public:
    QString caption;
    QStringList buttons;
    QString defaultButton;
    MsgButton messageBox(const MessageRequest& request) override
    {
        // The box lives only until this method returns and is never run, so its texts are copied
        // into fields that the test reads afterwards. A second question would add its buttons to
        // those of the first, as the list is not cleared.
        const std::unique_ptr<QMessageBox> box = BuildMessageBox(request);
        caption = box->windowTitle();
        // Button texts carry an ampersand before the shortcut letter. It is removed so that the
        // test can compare plain words.
        for (QAbstractButton* b : box->buttons())
            buttons << b->text().remove(QLatin1Char('&'));
        // The order of buttons in a message box follows the platform's layout, so the list is
        // sorted here and the expected one is sorted in the test.
        buttons.sort();
        if (box->defaultButton())
            defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
        return mbCancel;
    }
};

// Installs Qt's Russian texts for one test and takes them away after it.
class RussianQt {
public:
    RussianQt() : translator(InstallQtTranslations(*QCoreApplication::instance())) {}
    ~RussianQt()
    {
        if (translator) {
            // The translator belongs to the application's global list, so leaving it there would
            // carry Russian texts into later tests of the same process.
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    // Null when no catalogue was installed; the tests assert on it before they rely on any Russian
    // text.
    QTranslator* translator;
};

TEST(QtDialogsTest, shouldAskTheCloseQuestionWithRussianButtons)
{
    const RussianQt russian;
    ASSERT_NE(russian.translator, nullptr) << "qtbase_ru missing: run tools/install-deps";
    auto ui = std::make_shared<TInspectingQtUi>();
    // The former services come back from this call and are put back right after the question. The
    // shared pointer `ui` keeps the recorder alive for the checks that follow.
    const auto previous = SetUiServices(ui);

    TSurface sheet;
    TDrawingDesktop desktop(&sheet);
    TWorkbenchController controller(desktop);
    desktop.SetModified(true);
    // The recorder answers Cancel, and that must reach the caller as false.
    EXPECT_FALSE(controller.CheckOldProject());
    SetUiServices(previous);

    EXPECT_EQ(ui->caption, QStringLiteral("Quorvex"));
    QStringList want = {QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")};
    want.sort();
    EXPECT_EQ(ui->buttons, want);
    EXPECT_EQ(ui->defaultButton, QStringLiteral("Да"));
}

// The file dialogs in Russian where Qt's catalogue has no text: the kinds of
// the type column and the sizes (Qt formats those in the system's locale).
TEST(QtDialogsTest, shouldShowFileKindsAndSizesInRussian)
{
    const RussianQt russian;
    ASSERT_NE(russian.translator, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 1536 bytes are 1.5 × 1024, which gives the "1.5 КБ" expected below and shows that the
    // fraction is kept and written with a point.
    const test::TWrittenFile file = test::WriteFile(dir, QStringLiteral("work.npr"), QByteArray(1536, 'x'));
    ASSERT_TRUE(file);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));

    const QAbstractFileIconProvider kinds;
    EXPECT_EQ(kinds.type(QFileInfo(dir.filePath(QStringLiteral("sub")))), QStringLiteral("Папка"));

    QFileDialog dialog;
    TQtUiServices::PrepareFileDialog(dialog);
    EXPECT_NE(qobject_cast<TRussianFileSizes*>(dialog.proxyModel()), nullptr);

    QFileSystemModel files;
    // QFileSystemModel reads a folder on its own thread, so rows can be looked up only after this
    // signal. The wait below runs the event loop for up to five seconds.
    QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
    const QModelIndex root = files.setRootPath(dir.path());
    ASSERT_TRUE(loaded.wait(5000));
    TRussianFileSizes sizes;
    sizes.setSourceModel(&files);
    // The index comes from the source model and must be mapped before its row is used in the
    // proxy. In QFileSystemModel column 1 is the size and column 2 the type.
    const QModelIndex work = sizes.mapFromSource(files.index(file.path));
    ASSERT_TRUE(work.isValid());
    EXPECT_EQ(sizes.index(work.row(), 1, work.parent()).data().toString(), QStringLiteral("1.5 КБ"));
    const QModelIndex sub = sizes.mapFromSource(files.index(dir.filePath(QStringLiteral("sub"))));
    // A folder has no size to show, so its cell must be empty and not "0".
    EXPECT_EQ(sizes.index(sub.row(), 1, sub.parent()).data().toString(), QString());
    EXPECT_EQ(sizes.index(sub.row(), 2, sub.parent()).data().toString(), QStringLiteral("Папка"));
    Q_UNUSED(root);
}

TEST(QtDialogsTest, shouldAnswerNullWhereNoCatalogueIs)
{
    const QTemporaryDir empty;
    EXPECT_EQ(InstallQtTranslations(*QCoreApplication::instance(), empty.path()), nullptr);
    // Qt's texts stay as they were.
    auto box =
        TQtUiServices::BuildMessageBox({QStringLiteral("c"), QStringLiteral("t"), MsgIcon::None, mbOK});
    EXPECT_EQ(box->buttons().value(0)->text().remove(QLatin1Char('&')), QStringLiteral("OK"));
}

TEST(QtDialogsTest, shouldWaitForTheOpeningScreenOnAPreciseTimer)
{
    QObject context;
    TTimerStartupClock clock;
    int fired = 0;
    // This long wait never ends within the test. It is there to be inspected, and `fired` can
    // therefore count only the short one started below.
    clock.SingleShot(4000, &context, [&] { ++fired; });
    const QList<QTimer*> timers = context.findChildren<QTimer*>();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0]->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(timers[0]->isSingleShot());
    EXPECT_EQ(timers[0]->interval(), 4000);
    EXPECT_TRUE(timers[0]->isActive());

    // It fires once and then goes.
    clock.SingleShot(10, &context, [&] { ++fired; });
    QTRY_COMPARE(fired, 1);
    // Three times the interval, long enough for a repeating timer to fire again and be noticed.
    QTest::qWait(30);
    EXPECT_EQ(fired, 1);
    // An object given to deleteLater stays a child until its DeferredDelete event is handled, so
    // these events are sent now. The one timer left is the 4000 ms one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(context.findChildren<QTimer*>().size(), 1);
}

TEST(QtDialogsTest, shouldDropTheWaitWithItsContext)
{
    TTimerStartupClock clock;
    int fired = 0;
    {
        // No event loop runs inside this block, so the context is gone before the 10 ms wait could
        // be delivered. `fired` is declared outside, so a late call would still have a live
        // counter to raise.
        QObject context;
        clock.SingleShot(10, &context, [&] { ++fired; });
    }
    QTest::qWait(40);
    EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace qvx
