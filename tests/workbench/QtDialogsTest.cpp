// What the program's own Qt pieces show: the close question in Qt's box with
// Qt's Russian texts, and the opening screen's wait on a precise timer.

#include "drawing/DrawingDesktop.h"
#include "platform/QtTranslations.h"
#include "platform/Surface.h"
#include "platform/ui/QtUiServices.h"
#include "workbench/StartupClock.h"
#include "workbench/WorkbenchController.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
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
        const std::unique_ptr<QMessageBox> box = BuildMessageBox(request);
        caption = box->windowTitle();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text().remove(QLatin1Char('&'));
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
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    QTranslator* translator;
};

TEST(QtDialogsTest, shouldAskTheCloseQuestionWithRussianButtons)
{
    const RussianQt russian;
    ASSERT_NE(russian.translator, nullptr) << "qtbase_ru missing: run tools/install-deps";
    auto ui = std::make_shared<TInspectingQtUi>();
    const auto previous = SetUiServices(ui);

    TSurface sheet;
    TDrawingDesktop desktop(&sheet);
    TWorkbenchController controller(desktop);
    desktop.SetModified(true);
    EXPECT_FALSE(controller.CheckOldProject());
    SetUiServices(previous);

    EXPECT_EQ(ui->caption, QStringLiteral("Quorvex"));
    QStringList want = {QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")};
    want.sort();
    EXPECT_EQ(ui->buttons, want);
    EXPECT_EQ(ui->defaultButton, QStringLiteral("Да"));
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
    QTest::qWait(30);
    EXPECT_EQ(fired, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(context.findChildren<QTimer*>().size(), 1);
}

TEST(QtDialogsTest, shouldDropTheWaitWithItsContext)
{
    TTimerStartupClock clock;
    int fired = 0;
    {
        QObject context;
        clock.SingleShot(10, &context, [&] { ++fired; });
    }
    QTest::qWait(40);
    EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace qvx
