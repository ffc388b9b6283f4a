#pragma once
// Node figures: the devices the student places on the drawing. One base,
// TFlowchart, carries place and size, caption, border, fill, font, picture,
// selection, moving by mouse, the four side areas at which links attach and
// the answers to the desktop's notices; the kinds differ in their defaults,
// extra data and the connector mark.
//
// The desktop owns every figure (the constructor registers it there, the
// destructor removes it); the figure is shown on the desktop's parent surface,
// so figure positions and desktop coordinates are the same numbers.

#include "drawing/DrawingNotice.h"
#include "drawing/LinkVocabulary.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"

#include <QPoint>
#include <QRegion>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qvx {

class TBinaryReader;
class TBinaryWriter;
class TDrawingDesktop;
class TFlowline;
class TOptRectangle;
struct TFigureKey;
struct TItemRecord;

enum class TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// Outline codes of SideStart, SideEnd, BorderX and BorderY.
constexpr int kOutlineLeft = 0;
constexpr int kOutlineRight = 1;
constexpr int kOutlineTop = 2;
constexpr int kOutlineBottom = 3;
// The outline code of a side (left -> 0, bottom -> 3, right -> 1, top -> 2; else -1).
int OutlineCodeOfSide(TSide side);

// What the kinds add to a figure's part of the drawing stream.
struct TFigureKindFields {
    std::int32_t Traffic = 0;
    std::int32_t MinTraffic = 0;
    std::int32_t Count = 0;
    bool operator==(const TFigureKindFields&) const = default;
};

class TFlowchart : public TControl {
public:
    static constexpr std::uint8_t kIdle = 0;
    static constexpr std::uint8_t kMoving = 2;
    // Figures stay within what the box notices carry (unsigned 16 bits) and
    // within what the sheet may grow to.
    static constexpr int kMaxExtent = TSurface::kMaxCoord;
    // No figure is larger than the largest sheet (the largest work area); a
    // larger one would only come from a damaged file, and Qt 6.4 leaks the
    // region of a polygon that large.
    static constexpr int kMaxSide = 4000;

    ~TFlowchart() override;

    TDrawingDesktop& Owner() const { return *FOwner; }
    std::uint32_t ChannelId() const { return FChannelId; }

    // ----- published properties -----
    // Component name (carried only in the head of the stream block) and tag.
    QString Name;
    int Tag = 0;
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool on);
    const TPen& Border() const { return FBorder; }
    void SetBorder(const TPen& pen);
    void SetBorderWidth(int width);
    void SetBorderColor(TColor c);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment a);
    const QString& Expression() const { return FExpression; }
    void SetExpression(const QString& e) { FExpression = e; }
    double InitLevel() const { return FInitLevel; }
    void SetInitLevel(double v) { FInitLevel = v; }
    std::int32_t ImageIndex() const { return FImageIndex; }
    std::int32_t DeviceID() const { return FDeviceID; }
    void SetDeviceID(std::int32_t id) { FDeviceID = id; }
    // Color, Font (and ParentColor, ParentFont) are the control's: they follow
    // the sheet until set for the figure. Declared default of Color: clWindow.
    static constexpr TColor kDefaultColor = clWindow;

    // ----- plain fields -----
    QString TypeName;              // display name of the kind; not stored
    std::int32_t StreamIndex = 0;  // ordinal given when the drawing is written

    bool Selected() const { return FSelected; }
    void SetSelected(bool on);
    std::uint8_t DragState() const { return FDragState; }
    TOptRectangle* DragFrame() const { return FDragFrame.get(); }
    int GrabX() const { return FGrabX; }
    int GrabY() const { return FGrabY; }
    int GroupLeft() const { return FGroupLeft; }
    int GroupTop() const { return FGroupTop; }
    bool HasSideRegions() const;

    // ----- virtual operations -----
    virtual bool AcceptBounds(const TRect& r) const;
    virtual void CreateDragFrame();
    virtual void FreeSideRegions();
    virtual void BuildSideRegions();
    // Side area (1 left, 2 bottom, 3 right, 4 top) under a point relative to
    // the figure; 0 when none holds it. Later areas win on shared edges.
    virtual TSide SideAt(int x, int y) const;
    virtual void HandleNotice(TDrawingNotice& notice);
    // The notice codes HandleNotice acts on; it ignores every other code, so
    // the desktop does not walk the figures for those.
    static bool HandlesCode(std::int32_t code);
    virtual void InitKindDefaults();
    // Stream form of the figure (component block and records after the tag).
    virtual void LoadFromStream(TBinaryReader& reader);
    virtual void SaveToStream(TBinaryWriter& writer);
    // Everything SaveToStream writes from (StreamRecord.h), taken and compared.
    void FillStreamKey(TFigureKey& key) const;
    bool HasStreamKey(const TFigureKey& key) const;
    virtual TFigureKindFields KindStreamFields() const { return {}; }
    // Corners of a side by outline code, desktop coordinates; a code above 3
    // leaves the point untouched.
    virtual void SideEnd(int code, QPoint& point) const;
    virtual void SideStart(int code, QPoint& point) const;
    // Where the outline lies on a side (0 for a code of the other axis).
    virtual std::int32_t BorderX(std::int32_t y, int code) const;
    virtual std::int32_t BorderY(std::int32_t x, int code) const;

    // The coaxial connector mark the figure shows now.
    enum class TMark : std::uint8_t { None, TPiece, TPieceWithCap };
    virtual TMark ConnectorMark() const { return TMark::None; }

    // ----- control -----
    // Paints the figure from a picture kept between paints and redrawn when
    // anything it shows changed.
    void Paint(QPainter& canvas) override;
    // Only the kept picture is drawn plainly; the shapes themselves set pens.
    bool PaintsPlainly(const QPainter& canvas) const override;
    // The kept picture, drawn at the figure's place without moving the painter.
    void PaintPlainlyAt(QPainter& canvas, QPoint origin) override;
    // The bounds and the caption, which is drawn whole and may hang below or
    // beside the figure.
    QRect PaintExtent() const override;
    // Where the caption is drawn, in figure coordinates (empty: none): the
    // box (4, 34, W - 4, H - 4), grown to hold the whole text on its lines,
    // and centred under the figure when the text is wider than the box.
    QRect CaptionBox() const;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    // Z-order changes keep the desktop at the back and count as a change.
    void BringToFront() override;
    void SendToBack() override;

protected:
    // Figures are made by TDrawingDesktop::CreateFigure<Kind>(), which runs
    // AfterConstruction once the whole object exists (the kind defaults are
    // virtual and the created notice must carry the finished figure).
    explicit TFlowchart(TDrawingDesktop& owner);
    friend class TDrawingDesktop;
    // Side areas and kind defaults, once the whole object exists.
    void AfterConstruction();
    // The created notice (127), once the maker has placed the figure.
    void AnnounceCreated();

    // Body, picture, caption and selection dot, then the connector mark.
    void PaintFigure(QPainter& canvas);
    void PaintBody(QPainter& canvas);
    void PaintConnectorMark(QPainter& canvas, bool withCap) const;
    // Drop of the moving frame: applies it when `apply`, then frees it.
    void EndMove(bool apply);

    std::int32_t FImageIndex = 0;
    std::int32_t FDeviceID = 0;
    QString FExpression;
    double FInitLevel = 0;

private:
    void ApplyDrop(const TRect& frame);
    void ChangeZOrder(bool front);
    void PaintCaption(QPainter& canvas);
    // Whether Paint draws from the kept picture on this canvas.
    bool PaintsPicture(const QPainter& canvas) const;
    // The kept picture (made anew if anything it shows changed), drawn with
    // the figure's origin at `origin` in the painter's coordinates.
    void PaintPicture(QPainter& canvas, QPoint origin);

    // What the figure looks like and its picture (laying out text and drawing
    // a dozen shapes per figure is too dear for large drawings).
    struct TLook;
    std::unique_ptr<TLook> FLook;
    // The caption box as last laid out, and what it was laid out for.
    struct TCaptionLayout {
        bool Valid = false;
        QString Caption;
        TFont Font;
        QSize Size;
        TAlignment Alignment = TAlignment::taCenter;
        QRect Box;
    };
    mutable TCaptionLayout FCaptionLayout;
    // The desktop's list of the links that end at the figure, while it has
    // one (the desktop sets and clears this): every paint of the figure asks
    // for its connector mark, which then needs no lookup.
    mutable const std::vector<TFlowline*>* FLinkList = nullptr;
    void Broadcast(std::int32_t code, std::intptr_t param);

    TDrawingDesktop* FOwner;
    std::uint32_t FChannelId;
    QString FCaption;
    bool FTransparent = false;
    TPen FBorder;
    TAlignment FAlignment = TAlignment::taCenter;
    bool FSelected = false;
    std::uint8_t FDragState = kIdle;
    std::unique_ptr<TOptRectangle> FDragFrame;
    std::array<std::optional<QRegion>, 4> FSideRegions;
    int FGrabX = 0;
    int FGrabY = 0;
    int FGroupLeft = 0;
    int FGroupTop = 0;
    bool FGroupMove = false;  // the move started as a move of the selection
    // The figure's record as the desktop last gave it to a snapshot.
    std::shared_ptr<const TItemRecord> FStreamRecord;
};

class TComputer : public TFlowchart {
protected:
    friend class TDrawingDesktop;
    explicit TComputer(TDrawingDesktop& owner);

public:
    std::int32_t MinTraffic = 0;  // from the element options when placed
    std::int32_t Traffic = 0;     // outgoing traffic, bit/s
    TMark ConnectorMark() const override;
    void LoadFromStream(TBinaryReader& reader) override;
    void SaveToStream(TBinaryWriter& writer) override;
    TFigureKindFields KindStreamFields() const override { return {Traffic, MinTraffic, 0}; }
};

// A group of computers; a kind of computer in every test of kind.
class TCompGroup : public TComputer {
protected:
    friend class TDrawingDesktop;
    explicit TCompGroup(TDrawingDesktop& owner);

public:
    std::int32_t Count = 5;
    void InitKindDefaults() override;
    void LoadFromStream(TBinaryReader& reader) override;
    void SaveToStream(TBinaryWriter& writer) override;
    TFigureKindFields KindStreamFields() const override { return {Traffic, MinTraffic, Count}; }
};

class THub : public TFlowchart {
protected:
    friend class TDrawingDesktop;
    explicit THub(TDrawingDesktop& owner);

public:
    TMark ConnectorMark() const override;
    void InitKindDefaults() override;
};

class TRepeater : public TFlowchart {
protected:
    friend class TDrawingDesktop;
    explicit TRepeater(TDrawingDesktop& owner);

public:
    void InitKindDefaults() override;
};

class TSwitch : public TFlowchart {
protected:
    friend class TDrawingDesktop;
    explicit TSwitch(TDrawingDesktop& owner);

public:
    TMark ConnectorMark() const override;
    void InitKindDefaults() override;
};

}  // namespace qvx
