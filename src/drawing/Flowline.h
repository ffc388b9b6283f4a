#pragma once
// A link: a cable between two node figures, drawn by the desktop as an
// orthogonal three-segment line. It is not a control. Made with
// `new TFlowline(desktop)` or `new TFlowline(desktop, TFlowline::Pull)`, it
// registers itself with the desktop, which owns it; TDrawingDesktop::FreeLink
// frees it (with the deletion events).

#include "drawing/LinkGeometry.h"
#include "drawing/LinkVocabulary.h"
#include "platform/Colors.h"

#include <qnamespace.h>
#include <QRect>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class QPainter;

namespace qvx {

class TBinaryReader;
class TBinaryWriter;
class TDrawingDesktop;
class TFlowchart;
struct TDrawingNotice;
class TOptLine;
class TDrawingCorner;
class TFlowline;
struct TItemRecord;
struct TLinkKey;

// An end figure of a link. It reads and assigns like a plain pointer
// (`link->GateA = figure`, `if (link->GateA)`, `link->GateA->Left()`), and
// every assignment keeps the desktop's index of each figure's links up to
// date. Use Get() where a plain pointer is needed (dynamic_cast, auto*).
class TGate {
public:
    explicit TGate(TFlowline& link) : FLink(link) {}
    TGate(const TGate&) = delete;
    TGate& operator=(const TGate& other) { return *this = other.Get(); }
    TGate& operator=(TFlowchart* figure);
    TGate& operator=(std::nullptr_t) { return *this = static_cast<TFlowchart*>(nullptr); }

    TFlowchart* Get() const { return FFigure; }
    operator TFlowchart*() const { return FFigure; }
    TFlowchart* operator->() const { return FFigure; }
    TFlowchart& operator*() const { return *FFigure; }

private:
    TFlowline& FLink;
    TFlowchart* FFigure = nullptr;
};

class TFlowline {
public:
    // Painting state kept between repaints (pens, the laid-out label).
    struct TLabelCache;
    // Drag states.
    static constexpr std::uint8_t kIdle = 0;
    static constexpr std::uint8_t kPulled = 1;
    static constexpr std::uint8_t kMiddleDragged = 7;  // handle 2
    static constexpr std::uint8_t kEndADragged = 8;    // handle 1
    static constexpr std::uint8_t kEndBDragged = 10;   // handle 3

    struct PullForm {};
    static constexpr PullForm Pull{};

    // Plain form (the stream reader): idle whatever mode the desktop is in.
    explicit TFlowline(TDrawingDesktop& owner);
    // Pull form (the placing click): starts at the desktop's ClickX/ClickY,
    // finds its A end and is dragged until a button is released.
    TFlowline(TDrawingDesktop& owner, PullForm);
    ~TFlowline();

    TFlowline(const TFlowline&) = delete;
    TFlowline& operator=(const TFlowline&) = delete;

    TDrawingDesktop& Owner() const { return *FOwner; }

    // ----- published properties (setters repaint and report) -----
    bool ArrowA() const { return FArrowA; }
    bool ArrowB() const { return FArrowB; }
    void SetArrowA(bool on);
    void SetArrowB(bool on);
    TColor LColor() const { return FLColor; }
    void SetLColor(TColor c);
    std::uint8_t LWidth() const { return FLWidth; }
    void SetLWidth(std::uint8_t w);
    std::int32_t LineCenter() const { return FLineCenter; }
    std::int32_t LineAX() const { return FLineAX; }
    std::int32_t LineAY() const { return FLineAY; }
    std::int32_t LineBX() const { return FLineBX; }
    std::int32_t LineBY() const { return FLineBY; }
    void SetLineCenter(std::int32_t v);
    void SetLineAX(std::int32_t v);
    void SetLineAY(std::int32_t v);
    void SetLineBX(std::int32_t v);
    void SetLineBY(std::int32_t v);
    bool Selected() const { return FSelected; }
    void SetSelected(bool on);
    TFragmentOrientation Orientation() const { return FOrientation; }
    TLinkPoints Points() const { return {FLineCenter, FLineAX, FLineAY, FLineBX, FLineBY, FOrientation}; }

    TCableKind CableKind() const { return FCableKind; }
    void SetCableKind(TCableKind kind);
    std::uint8_t CableMark() const { return FCableMark; }
    void SetCableMark(std::uint8_t mark);

    // ----- plain fields -----
    static constexpr std::int32_t ImageIndex = 4;  // cable picture of the desktop's image list
    std::uint8_t DragState = kIdle;
    std::uint32_t ChannelId = 0;
    bool Live = true;   // false once destruction has begun
    double Length = 0;  // metres
    QString KindName;   // "Кабель"
    QString LinkName;   // the student's name for the link
    double RelA = 0;    // position of each end along its side, 1/10000 of the side
    double RelB = 0;
    TSide SideA = TSide::None;
    TGate GateA{*this};
    TSide SideB = TSide::None;
    TGate GateB{*this};

    TOptLine* RubberLine() const { return FRubberLine.get(); }
    TDrawingCorner* Handle(int i) const { return FHandles[std::size_t(i)].get(); }  // 0..2

    // ----- behaviour -----
    // Repaints what the link covered and covers now. The setters do it; a
    // writer of a plain field the link shows (Length) calls it.
    void Repaint() const;
    // Answer to a drawing notice or a forwarded mouse record.
    void HandleNotice(TDrawingNotice& notice);
    // Whether HandleNotice may act on a record: every mouse record, and the
    // drawing notice codes listed there. The desktop does not walk the links
    // for any other record.
    static bool HandlesRecord(std::uint32_t channel, std::int32_t code);
    // Draws the three segments, the length label and the arrow heads.
    void Paint(QPainter& canvas) const;
    // Everything Paint may touch, in desktop coordinates.
    QRect PaintBounds() const;
    // Whether Paint may draw inside `area` (desktop coordinates): a segment,
    // an arrow head or the label reaches it. Finer than PaintBounds, whose
    // box of a long diagonal link covers much of the sheet.
    bool Touches(const QRect& area) const;
    // Where Paint may draw, piece by piece: the three segments with the reach
    // of pen and arrow heads, and the label box. Touches asks these.
    std::array<QRect, 4> PaintPieces() const;
    // True when (x, y), in desktop coordinates, lies within reach of a segment.
    bool HitTest(std::int32_t x, std::int32_t y) const;
    // RelA/RelB from the current end points (both gates and sides set).
    void ComputeRelative();
    // End points from RelA/RelB, put onto the outlines of the gates.
    void Relayout();
    // Side changes and the middle segment from the pair of sides.
    void Route();
    // The figure was removed from the desktop: forget it as a gate.
    void GateRemoved(const TFlowchart* figure);
    // The message for an admission answer, composed with the gates' captions.
    QString ErrorMessage(TLinkError errorNo) const;

    // Drawing stream record (72 bytes after the tag).
    void LoadFromStream(TBinaryReader& reader);
    void SaveToStream(TBinaryWriter& writer) const;
    // Everything SaveToStream writes from (StreamRecord.h), taken and compared.
    void FillStreamKey(TLinkKey& key) const;
    bool HasStreamKey(const TLinkKey& key) const;

    // Mouse on one of the three handles, in the handle's own coordinates.
    void HandleMouseDown(TDrawingCorner& handle, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                         int y);
    void HandleMouseMove(TDrawingCorner& handle, Qt::KeyboardModifiers shift, int x, int y);
    void HandleMouseUp(TDrawingCorner& handle, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                       int y);

private:
    friend class TGate;
    friend class TDrawingDesktop;
    void InitCommon();
    // The length label laid out for the current length and font, and its box.
    const TLabelCache& LabelLayout() const;
    QRect LabelBox() const;
    // Whether the length label is drawn on this canvas: not where it would be too small to read.
    bool LabelReadable(const QPainter& canvas, const TLabelCache& label) const;
    // The length label laid out for the current length and font, and its box.
    void ChangedProp();
    void PositionHandles();
    void CreateHandles();
    void FreeHandles();
    void EndDrag();
    void HandleMouseNotice(TDrawingNotice& notice);
    void AnswerTwin(TDrawingNotice& notice);
    void EndPull();
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, TDrawingNotice& notice);
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, TDrawingNotice& notice);

    TDrawingDesktop* FOwner;
    mutable std::unique_ptr<TLabelCache> FLabel;
    // What the link covered when it was last painted or invalidated: a repaint
    // after a change covers that and what it covers now.
    mutable QRect FShownArea;
    // What the desktop's index of where links lie holds for the link, and the
    // link's creation number there (its place in the paint order).
    std::array<QRect, 4> FIndexedPieces{};
    std::uint64_t FSerial = 0;
    bool FArrowA = false;
    bool FArrowB = false;
    std::unique_ptr<TOptLine> FRubberLine;
    std::array<std::unique_ptr<TDrawingCorner>, 3> FHandles;
    bool FSelected = false;
    std::int32_t FLineCenter = 0;
    std::int32_t FLineAX = 0;
    std::int32_t FLineAY = 0;
    std::int32_t FLineBX = 0;
    std::int32_t FLineBY = 0;
    TColor FLColor = clBlack;
    std::uint8_t FLWidth = 1;
    TFragmentOrientation FOrientation = TFragmentOrientation::foHorizontal;
    TCableKind FCableKind = TCableKind::TwistedPair;
    std::uint8_t FCableMark = 0;
    // The link's record as the desktop last gave it to a snapshot.
    std::shared_ptr<const TItemRecord> FStreamRecord;
};

}  // namespace qvx
