// Arbitrary bytes into the drawing stream reader: it must end with the drawing
// read or with a stream error inside the data, never crash or read out of
// bounds; what it kept must be whole, and what it would write must read back.

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/BinaryStream.h"
#include "platform/Surface.h"

#include "TextFuzzing.h"

#include <QBuffer>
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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray written;
    {
        qvx::TSurface sheet;
        sheet.SetSize(800, 600);
        qvx::TDrawingDesktop desktop(&sheet);
        // Through a device, as files are read: a window at a time.
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        qvx::TBinaryReader reader(device);
        try {
            desktop.LoadFromStream(reader);
        } catch (const qvx::TStreamError& e) {
            Check(e.Offset() >= 0 && e.Offset() <= qint64(size));
        }
        Check(reader.Position() <= qint64(size));
        for (const qvx::TFlowline* link : desktop.Links())
            Check(link->GateA && link->GateB);
        qvx::TBinaryWriter writer;
        desktop.SaveToStream(writer);
        written = writer.Data();
    }
    // The program's own output always reads back whole.
    qvx::TSurface sheet;
    qvx::TDrawingDesktop desktop(&sheet);
    qvx::TBinaryReader reader(written);
    try {
        desktop.LoadFromStream(reader);
    } catch (const qvx::TStreamError&) {
        Check(false);
    }
    Check(reader.AtEnd());
    return 0;
}
