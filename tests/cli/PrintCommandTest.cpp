// quorvex-cli print: the page of the physical model as a PDF, the drawing as
// PNG or SVG, without a display and whatever the user's settings hold.
#include "CliRunner.h"
#include "TestDrawing.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdlib>

namespace qvx::test {
namespace {

// Runs the print command on a project with one computer and inspects what it wrote: PDFs through
// pdfinfo and pdftoppm, PNGs through QImage, the SVG as bytes. The fixture gives each test a fresh
// folder holding the project and a settings folder, which RunCliWithSettings passes on to the
// command. The tests cover page orientation, image size and content, independence from saved
// settings, and refusals that must leave no output file.
QByteArray OneComputerDrawing()
{
    TTestDrawing d(800, 600);
    d.Add<TComputer>(QStringLiteral("PC1"), 10);
    return d.StreamBytes();
}

// The paths are built from dir in their initialisers, so dir has to stay the first member.
class PrintCommandTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString project = dir.filePath(QStringLiteral("work.npr"));
    QString config = dir.filePath(QStringLiteral("config"));
    QString pdf = dir.filePath(QStringLiteral("out.pdf"));

    void SetUp() override
    {
        // The project's own sections follow the drawing; the print reads up to them.
        ASSERT_TRUE(WriteFile(project, OneComputerDrawing() + QByteArray("X\x05Ivanov")));
        QDir().mkpath(config);
    }
    // Saves a work area of the given size as a user's settings. The folder is made first, since
    // writing a file does not create its parent folders.
    void workArea(int w, int h)
    {
        QDir().mkpath(config + QStringLiteral("/Tessaly Software"));
        ASSERT_TRUE(WriteFile(config + QStringLiteral("/Tessaly Software/Quorvex.conf"),
                              QStringLiteral("[1.0]\nScrWidth=%1\nScrHeight=%2\n").arg(w).arg(h).toLatin1()));
    }
};

TEST_F(PrintCommandTest, shouldWriteOnePageInTheOrientationOfTheGivenSize)
{
    struct Case {
        const char* size;  // none: the default 900 × 600
        const char* page;
    };
    // The page is landscape only when the width exceeds the height, so the square 700x700 comes
    // out as portrait. The last case shows that a capital X also separates the two numbers.
    const Case cases[] = {
        {nullptr, "842 x 595 pts (A4)"},
        {"600x900", "595 x 842 pts (A4)"},
        {"700x700", "595 x 842 pts (A4)"},
        {"1200X800", "842 x 595 pts (A4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size ? c.size : "default");
        QStringList args = {QStringLiteral("print"), project, QStringLiteral("--pdf"), pdf};
        // With no size the option is left out altogether, so the command's own default is what
        // gets tested.
        if (c.size)
            args << QStringLiteral("--size") << QLatin1String(c.size);
        const CliRun run = RunCliWithSettings(config, args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        const QString info = ToolOutput(QStringLiteral("pdfinfo"), {pdf});
        // The spaces are pdfinfo's column padding and must match its output exactly.
        EXPECT_TRUE(info.contains(QStringLiteral("Pages:           1\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Page size:       ") + QLatin1String(c.page)))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Quorvex: физическая модель"))) << info.toStdString();
    }
}

// A teacher's saved work area is the program's: the command prints the same
// page for every user.
TEST_F(PrintCommandTest, shouldReadNoUserSettings)
{
    // Portrait, unlike the default: if the command read it, the PDF would be 595 x 842 pts and the
    // PNG 600 x 900.
    workArea(600, 900);
    const CliRun run =
        RunCliWithSettings(config, {QStringLiteral("print"), project, QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(ToolOutput(QStringLiteral("pdfinfo"), {pdf})
                    .contains(QStringLiteral("Page size:       842 x 595 pts (A4)")));
    // The PNG shows the size itself, while the A4 page above only reveals the orientation.
    const QString png = dir.filePath(QStringLiteral("out.png"));
    ASSERT_EQ(
        RunCliWithSettings(config, {QStringLiteral("print"), project, QStringLiteral("--png"), png}).exitCode,
        0);
    EXPECT_EQ(QImage(png).size(), QSize(900, 600));
}

TEST_F(PrintCommandTest, shouldExportPngAtItsScaleAndSvgWithTextCaptions)
{
    const QString png = dir.filePath(QStringLiteral("out.png"));
    struct Case {
        QStringList extra;
        QSize size;
    };
    // The image size is the drawing size times the scale: 300x200 at scale 4 gives 1200 x 800.
    const Case cases[] = {
        {{}, QSize(900, 600)},
        {{QStringLiteral("--scale"), QStringLiteral("2")}, QSize(1800, 1200)},
        {{QStringLiteral("--scale"), QStringLiteral("4"), QStringLiteral("--size"),
          QStringLiteral("300x200")},
         QSize(1200, 800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra.join(QLatin1Char(' ')).toStdString());
        const CliRun run = RunCliWithSettings(
            config, QStringList{QStringLiteral("print"), project, QStringLiteral("--png"), png} + c.extra);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage image(png);
        EXPECT_EQ(image.size(), c.size);
        // The bottom right corner is empty paper. qRgb has full alpha, so a transparent background
        // would fail here as well as a coloured one.
        EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), qRgb(255, 255, 255));
    }
    const QString svg = dir.filePath(QStringLiteral("out.svg"));
    const CliRun run =
        RunCliWithSettings(config, {QStringLiteral("print"), project, QStringLiteral("--svg"), svg});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray bytes = ReadFile(svg);
    EXPECT_TRUE(bytes.contains("viewBox=\"0 0 900 600\""));
    // The caption has to be a text element; letters drawn as outlines would not contain it.
    EXPECT_TRUE(bytes.contains(">PC1</text>"));
}

TEST_F(PrintCommandTest, shouldDrawTheFigurePictures)
{
    const CliRun run =
        RunCliWithSettings(config, {QStringLiteral("print"), project, QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // With -singlefile pdftoppm adds no page number, so the image is exactly the prefix plus .png.
    ToolOutput(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // The computer's picture has a light-blue screen (#90caf9); nothing else on
    // the page is blue, and the screen lies inside the one figure.
    QRect screen;
    // Counts the matching pixels, while screen grows into the rectangle around them; it starts
    // null, and uniting it with the first pixel gives that pixel.
    int count = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // The tolerance lets in slightly blended pixels: red, for example, may lie from 121 to
            // 167 around 144.
            if (std::abs(c.red() - 0x90) < 24 && std::abs(c.green() - 0xca) < 24 &&
                std::abs(c.blue() - 0xf9) < 24) {
                ++count;
                screen |= QRect(x, y, 1, 1);
            }
        }
    EXPECT_GT(count, 100);
    // A matching pixel elsewhere on the page would stretch the rectangle beyond these bounds, so
    // they also check that the colour occurs in one place only.
    EXPECT_LE(screen.width(), 52);
    EXPECT_LE(screen.height(), 50);
}

TEST_F(PrintCommandTest, shouldWriteNothingOnFailure)
{
    // Only the first 30 bytes of the drawing, so reading it has to fail.
    const TWrittenFile damaged = WriteFile(dir, QStringLiteral("bad.npr"), OneComputerDrawing().left(30));
    ASSERT_TRUE(damaged);
    // First come input files that cannot be read, then a missing output option or value, two
    // outputs at once, a scale given for a PDF, scales of 5 and x, and sizes that are incomplete
    // or out of range. Scale 2 is accepted for a PNG in the test above, so here it is the PDF that
    // makes it wrong.
    const QStringList cases[] = {
        {QStringLiteral("print"), damaged.path, QStringLiteral("--pdf"), pdf},
        {QStringLiteral("print"), dir.filePath(QStringLiteral("missing.npr")), QStringLiteral("--pdf"), pdf},
        {QStringLiteral("print"), dir.path(), QStringLiteral("--pdf"), pdf},
        {QStringLiteral("print"), project},
        {QStringLiteral("print"), project, QStringLiteral("--pdf")},
        {QStringLiteral("print"), project, QStringLiteral("--pdf"), pdf, QStringLiteral("--png"),
         pdf + ".png"},
        {QStringLiteral("print"), project, QStringLiteral("--pdf"), pdf, QStringLiteral("--scale"),
         QStringLiteral("2")},
        {QStringLiteral("print"), project, QStringLiteral("--png"), pdf, QStringLiteral("--scale"),
         QStringLiteral("5")},
        {QStringLiteral("print"), project, QStringLiteral("--png"), pdf, QStringLiteral("--scale"),
         QStringLiteral("x")},
        {QStringLiteral("print"), project, QStringLiteral("--pdf"), pdf, QStringLiteral("--size"),
         QStringLiteral("900")},
        {QStringLiteral("print"), project, QStringLiteral("--pdf"), pdf, QStringLiteral("--size"),
         QStringLiteral("100x600")},
        {QStringLiteral("print"), project, QStringLiteral("--svg"), pdf, QStringLiteral("--size"),
         QStringLiteral("900x6000")},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliRun run = RunCliWithSettings(config, args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("quorvex-cli: "))) << run.err.toStdString();
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1);
        // The folder is new for each test and no case here succeeds, so a file found now was left
        // by a refused command.
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_FALSE(QFile::exists(pdf + ".png"));
    }
}

}  // namespace
}  // namespace qvx::test
