#pragma once
// A drawing built by hand for the analysis tests, and a small catalogue.

#include "analysis/DelayCatalogue.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/Surface.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace qvx::test {

struct TDrawing {
    TSurface sheet;
    TDrawingDesktop desktop{&sheet};

    TDrawing() { sheet.SetSize(2000, 2000); }

    template <class Kind>
    Kind* Add(const QString& caption, std::int32_t deviceId = 0)
    {
        auto* f = desktop.CreateFigure<Kind>();
        f->SetCaption(caption);
        f->SetDeviceID(deviceId);
        return f;
    }
    TComputer* Computer(const QString& c) { return Add<TComputer>(c); }
    THub* Hub(const QString& c, std::int32_t hid = 0) { return Add<THub>(c, hid); }
    TSwitch* Switch(const QString& c, std::int32_t swid = 0) { return Add<TSwitch>(c, swid); }
    TFlowline* Link(TFlowchart* a, TFlowchart* b, int kind = 0, double length = 10, int mark = -1)
    {
        auto* l = new TFlowline(desktop);  // the desktop owns it
        l->GateA = a;
        l->SideA = TSide::Left;
        l->GateB = b;
        l->SideB = TSide::Right;
        l->Length = length;
        l->SetCableKind(TCableKind(kind));
        l->SetCableMark(std::uint8_t(mark < 0 ? kind : mark));
        return l;
    }
};

// Mark code k of kind k with the given delay per metre; hubs by HID.
inline TDelayCatalogue SimpleCatalogue(double delayM = 0.113, double utp = 28, double bnc = 20,
                                       double opt = 10)
{
    TDelayCatalogue c;
    for (int k = 0; k < 6; ++k)
        c.AddMark(k, k, TCableMarkInfo{QStringLiteral("M%1").arg(k), delayM});
    c.AddHub(0, THubDelays{{utp, bnc, opt}});
    return c;
}

// The six tables built from text sources in a temporary program folder
// (BASE inside it), as the shipped catalogue is built.
struct TCatalogueFolder {
    QTemporaryDir dir;
    // Replaces a source table; the others stay as the defaults below.
    void Write(const QString& table, const QString& csv);
    // Writes the defaults for any table not written and builds BASE.
    bool Build(QString* error = nullptr);
    QString Path() const { return dir.path(); }

private:
    QStringList written_;
};

}  // namespace qvx::test
