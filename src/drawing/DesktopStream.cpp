// The drawing stream of the whole desktop: every figure, then every link, as
// tagged items with no header and no terminator. The reader stops at the end
// of the data or after the first byte that is no tag (the project file puts
// its next section behind such a byte).

#include "drawing/DrawingDesktop.h"
#include "drawing/FigureIndexCache.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "drawing/StreamFormat.h"
#include "platform/BinaryStream.h"

namespace qvx {

namespace {

// However the reading ends, the sheet holds what was read and is repainted.
struct TRepaintAtEnd {
    TDrawingDesktop& desktop;
    ~TRepaintAtEnd()
    {
        desktop.GrowSheetToFigures();
        desktop.Invalidate();
    }
};

}  // namespace

void TDrawingDesktop::SaveToStream(TBinaryWriter& w)
{
    // Links name their end figures by these numbers.
    std::int32_t index = 0;
    for (TFlowchart* figure : Figures()) {
        figure->StreamIndex = index++;
        figure->SaveToStream(w);
    }
    for (TFlowline* link : Links())
        link->SaveToStream(w);
}

TFlowchart* TDrawingDesktop::CreateFigureOfTag(std::uint8_t tag)
{
    TFlowchart* figure = nullptr;
    switch (tag) {
        case kTagGroup:
            figure = CreateFigure<TCompGroup>();
            break;
        case kTagComputer:
            figure = CreateFigure<TComputer>();
            break;
        case kTagHub:
            figure = CreateFigure<THub>();
            break;
        case kTagRepeater:
            figure = CreateFigure<TRepeater>();
            break;
        case kTagSwitch:
            figure = CreateFigure<TSwitch>();
            break;
        default:
            return nullptr;
    }
    figure->SetParent(Parent());
    return figure;
}

void TDrawingDesktop::LoadFromStream(TBinaryReader& r)
{
    TRepaintAtEnd repaint{*this};
    TFigureIndexCache indexes(*this);
    while (!r.AtEnd()) {
        const std::uint8_t tag = r.ReadU8();
        if (tag == kTagLink) {
            auto* link = new TFlowline(*this);  // registers itself with the desktop
            try {
                link->LoadFromStream(r);
            } catch (...) {
                // Only whole items stay.
                FreeLink(link);
                throw;
            }
            // A link whose index names no figure goes without a message.
            if (!link->GateA || !link->GateB)
                FreeLink(link);
            continue;
        }
        TFlowchart* figure = CreateFigureOfTag(tag);
        if (!figure)
            return;  // not ours: the byte is consumed and the caller reads on from here
        indexes.Invalidate();
        try {
            figure->LoadFromStream(r);
        } catch (...) {
            FreeFigure(figure);
            throw;
        }
    }
}

}  // namespace qvx
