// The HTML page of grade as a browser shows it: Debian's chromium, headless,
// takes a screenshot of the page; the test looks for the dark text and the
// green and red verdicts on it. Skipped where chromium is not installed.

#include "CliRunner.h"
#include "ProjectFixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QImage>
#include <QStandardPaths>
#include <QUrl>

namespace qvx::test {
namespace {

// Grades four projects into an HTML page, lets a headless browser turn that page into an image and
// judges the image by its pixels. Count sorts the pixels into dark, green and red, and the test
// asks for a minimum of each. This catches a page whose markup is right but whose text or verdict
// colours do not show.
const QString kBase = QStringLiteral(QVX_BIN_DIR "/BASE");

struct TColours {
    int dark = 0;
    int green = 0;
    int red = 0;
};

// A pixel goes into one class at most, and whatever lies between the limits is ignored: white
// (255, 255, 255) counts nowhere, and neither does a dim green such as (0, 65, 0). Pale pixels
// from smoothed letter edges drop out in the same way.
TColours Count(const QImage& image)
{
    TColours c;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.red() < 60 && p.green() < 60 && p.blue() < 60)
                ++c.dark;
            else if (p.green() > 70 && p.red() < 60 && p.blue() < 60)
                ++c.green;
            else if (p.red() > 130 && p.green() < 60 && p.blue() < 60)
                ++c.red;
        }
    }
    return c;
}

TEST(GradePage, shouldShowInABrowser)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    QTemporaryDir dir;
    // The projects get a subfolder so that the page, the browser profile and the screenshot stay
    // outside the graded folder. It must exist before the files are written into it.
    QDir().mkdir(dir.filePath(QStringLiteral("work")));
    TProjectPlan bad;
    bad.family = QStringLiteral("Петрова");
    bad.tooLong = true;
    bad.overloaded = true;
    TProjectPlan noTail;
    noTail.withTail = false;
    WriteFile(dir.filePath(QStringLiteral("work/a.npr")), ProjectBytes({}));
    WriteFile(dir.filePath(QStringLiteral("work/b.npr")), ProjectBytes(bad));
    WriteFile(dir.filePath(QStringLiteral("work/c.npr")), ProjectBytes(noTail));
    // Keeping only 50 bytes makes a damaged project, so the page also shows an error beside the
    // correct work, the findings and the missing tail.
    WriteFile(dir.filePath(QStringLiteral("work/d.npr")), ProjectBytes({}).left(50));
    const QString html = dir.filePath(QStringLiteral("grades.html"));
    const CliRun grade = RunCli({QStringLiteral("grade"), dir.filePath(QStringLiteral("work")),
                                 QStringLiteral("--base"), kBase, QStringLiteral("--html"), html});
    ASSERT_EQ(grade.exitCode, 1) << grade.err.toStdString();

    const QString png = dir.filePath(QStringLiteral("page.png"));
    // The profile lies in the temporary folder, so the run leaves the user's own profile alone and
    // is cleaned up with the rest. The window size has to agree with the image size expected
    // below.
    QStringList args{QStringLiteral("--headless"),
                     QStringLiteral("--disable-gpu"),
                     QStringLiteral("--no-first-run"),
                     QStringLiteral("--disable-background-networking"),
                     QStringLiteral("--disable-component-update"),
                     QStringLiteral("--disable-sync"),
                     QStringLiteral("--user-data-dir=") + dir.filePath(QStringLiteral("profile")),
                     QStringLiteral("--window-size=1000,1400"),
                     QStringLiteral("--screenshot=") + png};
    // The browser's sandbox refuses to start as root.
    if (geteuid() == 0)
        args << QStringLiteral("--no-sandbox");
    args << QUrl::fromLocalFile(html).toString();
    const CliRun shot = RunProgram(chromium, args);
    ASSERT_EQ(shot.exitCode, 0) << shot.err.toStdString();

    const QImage image(png);
    // QImage reports a missing or unreadable file by a null image, not by an exception, so this is
    // checked before size and pixels.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1000, 1400));
    const TColours c = Count(image);
    // The limits are low bounds, not exact counts, since fonts and smoothing differ between
    // machines.
    EXPECT_GT(c.dark, 5000);  // text
    EXPECT_GT(c.green, 200);  // "correct"
    EXPECT_GT(c.red, 200);    // "findings", "error"
}

}  // namespace
}  // namespace qvx::test
