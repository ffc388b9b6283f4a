#pragma once
// The drawing of every drawing test, and the mouse gestures of a user on it.

#include "TestDrawing.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>

namespace qvx::test {

inline const Qt::KeyboardModifiers kNoKeys;
inline const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

class DrawingFixture : public ::testing::Test, protected TTestDrawing {
protected:
    void Click(QPoint p, Qt::KeyboardModifiers keys = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        sheet.MouseDown(button, keys, p.x(), p.y());
        sheet.MouseUp(button, keys, p.x(), p.y());
    }

    // Press, move in two steps, release.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        sheet.MouseDown(Qt::LeftButton, keys, from.x(), from.y());
        sheet.MouseMove(keys, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        sheet.MouseMove(keys, to.x(), to.y());
        sheet.MouseUp(Qt::LeftButton, keys, to.x(), to.y());
    }

    // A link pulled in placing mode from one point to another, kept with the
    // given cable kind; answers the link or none.
    TFlowline* Pull(QPoint from, QPoint to, std::uint8_t kind = 0)
    {
        desktop->OnCreateFigure = [](TDrawingDesktop& d, int, int) { new TFlowline(d, TFlowline::Pull); };
        desktop->OnAfterCreateLink = [kind](TFlowline& link, TFlowchart*, TFlowchart*, TLinkError&) {
            link.SetCableKind(TCableKind(kind));
        };
        const auto before = desktop->Links().size();
        desktop->SetCreateMode(TDrawingDesktop::kPlacingMode);
        Drag(from, to);
        desktop->SetCreateMode(TDrawingDesktop::kDesignMode);
        desktop->OnCreateFigure = nullptr;
        desktop->OnAfterCreateLink = nullptr;
        const auto links = desktop->Links();
        return links.size() > before ? links.back() : nullptr;
    }

    // Right side of a to left side of b, at mid height.
    TFlowline* Join(TFlowchart* a, TFlowchart* b, std::uint8_t kind = 0)
    {
        return Pull(QPoint(a->Left() + a->Width() - 3, a->Top() + a->Height() / 2),
                    QPoint(b->Left() + 3, b->Top() + b->Height() / 2), kind);
    }

    QImage Render() { return sheet.Render(); }
};

}  // namespace qvx::test
