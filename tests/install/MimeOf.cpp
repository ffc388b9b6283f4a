// The MIME type the desktop's database gives a file name (by its extension):
//   qvx_mime_of NAME
// Reads the shared-mime-info database of XDG_DATA_DIRS, as file managers do.

#include <QCoreApplication>
#include <QMimeDatabase>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qvx_mime_of NAME\n");
        return 2;
    }
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QString::fromLocal8Bit(argv[1]), QMimeDatabase::MatchExtension);
    std::printf("%s\n", qPrintable(type.name()));
    return 0;
}
