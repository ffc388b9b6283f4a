#pragma once
// The project file (NPR): the drawing stream, then, when a laboratory work is
// under way, the byte 'X', the student's family name and group (short texts of
// capacity 30) and the logical block to the end of the file.
//
// The drawing reader stops at the first byte that is no item tag and consumes
// it, so after the drawing the position stands at the family name. More than
// 65 bytes left there (two names and the variant number) make a tail; fewer
// are ignored, as files of a build without the tail carry none.

#include "platform/BinaryStream.h"

#include <QString>
#include <optional>

class QFile;

namespace qvx {

class TDrawingDesktop;
class TLabSession;
class TLogicalModel;

namespace project {
constexpr char kEndOfDrawing = 'X';
constexpr int kNameCapacity = 30;
constexpr qint64 kNameFieldSize = kNameCapacity + 1;
// Two names and the variant number: a tail holds more than this.
constexpr qint64 kTailThreshold = 2 * kNameFieldSize + 3;
// Biggest project file the program opens; a campus drawing stays far below.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
}  // namespace project

struct TProjectNames {
    QString family;
    QString group;
};

struct TProjectFileResult {
    bool ok = true;
    QString message;     // the message box text on failure
    qint64 offset = -1;  // where a read failed, when known
};

// The bytes WriteProjectFile writes: the drawing, and the tail with the names
// as typed when a work is under way.
QByteArray ProjectFileBytes(TDrawingDesktop& desktop, const TLabSession& session, const TLogicalModel& model);

// Replaces the file as a whole (the previous one survives a failed save);
// on success the project has its file and the drawing (and the logical model
// it carries during a work) counts as saved.
TProjectFileResult WriteProjectFile(const QString& name, TDrawingDesktop& desktop, TLabSession& session,
                                    TLogicalModel& model);

// Reads a project file part by part, so the caller can act between the parts
// (the open command shows the names before the logical model is loaded).
// Every step throws TStreamError on a file that ends inside a record; what
// was read before stays.
class TProjectReader {
public:
    explicit TProjectReader(TBinaryReader& reader) : FReader(reader) {}

    // Reads the drawing into the desktop, which the caller has cleared.
    void ReadDrawing(TDrawingDesktop& desktop);
    // Whether what follows the drawing is a student tail.
    bool HasTail() const { return FReader.Remaining() > project::kTailThreshold; }
    TProjectNames ReadNames();
    // The logical block from here to the end; the root takes projectFileName
    // until a root record names it. A block larger than a model file may be
    // is refused before a byte of it is read.
    void ReadLogical(TLogicalModel& model, const QString& projectFileName);

private:
    TBinaryReader& FReader;
};

// Opens a project file for reading: regular files only, bounded in size.
TProjectFileResult OpenProjectFile(QFile& file, const QString& name);
// The message of a read that failed at offset.
TProjectFileResult ProjectReadError(const TStreamError& error);

// A whole project read without windows (the CLI, a grading script): the
// drawing into desktop and, when the file has a tail, the names and the
// logical model. On failure what was read stays and *names tells whether the
// tail was reached.
struct TProjectContents {
    std::optional<TProjectNames> names;  // set when the file has a tail
};
TProjectFileResult ReadProjectFile(const QString& name, TDrawingDesktop& desktop, TLogicalModel& model,
                                   TProjectContents& contents, const QString& projectFileName);

}  // namespace qvx
