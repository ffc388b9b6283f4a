// Takes a picture of one X window and tells whether it shows anything:
//   qvx_screen_grab WINDOW-ID OUT.png
// Exit 0 when the picture has enough colours to be a drawn window, 1 when it
// is blank (one or two colours), 2 on a usage or capture error.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvx_screen_grab WINDOW-ID OUT.png\n");
        return 2;
    }
    bool ok = false;
    const WId window = QString::fromLocal8Bit(argv[1]).toULongLong(&ok, 0);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!ok || !screen) {
        std::fprintf(stderr, "qvx_screen_grab: bad window id or no screen\n");
        return 2;
    }
    const QImage image = screen->grabWindow(window).toImage();
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "qvx_screen_grab: could not capture or save the window\n");
        return 2;
    }
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    std::printf("qvx_screen_grab: %dx%d, %lld colours\n", image.width(), image.height(),
                static_cast<long long>(colours.size()));
    return colours.size() > 16 ? 0 : 1;
}
