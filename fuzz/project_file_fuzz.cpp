// Arbitrary bytes into the project-file reader, part by part as the open
// command reads them: it must end with the file read or with a stream error
// inside the data, never crash or read out of bounds; whatever it read must
// write and read back to the same drawing, names and tree.

#include "drawing/DrawingDesktop.h"
#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalModel.h"
#include "platform/BinaryStream.h"
#include "platform/Surface.h"

#include "TextFuzzing.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

struct TRead {
    std::size_t figures = 0;
    std::optional<qvx::TProjectNames> names;
    std::size_t nodes = 0;
    bool failed = false;
};

TRead Read(const QByteArray& bytes, qvx::TDrawingDesktop& desktop, qvx::TLogicalModel& model)
{
    TRead out;
    qvx::TBinaryReader reader(bytes);
    qvx::TProjectReader project(reader);
    try {
        project.ReadDrawing(desktop);
        if (project.HasTail()) {
            out.names = project.ReadNames();
            project.ReadLogical(model, QStringLiteral("Project1"));
        }
    } catch (const qvx::TStreamError& e) {
        Check(e.Offset() >= 0 && e.Offset() <= bytes.size());
        out.failed = true;
    }
    out.figures = desktop.Figures().size();
    out.nodes = model.tvNet.AllNodes().size();
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qvx::TSurface sheet;
    qvx::TDrawingDesktop desktop(&sheet);
    qvx::TLogicalModel model;
    const TRead first = Read(bytes, desktop, model);
    if (first.failed)
        return 0;
    Check(model.tvNet.Enabled() && !model.tvNet.Updating());

    // Saved again as the program saves it: with a tail exactly when one was read.
    qvx::TLabSession session;
    if (first.names) {
        session.StartLabWork();
        session.SetStudentNames(first.names->family, first.names->group);
    }
    const QByteArray saved = qvx::ProjectFileBytes(desktop, session, model);
    qvx::TSurface sheet2;
    qvx::TDrawingDesktop desktop2(&sheet2);
    qvx::TLogicalModel model2;
    const TRead second = Read(saved, desktop2, model2);
    Check(!second.failed);
    Check(second.figures == first.figures);
    Check(second.names.has_value() == first.names.has_value());
    if (first.names) {
        Check(second.names->family == first.names->family && second.names->group == first.names->group);
        Check(second.nodes == first.nodes);
    }
    return 0;
}
