/*
 * Checks the byte format of saved drawings from both ends. Byte builders put together the expected
 * streams by hand, and a drawing on its own sheet is saved and compared with them; other tests
 * load bytes into a fresh drawing and look at what stands there afterwards. A stream is a run of
 * items, each a tag letter and its data, with the figures before the links, since a link names its
 * two figures by index. Event counters show what a load created and removed again, and the
 * position of the reader or of the error shows how far it got.
 */
#include "DrawingFixture.h"
#include "TestBytes.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "platform/BinaryStream.h"
#include "platform/CodePage.h"
#include "platform/ComponentStream.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qvx;
using qvx::test::Hex;

namespace {

// ----- byte builders for fixtures -----

// Length byte and characters.
QByteArray S(const char* text)
{
    // The length is one byte, so the text may have at most 255 bytes; beyond that the length would
    // wrap. S("Left") gives 04 and the four letters.
    const QByteArray t(text);
    return char(t.size()) + t;
}

// Four bytes, lowest first. The cast keeps the bit pattern of negative numbers, so -1 becomes FF
// FF FF FF.
QByteArray I32(std::int32_t v)
{
    return test::LE(std::uint32_t(v), 4);
}

// An entry with a one-byte integer: name, type byte 2, value. It suits -128 to 127 only; 300 would
// be cut to 44, so tests with larger numbers write type 3 or 4 by hand.
QByteArray Int8Prop(const char* name, int v)
{
    return S(name) + char(2) + char(std::int8_t(v));
}
// An entry with a short string, type byte 6. The text must already be encoded and at most 255
// bytes long, as its length is one byte too.
QByteArray StrProp(const char* name, const QByteArray& text)
{
    return S(name) + char(6) + char(text.size()) + text;
}
// An entry whose value is a symbolic name such as taCenter, type byte 7. It differs from a string
// entry only in that byte, which the reader does check.
QByteArray IdentProp(const char* name, const char* ident)
{
    return S(name) + char(7) + S(ident);
}

// Cyrillic letters take one byte each here, so byte lengths in the fixtures equal character
// counts.
QByteArray Cp1251(const QString& text)
{
    return EncodeCodePage(TCodePage::Cp1251, text);
}

// A sheet with its desktop that counts the creation and deletion events.
struct TDrawing : test::TTestDrawing {
    int created = 0;
    int deletedFigures = 0;
    int deletedLinks = 0;

    TDrawing() : TTestDrawing(1200, 900)
    {
        // The handlers hold this pointer, so the drawing must stay where it was built for as long
        // as its desktop raises events.
        desktop->OnAfterCreateFigure = [this](TDrawingItem) { ++created; };
        desktop->OnAfterDeleteFigure = [this](TDrawingItem item) {
            ++(item.IsLink() ? deletedLinks : deletedFigures);
        };
    }

    // A link from the right side of a to the left side of b, as a pull leaves it.
    TFlowline* Join(TFlowchart* a, TFlowchart* b)
    {
        // The ends get different heights, 20 and 25 below the tops, so that a mix-up of the two in
        // the stream shows. For a at (10, 20) and b at (200, 20), both 52 wide, A is (10 + 52 - 1,
        // 40) = (61, 40) and B is (200, 45).
        TFlowline* link =
            test::MakeCable(*desktop, a, TSide::Right, b, TSide::Left, TCableKind::TwistedPair, 0, 0);
        link->SetLineAX(a->Left() + a->Width() - 1);
        link->SetLineAY(a->Top() + 20);
        link->SetLineBX(b->Left());
        link->SetLineBY(b->Top() + 25);
        // Half way between the ends in whole numbers: (61 + 200) / 2 = 130. The relative values
        // come last, when all coordinates are set.
        link->SetLineCenter((link->LineAX() + link->LineBX()) / 2);
        link->ComputeRelative();
        return link;
    }

    QByteArray Save() const { return StreamBytes(); }

    // Reads the bytes; answers the error, if any.
    std::optional<TStreamError> Load(const QByteArray& bytes, qint64* endPosition = nullptr)
    {
        // The reader stands outside the try block so that its position can still be asked for
        // after an error. Only stream errors are caught; another exception goes through and fails
        // the test. What was read before the error stays in the desktop for the caller to inspect.
        TBinaryReader r(bytes);
        std::optional<TStreamError> error;
        try {
            desktop->LoadFromStream(r);
        } catch (const TStreamError& e) {
            error = e;
        }
        if (endPosition)
            *endPosition = r.Position();
        return error;
    }

    std::vector<TFlowchart*> Figures() const { return desktop->Figures(); }
    std::vector<TFlowline*> Links() const { return desktop->Links(); }
};

// The bytes of a computer placed at (left, top) and never touched, captioned Comp0.
QByteArray UntouchedComputer(int left, int top, int streamIndex, const QByteArray& extra = {})
{
    // After the entries come two zero bytes that close the block, one for the entries and one for
    // the child components. The records follow: four zero bytes and the stream index, then
    // traffic, least traffic and device ID. Left and top must fit one byte, and extra lands
    // between Height and Caption, because entries have a fixed order.
    return "C" + QByteArray("TPF0") + S("TComputer") + char(0) + Int8Prop("Left", left) +
           Int8Prop("Top", top) + Int8Prop("Width", 52) + Int8Prop("Height", 50) + extra +
           StrProp("Caption", "Comp0") + IdentProp("Alignment", "taCenter") + Int8Prop("DeviceID", 0) +
           Hex("00 00") + Hex("00 000000") + I32(streamIndex) + I32(0) + I32(0) + I32(0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Fixtures built from the layout tables

TEST(DrawingStream, emptyDesktopWritesNothing)
{
    // A drawing has neither header nor end mark, so no items means no bytes at all.
    TDrawing d;
    EXPECT_TRUE(d.Save().isEmpty());
}

TEST(DrawingStream, untouchedComputerHasItsBlockAndRecords)
{
    TDrawing d;
    d.Add<TComputer>(10, 20);
    // Both sides are compared as spaced hex text, so that a failure prints bytes one can read.
    EXPECT_EQ(d.Save().toHex(' '), UntouchedComputer(10, 20, 0).toHex(' '));
}

TEST(DrawingStream, clickedFigureAlsoStoresItsCursor)
{
    TDrawing d;
    TComputer* c = d.Add<TComputer>(10, 20);
    // Press and release at the same point, so the figure does not move: Left and Top stay as they
    // were and the Cursor entry is the only difference.
    c->MouseDown(Qt::LeftButton, Qt::NoModifier, 5, 5);
    c->MouseUp(Qt::LeftButton, Qt::NoModifier, 5, 5);
    EXPECT_EQ(d.Save().toHex(' '), UntouchedComputer(10, 20, 0, IdentProp("Cursor", "crArrow")).toHex(' '));
}

TEST(DrawingStream, switchStoresHintAndExpression)
{
    TDrawing d;
    TSwitch* s = d.Add<TSwitch>(100, 40);
    const QString hint = QStringLiteral("Свич\r\nUTP: 8\r\n");
    s->SetHint(hint);
    s->SetDeviceID(3);
    // Caption and Expression were never set here: both come from the switch's own defaults. A
    // switch has no computer record, so the stream index ends the item.
    const QByteArray expected = "S" + QByteArray("TPF0") + S("TSwitch") + char(0) + Int8Prop("Left", 100) +
                                Int8Prop("Top", 40) + Int8Prop("Width", 52) + Int8Prop("Height", 50) +
                                StrProp("Hint", Cp1251(hint)) + StrProp("Caption", "Sw0") +
                                IdentProp("Alignment", "taCenter") + StrProp("Expression", "Sw0.==") +
                                Int8Prop("DeviceID", 3) + Hex("00 00") + Hex("00 000000") + I32(0);
    EXPECT_EQ(d.Save().toHex(' '), expected.toHex(' '));
    // Makes sure the fixture itself holds the line break; only then does the comparison above
    // prove that it is written unchanged.
    EXPECT_TRUE(expected.contains("\r\n"));
}

TEST(DrawingStream, groupHasComputerAndGroupRecords)
{
    TDrawing d;
    TCompGroup* g = d.Add<TCompGroup>(300, 200);
    g->Traffic = 20000000;
    g->MinTraffic = 1000000;
    g->Count = 12;
    // 300 and 200 do not fit a signed byte, so Left and Top take type 3 with two bytes, low byte
    // first: 300 is 0x012C, written 2C 01. A group's item is a computer's with one more number at
    // the end, the count.
    const QByteArray expected = "G" + QByteArray("TPF0") + S("TCompGroup") + char(0) + S("Left") +
                                Hex("03 2c01") + S("Top") + Hex("03 c800") + Int8Prop("Width", 52) +
                                Int8Prop("Height", 50) + StrProp("Caption", "Group") +
                                IdentProp("Alignment", "taCenter") + Int8Prop("DeviceID", 0) + Hex("00 00") +
                                Hex("00 000000") + I32(0) + I32(20000000) + I32(1000000) + I32(0) + I32(12);
    EXPECT_EQ(d.Save().toHex(' '), expected.toHex(' '));
}

TEST(DrawingStream, linkRecordHas72BytesInTheirPlaces)
{
    TDrawing d;
    TComputer* a = d.Add<TComputer>(10, 20);
    THub* b = d.Add<THub>(200, 20);
    TFlowline* l = d.Join(a, b);
    l->SetArrowB(true);
    l->SetLWidth(3);
    l->SetLColor(0x00FF00);
    l->Length = 12.5;
    l->SetCableKind(TCableKind::ThinCoaxial);
    l->SetCableMark(7);
    l->LinkName = QStringLiteral("Шина");
    const QByteArray bytes = d.Save();
    // right() would quietly give a shorter array if the stream were too small; this stops the test
    // first.
    ASSERT_GE(bytes.size(), 73);
    // One tag byte and 72 bytes of record. Counted after the tag: centre line at 4, the ends at 8
    // to 23, width at 24, colour at 28, sides at 32 and 33, figure indexes at 34 and 36 (two bytes
    // each), length as a double at 40, cable kind at 48 and mark at 49. The name has its length at
    // 50 and a field of 20 bytes from 51, filled up with zeros: 4 letters and 16 zeros here. One
    // last byte makes 72.
    const QByteArray link = bytes.right(73);
    // clang-format off
    const QByteArray expected = "L" + Hex("06 000000") + I32(l->LineCenter()) + I32(61) + I32(40) + I32(200) +
        I32(45) + Hex("03 000000") + I32(0x00FF00) + Hex("03 01") + Hex("0000 0100") + Hex("0000") +
        Hex("0000000000002940") + Hex("02 07") + Hex("04") + Cp1251(QStringLiteral("Шина")) +
        QByteArray(16, '\0') + Hex("00");
    // clang-format on
    EXPECT_EQ(link.toHex(' '), expected.toHex(' '));
}

TEST(DrawingStream, linkNameKeepsItsFirst20Characters)
{
    TDrawing d;
    TFlowline* l = d.Join(d.Add<TComputer>(10, 20), d.Add<TComputer>(200, 20));
    // The name field has room for 20 bytes, one per letter, so the last five letters are lost on
    // saving without an error.
    l->LinkName = QStringLiteral("абвгдеёжзийклмнопрстуфхцч");  // 25 characters
    TDrawing back;
    ASSERT_FALSE(back.Load(d.Save()));
    ASSERT_EQ(back.Links().size(), 1u);
    EXPECT_EQ(back.Links()[0]->LinkName, QStringLiteral("абвгдеёжзийклмнопрст"));
}

TEST(DrawingStream, readingStopsAtTheEndOrAfterAForeignByte)
{
    TDrawing d;
    d.Add<TComputer>(10, 20);
    const QByteArray drawing = d.Save();

    TDrawing whole;
    qint64 end = -1;
    EXPECT_FALSE(whole.Load(drawing, &end));
    EXPECT_EQ(end, drawing.size());
    EXPECT_EQ(whole.Figures().size(), 1u);

    TDrawing tail;
    // A byte that is no known tag ends the reading without an error. It has been consumed by then,
    // hence the one extra in the position, while the 70 bytes after it stay unread.
    EXPECT_FALSE(tail.Load(drawing + "X" + QByteArray(70, 'z'), &end));
    EXPECT_EQ(end, drawing.size() + 1);
    EXPECT_EQ(tail.Figures().size(), 1u);
}

TEST(DrawingStream, linkWhoseIndexNamesNoFigureIsDropped)
{
    TDrawing d;
    TComputer* a = d.Add<TComputer>(10, 20);
    TComputer* b = d.Add<TComputer>(200, 20);
    d.Join(a, b);
    QByteArray bytes = d.Save();
    // GateB index of the link record (offset 36 after the tag) := 2, beyond the two figures.
    const qsizetype record = bytes.size() - 72;
    bytes[record + 36] = 2;

    TDrawing back;
    // An index beyond the figures is no stream error: the link alone is dropped and the load goes
    // on.
    EXPECT_FALSE(back.Load(bytes));
    EXPECT_EQ(back.Figures().size(), 2u);
    EXPECT_TRUE(back.Links().empty());
    // Only the two figures count here; loading a link raises no creation event.
    EXPECT_EQ(back.created, 2);
    EXPECT_EQ(back.deletedLinks, 1);  // the link went with its deletion events
    EXPECT_EQ(back.deletedFigures, 0);
}

TEST(DrawingStream, sideAndCableBytesThatNameNothingComeBackAsTheyWere)
{
    TDrawing d;
    d.Join(d.Add<TComputer>(10, 20), d.Add<THub>(200, 20));
    QByteArray bytes = d.Save();
    // SideA, SideB and CableKind of the link record (offsets 32, 33, 48 after the tag).
    const qsizetype record = bytes.size() - 72;
    bytes[record + 32] = 7;
    bytes[record + 33] = 9;
    // Above 127 on purpose: the value must come back as 200 and not as a negative number.
    bytes[record + 48] = char(200);

    TDrawing back;
    ASSERT_FALSE(back.Load(bytes));
    ASSERT_EQ(back.Links().size(), 1u);
    const TFlowline& l = *back.Links()[0];
    EXPECT_EQ(int(l.SideA), 7);
    EXPECT_EQ(int(l.SideB), 9);
    EXPECT_EQ(int(l.CableKind()), 200);
    // Saving again gives the same bytes, so values outside the enumerations are neither replaced
    // nor cut on the way.
    EXPECT_EQ(back.Save().toHex(' '), bytes.toHex(' '));
}

TEST(DrawingStream, figuresComeBackInComponentOrderWhateverTheirZOrder)
{
    TDrawing d;
    TComputer* first = d.Add<TComputer>(10, 20);
    TComputer* second = d.Add<TComputer>(30, 40);
    first->BringToFront();  // now above the second
    // Without this the two orders would agree and the test would prove nothing.
    ASSERT_GT(d.sheet.IndexOf(first), d.sheet.IndexOf(second));

    TDrawing back;
    ASSERT_FALSE(back.Load(d.Save()));
    const auto figures = back.Figures();
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[0]->Caption(), QStringLiteral("Comp0"));
    EXPECT_EQ(figures[1]->Caption(), QStringLiteral("Comp1"));
    // The stacking order is not stored. Figures are stacked in the order they are read, so the
    // first one is below again although it was raised before saving.
    EXPECT_LT(back.sheet.IndexOf(figures[0]), back.sheet.IndexOf(figures[1]));
    EXPECT_EQ(figures[0]->StreamIndex, 0);
    EXPECT_EQ(figures[1]->StreamIndex, 1);
}

// ---------------------------------------------------------------------------
// Round trip

namespace {

void ExpectSameFigure(const TFlowchart& a, const TFlowchart& b)
{
    // Compares the dynamic types, so a group that came back as a plain computer would fail here.
    EXPECT_EQ(typeid(a), typeid(b));
    EXPECT_EQ(a.Caption(), b.Caption());
    EXPECT_EQ(a.Bounds(), b.Bounds());
    EXPECT_EQ(a.Cursor(), b.Cursor());
    EXPECT_EQ(a.Hint(), b.Hint());
    EXPECT_EQ(a.Transparent(), b.Transparent());
    EXPECT_EQ(a.Border(), b.Border());
    EXPECT_EQ(a.ParentColor(), b.ParentColor());
    EXPECT_EQ(a.Color(), b.Color());
    EXPECT_EQ(a.ParentFont(), b.ParentFont());
    EXPECT_EQ(a.Font(), b.Font());
    EXPECT_EQ(a.Alignment(), b.Alignment());
    EXPECT_EQ(a.Expression(), b.Expression());
    EXPECT_EQ(a.InitLevel(), b.InitLevel());
    EXPECT_EQ(a.ImageIndex(), b.ImageIndex());
    EXPECT_EQ(a.DeviceID(), b.DeviceID());
    EXPECT_EQ(a.StreamIndex, b.StreamIndex);
    EXPECT_EQ(a.Tag, b.Tag);
    // Both pointers are null for figures of other kinds, which skips the block. The type check
    // above reports it if only one of them is null.
    const auto* ca = dynamic_cast<const TComputer*>(&a);
    const auto* cb = dynamic_cast<const TComputer*>(&b);
    if (ca && cb) {
        EXPECT_EQ(ca->Traffic, cb->Traffic);
        EXPECT_EQ(ca->MinTraffic, cb->MinTraffic);
    }
    const auto* ga = dynamic_cast<const TCompGroup*>(&a);
    const auto* gb = dynamic_cast<const TCompGroup*>(&b);
    if (ga && gb) {
        EXPECT_EQ(ga->Count, gb->Count);
    }
}

void ExpectSameLink(const TFlowline& a, const TFlowline& b)
{
    // Ends this function only, not the calling test, and guards the dereferences below.
    ASSERT_TRUE(b.GateA && b.GateB);
    // The gates are objects of two different drawings, so they are matched by stream index and not
    // by pointer.
    EXPECT_EQ(a.GateA->StreamIndex, b.GateA->StreamIndex);
    EXPECT_EQ(a.GateB->StreamIndex, b.GateB->StreamIndex);
    EXPECT_EQ(a.SideA, b.SideA);
    EXPECT_EQ(a.SideB, b.SideB);
    EXPECT_EQ(a.LineAX(), b.LineAX());
    EXPECT_EQ(a.LineAY(), b.LineAY());
    EXPECT_EQ(a.LineBX(), b.LineBX());
    EXPECT_EQ(a.LineBY(), b.LineBY());
    EXPECT_EQ(a.LineCenter(), b.LineCenter());
    EXPECT_EQ(a.Orientation(), b.Orientation());
    EXPECT_EQ(a.ArrowA(), b.ArrowA());
    EXPECT_EQ(a.ArrowB(), b.ArrowB());
    EXPECT_EQ(a.LWidth(), b.LWidth());
    EXPECT_EQ(a.LColor(), b.LColor());
    EXPECT_EQ(a.Length, b.Length);
    EXPECT_EQ(a.CableKind(), b.CableKind());
    EXPECT_EQ(a.CableMark(), b.CableMark());
    EXPECT_EQ(a.LinkName, b.LinkName);
    // The link record has no field for these two, so they must be worked out again from the loaded
    // geometry; the comparison therefore allows for rounding.
    EXPECT_DOUBLE_EQ(a.RelA, b.RelA);
    EXPECT_DOUBLE_EQ(a.RelB, b.RelB);
}

}  // namespace

TEST(DrawingStream, anyDrawingComesBackFieldByField)
{
    TDrawing d;
    TComputer* comp = d.Add<TComputer>(10, 20);
    comp->Traffic = 30000000;
    comp->MinTraffic = 500000;
    comp->SetCursor(crArrow);
    comp->SetCaption(QStringLiteral("Рабочая станция"));
    TFont font = d.sheet.Font();
    font.Name = QStringLiteral("Arial");
    font.Height = -14;
    font.Color = clMaroon;
    font.Charset = 204;
    font.Pitch = TFontPitch::fpVariable;
    font.Style = fsBold | fsStrikeOut;
    comp->SetFont(font);
    comp->SetColor(0x123456);  // no name: written as a number

    TCompGroup* group = d.Add<TCompGroup>(150, 20);
    group->Count = 40;
    group->Traffic = -1;
    group->SetTransparent(true);
    group->SetAlignment(TAlignment::taRightJustify);

    THub* hub = d.Add<THub>(300, 300);
    hub->SetHint(QStringLiteral("Хаб\r\nпортов 8"));
    // Too large for two bytes, so this one takes the four-byte integer, while the tag of -300
    // below takes two.
    hub->SetDeviceID(70000);
    TPen pen = hub->Border();
    pen.Color = clNavy;
    pen.Width = 3;
    pen.Style = TPenStyle::psDash;
    pen.Mode = TPenMode::pmXor;
    hub->SetBorder(pen);
    hub->Tag = -300;

    TRepeater* rep = d.Add<TRepeater>(500, 100);
    rep->SetInitLevel(2.75);
    rep->SetColor(clYellow);
    font = d.sheet.Font();
    font.Style = 0;  // an empty style set
    rep->SetFont(font);

    TSwitch* sw = d.Add<TSwitch>(700, 500);
    // More than 255 characters do not fit a string with a one-byte length, so this covers the
    // other string type.
    sw->SetExpression(QString(300, QLatin1Char('e')));  // long string

    TFlowline* l1 = d.Join(comp, hub);
    l1->SetArrowA(true);
    l1->SetArrowB(true);
    l1->Length = 123.456;
    l1->SetCableKind(TCableKind::MultiModeFibre);
    l1->SetCableMark(200);
    l1->SetLColor(clRed);
    l1->SetLWidth(20);
    l1->LinkName = QStringLiteral("магистраль");
    TFlowline* l2 = d.Join(sw, rep);
    // The sides change after Join has laid the link out, so route, layout and relative values have
    // to be computed again, in this order, before the drawing is saved and compared.
    l2->SideA = TSide::Bottom;
    l2->SideB = TSide::Top;
    l2->Route();
    l2->Relayout();
    l2->ComputeRelative();

    const QByteArray bytes = d.Save();
    TDrawing back;
    ASSERT_FALSE(back.Load(bytes));
    const auto figures = d.Figures();
    const auto again = back.Figures();
    // Must hold before the loop, which uses the same index in both lists.
    ASSERT_EQ(again.size(), figures.size());
    for (std::size_t i = 0; i < figures.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameFigure(*figures[i], *again[i]);
    }
    const auto links = d.Links();
    const auto linksAgain = back.Links();
    ASSERT_EQ(linksAgain.size(), links.size());
    for (std::size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameLink(*links[i], *linksAgain[i]);
    }
    // Written again, the drawing gives the same bytes.
    EXPECT_EQ(back.Save().toHex(), bytes.toHex());
}

// A computer placed by a click close to the sheet's corner stands partly off
// the sheet; its drawing opens again.
TEST(DrawingStream, figurePlacedAtTheSheetsCornerComesBack)
{
    TDrawing d;
    TComputer* comp = d.Add<TComputer>(0, 0);
    // Centred on the click at (10, 10), as the placing tool does.
    comp->SetBounds(10 - comp->Width() / 2, 10 - comp->Height() / 2, comp->Width(), comp->Height());
    TDrawing back;
    ASSERT_FALSE(back.Load(d.Save()));
    ASSERT_EQ(back.Figures().size(), 1u);
    // 10 - 52 / 2 = -16 and 10 - 50 / 2 = -15: negative positions are kept and not moved onto the
    // sheet.
    EXPECT_EQ(back.Figures()[0]->Bounds(), QRect(-16, -15, 52, 50));
}

// Integers take the smallest of the three widths that holds them.
TEST(DrawingStream, integersAreWrittenInTheSmallestWidthThatHoldsThem)
{
    struct Case {
        std::int32_t value;
        char type;
        QByteArray payload;
    };
    // The values sit on both sides of each limit: 127 and -128 are the last in one byte, 32767 and
    // -32768 the last in two. Payloads have the low byte first, so 128 is 80 00 and -129 (0xFF7F)
    // is 7F FF.
    const Case cases[] = {
        {127, 2, Hex("7F")},      {128, 3, Hex("8000")},        {-128, 2, Hex("80")},
        {-129, 3, Hex("7FFF")},   {32767, 3, Hex("FF7F")},      {32768, 4, Hex("00800000")},
        {-32768, 3, Hex("0080")}, {-32769, 4, Hex("FF7FFFFF")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TDrawing d;
        d.Add<TComputer>(10, 20)->Tag = c.value;
        const QByteArray bytes = d.Save();
        // "Tag" is the block's first entry, after tag, TPF0, class name and empty name.
        const QByteArray head = "C" + QByteArray("TPF0") + S("TComputer") + char(0);
        ASSERT_TRUE(bytes.startsWith(head));
        // Four bytes for the name with its length, one for the type, then the payload. A wrong
        // width therefore shows in the type byte already.
        EXPECT_EQ(bytes.mid(head.size(), 4 + 1 + c.payload.size()).toHex(),
                  (S("Tag") + c.type + c.payload).toHex());
        TDrawing back;
        ASSERT_FALSE(back.Load(bytes));
        EXPECT_EQ(back.Figures()[0]->Tag, c.value);
    }
}

// A computer record whose DeviceID differs from the block's: the record wins.
TEST(DrawingStream, theComputerRecordsDeviceIdWinsOverTheBlocks)
{
    // The block says 5 and the record, which comes after it, says 7. Width and Height are left
    // out, so this also shows that a block need not hold every entry.
    const QByteArray bytes = "C" + QByteArray("TPF0") + S("TComputer") + char(0) + Int8Prop("Left", 1) +
                             Int8Prop("Top", 2) + Int8Prop("DeviceID", 5) + Hex("00 00") + Hex("00 000000") +
                             I32(0) + I32(100) + I32(50) + I32(7);
    TDrawing d;
    ASSERT_FALSE(d.Load(bytes));
    ASSERT_EQ(d.Figures().size(), 1u);
    auto* comp = dynamic_cast<TComputer*>(d.Figures()[0]);
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->DeviceID(), 7);
    EXPECT_EQ(comp->Traffic, 100);
    EXPECT_EQ(comp->MinTraffic, 50);
}

// ---------------------------------------------------------------------------
// Bad input

namespace {

// A figure item whose block holds the given entries (before its end bytes).
QByteArray ComputerWithEntries(const QByteArray& entries)
{
    // Without entries the parts are 16 bytes up to the empty name, 2 end bytes, 8 bytes of figure
    // record and 12 of computer record. The truncation cases below cut by these numbers.
    return "C" + QByteArray("TPF0") + S("TComputer") + char(0) + entries + Hex("00 00") + Hex("00 000000") +
           I32(0) + I32(0) + I32(0) + I32(0);
}

}  // namespace

TEST(DrawingStream, badInputEndsTheReadingWhereTheFaultIs)
{
    TDrawing good;
    TFlowline* link = good.Join(good.Add<TComputer>(10, 20), good.Add<TComputer>(200, 20));
    (void)link;
    const QByteArray valid = good.Save();
    // The link is the last item and takes 73 bytes with its tag, so what remains is exactly the
    // two computers. Most cases put a faulty item after them and expect both to survive.
    const qsizetype figuresEnd = valid.size() - 73;
    const QByteArray figures = valid.left(figuresEnd);
    const qint64 n = figures.size();
    // Offset of the first entry of a block that follows the prefix: tag, TPF0, class name, empty name.
    const qint64 entry = n + 1 + 4 + 10 + 1;

    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 offset;
        std::size_t figuresLeft;
        std::size_t linksLeft;
        int linksDeleted = 0;
    };
    // The offset is where the faulty element starts. An entry name is faulty at its length byte:
    // Left = 1 takes 7 bytes, so the unknown name after it is at entry + 7. A value is faulty at
    // its type byte: after Left (5 bytes) that is entry + 5. A string that is too long is faulty
    // at its length byte, one further. Truncated records are reported at their start, such as 16 +
    // 2 + 8 = 26 for the computer record, but a bad link coordinate at its own place, 12 into the
    // record.
    const Case cases[] = {
        {"no signature", figures + "C" + QByteArray("TPF1") + S("TComputer"), n + 1, 2, 0},
        {"unknown property", figures + ComputerWithEntries(Int8Prop("Left", 1) + Int8Prop("Colour", 1)),
         entry + 7, 2, 0},
        {"wrong value type", figures + ComputerWithEntries(StrProp("Left", "10")), entry + 5, 2, 0},
        {"enumeration by a foreign name", figures + ComputerWithEntries(IdentProp("Alignment", "taMiddle")),
         entry + 10, 2, 0},
        {"position beyond any a figure holds",
         figures + ComputerWithEntries(S("Top") + char(4) + I32((1 << 24) + 1)), entry + 4, 2, 0},
        {"empty figure", figures + ComputerWithEntries(Int8Prop("Width", 0)), entry + 6, 2, 0},
        {"figure larger than the largest sheet",
         figures + ComputerWithEntries(S("Width") + char(4) + I32(4001)), entry + 6, 2, 0},
        {"length byte past the end",
         figures + "C" + QByteArray("TPF0") + S("TComputer") + char(0) + S("Caption") + char(6) + char(200) +
             "Comp",
         entry + 9, 2, 0},
        {"truncated figure record", figures + ComputerWithEntries({}).left(16 + 2 + 5), n + 18, 2, 0},
        {"truncated computer record", ComputerWithEntries({}).left(16 + 2 + 8 + 5), 26, 0, 0},
        {"truncated link record", valid.left(valid.size() - 30), figuresEnd + 1, 2, 0, 1},
        {"a second bad link", valid + valid.right(73).left(50), valid.size() + 1, 2, 1, 1},
        {"link coordinate out of range",
         figures + "L" + I32(0) + I32(0) + I32(0) + I32(INT32_MIN) + valid.right(73).mid(17), n + 1 + 12, 2,
         0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDrawing d;
        const std::optional<TStreamError> error = d.Load(c.bytes);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->Offset(), c.offset) << error->Message().toStdString();
        EXPECT_EQ(d.Figures().size(), c.figuresLeft);
        EXPECT_EQ(d.Links().size(), c.linksLeft);
        // The figure or link whose item failed went again, with its events.
        EXPECT_EQ(d.created - d.deletedFigures, int(c.figuresLeft));
        EXPECT_EQ(d.deletedLinks, c.linksDeleted);
    }
}
