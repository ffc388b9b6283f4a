// The final report: the lines built from the logical model, the calculator,
// the drawing and the used-cable list; its pages on A4; the PDF (read back
// with pdftotext); the refusal and the preview.

#include "ScriptedUiServices.h"
#include "TestCatalogues.h"
#include "TestDrawing.h"
#include "TestFiles.h"
#include "analysis/CableList.h"
#include "analysis/DelayCatalogue.h"
#include "catalogue/DmComponents.h"
#include "logical/LogicalModel.h"
#include "platform/NumberFormat.h"
#include "report/CalcReportLayout.h"
#include "report/ReportContent.h"
#include "report/ReportJob.h"
#include "report/ui/frmCalcReport.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>

namespace qvx::test {
namespace {

// The inputs of one domain; BuildDomains copies them into the fields of its segment. Speed is in
// bits per second: 10000000 is printed as 10 МБит/с.
struct TDomainSpec {
    std::int32_t Speed;
    long double F3A;
    std::int32_t F4A;
    long double F4B;
    int Computers;
};

// A logical tree of the given domains under the root "Иванов".
void BuildDomains(TLogicalModel& m, const std::vector<TDomainSpec>& specs, long double f5a = 0,
                  long double f6a = 0)
{
    // The root must exist before domains can hang from it. Domains are added in the order of the
    // specs, which gives the numbers in "Group 0", "Group 1"; f5a and f6a are the same for all of
    // them.
    m.BuildInitialTree(QStringLiteral("Иванов"));
    for (const TDomainSpec& s : specs) {
        TNetNode* d = m.AddDomain(m.Root(), s.Computers);
        TtvSegment* seg = d->Segment();
        seg->SegmentSpeed = s.Speed;
        seg->F3A = s.F3A;
        seg->F4A = s.F4A;
        seg->F4B = s.F4B;
        seg->F5A = f5a;
        seg->F6A = f6a;
    }
}

TEST(ReportContent, shouldBuildTheDomainLines)
{
    TLogicalModel m;
    m.NetworkSpeed = TLogicalModel::kSpeed100;
    // Each domain fills in different fields, so one line shows one figure. The first has 3.5 at 10
    // Mbit/s, printed as 0.35; the second has 12 and 0.5 at 100 Mbit/s, printed as 0.06, which is
    // 12 * 0.5 / 100.
    BuildDomains(m, {{10000000, 3.5L, 0, 0, 3}, {100000000, 0, 12, 0.5L, 0}, {1000000000, 0, 0, 0, 1}},
                 /*f5a*/ 9, /*f6a*/ 25);
    const QStringList lines = DomainInfoLines(m);
    // One line for each of the three domains, then two lines for the traffic between groups.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "Group 0:  узлов: 3; пропускная способность: 10 МБит/с; Pн = 0.35; Pдк = 0.00");
    EXPECT_EQ(lines[1], "Group 1:  узлов: 0; пропускная способность: 100 МБит/с; Pн = 0.00; Pдк = 0.06");
    // From a gigabit on, the speed is given in the larger unit.
    EXPECT_TRUE(lines[2].contains(": 1 ГБит/с; ")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], "Межгрупповой трафик: 4.50 МБ/c");
    EXPECT_EQ(lines[4], "Коэффициент нагрузки ЛВС по межгрупповому обмену: 0.25");
    // The letters P and c are the Latin ones.
    EXPECT_EQ(lines[0].indexOf(QString("Pн")), lines[0].indexOf(QChar(u'P')));
    EXPECT_TRUE(lines[3].endsWith(QLatin1Char('c')));

    // A tree with only its root gives no lines at all, not even the two closing ones.
    TLogicalModel empty;
    empty.BuildInitialTree(QStringLiteral("Иванов"));
    EXPECT_TRUE(DomainInfoLines(empty).isEmpty());
}

TEST(ReportContent, shouldListEquipmentWithCatalogueTotals)
{
    TTestDrawing d{2000, 2000};
    TEquipmentCatalogue cat;
    cat.AddSwitch(1, {"3Com 3300", 24, 0, 2});
    cat.AddSwitch(2, {"Cisco 2950", 48, 1, 2});
    cat.AddHub(7, {"D-Link DE-816", 16, 1, 0});
    // Switches, hubs and computers are added in mixed order on purpose: the report must sort them
    // into switches, then hubs, then the computer count.
    d.Computer("PC1");
    d.Switch("SW1", 1);
    d.Computer("PC2");
    d.Hub("H1", 7);
    // A group counts as one computer: PC1 to PC4 and G1 make the 5 in the last line.
    d.Figure<TCompGroup>("G1");
    d.Switch("SW2", 2);
    d.Computer("PC3");
    d.Computer("PC4");
    d.Switch("SW3", 99);  // a model gone from the catalogue
    EXPECT_EQ(EquipmentInfoLines(*d.desktop, cat),
              (QStringList{"Свич [SW1]: марка: 3Com 3300;  UTP портов: 24;  BNC портов: 0;  TX портов: 2",
                           "Свич [SW2]: марка: Cisco 2950;  UTP портов: 48;  BNC портов: 1;  TX портов: 2",
                           "Свич [SW3]: марка: нет в базе компонентов;  UTP портов: -;  BNC портов: -;  "
                           "TX портов: -",
                           "Хаб [H1]: марка: D-Link DE-816;  UTP портов: 16;  BNC портов: 1;  TX портов: 0",
                           "Количество компьютеров: 5"}));
}

// Two catalogue records sharing a code: the first in the table is the model,
// in the path delays as in the report's equipment list.
TEST(ReportContent, shouldTakeTheFirstOfTwoRecordsSharingACode)
{
    TCatalogueFolder folder;
    // Both records of each table carry the same code but differ in model and figures, so the
    // output tells which one was taken.
    folder.Write(QStringLiteral("Hubs"),
                 QStringLiteral("HID,MODEL,UTPCOUNT,UTPDELAY,BNCCOUNT,BNCDELAY,OPTCOUNT,OPTDELAY\n"
                                "7,FIRST-HUB,8,46,1,45,0,0\n"
                                "7,SECOND-HUB,16,50,0,0,1,33\n"));
    folder.Write(QStringLiteral("Switch"), QStringLiteral("SWID,MODEL,UTPCOUNT,BNCCOUNT,OPTCOUNT\n"
                                                          "3,FIRST-SW,24,0,2\n"
                                                          "3,SECOND-SW,8,1,0\n"));
    QString error;
    ASSERT_TRUE(folder.Build(&error)) << error.toStdString();
    TdmComponents dm(folder.Path());
    // Both records are loaded, so the first one wins in the lookup and not because the table
    // dropped the second.
    ASSERT_EQ(dm.tblHub.RecordCount(), 2);

    const TDelayCatalogue delays(dm);
    ASSERT_NE(delays.Hub(7), nullptr);
    // Port 0 takes the UTP delay and port 1 the BNC delay of the first record; the second record
    // would give 50 and 0.
    EXPECT_EQ(delays.Hub(7)->Port[0], 46);
    EXPECT_EQ(delays.Hub(7)->Port[1], 45);

    TTestDrawing d{2000, 2000};
    d.Hub("H1", 7);
    d.Switch("SW1", 3);
    // The equipment list reads the same tables through another class and must agree with the
    // delays above. The computer line is printed even when the count is 0.
    EXPECT_EQ(EquipmentInfoLines(*d.desktop, TEquipmentCatalogue(dm)),
              (QStringList{"Свич [SW1]: марка: FIRST-SW;  UTP портов: 24;  BNC портов: 0;  TX портов: 2",
                           "Хаб [H1]: марка: FIRST-HUB;  UTP портов: 8;  BNC портов: 1;  TX портов: 0",
                           "Количество компьютеров: 0"}));
}

TEST(ReportContent, shouldListCablesByKindText)
{
    TTestDrawing d{2000, 2000};
    TComputer* a = d.Computer("A");
    TComputer* b = d.Computer("B");
    // The third and fifth arguments are the pair under which AddMark files the mark below, so each
    // link finds its own mark.
    d.Link(a, b, 1, 10, 3);
    d.Link(a, b, 0, 10, 0);
    d.Link(a, b, 2, 10, 2);
    d.Link(a, b, 5, 10, 5);
    TDelayCatalogue cat;
    cat.AddMark(1, 3, {"STP cat5", 0.113});
    cat.AddMark(0, 0, {"UTP cat5", 0.113});
    cat.AddMark(2, 2, {"RG-58", 0.1026});
    cat.AddMark(5, 5, {"MM 62.5", 0.5});
    TCableList list;
    list.RefreshCableList(*d.desktop, cat, false);
    // The lines follow the order in which the links were drawn. Kinds 0 and 1 share one text, so
    // only the mark tells the first two lines apart.
    EXPECT_EQ(CableInfoLines(list),
              (QStringList{"Витая пара, марка STP cat5, задержка 0", "Витая пара, марка UTP cat5, задержка 0",
                           "Тонкий коаксиал, марка RG-58, задержка 0",
                           "Многомодовое оптоволокно, марка MM 62.5, задержка 0"}));
    // These two kinds do not occur in the drawing, so their texts are checked directly.
    EXPECT_EQ(CableKindText(TCableKind::ThickCoaxial), "Толстый коаксиал");
    EXPECT_EQ(CableKindText(TCableKind::SingleModeFibre), "Одномодовое оптоволокно");
}

// A laboratory work as the report sees it.
struct TLabWork {
    // The members own everything that Sources() points to, so a TLabWork must outlive the sources
    // taken from it.
    TLogicalModel logical;
    TTestDrawing drawing{2000, 2000};
    TEquipmentCatalogue equipment;
    TDelayCatalogue delays = SimpleCatalogue();
    TCableList cables;
    QStringList calcLines;

    explicit TLabWork(int computers = 6)
    {
        // Row 1 of the task grid: the first cell is the variant number, the other five are the
        // variant's parameters, so VariantPrm[0] is "3" and VariantPrm[4] is "0.5".
        const char* cells[6] = {"12", "3", "4", "100", "2.5", "0.5"};
        for (int c = 0; c < 6; ++c)
            logical.sgTask.SetCell(c, 1, QString::fromLatin1(cells[c]));
        BuildDomains(logical, {{10000000, 3.5L, 12, 0.5L, 4}, {100000000, 30, 12, 0.5L, 4}}, 2, 3);
        equipment.AddSwitch(1, {"3Com 3300", 24, 0, 2});
        equipment.AddHub(0, {"D-Link DE-816", 16, 1, 0});
        TSwitch* sw = drawing.Switch("SW1", 1);
        THub* hub = drawing.Hub("HUB1");
        drawing.Link(hub, sw, 0, 40);
        // Computers alternate between the two devices: PC1, PC3, PC5 go to the hub with cable kind
        // 0, and PC2, PC4, PC6 to the switch with kind 1. The cast gives both branches of the
        // conditional a common type.
        for (int i = 0; i < computers; ++i)
            drawing.Link(drawing.Computer(QString("PC%1").arg(i + 1)),
                         i % 2 ? static_cast<TFlowchart*>(sw) : hub, i % 2, 25);
        // Comes after all the links, because the list is gathered from the drawing as it stands at
        // this moment.
        cables.RefreshCableList(*drawing.desktop, delays, false);
        calcLines << "[PC1-PC3] = 2*(10+46) = 112.00";
    }
    TReportSources Sources()
    {
        TReportSources s;
        s.StudFamily = "Иванов";
        s.StudGroup = "ИВТ-21";
        s.Logical = &logical;
        s.CalcLines = calcLines;
        s.Desktop = drawing.desktop.get();
        s.Equipment = &equipment;
        s.Cables = &cables;
        // A fixed time, so the printed date can be compared as text.
        s.Now = QDateTime(QDate(2026, 12, 21), QTime(13, 5, 9));
        return s;
    }
};

TEST(ReportContent, shouldJoinHeaderAndSectionsWithAnEmptyCalculatorSection)
{
    QCoreApplication::setApplicationName("Quorvex");
    TLabWork work;
    work.calcLines.clear();
    const TReportData r = BuildReport(work.Sources());
    EXPECT_EQ(r.Title, "Quorvex: итоговый отчет");
    EXPECT_EQ(r.VariantNumber, "12");
    EXPECT_EQ(r.VariantPrm[0], "3");
    EXPECT_EQ(r.VariantPrm[4], "0.5");
    EXPECT_EQ(r.StudFamily, "Иванов");
    // Two domains and the two closing lines.
    EXPECT_EQ(r.DomainInfo.size(), 4);
    EXPECT_TRUE(r.TwoRotationInfo.isEmpty());
    EXPECT_EQ(r.EquipmentInfo.back(), "Количество компьютеров: 6");
    // Seven links but only two lines: cables of the same kind and mark are listed once.
    EXPECT_EQ(r.CableInfo.size(), 2);
}

// Whether the parts stand in `text` in this order (a failure names the first that does not).
// Runs of blanks count as one: text extraction does not keep them.
bool InOrder(const QString& extracted, const QStringList& parts)
{
    // simplified() turns line breaks into blanks too, so a part may run over the end of a line.
    // The parts get the same treatment below, as some hold double blanks.
    const QString text = extracted.simplified();
    qsizetype at = 0;
    for (const QString& raw : parts) {
        const QString part = raw.simplified();
        // The search goes on from the end of the previous part, so a part listed twice must also
        // occur twice in the text.
        at = text.indexOf(part, at);
        if (at < 0) {
            ADD_FAILURE() << "missing or out of order: " << raw.toStdString();
            return false;
        }
        at += part.size();
    }
    return true;
}

TEST(CalcReportLayout, shouldWriteAPdfWhoseTextHoldsTheReportOnEverySheet)
{
    QCoreApplication::setApplicationName("Quorvex");
    TLabWork work(40);  // enough lines for a second sheet
    // Line i reads 2*(10+i) = 20+2i, so the first added line is "[PC1-PC2] = 2*(10+0) = 20.00",
    // which the first sheet is checked for.
    for (int i = 0; i < 80; ++i)
        work.calcLines
            << QString("[PC%1-PC%2] = 2*(10+%3) = %4.00").arg(i + 1).arg(i + 2).arg(i).arg(20 + 2 * i);
    const TCalcReportLayout layout(BuildReport(work.Sources()));
    ASSERT_EQ(layout.PageCount(), 2);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    QString error;
    ASSERT_TRUE(layout.WritePdf(pdf, &error)) << error.toStdString();
    // The final "-" sends the text to standard output, and -layout keeps the words in their places
    // on the sheet.
    const QString text = ToolOutput("pdftotext", {"-layout", pdf, "-"});
    // pdftotext ends each page with a form feed; the empty piece after the last one has to be
    // skipped or it would count as a sheet.
    const QStringList sheets = text.split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(sheets.size(), 2) << text.toStdString();
    EXPECT_TRUE(
        InOrder(sheets[0], {"Quorvex", "21.12.2026 13:05:09", "Вариант № 12", "Студент Иванов",
                            "Группа ИВТ-21", "Лист 1", "Количество сегментов ( M ) :", "3",
                            "Траффик узла ( k ) :", "0.5", "Логическое проектирование:", "Group 0:  узлов: 4",
                            "Pн = 0.35", "Расчет двойного оборота:", "[PC1-PC2] = 2*(10+0) = 20.00"}));
    // Searched in the whole text, since the later sections may fall on either sheet.
    EXPECT_TRUE(InOrder(
        text, {"Логическое проектирование:", "Расчет двойного оборота:", "Перечень оборудования:",
               "Свич [SW1]", "Количество компьютеров: 40", "Перечень кабелей:", "Витая пара, марка M0"}));
    EXPECT_TRUE(sheets[1].contains("Лист 2"));
    EXPECT_FALSE(sheets[0].contains("Лист 2"));

    // The sheets as pictures, for a look and for the A4 proportions.
    const QString prefix = dir.filePath("sheet");
    // Writes one picture per page and adds the page number to the prefix, hence "-1.png" below.
    ToolOutput("pdftoppm", {"-r", "50", "-png", pdf, prefix});
    const QImage first(prefix + "-1.png");
    ASSERT_FALSE(first.isNull());
    EXPECT_NEAR(double(first.height()) / first.width(), 297.0 / 210.0, 0.01);
    // The temporary folder is deleted with the test, so a copy is made at the path the variable
    // holds. QFile::copy does not overwrite a file that is already there.
    if (qEnvironmentVariableIsSet("QVX_KEEP_REPORT"))
        QFile::copy(pdf, qEnvironmentVariable("QVX_KEEP_REPORT"));
}

// A sheet that keeps the texts drawn on it, in order (and draws nothing).
class TTextRecorder final : public QImage {
public:
    // One pixel per millimetre of A4, the same size as the rectangle the test passes to render().
    TTextRecorder() : QImage(210, 297, QImage::Format_RGB32) {}
    QStringList texts;
    // QPainter asks its device for the engine to draw with. Returning this one sends the painting
    // calls to the recorder and not into the image.
    QPaintEngine* paintEngine() const override { return &engine_; }

private:
    class TEngine final : public QPaintEngine {
    public:
        // Claims every feature, so that QPainter hands its calls on instead of emulating what an
        // engine lacks.
        explicit TEngine(TTextRecorder& owner) : QPaintEngine(QPaintEngine::AllFeatures), owner_(owner) {}
        // A false here would make QPainter refuse to start, and no text would be recorded.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        // The one call that leaves a trace: texts are kept in painting order, so the last entry is
        // the text drawn last on the sheet.
        void drawTextItem(const QPointF&, const QTextItem& item) override { owner_.texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }

    private:
        TTextRecorder& owner_;
    };
    // Mutable because paintEngine() is const but has to return a pointer the painter can change.
    mutable TEngine engine_{*this};
};

TEST(CalcReportLayout, shouldNeverEndASheetWithAHeading)
{
    QCoreApplication::setApplicationName("Quorvex");
    TLabWork work(30);
    const QStringList headings = {"Логическое проектирование:", "Расчет двойного оборота:",
                                  "Перечень оборудования:", "Перечень кабелей:"};
    // Each further calculator line moves the later headings down by a line:
    // every one of them meets the foot of the first sheet on the way.
    int sheetsEnded = 0;
    // Ninety reports, from 20 to 109 calculator lines, all made with the same work; that is why
    // its lines are cleared on each pass.
    for (int lines = 20; lines < 110; ++lines) {
        SCOPED_TRACE(lines);
        work.calcLines.clear();
        for (int i = 0; i < lines; ++i)
            work.calcLines
                << QString("[PC%1-PC%2] = 2*(10+%3) = %4.00").arg(i + 1).arg(i + 2).arg(i).arg(20 + 2 * i);
        const TCalcReportLayout layout(BuildReport(work.Sources()));
        // Skips the last sheet, which may end anywhere; a report of one sheet adds nothing here.
        for (int page = 0; page + 1 < layout.PageCount(); ++page) {
            TTextRecorder sheet;
            QPainter p(&sheet);
            layout.render(p, QRectF(0, 0, 210, 297), page);
            // The painter has to let go of the sheet before its texts are judged.
            p.end();
            ASSERT_FALSE(sheet.texts.isEmpty());
            EXPECT_FALSE(headings.contains(sheet.texts.back().trimmed())) << sheet.texts.back().toStdString();
            ++sheetsEnded;
        }
    }
    // Without this the test would also pass if the reports never reached a second sheet and no
    // sheet end was looked at.
    EXPECT_GT(sheetsEnded, 50);
}

TEST(CalcReportLayout, shouldKeepASmallReportOnOneSheetWithinTheMargins)
{
    QCoreApplication::setApplicationName("Quorvex");
    TLabWork work;
    const TCalcReportLayout layout(BuildReport(work.Sources()));
    EXPECT_EQ(layout.PageCount(), 1);
    // 210 x 297 mm at 2 pixels per mm: the 10 mm margins stay white.
    QImage image(420, 594, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the margin checks need white.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&image);
        layout.render(p, QRectF(0, 0, 420, 594), 0);
    }
    auto inked = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    // The margin is 10 mm * 2 = 20 pixels. The strips are 19 wide, which leaves one pixel for a
    // softened edge of something drawn right at the margin.
    EXPECT_FALSE(inked(QRect(0, 0, 420, 19)));
    EXPECT_FALSE(inked(QRect(0, 0, 19, 594)));
    EXPECT_FALSE(inked(QRect(401, 0, 19, 594)));
    EXPECT_TRUE(inked(QRect(20, 20, 40, 20)));  // the title picture in the corner
    // The navy rule of the variant band runs across the sheet.
    bool navy = false;
    // Goes down one column near the middle, between 20 and 60 mm from the top, and stops at the
    // first pixel of pure navy.
    for (int y = 40; y < 120 && !navy; ++y)
        navy = image.pixel(200, y) == qRgb(0, 0, 128);
    EXPECT_TRUE(navy);
}

TEST(TfrmCalcReport, shouldRefuseWithoutALaboratoryWork)
{
    ScopedScriptedUi ui;
    QCoreApplication::setApplicationName("Quorvex");
    TfrmCalcReport w;
    EXPECT_EQ(w.windowTitle(), "Quorvex: итоговый отчет");
    TLabWork work;
    ui->answerMessage(mbOK);
    // The false flag alone brings the refusal, as the sources are complete. The result is empty,
    // the user gets a warning, and no preview window opens.
    EXPECT_FALSE(w.tbtnCalcReportClick(false, work.Sources()).has_value());
    EXPECT_EQ(ui->messageTexts(), QStringList{"Вы не сделали необходимых рассчетов!"});
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(ui->modalCount, 0);
}

TEST(TfrmCalcReport, shouldPreviewAndExportThePdfFromThePreview)
{
    ScopedScriptedUi ui;
    QCoreApplication::setApplicationName("Quorvex");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("out.pdf");
    TfrmCalcReport w;
    // Replaces the clock. The sources carry a date in 2026, so the 2027 date found later shows
    // that the print time comes from here.
    w.Clock = [] { return QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)); };
    TLabWork work;
    // Queued before the preview opens, because the export started inside the preview asks for the
    // file name.
    ui->answerFile(pdf);
    // Runs in place of the modal loop, with the preview window as its argument, so the export
    // happens while tbtnCalcReportClick is still waiting.
    ui->answerModal([](QWidget* window) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(window);
        EXPECT_NE(preview, nullptr);
        EXPECT_EQ(window->objectName(), TfrmCalcReport::kPreviewName);
        auto* exportPdf = window->findChild<QAction*>(TfrmCalcReport::kExportName);
        EXPECT_NE(exportPdf, nullptr);
        // EXPECT_NE does not stop the test, and the ASSERT macros cannot be used in a lambda that
        // returns a value, so the pointer is tested again.
        if (exportPdf)
            exportPdf->trigger();
        return 0;
    });
    const std::optional<TCalcReportLayout> shown = w.tbtnCalcReportClick(true, work.Sources());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->Data().Printed, QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(ui->modalCount, 1);
    ASSERT_EQ(ui->fileRequests.size(), 1u);
    EXPECT_EQ(ui->fileRequests[0].defaultSuffix, "pdf");
    EXPECT_TRUE(ToolOutput("pdftotext", {pdf, "-"}).contains("02.01.2027 03:04:05"));

    // A file that cannot be written: the error box, no success.
    ui->answerFile(dir.filePath("missing/folder/out.pdf"));
    ui->answerMessage(mbOK);
    // The folder does not exist, so writing fails: ExportPdf returns false and shows one error
    // box. A count of 1 also means the first export brought up no message.
    EXPECT_FALSE(w.ExportPdf(*shown));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Error);
}

TEST(ReportJob, shouldWriteTheReportFromTheDrawingTheCatalogueAndACalculatorFile)
{
    QCoreApplication::setApplicationName("Quorvex");
    TCatalogueFolder folder;
    ASSERT_TRUE(folder.Build());
    TdmComponents dm(folder.Path());
    TLabWork work;
    QTemporaryDir dir;
    const QString log = dir.filePath("calc.txt");
    // One line ends in CR LF and the other in LF alone; the lines read back must carry neither.
    ASSERT_TRUE(WriteFile(log, "[PC1-PC2] = 2*(10+46) = 112.00\r\n[PC2-PC3] = 1 = 1.00\n"));
    TReportJob job;
    // The job only borrows the drawing, the logical model and the catalogue, so work and dm must
    // live until the PDF is written.
    job.Desktop = work.drawing.desktop.get();
    job.StudFamily = "Иванов";
    job.StudGroup = "ИВТ-21";
    job.Logical = &work.logical;
    ASSERT_TRUE(ReadCalcLog(log, job.CalcLines));
    EXPECT_EQ(job.CalcLines, (QStringList{"[PC1-PC2] = 2*(10+46) = 112.00", "[PC2-PC3] = 1 = 1.00"}));
    // The catalogue is the one built in the folder, not the equipment list inside work. That is
    // why SW1, which work knows as 3Com 3300, is reported as missing.
    job.Catalogue = &dm;
    const QString pdf = dir.filePath("job.pdf");
    QString error;
    ASSERT_TRUE(WriteReportPdf(job, pdf, &error)) << error.toStdString();
    // HUB1 is HID 0 of the catalogue; SW1 (SWID 1) is not in it.
    EXPECT_TRUE(
        InOrder(ToolOutput("pdftotext", {pdf, "-"}),
                {"Расчет двойного оборота:", "[PC2-PC3] = 1 = 1.00",
                 "Свич [SW1]: марка: нет в базе компонентов", "Хаб [HUB1]: марка: HUB-2TP; UTP портов: 2",
                 "Перечень кабелей:", "Витая пара, марка UTP-3, задержка 0", "Витая пара, марка"}));

    QStringList none;
    // A folder is turned down with a reason in the error text, not read as an empty log.
    EXPECT_FALSE(ReadCalcLog(dir.path(), none, &error));  // a folder
    EXPECT_TRUE(error.contains("not a regular file")) << error.toStdString();
    // One byte over the limit, the smallest size that has to be refused.
    const QString big = WriteFile(dir, "big.txt", QByteArray(kMaxCalcLogBytes + 1, 'x'));
    EXPECT_FALSE(ReadCalcLog(big, none, &error));
}

}  // namespace
}  // namespace qvx::test
