// The drawing as print and export show it: shapes and text drawn onto the
// device (the PDF holds its captions as text and no image of the drawing, and
// matches the screen at any resolution), PNG at any scale equal to the zoomed
// sheet, SVG with its captions as text, never the marks of the work on
// screen, and the export command through the UI services.
#include "ScriptedUiServices.h"
#include "TestDrawings.h"
#include "TestFiles.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "drawing/LinkMessages.h"
#include "icons/FigureImages.h"
#include "labwork/DrawingPicture.h"
#include "labwork/DrawingReport.h"
#include "labwork/ui/ModelPrint.h"
#include "labwork/ui/frmExportPicture.h"
#include "platform/ImageList.h"
#include "platform/Surface.h"
#include "platform/ui/SurfaceWidget.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <set>

namespace qvx {
namespace {

using test::ScopedScriptedUi;
using namespace testdrawings;

QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Rows of a poppler tool's table, after its header and dashed line.
std::vector<QStringList> TableRows(const QString& output)
{
    std::vector<QStringList> rows;
    bool body = false;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("---"))) {
            body = true;
            continue;
        }
        if (body)
            rows.push_back(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    return rows;
}

// The words of texts, in order.
QStringList Words(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}
QStringList Words(const QStringList& texts)
{
    return Words(texts.join(QLatin1Char(' ')));
}

// The mean grey of each 20 × 20 block of a picture: anti-aliased edges and
// glyphs average out, a figure out of place does not.
constexpr int kBlock = 20;
std::vector<double> BlockMeans(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<double> means;
    for (int by = 0; by + kBlock <= grey.height(); by += kBlock)
        for (int bx = 0; bx + kBlock <= grey.width(); bx += kBlock) {
            int sum = 0;
            for (int y = by; y < by + kBlock; ++y)
                for (int x = bx; x < bx + kBlock; ++x)
                    sum += grey.constScanLine(y)[x];
            means.push_back(sum / double(kBlock * kBlock));
        }
    return means;
}

double LargestBlockDifference(const QImage& a, const QImage& b)
{
    const std::vector<double> ma = BlockMeans(a);
    const std::vector<double> mb = BlockMeans(b);
    EXPECT_EQ(ma.size(), mb.size());
    double worst = 0;
    for (std::size_t i = 0; i < std::min(ma.size(), mb.size()); ++i)
        worst = std::max(worst, std::abs(ma[i] - mb[i]));
    return worst;
}

class DrawingPictureTest : public ::testing::Test {
protected:
    std::unique_ptr<TCampus> campus = MakeCampus(TCampusOptions::WorkArea900x600());
    std::unique_ptr<TImageList> images = LoadFigureImages();
    TDrawingDesktop& desktop = *campus->Desktop;
    TSurface& sheet = campus->Sheet;
    QTemporaryDir dir;

    void SetUp() override
    {
        sheet.SetColor(clWhite);
        sheet.SetSize(1000, 700);
        desktop.SetImageList(images.get());
        ASSERT_EQ(desktop.ScrWidth(), 900);
        ASSERT_EQ(desktop.ScrHeight(), 600);
    }
    QStringList Captions() const
    {
        QStringList texts;
        for (const TFlowchart* f : desktop.Figures())
            texts << f->Caption();
        return texts;
    }
    QStringList Labels() const
    {
        QStringList texts;
        for (const TFlowline* l : desktop.Links())
            texts << LinkLengthLabel(l->Length);
        return texts;
    }
    // The sheet as the screen shows it at 100 %, the drawing area only.
    QImage Screen() { return sheet.Render().copy(0, 0, 900, 600); }
    void SelectSomething()
    {
        campus->Computers[3]->SetSelected(true);
        campus->Links[5]->SetSelected(true);
    }
};

TEST_F(DrawingPictureTest, shouldPrintShapesAndTextThatMatchTheScreen)
{
    TDrawingReport report;
    report.PreparePicture(desktop);
    const QString pdf = dir.filePath(QStringLiteral("model.pdf"));
    ASSERT_TRUE(report.WritePdf(pdf));

    // Every caption and length label is text of the page.
    QStringList words =
        Words(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}));
    for (const QString& text : Words(Captions() + Labels())) {
        const qsizetype at = words.indexOf(text);
        EXPECT_GE(at, 0) << text.toStdString();
        if (at >= 0)
            words.removeAt(at);  // a label that stands twice is there twice
    }
    const std::vector<QStringList> fonts = TableRows(RunTool(QStringLiteral("pdffonts"), {pdf}));
    ASSERT_FALSE(fonts.empty());
    for (const QStringList& font : fonts) {
        ASSERT_GE(font.size(), 5);
        EXPECT_EQ(font[font.size() - 5], QStringLiteral("yes")) << font.join(QLatin1Char(' ')).toStdString();
    }
    // No image of the drawing: the only images are the figure pictures, drawn
    // from their sources at four times their size, each kind held once.
    const std::vector<QStringList> pictures =
        TableRows(RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}));
    std::set<QString> objects;
    for (const QStringList& picture : pictures) {
        ASSERT_GE(picture.size(), 11);
        EXPECT_EQ(picture[3].toInt(), 128) << picture.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(picture[4].toInt(), 128);
        objects.insert(picture[10]);
    }
    EXPECT_GE(pictures.size(), desktop.Figures().size());
    EXPECT_LE(objects.size(), 2 * 3u);  // computer, hub, switch, each with its alpha mask

    // At 300 dpi the page is the screen's drawing ×3.125, from 10 mm (118 px) in.
    const QString prefix = dir.filePath(QStringLiteral("page"));
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_NEAR(page.width(), 3508, 1);  // 297 mm at 300 dpi
    ASSERT_NEAR(page.height(), 2480, 1);
    const QImage drawing =
        page.copy(118, 118, 2813, 1875).scaled(900, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage screen = Screen();
    EXPECT_LT(LargestBlockDifference(drawing, screen), 24);
    // The comparison sees a figure that is not where the screen has it.
    campus->Computers[0]->SetLeft(campus->Computers[0]->Left() + 30);
    EXPECT_GT(LargestBlockDifference(drawing, Screen()), 40);
}

TEST_F(DrawingPictureTest, shouldExportPngAtEachScaleAsTheZoomedSheetShowsIt)
{
    const TDrawingPicture picture(desktop);
    TSurfaceWidget widget(sheet);
    for (int scale : {1, 2, 4}) {
        SCOPED_TRACE(scale);
        const QImage image = picture.Image(scale);
        EXPECT_EQ(image.size(), QSize(900 * scale, 600 * scale));
        widget.SetZoom(scale);
        QImage shown(image.size(), QImage::Format_RGB32);
        widget.render(&shown, QPoint(), QRegion(QRect(QPoint(0, 0), image.size())));
        EXPECT_EQ(image, shown);
    }
    EXPECT_EQ(picture.Image(1), Screen());
    // Larger than the bound or off the scales: nothing is made.
    EXPECT_TRUE(picture.Image(5).isNull());
    desktop.SetScrWidth(4000);
    desktop.SetScrHeight(4000);
    EXPECT_TRUE(picture.ImageFits(2));
    EXPECT_FALSE(picture.ImageFits(4));
}

TEST_F(DrawingPictureTest, shouldWriteSvgWithEveryCaptionAndLabelAsText)
{
    const QByteArray svg = TDrawingPicture(desktop).Svg(QStringLiteral("Quorvex: физическая модель"));
    QXmlStreamReader xml(svg);
    QStringList texts;
    bool sized = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("svg"))
            sized = xml.attributes().value(QLatin1String("viewBox")) == QLatin1String("0 0 900 600");
        if (xml.name() == QLatin1String("text"))
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(sized);
    // Each caption is one text; a label wrapped in its box is one text a line.
    for (const QString& caption : Captions())
        EXPECT_EQ(texts.count(caption), 1) << caption.toStdString();
    QStringList expected = Words(Captions() + Labels());
    QStringList found = Words(texts);
    expected.sort();
    found.sort();
    EXPECT_EQ(found, expected);
}

TEST_F(DrawingPictureTest, shouldKeepCaptionsTextInTheSvgAndThePage)
{
    // A damaged or crafted file may hold anything in a caption or a font name.
    campus->Computers[0]->SetCaption(QStringLiteral("<script>&\x01"));
    TFont font = campus->Computers[1]->Font();
    font.Name = QStringLiteral("F\" onload=\"x()\"><script>");
    campus->Computers[1]->SetFont(font);
    const QByteArray svg = TDrawingPicture(desktop).Svg(QStringLiteral("<b>"));
    QXmlStreamReader xml(svg);
    QStringList texts;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
            texts << xml.readElementText().trimmed();
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("<script>&?")));
    const QString inlined = InlineSvg(svg);
    EXPECT_TRUE(inlined.startsWith(QStringLiteral("<svg width=\"100%\"")));
    EXPECT_FALSE(inlined.contains(QStringLiteral("<script")));
    EXPECT_FALSE(inlined.contains(QStringLiteral("<b>")));
    EXPECT_FALSE(inlined.contains(QStringLiteral("onload=\"")));  // no attribute of its own
    EXPECT_TRUE(inlined.contains(QStringLiteral("viewBox=\"0 0 900 600\"")));
    EXPECT_TRUE(inlined.trimmed().endsWith(QStringLiteral("</svg>")));
}

TEST_F(DrawingPictureTest, shouldNeverShowSelectionHandlesOrBands)
{
    const TDrawingPicture picture(desktop);
    const QImage clean = picture.Image(2);
    SelectSomething();
    sheet.XorDraw({this, QPolygon(QRect(100, 100, 300, 200)), true, QPen(Qt::black)});
    EXPECT_NE(Screen(), picture.Image(1));  // the screen shows the marks
    EXPECT_EQ(picture.Image(2), clean);
    EXPECT_FALSE(TDrawingPicture(desktop).Svg(QString()).contains("fill=\"#ff0000\""));
    sheet.RemoveOverlays(this);
}

TEST_F(DrawingPictureTest, shouldExportTheChosenFormatThroughTheUiServices)
{
    ScopedScriptedUi ui;
    TModelPrint print(desktop, nullptr);
    auto choose = [](const char* button) {
        return [button](QWidget* w) {
            auto* dialog = qobject_cast<TfrmExportPicture*>(w);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return 0;
            dialog->findChild<QRadioButton*>(QLatin1String(button))->click();
            dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            return dialog->result();
        };
    };
    const QString png = dir.filePath(QStringLiteral("model.png"));
    ui->answerModal(choose("rbPng4"));
    ui->answerFile(png);
    EXPECT_TRUE(print.miExportPictureClick());
    EXPECT_EQ(QImage(png).size(), QSize(3600, 2400));
    EXPECT_EQ(ui->fileRequests.back().defaultSuffix, QStringLiteral("png"));

    const QString svg = dir.filePath(QStringLiteral("model.svg"));
    ui->answerModal(choose("rbSvg"));
    ui->answerFile(svg);
    EXPECT_TRUE(print.miExportPictureClick());
    EXPECT_TRUE(test::ReadFile(svg).contains("<svg"));
    EXPECT_EQ(ui->fileRequests.back().defaultSuffix, QStringLiteral("svg"));

    // The last choice is offered again; a cancelled dialog asks for no file.
    ui->answerModal([](QWidget* w) {
        EXPECT_TRUE(w->findChild<QRadioButton*>(QStringLiteral("rbSvg"))->isChecked());
        return 0;
    });
    const auto requests = ui->fileRequests.size();
    EXPECT_FALSE(print.miExportPictureClick());
    EXPECT_EQ(ui->fileRequests.size(), requests);

    // A file that cannot be written is reported, and nothing is left behind.
    ui->answerModal(choose("rbPng1"));
    ui->answerFile(dir.filePath(QStringLiteral("no/such/folder/model.png")));
    ui->answerMessage(mbOK);
    EXPECT_FALSE(print.miExportPictureClick());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->messages[0].text.startsWith(QStringLiteral("Не удалось записать файл ")));
    EXPECT_TRUE(ui->allAnswersUsed());
}

}  // namespace
}  // namespace qvx
