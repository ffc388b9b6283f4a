#pragma once
// A read-only RTF reader for the documents that come with the program: text in
// the document's code page or as Unicode, character and paragraph formatting,
// colours, simple tables and PNG/JPEG pictures, read into a QTextDocument.
// Whatever the bytes are, reading ends without crashing or hanging: damaged
// markup gives what could be read, sizes and nesting are bounded.

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

class QTextDocument;

namespace qvx {

class TRtfReader {
public:
    static constexpr qsizetype kMaxFileSize = 32 * 1024 * 1024;
    // Groups nested deeper are read over and ignored.
    static constexpr int kMaxGroupDepth = 200;
    static constexpr qsizetype kMaxPictureBytes = 16 * 1024 * 1024;
    static constexpr int kMaxPictureSide = 8192;
    static constexpr int kMaxTableColumns = 64;
    // Table cells of the whole document; later table rows become plain paragraphs.
    static constexpr int kMaxTableCells = 20000;
    static constexpr int kMaxFonts = 1024;
    static constexpr int kMaxColors = 1024;

    // Replaces the content of doc with the document in data. Answers false, with
    // a message and doc left empty, when the bytes do not begin as RTF.
    static bool Read(QByteArrayView data, QTextDocument& doc, QString* error = nullptr);
    // Reads a file of at most kMaxFileSize bytes; the message names the file.
    static bool ReadFile(const QString& path, QTextDocument& doc, QString* error = nullptr);
};

}  // namespace qvx
