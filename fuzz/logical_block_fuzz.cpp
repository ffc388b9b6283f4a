// Arbitrary bytes into the logical-block reader: it must end with the tree
// read or with a stream error inside the data, never crash or read out of
// bounds; the tree must be enabled again afterwards, and what it kept must
// write and read back to the same bytes.

#include "logical/LogicalBlock.h"
#include "platform/BinaryStream.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

QByteArray Save(const qvx::TLogicalModel& model)
{
    qvx::TBinaryWriter w;
    qvx::SaveModelToStream(model, w);
    return w.TakeData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qvx::TLogicalModel model;
    qvx::TBinaryReader reader(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        qvx::LoadModelFromStream(model, reader, QStringLiteral("Project1"));
    } catch (const qvx::TStreamError& e) {
        Check(e.Offset() >= 0 && e.Offset() <= qint64(size));
    }
    Check(model.tvNet.Enabled() && !model.tvNet.Updating());
    Check(model.Root() != nullptr);
    const QStringList lines = model.LogicalCheck();
    Check(!lines.isEmpty());
    // Whatever was kept is a model the program can store and read again whole.
    // (One pass may still change bytes: non-canonical extended reals, or
    // computers that a second root record hung under the root after a domain.)
    const QByteArray first = Save(model);
    qvx::TLogicalModel again;
    qvx::TBinaryReader back(first);
    qvx::LoadModelFromStream(again, back, QStringLiteral("Project1"));
    Check(again.tvNet.AllNodes().size() == model.tvNet.AllNodes().size());
    const QByteArray second = Save(again);
    qvx::TLogicalModel third;
    qvx::TBinaryReader back2(second);
    qvx::LoadModelFromStream(third, back2, QStringLiteral("Project1"));
    Check(Save(third) == second);
    return 0;
}
