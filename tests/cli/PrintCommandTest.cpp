// quorvex-cli print: the page of the physical model as a PDF, without a display.
#include "CliRunner.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "platform/BinaryStream.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdlib>

namespace qvx::test {
namespace {

QByteArray OneComputerDrawing()
{
    TSurface sheet;
    sheet.SetSize(800, 600);
    TDrawingDesktop desktop(&sheet);
    auto* comp = desktop.CreateFigure<TComputer>();
    comp->SetParent(&sheet);
    comp->SetBounds(10, 20, 52, 50);
    comp->SetCaption(QStringLiteral("PC1"));
    TBinaryWriter writer;
    desktop.SaveToStream(writer);
    return writer.Data();
}

// quorvex-cli with its per-user settings in `config` (the work area of the drawing).
CliRun RunWithSettings(const QString& config, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    QTemporaryDir runtime;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QVX_BIN_DIR "/quorvex-cli"), args);
    CliRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString PdfInfo(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintCommandTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString project = dir.filePath(QStringLiteral("work.npr"));
    QString config = dir.filePath(QStringLiteral("config"));
    QString pdf = dir.filePath(QStringLiteral("out.pdf"));

    void SetUp() override
    {
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The project's own sections follow the drawing; the print reads up to them.
        f.write(OneComputerDrawing() + QByteArray("X\x05Ivanov"));
        f.close();
        QDir().mkpath(config);
    }
    void workArea(int w, int h)
    {
        QDir().mkpath(config + QStringLiteral("/Tessaly Software"));
        QFile f(config + QStringLiteral("/Tessaly Software/Quorvex.conf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[1.0]\nScrWidth=%1\nScrHeight=%2\n").arg(w).arg(h).toLatin1());
    }
};

TEST_F(PrintCommandTest, shouldWriteOnePageInTheOrientationOfTheWorkArea)
{
    struct Case {
        int w, h;
        const char* size;
    };
    const Case cases[] = {
        {0, 0, "842 x 595 pts (A4)"},  // no setting: 900 × 600
        {600, 900, "595 x 842 pts (A4)"},
        {700, 700, "595 x 842 pts (A4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        if (c.w)
            workArea(c.w, c.h);
        const CliRun run =
            RunWithSettings(config, {QStringLiteral("print"), project, QStringLiteral("--pdf"), pdf});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        const QString info = PdfInfo(pdf);
        EXPECT_TRUE(info.contains(QStringLiteral("Pages:           1\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Page size:       ") + QLatin1String(c.size)))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Quorvex: физическая модель"))) << info.toStdString();
    }
}

TEST_F(PrintCommandTest, shouldDrawTheFigurePictures)
{
    const CliRun run =
        RunWithSettings(config, {QStringLiteral("print"), project, QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // The computer's picture has a light-blue screen (#90caf9); nothing else on
    // the page is blue, and the screen lies inside the one figure.
    QRect screen;
    int count = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (std::abs(c.red() - 0x90) < 24 && std::abs(c.green() - 0xca) < 24 &&
                std::abs(c.blue() - 0xf9) < 24) {
                ++count;
                screen |= QRect(x, y, 1, 1);
            }
        }
    EXPECT_GT(count, 100);
    EXPECT_LE(screen.width(), 52);
    EXPECT_LE(screen.height(), 50);
}

TEST_F(PrintCommandTest, shouldWriteNothingOnFailure)
{
    QFile damaged(dir.filePath(QStringLiteral("bad.npr")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(OneComputerDrawing().left(30));
    damaged.close();
    const QStringList cases[] = {
        {QStringLiteral("print"), damaged.fileName(), QStringLiteral("--pdf"), pdf},
        {QStringLiteral("print"), dir.filePath(QStringLiteral("missing.npr")), QStringLiteral("--pdf"), pdf},
        {QStringLiteral("print"), dir.path(), QStringLiteral("--pdf"), pdf},
        {QStringLiteral("print"), project},
        {QStringLiteral("print"), project, QStringLiteral("--pdf")},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliRun run = RunWithSettings(config, args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("quorvex-cli: "))) << run.err.toStdString();
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1);
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

}  // namespace
}  // namespace qvx::test
