#pragma once
// The drawing stream item by item, for the undo history: each figure and
// link as the bytes of its part of the stream, with everything those bytes
// were written from. Equal keys give equal bytes, so a snapshot writes an
// item again only when its key changed, and the other items hand on the
// record they already had: a step costs what it changed, not the drawing.
//
// Records are immutable and shared by every state of the history that
// holds them. An item's Id names the same item in every state (a figure made
// anew by undo takes the Id of the record it was read from); Ids grow with
// stream order in every state, which lets a restore walk two states side by
// side.

#include "drawing/FlowChart.h"
#include "drawing/LinkVocabulary.h"
#include "platform/Colors.h"
#include "platform/Graphics.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace qvx {

// What TFlowchart::SaveToStream writes, field for field.
struct TFigureKey {
    const std::type_info* Kind = nullptr;
    int Tag = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    TCursor Cursor = crDefault;
    QString Hint;
    bool Transparent = false;
    TPen Border;
    QString Caption;
    bool ParentColor = true;
    TColor Color = 0;  // when not ParentColor
    bool ParentFont = true;
    TFont Font;  // when not ParentFont
    TAlignment Alignment = TAlignment::taCenter;
    QString Expression;
    double InitLevel = 0;
    std::int32_t DeviceID = 0;
    std::int32_t StreamIndex = 0;
    TFigureKindFields KindFields;
    bool operator==(const TFigureKey&) const = default;
};

// What TFlowline::SaveToStream writes; a link without both ends writes nothing.
struct TLinkKey {
    bool HasGates = false;
    bool ArrowA = false;
    bool ArrowB = false;
    bool Horizontal = false;
    std::int32_t Center = 0;
    std::int32_t AX = 0;
    std::int32_t AY = 0;
    std::int32_t BX = 0;
    std::int32_t BY = 0;
    std::uint8_t Width = 1;
    TColor Color = 0;
    TSide SideA = TSide::None;
    TSide SideB = TSide::None;
    std::int32_t IndexA = 0;  // StreamIndex of each end figure
    std::int32_t IndexB = 0;
    double Length = 0;
    TCableKind CableKind = TCableKind::TwistedPair;
    std::uint8_t CableMark = 0;
    QString LinkName;
    bool operator==(const TLinkKey&) const = default;
};

struct TItemRecord {
    std::uint64_t Id = 0;
    bool IsLink = false;
    TFigureKey Figure;
    TLinkKey Link;
    QByteArray Bytes;  // the item's part of the stream, tag included
};
using TRecordPtr = std::shared_ptr<const TItemRecord>;

// A whole drawing: its figures, then its links, in stream order. The stream
// is the concatenation of the bytes.
struct TDrawingRecords {
    std::vector<TRecordPtr> Figures;
    std::vector<TRecordPtr> Links;
    // Bytes of the records written for this look (the others were shared).
    qsizetype FreshBytes = 0;
};

// Whether two records describe the same item in the same way apart from
// the stream indexes (of a figure, of a link's ends), which follow from
// where the items stand.
bool SameApartFromIndexes(const TItemRecord& a, const TItemRecord& b);

}  // namespace qvx
