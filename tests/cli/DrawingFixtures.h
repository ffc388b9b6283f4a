#pragma once
// Drawings for the CLI tests, built figure by figure with the program's own
// classes and written by its own stream writer.

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/BinaryStream.h"
#include "platform/Surface.h"

#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace qvx::test {

class TDrawingFixture {
public:
    TSurface sheet;
    TDrawingDesktop desktop;

    // The sheet has its size before the desktop fills it.
    explicit TDrawingFixture(int width = 900, int height = 600) : desktop(Sized(sheet, width, height)) {}

    // A figure 52 × 50 at (x, 20).
    template <class Kind>
    Kind* Add(const QString& caption, int x)
    {
        Kind* f = desktop.CreateFigure<Kind>();
        f->SetParent(&sheet);
        f->SetBounds(x, 20, 52, 50);
        f->SetCaption(caption);
        return f;
    }
    // Twisted pair of the first mark from p's right side to q's left side.
    TFlowline* Link(TFlowchart* p, TFlowchart* q, double length)
    {
        auto* l = new TFlowline(desktop);
        l->GateA = p;
        l->SideA = 3;
        l->GateB = q;
        l->SideB = 1;
        l->Length = length;
        l->SetCableKind(0);
        l->SetCableMark(1);
        return l;
    }
    QByteArray StreamBytes()
    {
        TBinaryWriter w;
        desktop.SaveToStream(w);
        return w.TakeData();
    }

private:
    static TSurface* Sized(TSurface& s, int width, int height)
    {
        s.SetSize(width, height);
        return &s;
    }
};

}  // namespace qvx::test
