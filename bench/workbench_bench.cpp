// User actions as the student meets them, through the main window with every
// window joined as the program's start-up joins them, over the shipped
// catalogue; drawings come in through "Открыть работу" from project files
// written beforehand. Each figure is the median of several runs.
//
// - new_work_2500: "Лабораторная работа" over an open 2,500-figure drawing,
//   from the command until the registration dialog is asked for (the
//   drawing cleared, the domain and cable lists rebuilt).
// - open_over_open_2500: "Открыть работу" of a 2,500-figure project over the
//   same project, until the command returns with the lists rebuilt.
// - check_ring16, check_ladder24: "Комплексная проверка" on a ring of 16 hubs
//   with a second cable between neighbours, and on a ladder of 24 hubs, four
//   computers on each hub, until the result is asked to be shown.
// - place_computer_e2e: on the campus of 2,000 computers, the computer tool,
//   a press and a release on the sheet, the cable tool, a press on the new
//   computer, moves to a hub and a release there (admission, hints, domain
//   and cable lists), then the sheet widget's repaint of what changed.
// - repaint_view_40k: the sheet widget's repaint of the visible part of a
//   1920 x 1080 main window on a 40,000-figure drawing.

#include "BenchMain.h"
#include "JoinedProgram.h"
#include "TestDrawings.h"
#include "catalogue/CatalogueBuilder.h"
#include "drawing/DrawingDesktop.h"
#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalModel.h"
#include "platform/Surface.h"
#include "platform/UiServices.h"
#include "platform/ui/SurfaceWidget.h"
#include "workbench/LabWorkFlow.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <vector>

using namespace qvx;
using bench::Median;
using bench::Milliseconds;
using namespace qvx::testdrawings;

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - t0).count();
}

// Answers as a student who goes straight on: files from a queue, the
// default button of every box, each modal window closed at once (after the
// hook, which sees it).
class TBenchUi final : public TUiServices {
public:
    std::deque<QString> files;
    std::function<void(QWidget*)> onModal;
    int messages = 0;
    MsgButton messageBox(const MessageRequest& r) override
    {
        ++messages;
        return DefaultAnswer(r);
    }
    int showModal(QWidget* w) override
    {
        if (onModal)
            onModal(w);
        return 0;
    }
    std::optional<QString> openFileName(const FileDialogRequest&) override { return Next(); }
    std::optional<QString> saveFileName(const FileDialogRequest&) override { return Next(); }
    std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }

private:
    std::optional<QString> Next()
    {
        if (files.empty())
            return std::nullopt;
        QString f = files.front();
        files.pop_front();
        return f;
    }
};

struct TBench {
    QTemporaryDir folder;
    std::shared_ptr<TBenchUi> ui = std::make_shared<TBenchUi>();
    std::unique_ptr<bench::TJoinedProgram> program;

    TBench()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath("settings"));
        QString error;
        if (!MakeCatalogue(QStringLiteral(QVX_SOURCE_DIR "/data/catalogue"), folder.filePath("BASE"), &error))
            qFatal("%s", qPrintable(error));
        SetUiServices(ui);
        program = std::make_unique<bench::TJoinedProgram>(folder.path());
        QApplication::setApplicationName(QStringLiteral("Quorvex"));
        // As the program does once its window is up: unsaved work kept recoverable.
        program->workbench->Join().LabWorkFlow()->StartRecovery(folder.filePath("state"));
    }
    ~TBench()
    {
        program.reset();
        SetUiServices(nullptr);
    }
    TfrmMain& Main() const { return *program->frmMain; }
    TDrawingDesktop& Desktop() const { return Main().DrawingDesktop1(); }
    TSurfaceWidget& Sheet() const { return *Main().findChild<TSurfaceWidget*>(QStringLiteral("Panel2")); }
    QAction& Action(const char* name) const
    {
        auto* a = Main().findChild<QAction*>(QLatin1String(name));
        if (!a)
            qFatal("no action %s", name);
        return *a;
    }
    void Click(const char* tool) const
    {
        auto* b = Main().findChild<QToolButton*>(QLatin1String(tool));
        if (!b)
            qFatal("no tool %s", tool);
        b->click();
    }

    // A drawing written as a project file (drawing only), sheet size noted.
    QString Write(const char* name, TCampus& campus)
    {
        TLabSession session;
        TLogicalModel model;
        const QString path = folder.filePath(QLatin1String(name));
        if (!WriteProjectFile(path, *campus.Desktop, session, model).ok)
            qFatal("project %s not written", name);
        return path;
    }
    // "Открыть работу" of a file, the sheet grown to hold it first.
    void Open(const QString& path, QSize sheet = {})
    {
        if (sheet.isValid())
            Desktop().Parent()->SetSize(std::max(sheet.width(), Desktop().Parent()->Width()),
                                        std::max(sheet.height(), Desktop().Parent()->Height()));
        ui->files.push_back(path);
        Action("mnuOpenProject").trigger();
    }
    // The window as maximized on a 1920 x 1080 screen (the offscreen screen is smaller).
    void ShowMaximized()
    {
        Main().setWindowState(Qt::WindowNoState);
        Main().resize(1920, 1080);
        Main().show();
        for (int i = 0; i < 1000 && !(Main().windowHandle() && Main().windowHandle()->isExposed()); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
    }
    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) const
    {
        QWidget& w = Sheet();
        QMouseEvent e(type, QPointF(p), QPointF(w.mapToGlobal(p)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
};

std::unique_ptr<TCampus> ShippedCampus(TCampusOptions o)
{
    o.HubDeviceID = 4;  // HUB-12TP-2BNC
    o.SwitchDeviceID = 1;
    o.ShippedMarks = true;
    return MakeCampus(o);
}

QSize SheetOf(const TCampus& c)
{
    return {c.Sheet.Width(), c.Sheet.Height()};
}

// A ring of hubs with a second cable between neighbours, and a ladder of
// hubs with single cables, four computers on each hub.
std::unique_ptr<TCampus> Loops(TLoopOptions::TShape shape, int hubs)
{
    TLoopOptions o;
    o.Shape = shape;
    o.Hubs = hubs;
    o.CablesBetween = shape == TLoopOptions::Ring ? 2 : 1;
    o.HubDeviceID = 4;  // HUB-12TP-2BNC
    return MakeHubLoops(o);
}

double NewWork(TBench& b, const QString& path, QSize sheet)
{
    b.Open(path, sheet);
    const int before = b.Desktop().ComponentCount();
    double ms = -1;
    bool cleared = false;
    const auto t0 = TClock::now();
    b.ui->onModal = [&](QWidget*) {
        if (ms < 0) {
            ms = MsSince(t0);
            cleared = b.Desktop().ComponentCount() == 0;
        }
    };
    b.Action("mnuNewProject").trigger();
    b.ui->onModal = nullptr;
    if (before == 0 || !cleared)
        qFatal("new work: the drawing was not there or not cleared");
    return ms;
}

double CheckMs(TBench& b, const QString& path, QSize sheet, int runs, int* shown)
{
    b.Open(path, sheet);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        int asked = 0;
        const int messagesBefore = b.ui->messages;
        b.ui->onModal = [&](QWidget*) { ++asked; };
        const auto t0 = TClock::now();
        b.Action("tbtnFullCheck").trigger();
        times.push_back(MsSince(t0));
        b.ui->onModal = nullptr;
        *shown = asked + (b.ui->messages - messagesBefore);
    }
    return Median(times);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    // --quick: one run each (for a first look at slow code); --only=NAME:
    // the budgets whose names start with NAME; --runs=N: N runs each.
    bool quick = false;
    QByteArray only;
    int runs = 7;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--quick")
            quick = true;
        else if (a.startsWith("--only="))
            only = a.mid(7);
        else if (a.startsWith("--runs="))
            runs = std::max(1, a.mid(7).toInt());
    }
    if (quick)
        runs = 1;
    auto wanted = [&](const char* name) { return only.isEmpty() || QByteArray(name).startsWith(only); };
    TBench b;
    b.ShowMaximized();

    std::vector<std::pair<const char*, double>> budgets;

    if (wanted("new_work") || wanted("open_over_open")) {
        auto c = ShippedCampus(TCampusOptions::OfSize(2500));
        const QString path = b.Write("c2500.npr", *c);
        std::vector<double> newWork;
        for (int i = 0; i < runs; ++i)
            newWork.push_back(NewWork(b, path, SheetOf(*c)));
        printf("new work over %d figures: %.2f ms (median of %d)\n", c->FigureCount(), Median(newWork), runs);
        budgets.emplace_back("new_work_2500", Median(newWork));

        b.Open(path, SheetOf(*c));
        std::vector<double> open;
        for (int i = 0; i < runs; ++i) {
            const auto t0 = TClock::now();
            b.Open(path);
            open.push_back(MsSince(t0));
            if (int(b.Desktop().Figures().size()) != c->FigureCount())
                qFatal("open over open: the drawing did not come back whole");
        }
        printf("open %d figures over the same: %.2f ms (median of %d)\n", c->FigureCount(), Median(open),
               runs);
        budgets.emplace_back("open_over_open_2500", Median(open));
    }

    for (const auto& [name, campus] : {std::pair{"check_ring16", Loops(TLoopOptions::Ring, 16)},
                                       std::pair{"check_ladder24", Loops(TLoopOptions::Ladder, 24)}}) {
        if (!wanted(name))
            continue;
        const QString path = b.Write("loops.npr", *campus);
        int shown = 0;
        const double ms = CheckMs(b, path, SheetOf(*campus), runs, &shown);
        printf("%s: complex check of %d figures, %d links: %.3f ms, %d window(s) shown\n", name,
               campus->FigureCount(), int(campus->Links.size()), ms, shown);
        budgets.emplace_back(name, ms);
    }

    if (wanted("place_computer")) {
        testdrawings::TCampusOptions o;
        o.Computers = 2000;
        o.Hubs = 400;
        o.Switches = 100;
        o.ParallelLinks = 0;
        o.BusLength = 2;
        auto c = ShippedCampus(o);
        b.Open(b.Write("c2000.npr", *c), SheetOf(*c));
        QScrollArea* area = b.Main().findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
        area->horizontalScrollBar()->setValue(0);
        area->verticalScrollBar()->setValue(0);
        QApplication::processEvents();
        const QRect view(QPoint(0, 0), area->viewport()->size());
        std::vector<THub*> hubs;
        for (THub* h : c->Hubs)
            if (view.adjusted(0, 0, -120, -120).contains(h->Bounds()))
                hubs.push_back(h);
        std::vector<double> place;
        const int figuresBefore = int(b.Desktop().Figures().size());
        const int linksBefore = int(b.Desktop().Links().size());
        for (int i = 0; i < std::max(runs, 5) && !hubs.empty(); ++i) {
            // The hub of the opened drawing, found by its caption.
            const QString caption = hubs[std::size_t(i) % hubs.size()]->Caption();
            TFlowchart* hub = nullptr;
            for (TFlowchart* f : b.Desktop().Figures())
                if (f->Caption() == caption)
                    hub = f;
            const QPoint hubAt = hub->Bounds().center();
            const QPoint at = hubAt + QPoint(45, 40);
            QApplication::processEvents();
            const auto t0 = TClock::now();
            b.Click("tbtnNewComputer");
            b.Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            b.Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            b.Click("tbtnNewLink");
            b.Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            for (int step = 1; step <= 4; ++step)
                b.Mouse(QEvent::MouseMove, at + (hubAt - at) * step / 4, Qt::NoButton, Qt::LeftButton);
            b.Mouse(QEvent::MouseButtonRelease, hubAt, Qt::LeftButton, Qt::NoButton);
            QApplication::processEvents();
            place.push_back(MsSince(t0));
        }
        const int figuresMade = int(b.Desktop().Figures().size()) - figuresBefore;
        const int linksMade = int(b.Desktop().Links().size()) - linksBefore;
        if (figuresMade != int(place.size()) || linksMade != int(place.size()))
            qFatal("placing: %d computers and %d links made in %d runs", figuresMade, linksMade,
                   int(place.size()));
        printf("placing a computer and its link on %d figures: %.3f ms (median of %d)\n", c->FigureCount(),
               Median(place), int(place.size()));
        budgets.emplace_back("place_computer_e2e", Median(place));
    }

    if (wanted("repaint_view")) {
        auto c = ShippedCampus(TCampusOptions::OfSize(40000));
        b.Open(b.Write("c40000.npr", *c), SheetOf(*c));
        QScrollArea* area = b.Main().findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
        area->horizontalScrollBar()->setValue(0);
        area->verticalScrollBar()->setValue(0);
        QApplication::processEvents();
        TSurfaceWidget& sheet = b.Sheet();
        std::vector<double> repaint;
        for (int i = 0; i < std::max(runs, 60); ++i) {
            const auto pass = sheet.Surface().PaintPass();
            const auto t0 = TClock::now();
            sheet.repaint(sheet.visibleRegion());
            repaint.push_back(MsSince(t0));
            if (sheet.Surface().PaintPass() == pass)
                qFatal("the sheet did not paint");
        }
        printf("repaint of a %dx%d view on %d figures: %.3f ms (median of %d)\n", area->viewport()->width(),
               area->viewport()->height(), c->FigureCount(), Median(repaint), int(repaint.size()));
        budgets.emplace_back("repaint_view_40k", Median(repaint));
    }

    for (const auto& [name, ms] : budgets)
        printf("budget: %s %.3f ms\n", name, ms);
    return 0;
}
