/*
 * Makes a cable by setting its ends, sides, length, kind and mark one by one, and puts a desktop
 * on a sheet that already has its size. A drawing can be saved through an in-memory writer to get
 * its stream as bytes.
 */
#include "TestDrawing.h"

#include "platform/BinaryStream.h"

namespace qvx::test {

TFlowline* MakeCable(TDrawingDesktop& desktop, TFlowchart* a, TSide sideA, TFlowchart* b, TSide sideB,
                     TCableKind kind, std::uint8_t mark, double length)
{
    auto* link = new TFlowline(desktop);
    link->GateA = a;
    link->SideA = sideA;
    link->GateB = b;
    link->SideB = sideB;
    link->Length = length;
    link->SetCableKind(kind);
    link->SetCableMark(mark);
    return link;
}

TTestDrawing::TTestDrawing(int width, int height)
{
    sheet.SetSize(width, height);
    desktop = std::make_unique<TDrawingDesktop>(&sheet);
}

TTestDrawing::~TTestDrawing()
{
    desktop.reset();
}

QByteArray TTestDrawing::StreamBytes() const
{
    TBinaryWriter w;
    desktop->SaveToStream(w);
    return w.TakeData();
}

}  // namespace qvx::test
