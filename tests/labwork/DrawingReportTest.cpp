// The print of the physical model: orientation, the picture taken at each
// command, the page on PDF, preview, print and export through the UI services.
#include "FileSizeLimit.h"
#include "ScriptedUiServices.h"
#include "TestDrawing.h"
#include "TestFiles.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "labwork/DrawingReport.h"
#include "labwork/ui/ModelPrint.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

namespace qvx {
namespace {

using test::ScopedScriptedUi;

// pdfinfo's "Pages:" and "Page size:" lines.
struct PdfInfo {
    // Stays 0 when the output has no "Pages:" line, so a check for one page then fails instead of
    // passing by chance.
    int pages = 0;
    QString size;
};

// Runs pdfinfo on the file and picks two lines by prefix. The numbers 6 and 10 are the lengths of
// those prefixes, so "Page size:   842 x 595 pts (A4)" leaves "842 x 595 pts (A4)" after trimming.
PdfInfo ReadPdfInfo(const QString& path)
{
    PdfInfo info;
    for (const QString& line : test::ToolOutput(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            info.pages = line.mid(6).trimmed().toInt();
        if (line.startsWith(QLatin1String("Page size:")))
            info.size = line.mid(10).trimmed();
    }
    return info;
}

class DrawingReportTest : public ::testing::Test {
protected:
    // Must stay declared above sheet and desktop: members are initialized in declaration order,
    // and both references are bound to parts of it.
    test::TTestDrawing drawing{1200, 1200};
    TSurface& sheet = drawing.sheet;
    TDrawingDesktop& desktop = *drawing.desktop;
    QTemporaryDir dir;

    void area(int w, int h)
    {
        // The cast keeps values from 0 to 65535 and wraps anything larger; the tests go up to
        // 2000.
        desktop.SetScrWidth(std::uint16_t(w));
        desktop.SetScrHeight(std::uint16_t(h));
    }
    TComputer* computerAt(int x, int y) { return drawing.Add<TComputer>(QStringLiteral("PC1"), x, y); }
    // The page area of landscape A4 at 96 dpi, as the report renders it.
    static QImage Page(const TDrawingReport& report)
    {
        // A4 less 10 mm on each side is 277 × 190 mm, which at 96 dpi gives 1047 × 718 pixels.
        QImage page(1047, 718, QImage::Format_RGB32);
        // Starting from black makes the report prove that it paints the paper: a spot it leaves
        // untouched is not white and so counts as inked.
        page.fill(Qt::black);
        QPainter painter(&page);
        report.Render(painter, QRectF(0, 0, 1047, 718));
        return page;
    }
    // Whether the picture has anything but white inside a rectangle.
    static bool Inked(const QImage& img, QRect r)
    {
        // QRect's right() and bottom() are the last pixels inside, hence <=. A rectangle at
        // 100,100 of 52 × 50 covers x 100 to 151 and y 100 to 149. Nothing is clipped here, so the
        // rectangle must lie within the image.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    }
};

TEST_F(DrawingReportTest, shouldTurnThePageToTheShapeOfTheDrawingArea)
{
    struct Case {
        int w, h;
        QPageLayout::Orientation orientation;
        const char* pdfSize;
    };
    // Only an area wider than it is high turns the page; the square one stays portrait. The sizes
    // are A4 in points, 210 × 297 mm being 595 × 842.
    const Case cases[] = {
        {900, 600, QPageLayout::Landscape, "842 x 595 pts (A4)"},
        {600, 900, QPageLayout::Portrait, "595 x 842 pts (A4)"},
        {700, 700, QPageLayout::Portrait, "595 x 842 pts (A4)"},
    };
    for (const Case& c : cases) {
        // Packs both sides into one number for the failure message: 900 × 600 shows as 9000600.
        SCOPED_TRACE(c.w * 10000 + c.h);
        area(c.w, c.h);
        TDrawingReport report;
        report.PreparePicture(desktop);
        EXPECT_EQ(report.Orientation(), c.orientation);
        EXPECT_EQ(report.AreaSize(), QSize(c.w, c.h));
        const QPageLayout layout = report.PageLayout();
        EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
        EXPECT_EQ(layout.orientation(), c.orientation);
        EXPECT_EQ(layout.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
        // Each pass writes to the same path, so the file has to be read before the next pass
        // replaces it.
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        ASSERT_TRUE(report.WritePdf(pdf));
        const PdfInfo info = ReadPdfInfo(pdf);
        EXPECT_EQ(info.pages, 1);
        EXPECT_EQ(info.size, QLatin1String(c.pdfSize));
    }
}

TEST_F(DrawingReportTest, shouldShowTheDrawingAtTheTimeOfEachCommand)
{
    area(900, 600);
    TComputer* pc = computerAt(100, 100);
    TDrawingReport report;
    report.PreparePicture(desktop);
    // The 900 × 600 area fits the page at full size from its top left corner, so sheet coordinates
    // serve as page coordinates here.
    EXPECT_TRUE(Inked(Page(report), QRect(100, 100, 52, 50)));
    EXPECT_FALSE(Inked(Page(report), QRect(500, 300, 52, 50)));
    pc->SetBounds(500, 300, 52, 50);
    report.PreparePicture(desktop);
    EXPECT_FALSE(Inked(Page(report), QRect(100, 100, 52, 50)));
    EXPECT_TRUE(Inked(Page(report), QRect(500, 300, 52, 50)));
    // What lies beyond the drawing area is not printed.
    computerAt(950, 100);
    report.PreparePicture(desktop);
    // The strip runs from x 900 to 1046, the rest of the page's width. The second computer starts
    // at 950, so it would show here if the area did not cut it off.
    EXPECT_FALSE(Inked(Page(report), QRect(900, 0, 147, 718)));
}

TEST_F(DrawingReportTest, shouldPlaceThePictureAtScreenSizeAndShrinkOnlyWhatDoesNotFit)
{
    TDrawingReport report;
    area(900, 600);
    report.PreparePicture(desktop);
    // At 96 dpi a pixel is a pixel; the page area of landscape A4 holds 900 × 600.
    const QRectF page(0, 0, 1047, 718);
    EXPECT_EQ(report.PictureRect(page, 96), QRectF(0, 0, 900, 600));
    // At 192 dpi screen size would be 1800 × 1200. The width needs the stronger reduction, 1047 /
    // 1800, and the same factor turns 1200 into 698.
    EXPECT_EQ(report.PictureRect(page, 192), QRectF(0, 0, 1047, 698));
    area(2000, 1000);
    report.PreparePicture(desktop);
    // Again the width decides: 1047 / 2000 is 0.5235, which makes the height of 1000 into 523.5.
    EXPECT_EQ(report.PictureRect(page, 96), QRectF(0, 0, 1047, 523.5));
}

TEST_F(DrawingReportTest, shouldRefuseAPdfItCannotWriteAndKeepTheOldFile)
{
    TDrawingReport report;
    report.PreparePicture(desktop);
    QString why;
    EXPECT_FALSE(report.WritePdf(dir.filePath(QStringLiteral("no/such/folder/x.pdf")), &why));
    EXPECT_FALSE(why.isEmpty());

    // A device that fails while the page is written (a full disk): the
    // failure is told and the old file stays as it was.
    const QString old = dir.filePath(QStringLiteral("model.pdf"));
    ASSERT_TRUE(test::WriteFile(old, "the old export"));
    // Emptied so that the text checked below can only come from the second failure.
    why.clear();
    {
        // The limit object lives only inside these braces; the old file is read back after it is
        // gone.
        const test::TFileSizeLimit limit(200);
        EXPECT_FALSE(report.WritePdf(old, &why));
    }
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(test::ReadFile(old), QByteArray("the old export"));
    // One entry in the folder also shows that neither failed attempt left a partial file beside
    // the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("model.pdf")});
}

TEST_F(DrawingReportTest, shouldPreviewPrintAndExportWithThePrintTitle)
{
    ScopedScriptedUi ui;
    area(600, 900);
    computerAt(100, 100);
    TModelPrint print(desktop, nullptr);
    EXPECT_EQ(print.Report().Title(), QStringLiteral("Физическая модель"));

    // No preview reports -1 pages, so the check after the command also notices a handler that
    // never ran.
    int pages = -1;
    auto preview = [&](QWidget* w) {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(w);
        // EXPECT with an explicit return, because a fatal ASSERT returns no value and cannot be
        // used in a lambda that returns int.
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return 0;
        auto* view = dialog->findChild<QPrintPreviewWidget*>();
        // Has the pages generated now, so that the count read next is that of the current drawing.
        view->updatePreview();
        pages = view->pageCount();
        EXPECT_EQ(print.Printer().pageLayout().orientation(), QPageLayout::Portrait);
        return 0;
    };
    ui->answerModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Quorvex: физическая модель"));
        return preview(w);
    });
    print.miPreviewPrintClick();
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(print.Report().Title(), QStringLiteral("Quorvex: физическая модель"));

    // The printer setup picks the printer, here printing into a PDF file;
    // the choice holds for the prints that follow.
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    ui->answerModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QPrintDialog*>(w);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return 0;
        // The dialog has to work on the command object's own printer, otherwise the choice made
        // here would not reach the later print.
        EXPECT_EQ(dialog->printer(), &print.Printer());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Настройки принтера"));
        // These are object names from inside Qt's own print dialog, not part of its public
        // interface, so another Qt build may lack them; the null check below covers that.
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        EXPECT_TRUE(printers && fileName);
        if (!printers || !fileName)
            return 0;
        dialog->show();  // as the modal showing does; the dialog fills its lists then
        printers->setCurrentIndex(printers->count() - 1);  // the PDF file comes last
        fileName->setText(printed);
        dialog->accept();
        return int(dialog->result());
    });
    print.miPrinterSetupClick();
    EXPECT_EQ(print.Printer().outputFileName(), printed);
    // No dialog answer is queued for this print: it goes straight to the PDF file chosen in the
    // setup.
    EXPECT_TRUE(print.miPrintModelClick());
    EXPECT_EQ(ReadPdfInfo(printed).pages, 1);
    EXPECT_EQ(ReadPdfInfo(printed).size, QStringLiteral("595 x 842 pts (A4)"));

    const QString exported = dir.filePath(QStringLiteral("export.pdf"));
    ui->answerFile(exported);
    EXPECT_TRUE(print.miExportPdfClick());
    // The count of one shows that preview, setup and print asked for no file.
    ASSERT_EQ(ui->fileRequests.size(), 1u);
    EXPECT_EQ(ui->fileRequests[0].defaultSuffix, QStringLiteral("pdf"));
    EXPECT_EQ(ReadPdfInfo(exported).pages, 1);
    // An empty answer stands for a cancelled file dialog: the command returns false, and no
    // message is shown, as cancelling is not an error.
    ui->answerFile(std::nullopt);
    EXPECT_FALSE(print.miExportPdfClick());
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_TRUE(ui->allAnswersUsed());
}

}  // namespace
}  // namespace qvx
