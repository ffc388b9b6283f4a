// The main window with the analysis joined, on the shipped catalogue: pulled
// links admitted and refused, the complex and the two-node check, the tool
// windows and their menu marks, one domain rebuild per deletion.

#include "ScriptedUiServices.h"
#include "TestCatalogues.h"

#include "analysis/AnalysisServices.h"
#include "analysis/CableList.h"
#include "analysis/ModelCheck.h"
#include "analysis/ui/frmDomainList.h"
#include "analysis/ui/frmLogError.h"
#include "analysis/ui/frmUsedCable.h"
#include "catalogue/DmComponents.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "labwork/ui/frmLoadVariant.h"
#include "labwork/ui/frmUserName.h"
#include "logical/LogicalModel.h"
#include "logical/ui/frmNetModel.h"
#include "platform/Surface.h"
#include "platform/ui/SurfaceWidget.h"
#include "workbench/AnalysisWiring.h"
#include "workbench/MarginWatch.h"
#include "workbench/ui/WorkbenchJoin.h"
#include "workbench/ui/frmMain.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>
#include <string>

namespace qvx {
namespace {

using test::ScopedScriptedUi;

// Builds the main window over the shipped catalogue, joins the analysis and its tool windows to
// it, and checks how edits of the drawing reach the domain list, cable list, hints, check messages
// and margin label. Tests drive the drawing with tool clicks, simulated mouse strokes and menu
// actions, then read the state back from the desktop and the analysis. Message boxes, file dialogs
// and modal windows are answered by a script, so an answer is queued before the action that needs
// it. A second fixture adds the laboratory work's windows for commands that clear or replace the
// whole drawing.
class MainWindowAnalysisTest : public ::testing::Test {
protected:
    ScopedScriptedUi ui;
    test::TShippedCatalogue catalogue;
    // Members are built in this order and destroyed in reverse. The analysis holds the form's
    // desktop, so the form must come first. The three tool windows are children of the form yet
    // owned here, so they must go before it; otherwise the form would delete them as its children
    // and they would be destroyed twice.
    std::unique_ptr<TfrmMain> frm = std::make_unique<TfrmMain>();
    TAnalysisServices analysis{frm->DrawingDesktop1(), *catalogue.dm};
    TfrmLogError logError{frm.get()};
    TfrmUsedCable usedCable{analysis.CableList(), frm.get()};
    TfrmDomainList domainList{analysis.DomainTreeModel(), frm.get()};
    std::unique_ptr<TWorkbenchJoin> join;

    // The join is made in the body, once the form, the analysis and the windows all exist. The
    // laboratory work's entries stay unset here; the derived fixture fills them in.
    MainWindowAnalysisTest()
    {
        TMainWindows windows;
        windows.dmComponents = catalogue.dm.get();
        windows.Analysis = &analysis;
        windows.frmLogError = &logError;
        windows.frmUsedCable = &usedCable;
        windows.frmDomainList = &domainList;
        join = std::make_unique<TWorkbenchJoin>(*frm, windows);
    }

    TDrawingDesktop& desktop() { return frm->DrawingDesktop1(); }
    TSurface& sheet() { return frm->findChild<TSurfaceWidget*>(QStringLiteral("Panel2"))->Surface(); }
    QAction* action(const char* name) { return frm->findChild<QAction*>(QLatin1String(name)); }
    void tool(const char* name) { frm->findChild<QToolButton*>(QLatin1String(name))->click(); }
    void click(int x, int y)
    {
        sheet().MouseDown(Qt::LeftButton, Qt::ShiftModifier, x, y);
        sheet().MouseUp(Qt::LeftButton, Qt::ShiftModifier, x, y);
    }
    // Gives the press, two moves and the release of one pulled stroke. From (120, 100) to (280,
    // 100) the moves are at (200, 100) and then (280, 100), so the stroke passes a midpoint and
    // has reached its end before the button goes up.
    void drag(QPoint from, QPoint to)
    {
        sheet().MouseDown(Qt::LeftButton, Qt::ShiftModifier, from.x(), from.y());
        sheet().MouseMove(Qt::ShiftModifier, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        sheet().MouseMove(Qt::ShiftModifier, to.x(), to.y());
        sheet().MouseUp(Qt::LeftButton, Qt::ShiftModifier, to.x(), to.y());
    }
    // A hub at (100, 100) and computers at (300, 100) and (100, 300), placed with the tools.
    void placeHubAndComputers()
    {
        // The order fixes the indices used by the tests: figure(0) is the hub, figure(1) the
        // computer at (300, 100), figure(2) the one at (100, 300). The computer tool is chosen
        // once and places both.
        tool("tbtnNewHub");
        click(100, 100);
        tool("tbtnNewComputer");
        click(300, 100);
        click(100, 300);
    }
    // The hub joined to both computers by pulled links, back in design mode.
    void placeJoinedStar()
    {
        placeHubAndComputers();
        tool("tbtnNewLink");
        // Links()[0] joins the hub to figure(1), and Links()[1] joins it to figure(2).
        drag({120, 100}, {280, 100});
        drag({100, 120}, {100, 280});
        tool("tbtnDesign");
    }
    // The index is a position in the desktop's present list, not an identity, and it is not
    // range-checked. After a deletion the remaining figures move up, so the same number can mean
    // another figure.
    TFlowchart* figure(int i) { return desktop().Figures()[std::size_t(i)]; }
};

TEST_F(MainWindowAnalysisTest, shouldAdmitAndColourAPulledLinkAndRefuseItsTwinDrawnEitherWay)
{
    placeHubAndComputers();
    // Placed figures stand in the domain list at once; a hub shows its free ports.
    ASSERT_EQ(analysis.Domains().Domains().size(), 3u);
    EXPECT_TRUE(figure(0)->Hint().contains(QStringLiteral("Свободно UTP:8")))
        << qPrintable(figure(0)->Hint());

    tool("tbtnNewLink");
    drag({120, 100}, {280, 100});  // hub's right side to the computer's left side
    ASSERT_EQ(desktop().Links().size(), 1u);
    TFlowline* link = desktop().Links()[0];
    EXPECT_EQ(link->CableKind(), TCableKind::TwistedPair);
    EXPECT_EQ(link->LColor(), CableSwatchColor(0));
    EXPECT_TRUE(figure(0)->Hint().contains(QStringLiteral("Свободно UTP:7")))
        << qPrintable(figure(0)->Hint());
    ASSERT_EQ(analysis.CableList().Rows().size(), 1u);
    // Three lone figures made three domains. The link merges the hub's with one computer's, which
    // leaves two.
    EXPECT_EQ(analysis.Domains().Domains().size(), 2u);
    EXPECT_TRUE(ui->messages.empty());

    // The same two figures again, from either end: refused, and nothing stays.
    for (auto [from, to] :
         {std::pair{QPoint(120, 100), QPoint(280, 100)}, {QPoint(280, 100), QPoint(120, 100)}}) {
        // The refusal box opens while the drag is still running, so its answer has to be waiting
        // beforehand. Each pass uses one answer and leaves one message, which gives the two
        // counted below.
        ui->answerMessage(mbOK);
        drag(from, to);
        EXPECT_EQ(desktop().Links().size(), 1u);
    }
    ASSERT_EQ(ui->messages.size(), 2u);
    for (const MessageRequest& m : ui->messages) {
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("Невозможно добавить еще одну связь к узлу ")))
            << qPrintable(m.text);
        EXPECT_EQ(m.caption, QStringLiteral("Ошибка"));
    }
    // A refused link must not take a port: the count stays at 7 rather than falling to 6, and the
    // cable and domain lists keep their sizes.
    EXPECT_TRUE(figure(0)->Hint().contains(QStringLiteral("Свободно UTP:7")));
    EXPECT_EQ(analysis.CableList().Rows().size(), 1u);
    EXPECT_EQ(analysis.Domains().Domains().size(), 2u);
}

TEST_F(MainWindowAnalysisTest, shouldShowTheComplexCheckLinesOrTheCorrectModelBox)
{
    placeHubAndComputers();
    tool("tbtnNewLink");
    drag({120, 100}, {280, 100});
    drag({100, 120}, {100, 280});
    ASSERT_EQ(desktop().Links().size(), 2u);
    ASSERT_TRUE(action("tbtnFullCheck")->isEnabled());

    // A correct model is reported in a message box. The modal count of 0 shows that the log window
    // did not open as well.
    ui->answerMessage(mbOK);
    action("tbtnFullCheck")->trigger();
    ASSERT_EQ(ui->messageTexts(), QStringList{QStringLiteral("Модель корректна.")});
    EXPECT_EQ(ui->modalCount, 0);

    // Just above the 100 metres named in the message. This is the link from the hub to the second
    // computer, hence the captions of figure(0) and figure(2) below.
    desktop().Links()[1]->Length = 100.1;
    QStringList shown;
    // The callback stands in for the user while the window is open: it notes which window came and
    // copies its lines, and its return value is the modal result.
    ui->answerModal([&](QWidget* w) {
        EXPECT_EQ(w, &logError);
        shown = logError.Lines();
        return 1;
    });
    action("tbtnFullCheck")->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("• Расстояние между ") + figure(0)->Caption() +
                                 QStringLiteral(" и ") + figure(2)->Caption() +
                                 QStringLiteral(" превышает 100 метров!")});

    // The logical design window shows its findings in the same window.
    ui->answerModal([&](QWidget* w) {
        EXPECT_EQ(w, &logError);
        shown = logError.Lines();
        return 1;
    });
    // The exact comparison also shows that the window drops the lines of the check before it: the
    // distance message must not remain beside the two new ones.
    ShowLogicalCheckLines(logError, {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(shown, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // A window that failed to open would leave its answer in the queue, and this catches it.
    EXPECT_TRUE(ui->allAnswersUsed());
}

TEST_F(MainWindowAnalysisTest, shouldOfferTheTwoNodeCheckInTheWindowsMenu)
{
    placeHubAndComputers();
    tool("tbtnNewLink");
    drag({120, 100}, {280, 100});
    QAction* check = action("mnuTwoNodeCheck");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), QStringLiteral("Задержка между двумя узлами"));
    EXPECT_TRUE(frm->findChild<QMenu*>(QStringLiteral("mnuWindows"))->actions().contains(check));
    ASSERT_TRUE(check->isEnabled());

    // The first run comes before any suitable pair is selected, so it must give the request to
    // choose two nodes instead of a delay.
    ui->answerMessage(mbOK);
    check->trigger();
    ui->answerMessage(mbOK);
    desktop().DeselectAll();
    // The check needs two figures selected at the same time, so multiple selection goes on before
    // either is selected.
    desktop().SetMultiSelect(true);
    figure(0)->SetSelected(true);
    figure(1)->SetSelected(true);
    check->trigger();
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[0].text,
              QStringLiteral(
                  "Для вычисления двойного оборота надо выбрать 2 компьютера либо повторитель и компьютер!"));
    // The computer is named before the hub although the hub was selected first. Only the start of
    // the text is compared, as the figure after it depends on the catalogue's delays.
    EXPECT_TRUE(ui->messages[1].text.startsWith(QStringLiteral("Задержка между ") + figure(1)->Caption() +
                                                QStringLiteral(" и ") + figure(0)->Caption() +
                                                QStringLiteral(" составляет ")))
        << qPrintable(ui->messages[1].text);
}

// The mark has to follow the window's visibility, not the number of times the item was triggered.
// After open, close box, open, the item has been triggered twice, yet the window is visible; a
// mark that merely flipped on each trigger would be off at that point.
TEST_F(MainWindowAnalysisTest, shouldKeepTheMenuMarksOnTheToolWindowsVisibility)
{
    struct TCase {
        const char* item;
        QWidget* window;
    };
    for (const TCase& c : {TCase{"mnuUsedCable", &usedCable}, TCase{"mnuDomainList", &domainList}}) {
        SCOPED_TRACE(c.item);
        QAction* item = action(c.item);
        ASSERT_TRUE(item->isEnabled());
        EXPECT_FALSE(item->isChecked());
        item->trigger();
        EXPECT_TRUE(c.window->isVisible());
        EXPECT_TRUE(item->isChecked());
        // The close box hides the window and clears the mark.
        c.window->close();
        EXPECT_FALSE(c.window->isVisible());
        EXPECT_FALSE(item->isChecked());
        item->trigger();
        EXPECT_TRUE(c.window->isVisible());
        item->trigger();
        EXPECT_FALSE(c.window->isVisible());
        EXPECT_FALSE(item->isChecked());
    }
}

TEST_F(MainWindowAnalysisTest, shouldOpenTheToolWindowsBesideTheSheetAndKeepWhereTheUserPutThem)
{
    // The form is given a fixed geometry and waited for until exposed, because global coordinates
    // mean something only once it is laid out on the screen.
    frm->setGeometry(100, 100, 1000, 700);
    frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    auto* scroll = frm->findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    ASSERT_NE(scroll, nullptr);
    // The viewport is mapped to global coordinates because the position of a top-level window is
    // global too, so the two can be compared directly.
    const QRect sheet(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
    for (const char* name : {"mnuUsedCable", "mnuDomainList"}) {
        SCOPED_TRACE(name);
        // The name is wrapped in a string so that text is compared, not pointers. The cast gives
        // both branches the common type QWidget*.
        QWidget* window =
            std::string(name) == "mnuUsedCable" ? static_cast<QWidget*>(&usedCable) : &domainList;
        // Owned by the main window, above it only: not above other programs.
        EXPECT_EQ(window->windowType(), Qt::Tool);
        EXPECT_EQ(window->parentWidget(), frm.get());
        EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
        action(name)->trigger();
        ASSERT_TRUE(window->isVisible());
        // First shown over the sheet, clear of the menu and the toolbars.
        EXPECT_TRUE(sheet.contains(window->pos())) << window->x() << "," << window->y();
        // Moved by the user, it comes back there.
        window->move(window->pos() + QPoint(-40, 30));
        // The position is read back after the move, not computed, so a window system that adjusts
        // it does not upset the comparison. The two triggers then hide the window and show it
        // again.
        const QPoint left = window->pos();
        action(name)->trigger();
        action(name)->trigger();
        EXPECT_EQ(window->pos(), left);
    }
}

TEST_F(MainWindowAnalysisTest, shouldRebuildTheDomainsOnceForADeletedSelection)
{
    placeJoinedStar();
    // Both links fall into one row of the cable list, so the number of rows is not the number of
    // links.
    ASSERT_EQ(analysis.CableList().Rows().size(), 1u);
    desktop().DeselectAll();
    desktop().SetMultiSelect(true);
    figure(0)->SetSelected(true);
    figure(1)->SetSelected(true);
    // Placing and joining the figures caused rebuilds of their own, so the test compares with the
    // count taken just before the deletion.
    const int before = analysis.DomainRebuildCount();
    ui->answerMessage(mbYes);
    frm->Controller().FormKeyDown(Qt::Key_Delete, Qt::NoModifier);
    // The hub, a computer and both links went: four deletion events, one rebuild.
    EXPECT_EQ(desktop().Figures().size(), 1u);
    EXPECT_EQ(analysis.DomainRebuildCount(), before + 1);
    // figure(0) is now the computer that used to be figure(2), the one figure left. Domains are
    // numbered from 0 and their members are indented by two spaces.
    EXPECT_EQ(analysis.Domains().Lines(),
              (QStringList{QStringLiteral("Domain 0"), QStringLiteral("  ") + figure(0)->Caption()}));
    EXPECT_TRUE(analysis.CableList().Rows().empty());
}

// With the laboratory work's windows too: "Лабораторная работа" and
// "Открыть работу" clear or replace the drawing.
class MainWindowLabWorkAnalysisTest : public MainWindowAnalysisTest {
protected:
    QTemporaryDir files;
    TLogicalModel model;
    TfrmNetModel net{model};
    TfrmLoadVariant variant{catalogue.dm->dsTask};
    TfrmUserName user{frm->Controller().Session()};

    MainWindowLabWorkAnalysisTest()
    {
        model.TaskTable = &catalogue.dm->tblTask;
        TMainWindows windows;
        windows.dmComponents = catalogue.dm.get();
        windows.Analysis = &analysis;
        windows.frmLogError = &logError;
        windows.frmUsedCable = &usedCable;
        windows.frmDomainList = &domainList;
        windows.LogicalModel = &model;
        windows.frmNetModel = &net;
        windows.frmLoadVariant = &variant;
        windows.frmUserName = &user;
        // The base constructor has already joined the form. That join is dropped first, because a
        // plain assignment would build the new one while the old one still existed, with two joins
        // on one form for a moment.
        join.reset();
        join = std::make_unique<TWorkbenchJoin>(*frm, windows);
    }
};

// Every item a command frees or reads fires its events; the lists and hints
// follow once per command, before anything is shown, however large the drawing.
TEST_F(MainWindowLabWorkAnalysisTest, shouldBringTheListsUpToDateOncePerCommandThatClearsOrReplacesTheDrawing)
{
    placeJoinedStar();
    const QString path = files.filePath(QStringLiteral("star.npr"));
    TLabSession none;
    TLogicalModel empty;
    ASSERT_TRUE(WriteProjectFile(path, desktop(), none, empty).ok);
    // Nothing below answers a question about saving, so the drawing is marked unmodified before it
    // is replaced.
    desktop().SetModified(false);

    struct TCounts {
        int Rebuilds, CableRefreshes;
        std::size_t Figures, Domains, CableRows;
        QString HubHint;
    };
    // Takes one snapshot of the counters and sizes. It also runs while the registration dialog is
    // open and the drawing is empty, so the hub's hint is read only when there is a figure to read
    // it from.
    auto now = [&] {
        const QString hint = desktop().Figures().empty() ? QString() : figure(0)->Hint();
        return TCounts{analysis.DomainRebuildCount(),      analysis.CableListRefreshCount(),
                       desktop().Figures().size(),         analysis.DomainTreeModel().Domains().size(),
                       analysis.CableList().Rows().size(), hint};
    };
    const QString freeHint = figure(0)->Hint();
    ASSERT_TRUE(freeHint.contains(QStringLiteral("Свободно UTP:"))) << qPrintable(freeHint);
    // Placed figures have hints; a read drawing gets them when it is read.
    figure(0)->SetHint(QString());

    // The first round replaces the drawing placed by hand, the second one that was itself read
    // from the file. Both must cost one rebuild and one refresh, and give the star again: three
    // figures, one domain, one cable row.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const TCounts before = now();
        ui->answerFile(path);
        action("mnuOpenProject")->trigger();
        const TCounts after = now();
        EXPECT_EQ(after.Rebuilds, before.Rebuilds + 1);
        EXPECT_EQ(after.CableRefreshes, before.CableRefreshes + 1);
        EXPECT_EQ(after.Figures, 3u);
        EXPECT_EQ(after.Domains, 1u);
        EXPECT_EQ(after.CableRows, 1u);
        EXPECT_EQ(after.HubHint, freeHint);
    }

    // A new work: the drawing and the lists are empty when the registration dialog comes.
    const TCounts before = now();
    // Stays empty if the dialog never comes, which the assertion after the command turns into a
    // failure.
    std::optional<TCounts> atRegistration;
    ui->answerModal([&](QWidget*) {
        atRegistration = now();
        return 0;
    });
    // Answers for windows that may follow the registration dialog. The test does not check how
    // many of them are used.
    for (int i = 0; i < 3; ++i)
        ui->answerModal([](QWidget*) { return 0; });
    action("mnuNewProject")->trigger();
    ASSERT_TRUE(atRegistration);
    EXPECT_EQ(atRegistration->Rebuilds, before.Rebuilds + 1);
    EXPECT_EQ(atRegistration->CableRefreshes, before.CableRefreshes + 1);
    EXPECT_EQ(atRegistration->Figures, 0u);
    EXPECT_EQ(atRegistration->Domains, 0u);
    EXPECT_EQ(atRegistration->CableRows, 0u);
    // The count is read again after the command has ended: whatever followed the dialog must not
    // have rebuilt the domains a second time.
    EXPECT_EQ(now().Rebuilds, before.Rebuilds + 1);
}

TEST_F(MainWindowAnalysisTest, shouldGiveTheSignalViewTheMembersOfAFiguresDomainAsTheEditsLeaveThem)
{
    placeHubAndComputers();
    // Made once, before the edits, and asked again after each of them, so it must answer from the
    // present domains and not from a copy taken at construction.
    const TAnalysisDomainMembers members(analysis);
    using Members = std::vector<const TFlowchart*>;
    EXPECT_EQ(members.MembersOfDomainOf(*figure(1)), Members{figure(1)});

    tool("tbtnNewLink");
    drag({120, 100}, {280, 100});
    // The link joined the hub's domain with the first computer's, in component order.
    EXPECT_EQ(members.MembersOfDomainOf(*figure(1)), (Members{figure(0), figure(1)}));
    EXPECT_EQ(members.MembersOfDomainOf(*figure(2)), Members{figure(2)});

    desktop().Links()[0]->SetSelected(true);
    ui->answerMessage(mbYes);
    desktop().DeleteSelected();
    EXPECT_EQ(members.MembersOfDomainOf(*figure(0)), Members{figure(0)});
}

// The status bar's margin after each user action, as the mouse gives the actions.
TEST_F(MainWindowAnalysisTest, shouldShowTheMarginOfTheDomainAfterEachActionAndSelectItsPairOnAClick)
{
    TMarginWatch& watch = *frm->MarginWatch();
    auto* label = frm->findChild<QLabel*>(QStringLiteral("lblMargin"));
    ASSERT_NE(label, nullptr);
    auto* panel = frm->findChild<TSurfaceWidget*>(QStringLiteral("Panel2"));
    // The watch puts its computation off until events are processed, so the label is current only
    // after this call. Several edits before one call count as one computation.
    auto settle = [] { QCoreApplication::processEvents(); };
    settle();
    EXPECT_EQ(label->text(), QString());

    // Placing three figures and pulling two links: one computation per action.
    const int before = watch.Computations();
    placeHubAndComputers();
    settle();
    EXPECT_EQ(label->text(), QStringLiteral("Домен 0: нет пары узлов для двойного оборота"));
    tool("tbtnNewLink");
    drag({120, 100}, {280, 100});
    settle();
    drag({100, 120}, {100, 280});
    settle();
    // One computation for the three placements together and one for each pulled link, matching the
    // three calls to settle since the count was taken.
    EXPECT_EQ(watch.Computations(), before + 3);
    tool("tbtnDesign");
    TFlowchart* hub = figure(0);
    TFlowchart* right = figure(1);
    TFlowchart* below = figure(2);
    // The expected delay comes from the two-node check itself, so the label and the check must
    // agree without a catalogue value written here. The margin is what remains of 1000 bt: a delay
    // of 300 would leave 700.
    const int delay = TwoNodeCheck(desktop(), analysis.Catalogue(), right, below).Delay;
    ASSERT_GT(delay, 0);
    const QString pair = QStringLiteral("Домен 0: двойной оборот %1 bt (%2 – %3), запас %4 bt")
                             .arg(delay)
                             .arg(right->Caption(), below->Caption())
                             .arg(1000 - delay);
    EXPECT_EQ(label->text(), pair);
    EXPECT_TRUE(label->styleSheet().isEmpty());

    // A computer alone, then a click on it: its own domain.
    tool("tbtnNewComputer");
    click(500, 300);
    tool("tbtnDesign");
    settle();
    EXPECT_EQ(label->text(), pair);  // nothing selected: the domain with the largest round trip
    // Here the click is a real widget event sent to the panel, not a direct call to the surface as
    // in the fixture's helper, so the path from the widget is tested too.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(500, 300));
    settle();
    EXPECT_TRUE(figure(3)->Selected());
    EXPECT_EQ(label->text(), QStringLiteral("Домен 1: нет пары узлов для двойного оборота"));

    // The text names the pair; a click on it selects that pair alone.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(300, 300));
    settle();
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(right->Selected());
    EXPECT_TRUE(below->Selected());
    EXPECT_FALSE(hub->Selected());
    EXPECT_FALSE(figure(3)->Selected());

    // Over the limit: red, and by how much.
    desktop().Links()[0]->Length = 9000;
    // The length is assigned directly and the watch must be told of it. The cable mark further
    // down goes through a setter and needs only the events processed.
    watch.Invalidate();
    settle();
    EXPECT_TRUE(label->text().contains(QStringLiteral("превышение на "))) << qPrintable(label->text());
    EXPECT_TRUE(label->styleSheet().contains(QStringLiteral("#c00000")));

    // A mark the catalogue lacks: the margin, and the hint over the link, say so.
    TFlowline* link = desktop().Links()[1];
    link->SetCableMark(99);
    settle();
    EXPECT_TRUE(label->text().endsWith(QStringLiteral(" (без данных: 1 связь)")))
        << qPrintable(label->text());
    const QPoint middle((link->LineAX() + link->LineBX()) / 2, (link->LineAY() + link->LineBY()) / 2);
    EXPECT_EQ(sheet().HintAt(middle.x(), middle.y()),
              QStringLiteral("Кабель (тип 0, марка 99): нет в базе компонентов"));

    // Deleting the selected pair leaves the lone computers' domains.
    ui->answerMessage(mbYes);
    QTest::keyClick(panel, Qt::Key_Delete);
    settle();
    EXPECT_EQ(desktop().Figures().size(), 2u);
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("нет пары узлов для двойного оборота")))
        << qPrintable(label->text());
}

}  // namespace
}  // namespace qvx
