#pragma once
// The one builder of drawings for tests, benchmarks and generated drawings: a
// sheet with a desktop on it as the main window sets them up, figures placed
// as the placing tool leaves them (or standing anywhere, where their place
// plays no part), cables made as the stream reader makes them.

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "drawing/LinkVocabulary.h"
#include "platform/Surface.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace qvx::test {

// A cable between two figures as the stream reader makes one (no admission):
// its ends on the given sides, its kind, mark and length; not routed. The
// desktop owns it.
TFlowline* MakeCable(TDrawingDesktop& desktop, TFlowchart* a, TSide sideA, TFlowchart* b, TSide sideB,
                     TCableKind kind, std::uint8_t mark, double length);

struct TTestDrawing {
    // The sheet has its size before the desktop fills it.
    explicit TTestDrawing(int width = 1000, int height = 700);
    // The desktop goes first: it leaves the sheet's control list.
    ~TTestDrawing();
    TTestDrawing(const TTestDrawing&) = delete;
    TTestDrawing& operator=(const TTestDrawing&) = delete;

    // A figure put on the sheet as the placing tool leaves it, 52 by 50.
    template <class Kind = TComputer>
    Kind* Add(int left, int top)
    {
        auto* figure = desktop->CreateFigure<Kind>();
        figure->SetParent(&sheet);
        figure->SetBounds(left, top, 52, 50);
        return figure;
    }
    template <class Kind>
    Kind* Add(const QString& caption, int left, int top = 20)
    {
        Kind* figure = Add<Kind>(left, top);
        figure->SetCaption(caption);
        return figure;
    }

    // A figure whose place plays no part (the analysis): caption and device.
    template <class Kind>
    Kind* Figure(const QString& caption, std::int32_t deviceId = 0)
    {
        auto* figure = desktop->CreateFigure<Kind>();
        figure->SetCaption(caption);
        figure->SetDeviceID(deviceId);
        return figure;
    }
    TComputer* Computer(const QString& caption) { return Figure<TComputer>(caption); }
    THub* Hub(const QString& caption, std::int32_t hid = 0) { return Figure<THub>(caption, hid); }
    TSwitch* Switch(const QString& caption, std::int32_t swid = 0) { return Figure<TSwitch>(caption, swid); }

    // From a's right side to b's left side; a negative mark is the kind's own number.
    TFlowline* Link(TFlowchart* a, TFlowchart* b, int kind = 0, double length = 10, int mark = -1)
    {
        return MakeCable(*desktop, a, TSide::Right, b, TSide::Left, TCableKind(kind),
                         std::uint8_t(mark < 0 ? kind : mark), length);
    }

    // The drawing stream as the program writes it.
    QByteArray StreamBytes() const;

    TSurface sheet;
    std::unique_ptr<TDrawingDesktop> desktop;
};

}  // namespace qvx::test
