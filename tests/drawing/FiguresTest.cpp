// Node figures on a live desktop: names and kind defaults, side areas,
// selection by mouse, single and group moves, drops, z-order.

#include "DrawingFixture.h"

#include "drawing/OptRectangle.h"

#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>

namespace qvx::test {
namespace {

// Drives figures through sheet mouse events and direct calls, then reads back captions, bounds,
// selection, stacking and the modified flag. Expected values are worked out by hand, except in the
// random naming test, which compares the desktop with a plain scan of its captions. The mouse
// points and expected rectangles rest on the default figure size of 52 by 50. Creating a figure
// marks the drawing, so a test that looks for a later change clears the flag after its setup.
// GoogleTest builds a new fixture object for each test, so no figures or selection carry over.
class FiguresTest : public DrawingFixture {};

// Keeps the order of Figures(), so comparing the result with a list checks the order of the
// figures as well as their names.
QStringList Captions(const TDrawingDesktop& d)
{
    QStringList out;
    for (TFlowchart* f : d.Figures())
        out << f->Caption();
    return out;
}

TEST_F(FiguresTest, uniqueNamesTakeTheLowestFreeNumberIgnoringLetterCase)
{
    Add(10, 10);
    TFlowchart* second = Add(100, 10);
    Add(200, 10);
    EXPECT_EQ(Captions(*desktop), (QStringList{"Comp0", "Comp1", "Comp2"}));

    second->SetCaption("Server");
    // Comp0 and Comp2 are still in use, so the gap at 1 is filled before the count goes on to 3.
    EXPECT_EQ(Add(300, 10)->Caption(), "Comp1");  // a freed name is taken again

    Add(400, 10)->SetCaption("comp3");
    EXPECT_EQ(Add(500, 10)->Caption(), "Comp4");  // lower case still blocks Comp3

    Add(10, 100)->SetCaption("HUB0");
    Add(100, 100)->SetCaption("Hub1");
    // Both blockers were placed as Comp figures and then renamed, so it is the caption that
    // reserves a number, not the kind of figure.
    EXPECT_EQ(desktop->UniqueName("Hub"), "Hub2");
    EXPECT_FALSE(desktop->IsCaptionFree("hub1"));
    EXPECT_TRUE(desktop->IsCaptionFree("Hub2"));
}

// Naming keeps its captions in a table: after any mix of placing, renaming
// and deleting, it must answer what a look at every caption answers.
TEST_F(FiguresTest, uniqueNamesFollowEveryRenameAndDeletion)
{
    // The reference answer: it asks for the figures anew on each call and compares whole captions,
    // so it cannot lag behind a rename or deletion. A caption borne by two figures stays taken
    // until the last of them gives it up.
    auto taken = [this](const QString& name) {
        const auto figures = desktop->Figures();
        return std::any_of(figures.begin(), figures.end(), [&](const TFlowchart* f) {
            return f->Caption().compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    // Ends because each number passed over needs a figure bearing that name, and the drawing holds
    // finitely many.
    auto lowestFree = [&](const QString& prefix) {
        int n = 0;
        while (taken(prefix + QString::number(n)))
            ++n;
        return prefix + QString::number(n);
    };
    // Another drawing's captions do not count.
    TSurface otherSheet;
    // Declared after its sheet, so it is destroyed before it. It lives through the whole loop, and
    // its Comp1 would show up as a mismatch if the two desktops shared one table.
    TDrawingDesktop other(&otherSheet);
    other.CreateFigure<TComputer>()->SetCaption(QStringLiteral("Comp1"));

    // A fixed seed repeats the same steps on each run, so the step number in a failure's trace
    // leads back to the same state.
    QRandomGenerator random(20261221);
    // Comp03, Comp-3 and Comp+3 end in something a number parser accepts, yet none of them is the
    // name Comp3, so they must not block it. The lower and upper case shapes must block.
    const QStringList shapes{"Comp%1", "comp%1", "HUB%1", "Comp0%1", "Comp-%1", "Comp+%1", "Sw%1", "x%1"};
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const auto figures = desktop->Figures();
        const auto any = [&] { return figures[random.bounded(int(figures.size()))]; };
        // Eight shapes with the digits 0 to 5 give only 48 names, so over 400 steps the same
        // captions keep being reused, freed and doubled.
        const auto shape = [&] { return shapes[random.bounded(int(shapes.size()))].arg(random.bounded(6)); };
        // An empty drawing has to go to case 0, since any() would index into an empty list.
        // Otherwise two of the four cases add a figure and one deletes, so the drawing tends to
        // grow.
        switch (figures.empty() ? 0 : random.bounded(4)) {
            case 0:
                Add<THub>(10, 10);
                break;
            case 1:
                Add(10, 10);
                break;
            case 2:
                any()->SetCaption(shape());
                break;
            default:
                desktop->FreeFigure(any());
                break;
        }
        // No switch is placed in this loop, so names starting with Sw come only from renames.
        for (const char* prefix : {"Comp", "Hub", "Sw"})
            ASSERT_EQ(desktop->UniqueName(QString::fromLatin1(prefix)),
                      lowestFree(QString::fromLatin1(prefix)));
        const QString probe = shape();
        ASSERT_EQ(desktop->IsCaptionFree(probe), !taken(probe)) << probe.toStdString();
    }
}

TEST_F(FiguresTest, kindDefaults)
{
    TFlowchart* computer = Add<TComputer>(10, 10);
    auto* group = Add<TCompGroup>(100, 10);
    TFlowchart* hub = Add<THub>(200, 10);
    TFlowchart* repeater = Add<TRepeater>(300, 10);
    TFlowchart* sw = Add<TSwitch>(400, 10);

    struct Row {
        TFlowchart* figure;
        const char* caption;
        int image;
        const char* typeName;
        const char* expression;
    };
    // Group is the one default caption without a number. The expressions of the repeater and the
    // switch begin with the figure's own caption.
    for (const Row& r : {Row{computer, "Comp0", 0, "Компьютер", ""}, Row{group, "Group", 5, "Группа", ""},
                         Row{hub, "Hub0", 1, "Хаб", ""}, Row{repeater, "Rep0", 2, "Репитер", "Rep0.Н="},
                         Row{sw, "Sw0", 3, "Свич", "Sw0.=="}}) {
        SCOPED_TRACE(r.caption);
        EXPECT_EQ(r.figure->Caption(), QString::fromUtf8(r.caption));
        EXPECT_EQ(r.figure->ImageIndex(), r.image);
        EXPECT_EQ(r.figure->TypeName, QString::fromUtf8(r.typeName));
        EXPECT_EQ(r.figure->Expression(), QString::fromUtf8(r.expression));
        EXPECT_EQ(r.figure->DeviceID(), 0);
        EXPECT_EQ(r.figure->Alignment(), TAlignment::taCenter);
        EXPECT_EQ(r.figure->Border(), TPen{});
        EXPECT_FALSE(r.figure->Transparent());
        EXPECT_EQ(r.figure->Width(), 52);
        EXPECT_EQ(r.figure->Height(), 50);
        EXPECT_TRUE(r.figure->HasSideRegions());
    }
    EXPECT_EQ(group->Count, 5);
    // The cast to the base comes first so that dynamic_cast must look at the object's real type at
    // run time; straight from TCompGroup* it would be a conversion settled at compile time.
    EXPECT_NE(dynamic_cast<TComputer*>(static_cast<TFlowchart*>(group)), nullptr);
}

TEST_F(FiguresTest, creationReportsTheFinishedFigureAndMarksTheDrawing)
{
    QStringList seen;
    // The caption is read inside the callback, so the figure must already be named when the event
    // fires. The exact list compared below also shows that it fires once.
    desktop->OnAfterCreateFigure = [&](TDrawingItem item) {
        ASSERT_TRUE(item.IsFigure());
        seen << item.Figure->Caption();
    };
    Add<TSwitch>(10, 10);
    EXPECT_EQ(seen, QStringList{"Sw0"});
    EXPECT_TRUE(desktop->Modified());
}

TEST_F(FiguresTest, sideAreasMeetAtTheCentre)
{
    TFlowchart* f = Add(10, 10);  // 52 x 50, centre (26, 25)
    struct Case {
        int x, y;
        TSide side;
    };
    // Points are in the figure's own coordinates, not the sheet's: x = 2 lies in the left area
    // though the figure stands at 10. Both -1 and 60 fall outside the width of 52 and give None.
    for (const Case& c : {Case{2, 25, TSide::Left}, Case{26, 47, TSide::Bottom}, Case{49, 25, TSide::Right},
                          Case{26, 2, TSide::Top}, Case{60, 25, TSide::None}, Case{-1, 25, TSide::None}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(f->SideAt(c.x, c.y), c.side);
    }
}

TEST_F(FiguresTest, outlineCorners)
{
    // Edges are the last pixels inside the figure: 10 + 52 - 1 = 61 and 20 + 50 - 1 = 69.
    TFlowchart* f = Add(10, 20);  // R = 61, B = 69
    QPoint s, e;
    f->SideStart(kOutlineRight, s);
    f->SideEnd(kOutlineRight, e);
    EXPECT_EQ(s, QPoint(61, 20));
    EXPECT_EQ(e, QPoint(61, 69));
    f->SideStart(kOutlineBottom, s);
    f->SideEnd(kOutlineBottom, e);
    EXPECT_EQ(s, QPoint(10, 69));
    EXPECT_EQ(e, QPoint(61, 69));
    QPoint untouched(7, 7);
    // For an index that names no side, the output point must stay as the caller left it.
    f->SideStart(4, untouched);
    EXPECT_EQ(untouched, QPoint(7, 7));
    // BorderX answers only for the upright sides and BorderY for the level ones; the other pair
    // gives 0.
    EXPECT_EQ(f->BorderX(0, kOutlineLeft), 10);
    EXPECT_EQ(f->BorderX(0, kOutlineTop), 0);
    EXPECT_EQ(f->BorderY(0, kOutlineBottom), 69);
    EXPECT_EQ(f->BorderY(0, kOutlineRight), 0);
}

TEST_F(FiguresTest, movingSetsModifiedAndRepaintingDoesNot)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    Join(a, b, 2);
    desktop->SetModified(false);
    Render();
    Render();
    EXPECT_FALSE(desktop->Modified());

    // The move is the difference between the two points, (30, 40), so the corner goes from (100,
    // 100) to (130, 140).
    Drag(QPoint(120, 120), QPoint(150, 160));
    EXPECT_EQ(a->Bounds(), QRect(130, 140, 52, 50));
    EXPECT_TRUE(desktop->Modified());
    EXPECT_EQ(a->DragState(), TFlowchart::kIdle);
    EXPECT_EQ(a->DragFrame(), nullptr);
    EXPECT_EQ(a->Cursor(), crArrow);
    EXPECT_TRUE(sheet.Overlays().empty());
}

TEST_F(FiguresTest, aClickWithoutMoveKeepsThePlace)
{
    TFlowchart* a = Add(100, 100);
    desktop->SetModified(false);
    Click(QPoint(120, 120));
    EXPECT_EQ(a->Bounds(), QRect(100, 100, 52, 50));
    EXPECT_TRUE(a->Selected());
    EXPECT_FALSE(desktop->Modified());
    EXPECT_EQ(a->DragFrame(), nullptr);
}

TEST_F(FiguresTest, theFrameFollowsTheMouseAndKeepsItsSize)
{
    TFlowchart* a = Add(100, 100);
    // Grabs the figure 10 px right of and 5 px below its corner. That offset is kept, so the mouse
    // at (210, 305) puts the corner at (200, 300).
    sheet.MouseDown(Qt::LeftButton, kNoKeys, 110, 105);
    ASSERT_NE(a->DragFrame(), nullptr);
    EXPECT_FALSE(a->DragFrame()->Shown());  // not before the first move
    sheet.MouseMove(kNoKeys, 400, 20);
    sheet.MouseMove(kNoKeys, 210, 305);
    EXPECT_TRUE(a->DragFrame()->Shown());
    EXPECT_EQ(a->DragFrame()->Rect(), (TRect{200, 300, 252, 350}));
    EXPECT_EQ(sheet.Overlays().size(), 1u);  // each step erased the last frame
    sheet.MouseUp(Qt::LeftButton, kNoKeys, 210, 305);
    EXPECT_EQ(a->Bounds(), QRect(200, 300, 52, 50));
}

TEST_F(FiguresTest, dropsLeftOfOrAboveTheSheetChangeNothing)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    for (bool group : {false, true}) {
        for (QPoint to : {QPoint(10, 200), QPoint(200, 10), QPoint(-500, -500)}) {
            SCOPED_TRACE(testing::Message() << (group ? "group " : "single ") << to.x() << "," << to.y());
            // The selection outlives a pass of the loop and a Ctrl click toggles, so without this
            // the clicks below could switch figures off.
            desktop->DeselectAll();
            if (group) {
                Click(QPoint(320, 120), kCtrl);
                Click(QPoint(120, 120), kCtrl);
            }
            desktop->SetModified(false);
            // A drop at x = 10 would put the left edge at -10. In the group pass b alone would
            // still fit, but the whole move is refused, so the figures keep their distance.
            Drag(QPoint(120, 120), to);  // grabbed 20 px right of and below the corner
            EXPECT_EQ(a->Bounds(), QRect(100, 100, 52, 50));
            EXPECT_EQ(b->Bounds(), QRect(300, 100, 52, 50));
            EXPECT_FALSE(desktop->Modified());
            EXPECT_TRUE(sheet.Overlays().empty());
        }
    }
}

TEST_F(FiguresTest, aDropBeyondTheEdgeGrowsTheSheet)
{
    TFlowchart* a = Add(100, 100);
    Drag(QPoint(100, 100), QPoint(990, 680));
    EXPECT_EQ(a->Bounds(), QRect(990, 680, 52, 50));
    // 990 + 52 = 1042 and 680 + 50 = 730: the sheet grows just enough to hold the figure.
    EXPECT_EQ(sheet.Width(), 1042);
    EXPECT_EQ(sheet.Height(), 730);
    EXPECT_EQ(desktop->Bounds(), QRect(0, 0, 1042, 730));  // the desktop fills the sheet
}

TEST_F(FiguresTest, hugeCoordinatesAreRefusedWithoutHarm)
{
    TFlowchart* a = Add(100, 100);
    // The value still fits a 32-bit int, but the sum of two such values does not.
    Drag(QPoint(100, 100), QPoint(2'000'000'000, 2'000'000'000));
    EXPECT_EQ(a->Bounds(), QRect(100, 100, 52, 50));
    EXPECT_EQ(sheet.Width(), 1000);
    // Only x is out of range here; one bad axis refuses the whole move.
    Drag(QPoint(100, 100), QPoint(-2'000'000'000, 300));
    EXPECT_EQ(a->Bounds(), QRect(100, 100, 52, 50));
    EXPECT_TRUE(sheet.Overlays().empty());
}

TEST_F(FiguresTest, ctrlClickTogglesAndDoesNotMove)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    Click(QPoint(120, 120));
    Click(QPoint(320, 120), kCtrl);
    EXPECT_TRUE(desktop->MultiSelect());
    EXPECT_TRUE(a->Selected());
    EXPECT_TRUE(b->Selected());

    desktop->SetModified(false);
    // With Ctrl held, the same gesture that would move a only switches it off, and changing the
    // selection does not count as a modification.
    Drag(QPoint(120, 120), QPoint(180, 220), kCtrl);
    EXPECT_FALSE(a->Selected());
    EXPECT_TRUE(b->Selected());
    EXPECT_EQ(a->Bounds(), QRect(100, 100, 52, 50));
    EXPECT_EQ(b->Bounds(), QRect(300, 100, 52, 50));
    EXPECT_FALSE(desktop->Modified());
}

TEST_F(FiguresTest, aPlainClickLeavesOnlyThatFigureSelected)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    TFlowchart* c = Add(500, 100);
    TFlowline* link = Join(a, b);
    ASSERT_NE(link, nullptr);
    Click(QPoint(120, 120), kCtrl);
    Click(QPoint(320, 120), kCtrl);
    link->SetSelected(true);
    // Two figures and the link: SelectedCount takes in links too.
    ASSERT_EQ(desktop->SelectedCount(), 3);

    Click(QPoint(520, 120));
    EXPECT_FALSE(a->Selected());
    EXPECT_FALSE(b->Selected());
    EXPECT_FALSE(link->Selected());
    EXPECT_TRUE(c->Selected());
    EXPECT_FALSE(desktop->MultiSelect());
    EXPECT_EQ(desktop->SelectedFigureCount(), 1);
}

TEST_F(FiguresTest, aGroupMovesTogetherAndItsLinksFollow)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 200);
    TFlowchart* c = Add(600, 100);
    TFlowline* ab = Join(a, b);
    TFlowline* bc = Join(b, c);
    ASSERT_TRUE(ab && bc);
    Click(QPoint(120, 120), kCtrl);
    Click(QPoint(320, 220), kCtrl);
    desktop->SetModified(false);

    // A plain press on a figure that is already selected keeps the group, which is what lets the
    // group be dragged.
    sheet.MouseDown(Qt::LeftButton, kNoKeys, 320, 220);
    ASSERT_NE(b->DragFrame(), nullptr);
    EXPECT_EQ(b->DragFrame()->Rect(), (TRect{100, 100, 352, 250}));  // the selection box
    EXPECT_EQ(b->GroupLeft(), 100);
    // Measured from the left of the selection box, not of b: 320 - 100 = 220.
    EXPECT_EQ(b->GrabX(), 220);
    sheet.MouseMove(kNoKeys, 350, 260);
    sheet.MouseUp(Qt::LeftButton, kNoKeys, 350, 260);

    EXPECT_EQ(a->Bounds(), QRect(130, 140, 52, 50));
    EXPECT_EQ(b->Bounds(), QRect(330, 240, 52, 50));
    EXPECT_EQ(c->Bounds(), QRect(600, 100, 52, 50));
    EXPECT_EQ(ab->LineAX(), a->Left() + a->Width() - 1);  // the link's ends went along
    // Only one end of this link moved; the other must stay on c, which was not selected.
    EXPECT_EQ(bc->LineBX(), c->Left());
    EXPECT_TRUE(desktop->Modified());
}

TEST_F(FiguresTest, zOrderChangesKeepTheDesktopAtTheBack)
{
    TFlowchart* a = Add(100, 100);
    // Overlaps a, so (130, 130) lies in both and ControlAt tells which is on top.
    TFlowchart* b = Add(120, 120);
    desktop->SetModified(false);
    a->BringToFront();
    EXPECT_EQ(sheet.Controls().front(), desktop.get());
    EXPECT_EQ(sheet.Controls().back(), a);
    EXPECT_TRUE(desktop->Modified());
    EXPECT_EQ(sheet.ControlAt(130, 130), a);

    desktop->SetModified(false);
    a->SendToBack();
    EXPECT_EQ(sheet.Controls().front(), desktop.get());
    // The desktop holds index 0, so 1 is as far back as a figure goes.
    EXPECT_EQ(sheet.IndexOf(a), 1);
    EXPECT_EQ(sheet.ControlAt(130, 130), b);
    EXPECT_TRUE(desktop->Modified());
}

TEST_F(FiguresTest, colourAndFontFollowTheSheetUntilSet)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    EXPECT_TRUE(a->ParentColor());
    EXPECT_TRUE(a->ParentFont());
    sheet.SetColor(clYellow);
    EXPECT_EQ(a->Color(), clYellow);

    Click(QPoint(120, 120));
    desktop->SetModified(false);
    // Acts on the selection, here a alone. Setting a colour cuts a off from the sheet's, while b
    // goes on following it.
    desktop->SetFillColor(clAqua);
    EXPECT_TRUE(desktop->Modified());
    EXPECT_FALSE(a->ParentColor());
    EXPECT_EQ(a->Color(), clAqua);
    EXPECT_EQ(b->Color(), clYellow);
    sheet.SetColor(clWhite);
    EXPECT_EQ(a->Color(), clAqua);
    EXPECT_EQ(b->Color(), clWhite);

    TFont font;
    font.Name = "Arial";
    font.Height = -14;
    a->SetFont(font);
    EXPECT_FALSE(a->ParentFont());
    TFont other;
    other.Height = -20;
    sheet.SetFont(other);
    EXPECT_EQ(a->Font(), font);
    EXPECT_EQ(b->Font(), other);
}

TEST_F(FiguresTest, rightReleaseSelectsAndAsksForTheMenu)
{
    TFlowchart* a = Add(100, 100);
    TFlowchart* b = Add(300, 100);
    Click(QPoint(120, 120), kCtrl);
    Click(QPoint(320, 120), kCtrl);
    std::vector<std::pair<TDrawingItem, bool>> menus;
    // The position is ignored; the test keeps only the item and whether several were selected.
    desktop->OnShowCtrlMenu = [&](TDrawingItem item, int, int, bool multi) {
        menus.push_back({item, multi});
    };

    Click(QPoint(320, 120), kNoKeys, Qt::RightButton);  // selected: the selection stays
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].first.Figure, b);
    EXPECT_TRUE(menus[0].second);
    EXPECT_TRUE(a->Selected());

    // Added while a and b are still selected, so the next right click has a selection to replace.
    TFlowchart* c = Add(500, 100);
    Click(QPoint(520, 120), kNoKeys, Qt::RightButton);  // unselected: it alone
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[1].first.Figure, c);
    EXPECT_FALSE(menus[1].second);
    EXPECT_FALSE(a->Selected());
    EXPECT_TRUE(c->Selected());
}

}  // namespace
}  // namespace qvx::test
