// The properties dialog through the UI services: what it shows for each kind
// of item, and what OK does (traffic, group size, a new device model that
// drops the device's links, a cable change that admission refuses).

#include "ScriptedUiServices.h"
#include "TestAnalysisHooks.h"
#include "TestCatalogues.h"
#include "TestDrawing.h"
#include "TextInk.h"

#include "catalogue/ui/CatalogueLook.h"
#include "catalogue/ui/fmeCableProperty.h"
#include "catalogue/ui/fmeCompGroupProperty.h"
#include "catalogue/ui/fmeComputerProperty.h"
#include "catalogue/ui/fmeHubProperty.h"
#include "catalogue/ui/fmeSwitchProperty.h"
#include "drawing/CableColors.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "icons/FigureImages.h"
#include "platform/Colors.h"
#include "platform/Surface.h"
#include "platform/ui/dbui/DBGrid.h"
#include "platform/ui/dbui/DBNavigator.h"
#include "platform/ui/dbui/RxLookupEdit.h"
#include "workbench/ItemPropertyRules.h"
#include "workbench/WorkbenchController.h"
#include "workbench/ui/frmItemProperty.h"

#include <gtest/gtest.h>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace qvx {
namespace {

using test::ScopedScriptedUi;

// The tests open the properties dialog for items of a real desktop and check what it shows and
// what OK or Cancel leaves behind. Figures and cables are made directly on the desktop, and run()
// queues a scripted user, calls the dialog's Execute and returns whether it was confirmed. The
// hooks replace network analysis: they record admissions, hints and cable list refreshes and let a
// test choose the admission code. These records pile up within a test, so loops clear the ones
// they check before each case.
struct AdmissionCall {
    TFlowline* link;
    TFlowchart* gateA;
    TFlowchart* gateB;
    bool fresh;
};

// One dialog object serves all runs of a test, so the tests also cover its use for one item after
// another. The catalogue, images and surface are declared before the objects that refer to them
// and so outlive them.
class ItemPropertyTest : public ::testing::Test {
protected:
    ScopedScriptedUi ui;
    test::SmallCatalogue catalogue;
    std::unique_ptr<TImageList> images = LoadFigureImages();
    TSurface sheet;
    std::unique_ptr<TDrawingDesktop> desktop;
    test::TTestAnalysisHooks hooks;
    std::unique_ptr<TWorkbenchController> ctl;
    TfrmItemProperty dialog;

    std::vector<AdmissionCall> admissions;
    std::vector<std::pair<TFlowchart*, const TFlowline*>> hints;
    // The keepRows flag of each refresh, in order; false means that the list is built anew.
    std::vector<bool> cableLists;
    // Gates each deleted link still had when it went.
    std::vector<std::pair<TFlowchart*, TFlowchart*>> deletedGates;

    ItemPropertyTest()
    {
        sheet.SetSize(1200, 1200);
        desktop = std::make_unique<TDrawingDesktop>(&sheet);
        // The desktop gets a plain pointer; the images stay with the fixture, where they are
        // declared earlier and so destroyed later.
        desktop->SetImageList(images.get());
        ctl = std::make_unique<TWorkbenchController>(*desktop);
        ctl->SetAnalysis(&hooks);
        hooks.Hint = [this](TFlowchart& f, const TFlowline* except) { hints.emplace_back(&f, except); };
        hooks.Refresh = [this](bool keepRows, const TFlowline*) { cableLists.push_back(keepRows); };
        // Read after the controller is built and has its analysis, so a handler installed by then
        // is kept. The replacement notes the gates and passes the call on, otherwise the tests
        // would cut off the normal handling of a deleted link.
        auto before = desktop->OnBeforeDeleteLink;
        desktop->OnBeforeDeleteLink = [this, before](TFlowline& l, TFlowchart* a, TFlowchart* b) {
            deletedGates.emplace_back(a, b);
            before(l, a, b);
        };
        // The dialog takes its device models and cable types from here; one test below sets it to
        // null.
        dialog.SetDataModule(catalogue.dm.get());
        // Two switch models, so that a switch can change its model.
        test::AddRecord(catalogue.dm->tblSwitch, {{"SWID", 5}, {"MODEL", "SW-8"}, {"UTPCOUNT", 8}});
    }

    template <class Kind>
    Kind* place(int x, int y, int deviceId = 0)
    {
        // Unlike a placing tool this takes x and y as the top left corner and keeps the figure's
        // default size. The device id is 0 unless the test names a model.
        Kind* f = desktop->CreateFigure<Kind>();
        f->SetParent(&sheet);
        f->SetBounds(x, y, f->Width(), f->Height());
        f->SetDeviceID(deviceId);
        return f;
    }
    TFlowline* join(TFlowchart* a, TFlowchart* b, std::uint8_t kind = 0, std::uint8_t mark = 0)
    {
        // Always leaves a on its right side and enters b on its left, wherever the two stand.
        TFlowline* l = test::MakeCable(*desktop, a, TSide::Right, b, TSide::Left, TCableKind(kind), mark, 0);
        // The colour is set to that of the cable kind, so that a refused change can be checked for
        // bringing back the colour as well as the kind.
        l->SetLColor(CableKindColor(TCableKind(kind)));
        return l;
    }
    // The admission answers `code`; for 8 and 9 it switches the cable to
    // thick coaxial first, as admission does when it replaces a cable.
    void admitWith(int code)
    {
        // `code` is captured by value, so the hook stays valid after this function returns and
        // until the next call replaces it.
        hooks.Admit = [this, code](TFlowline& l, TFlowchart* a, TFlowchart* b, bool fresh) {
            admissions.push_back({&l, a, b, fresh});
            if (code == 8 || code == 9) {
                l.SetCableKind(TCableKind::ThickCoaxial);
                l.SetLColor(CableKindColor(TCableKind::ThickCoaxial));
            }
            return code;
        };
    }
    // The user opens the dialog for `item`, does `act` on it and leaves with OK or Cancel.
    bool run(TDrawingItem item, const std::function<void(TfrmItemProperty&)>& act, bool ok = true)
    {
        // Queued before Execute, which asks for the modal run and gets this function instead of an
        // event loop. It returns the dialog's own result after the button click, so OK and Cancel
        // go through their real handlers.
        ui->answerModal([this, act, ok](QWidget* w) {
            EXPECT_EQ(w, &dialog);
            // Nothing else shows the dialog, because the modal run is scripted; checks such as
            // isVisible() on a frame need it on screen.
            dialog.show();
            act(dialog);
            (ok ? dialog.btnOK : dialog.btnCancel)->click();
            return dialog.result();
        });
        const bool confirmed = dialog.Execute(*ctl, item);
        // Fails when Execute returned without opening the dialog, in which case `act` and its
        // checks never ran.
        EXPECT_TRUE(ui->allAnswersUsed());
        return confirmed;
    }
};

TEST_F(ItemPropertyTest, shouldShowTheItemWithTheFrameOfItsKindAndFreeItOnClosing)
{
    THub* hub = place<THub>(300, 100, 4);
    TComputer* comp = place<TComputer>(100, 100);
    // Traffic is stored in bits and edited in megabits, so the field must show 2.5.
    comp->Traffic = 2'500'000;
    TCompGroup* group = place<TCompGroup>(100, 300);
    group->Count = 12;
    TSwitch* sw = place<TSwitch>(500, 100, 3);
    TRepeater* rep = place<TRepeater>(500, 300);
    TFlowline* link = join(comp, hub, 2, 8);
    link->LinkName = QStringLiteral("L7");
    link->Length = 12.5;
    // Cleared after the setup; the check at the end then shows that six cancelled dialogs changed
    // nothing.
    desktop->SetModified(false);

    struct Case {
        const char* name;
        TDrawingItem item;
        QString kindName;
        QString identifier;
        const char* frameClass;  // nullptr: no frame
        QSize frameSize;
        std::function<void(TfrmItemProperty&)> check;
    };
    const std::vector<Case> cases = {
        {"computer",
         comp,
         "Компьютер",
         comp->Caption(),
         "qvx::TfmeComputerProperty",
         {433, 73},
         [](TfrmItemProperty& d) { EXPECT_DOUBLE_EQ(d.ComputerFrame()->seComputerSpeed->value(), 2.5); }},
        {"group",
         group,
         "Группа",
         "Group",
         "qvx::TfmeCompGroupProperty",
         {432, 106},
         [](TfrmItemProperty& d) { EXPECT_EQ(d.GroupFrame()->Count(), 12); }},
        {"hub",
         hub,
         "Хаб",
         hub->Caption(),
         "qvx::TfmeHubProperty",
         {433, 122},
         [this](TfrmItemProperty& d) {
             EXPECT_EQ(d.HubFrame()->ChosenDeviceID(), 4);
             // The table itself must stand on the hub's record, not just the frame's answer, since
             // the grid shows the table's current row.
             EXPECT_EQ(catalogue.dm->tblHub.FieldByName("HID").AsInteger(), 4);
             std::vector<int> widths;
             for (const TColumn& c : d.HubFrame()->DBGrid1->Columns())
                 widths.push_back(c.Width);
             // These are the widths the columns are given, 353 pixels in total; the header
             // sections checked below may be wider.
             EXPECT_EQ(widths, (std::vector<int>{125, 31, 45, 31, 45, 31, 45}));
             // Every title is shown whole, and the columns fit the grid.
             TDBGrid& grid = *d.HubFrame()->DBGrid1;
             QHeaderView& header = *grid.horizontalHeader();
             int total = 0;
             for (int c = 0; c < header.count(); ++c) {
                 SCOPED_TRACE(grid.model()->headerData(c, Qt::Horizontal).toString().toStdString());
                 // A section may grow beyond its column's width to fit the title but must not fall
                 // below it. The sum is held against the viewport, so growing must not push
                 // columns out of sight.
                 EXPECT_GE(header.sectionSize(c), header.sectionSizeHint(c));
                 EXPECT_GE(header.sectionSize(c), widths[std::size_t(c)]);
                 total += header.sectionSize(c);
             }
             EXPECT_LE(total, grid.viewport()->width());
         }},
        {"switch",
         sw,
         "Свич",
         sw->Caption(),
         "qvx::TfmeSwitchProperty",
         {433, 122},
         [](TfrmItemProperty& d) { EXPECT_EQ(d.SwitchFrame()->ChosenDeviceID(), 3); }},
        {"repeater", rep, "Репитер", rep->Caption(), nullptr, {}, {}},
        {"link",
         link,
         "Кабель",
         "L7",
         "qvx::TfmeCableProperty",
         {433, 120},
         [](TfrmItemProperty& d) {
             // Type and mark are handled as text, although the link stores numbers; the display
             // value is the mark's name looked up in the catalogue.
             EXPECT_EQ(d.CableFrame()->CableTypeValue(), QStringLiteral("2"));
             EXPECT_EQ(d.CableFrame()->CableMarkValue(), QStringLiteral("8"));
             EXPECT_EQ(d.CableFrame()->rleCableMark->DisplayValue(), QStringLiteral("RG-59"));
             EXPECT_DOUBLE_EQ(d.CableFrame()->CableLength(), 12.5);
             EXPECT_EQ(d.edLongName->maxLength(), TfrmItemProperty::kLinkNameLength);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns null when the frame is destroyed, which lets the test see after run() that the
        // frame has gone.
        QPointer<QFrame> frame;
        EXPECT_FALSE(run(
            c.item,
            [&](TfrmItemProperty& d) {
                EXPECT_EQ(d.windowTitle(), QStringLiteral("Характеристики"));
                EXPECT_EQ(d.size(), QSize(442, 250));
                EXPECT_EQ(d.lblName->text(), QStringLiteral("Название компонента"));
                // The label fields grow to their texts; the edits keep the right edge.
                EXPECT_EQ(d.lblName->geometry().topLeft(), QPoint(56, 8));
                // A lower bound only, because the width follows the font in use; the fields beside
                // it are then checked relative to the label.
                EXPECT_GE(d.lblName->width(), 132);
                EXPECT_EQ(d.lblName->height(), 21);
                EXPECT_EQ(d.lblLongName->geometry(), d.lblName->geometry().translated(0, 21));
                EXPECT_EQ(d.lblLongName->text(), QStringLiteral("Идентификатор"));
                for (QLineEdit* label : {d.lblName, d.lblLongName}) {
                    SCOPED_TRACE(label->text().toStdString());
                    // Two pixels are left out on each side, so that the edit's own border does not
                    // count as ink of the text.
                    const QRect inner = label->rect().adjusted(2, 2, -2, -2);
                    const QRect ink = test::InkBounds(test::Rendered(*label), inner,
                                                      label->palette().color(QPalette::Base));
                    EXPECT_TRUE(
                        test::InkIsWhole(ink, inner, test::LeastInkWidth(label->font(), label->text())))
                        << ink.left() << ".." << ink.right() << " in " << inner.width();
                }
                // The right edge stays put however wide the label grows. With a label 132 wide,
                // from 56 to 187, the edit starts at 190, is 436 - 187 - 3 = 246 wide and ends at
                // 435.
                EXPECT_EQ(d.edName->geometry(), QRect(d.lblName->geometry().right() + 3, 8,
                                                      436 - d.lblName->geometry().right() - 3, 21));
                EXPECT_TRUE(d.edName->isReadOnly());
                EXPECT_EQ(d.edName->palette().color(QPalette::Base), ColorToQColor(clSilver));
                EXPECT_EQ(d.edLongName->geometry(), d.edName->geometry().translated(0, 21));
                EXPECT_FALSE(d.edLongName->isReadOnly());
                EXPECT_EQ(d.edLongName->palette().color(QPalette::Base), ColorToQColor(14680063));
                EXPECT_EQ(d.btnOK->geometry(), QRect(272, 218, 75, 25));
                EXPECT_EQ(d.btnCancel->geometry(), QRect(356, 218, 75, 25));
                EXPECT_EQ(d.btnCancel->text(), QStringLiteral("Отмена"));
                EXPECT_EQ(d.pnlPicture->geometry(), QRect(6, 2, 46, 46));
                EXPECT_FALSE(d.imgPicture->pixmap().isNull());
                EXPECT_EQ(d.edName->text(), c.kindName);
                EXPECT_EQ(d.edLongName->text(), c.identifier);
                frame = d.PropertyFrame();
                // The repeater has no frame and an empty `check`. Calling an empty std::function
                // throws, so the case has to leave before that.
                if (!c.frameClass) {
                    EXPECT_EQ(frame, nullptr);
                    return;
                }
                // ASSERT returns from this lambda alone; run() still clicks Cancel and the loop
                // goes on.
                ASSERT_NE(frame, nullptr);
                // The class name includes the namespace, as Qt's meta object reports it.
                EXPECT_STREQ(frame->metaObject()->className(), c.frameClass);
                EXPECT_EQ(frame->geometry(), QRect(QPoint(5, 55), c.frameSize));
                EXPECT_TRUE(frame->isVisible());
                c.check(d);
                // Cancel keeps what was typed out of the drawing.
                d.edLongName->setText(QStringLiteral("changed"));
            },
            false));
        EXPECT_EQ(frame, nullptr) << "the frame goes with the dialog";
        EXPECT_EQ(dialog.PropertyFrame(), nullptr);
    }
    // Each case with a frame typed "changed" before Cancel, so the old caption and link name show
    // that the text was dropped.
    EXPECT_EQ(comp->Caption(), QStringLiteral("Comp0"));
    EXPECT_EQ(link->LinkName, QStringLiteral("L7"));
    EXPECT_EQ(comp->Traffic, 2'500'000);
    EXPECT_FALSE(desktop->Modified());
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(ItemPropertyTest, shouldRefuseIdentifierCharactersTheDrawingCannotStore)
{
    TComputer* comp = place<TComputer>(100, 100);
    EXPECT_TRUE(run(comp, [](TfrmItemProperty& d) {
        d.edLongName->clear();
        // Sent as key events and not with setText, because the rule concerns what a user types.
        QTest::keyClicks(d.edLongName, "PC");
        // A character with a byte in code page 1251, then one without.
        QTest::sendKeyEvent(QTest::KeyAction::Click, d.edLongName, Qt::Key_unknown, QChar(u'Ж'),
                            Qt::NoModifier);
        // This character must leave no trace in the field, not even a substitute: the caption
        // below is PC and Ж and nothing more.
        QTest::sendKeyEvent(QTest::KeyAction::Click, d.edLongName, Qt::Key_unknown, QChar(u'\u65E5'),
                            Qt::NoModifier);
    }));
    EXPECT_EQ(comp->Caption(), QStringLiteral("PCЖ"));
    EXPECT_TRUE(desktop->Modified());
}

TEST_F(ItemPropertyTest, shouldStoreTrafficGroupSizeAndCaptionAndRenewTheHint)
{
    TComputer* comp = place<TComputer>(100, 100);
    EXPECT_TRUE(run(comp, [](TfrmItemProperty& d) { d.ComputerFrame()->seComputerSpeed->setValue(1.5); }));
    // 1.5 megabits become 1,500,000 bits, and the figure's hint is renewed once, with no link left
    // out.
    EXPECT_EQ(comp->Traffic, 1'500'000);
    EXPECT_TRUE(desktop->Modified());
    EXPECT_EQ(hints, (std::vector<std::pair<TFlowchart*, const TFlowline*>>{{comp, nullptr}}));

    TCompGroup* group = place<TCompGroup>(100, 300);
    // A value the dialog has no field for; it would be lost if OK wrote traffic for a group as it
    // does for a computer.
    group->Traffic = 7;
    desktop->SetModified(false);
    EXPECT_TRUE(run(group, [](TfrmItemProperty& d) {
        d.GroupFrame()->seNodeCount->setValue(40);
        d.edLongName->setText(QStringLiteral("Класс"));
    }));
    EXPECT_EQ(group->Count, 40);
    EXPECT_EQ(group->Caption(), QStringLiteral("Класс"));
    EXPECT_EQ(group->Traffic, 7) << "a group's frame exchanges its count only";
    EXPECT_TRUE(desktop->Modified());

    // OK on unchanged values is no change of the drawing.
    desktop->SetModified(false);
    // The stored 1,500,000 goes out as 1.5 and comes back as the same number, so the round trip
    // through the field does not count as an edit.
    EXPECT_TRUE(run(comp, [](TfrmItemProperty&) {}));
    EXPECT_EQ(comp->Traffic, 1'500'000);
    EXPECT_FALSE(desktop->Modified());

    // Halves go to the even number: 0.5 bits give 0 and 1.5 bits give 2. Negative input ends at 0,
    // and input too large for 32 bits stops at 2,147,483,647 instead of wrapping.
    const std::vector<std::pair<double, std::int32_t>> rounding = {
        {0.0000005, 0}, {0.0000015, 2}, {2147.483, 2'147'483'000}, {-1, 0}, {1e9, 2'147'483'647}};
    for (auto [mbit, bits] : rounding)
        EXPECT_EQ(TItemPropertyRules::TrafficFromMbit(mbit), bits) << mbit;
}

TEST_F(ItemPropertyTest, shouldDropEveryLinkOfADeviceWhoseModelChanges)
{
    struct Case {
        const char* name;
        bool isHub;
        int oldId;
        // The button pressed on the navigator. nbLast goes to the last record of the table: hub 4,
        // or switch 5, which the fixture adds.
        TNavigateBtn move;  // how the user picks the model
        int newId;
        QString notice;  // empty: none
    };
    // In the third case the hub already has the last model, so the move leads to the same id and
    // must not cost it its links.
    const std::vector<Case> cases = {
        {"hub", true, 0, TNavigateBtn::nbLast, 4,
         "При смене устройства Hub необходимо заново создать связи."},
        {"switch", false, 3, TNavigateBtn::nbLast, 5,
         "При смене устройства Switch необходимо заново создать связи."},
        {"hub, same model", true, 4, TNavigateBtn::nbLast, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop->Clear();
        ui->messages.clear();
        hints.clear();
        cableLists.clear();
        deletedGates.clear();
        TFlowchart* device = c.isHub ? static_cast<TFlowchart*>(place<THub>(300, 100, c.oldId))
                                     : static_cast<TFlowchart*>(place<TSwitch>(300, 100, c.oldId));
        TComputer* a = place<TComputer>(100, 100);
        TComputer* b = place<TComputer>(100, 300);
        THub* far = place<THub>(500, 100);
        join(a, device);
        join(device, b);
        join(device, far);
        // Does not touch the device. It is the one link that has to survive a change of model.
        TFlowline* other = join(a, b, 2, 7);
        // Cleared again, since making the figures and cables may renew hints too, and the search
        // below would then find those.
        hints.clear();
        desktop->SetModified(false);

        // Queued only where a notice is due, because run() fails on an answer that was not used.
        if (!c.notice.isEmpty())
            ui->answerMessage(mbOK);
        EXPECT_TRUE(run(device, [&](TfrmItemProperty& d) {
            TDevicePropertyFrame* frame = c.isHub ? static_cast<TDevicePropertyFrame*>(d.HubFrame())
                                                  : static_cast<TDevicePropertyFrame*>(d.SwitchFrame());
            frame->DBNavigator1->BtnClick(c.move);
        }));
        EXPECT_EQ(device->DeviceID(), c.newId);
        const std::vector<TFlowline*> links = desktop->Links();
        if (c.notice.isEmpty()) {
            EXPECT_EQ(links.size(), 4u);
            EXPECT_TRUE(ui->messages.empty());
            EXPECT_FALSE(desktop->Modified());
            // The remaining checks are about dropped links and do not apply when the model stays.
            continue;
        }
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].caption, QStringLiteral("Уведомление"));
        EXPECT_EQ(ui->messages[0].text, c.notice);
        EXPECT_EQ(ui->messages[0].icon, MsgIcon::Information);
        EXPECT_EQ(links, std::vector<TFlowline*>{other}) << "only the link between the computers stays";
        // Three links went, and each had already been taken off both of its figures when its
        // deletion was announced.
        EXPECT_EQ(deletedGates, (std::vector<std::pair<TFlowchart*, TFlowchart*>>(3, {nullptr, nullptr})));
        ASSERT_FALSE(cableLists.empty());
        EXPECT_FALSE(cableLists.back()) << "the cable list is rebuilt, not extended";
        // The device and the hub at the far end count their ports again.
        EXPECT_NE(
            std::find(hints.begin(), hints.end(), std::pair<TFlowchart*, const TFlowline*>(device, nullptr)),
            hints.end());
        EXPECT_NE(
            std::find(hints.begin(), hints.end(), std::pair<TFlowchart*, const TFlowline*>(far, nullptr)),
            hints.end());
        EXPECT_TRUE(desktop->Modified());
    }

    // A new model for a device without links tells nothing.
    desktop->Clear();
    ui->messages.clear();
    // With nothing to reconnect the model changes from 0 to 4 silently; no answer is queued, and
    // the message list must stay empty.
    THub* lone = place<THub>(300, 300, 0);
    EXPECT_TRUE(
        run(lone, [](TfrmItemProperty& d) { d.HubFrame()->DBNavigator1->BtnClick(TNavigateBtn::nbLast); }));
    EXPECT_EQ(lone->DeviceID(), 4);
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(ItemPropertyTest, shouldRestoreTheCableAdmissionRefusesAndKeepNameAndLength)
{
    // Ends in a blank, and the refusals below start with one, so the complete message has two
    // blanks in the middle. The comparison is exact.
    const QString head = QStringLiteral("Невозможно сменить тип кабеля. ");
    struct Case {
        const char* name;
        int code;
        QString message;  // empty: admitted
    };
    // Codes 4 and 5 give the coaxial text, while 6, 1 and 8 share the one about free ports. 0
    // admits the cable.
    const std::vector<Case> cases = {
        {"no free ports", 6, head + " Нет свободных портов."},
        {"computer needs coax at A", 4, head + " Кабель должен быть коаксиальным."},
        {"computer needs coax at B", 5, head + " Кабель должен быть коаксиальным."},
        {"twin link", 1, head + " Нет свободных портов."},
        {"replaced by another cable", 8, head + " Нет свободных портов."},
        {"admitted", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop->Clear();
        ui->messages.clear();
        admissions.clear();
        THub* hub = place<THub>(300, 100, 0);
        TComputer* comp = place<TComputer>(100, 100);
        // Starts as twisted pair with mark 1; that pair and its colour are what a refusal must
        // bring back.
        TFlowline* link = join(comp, hub, 0, 1);
        admitWith(c.code);
        desktop->SetModified(false);
        if (!c.message.isEmpty())
            ui->answerMessage(mbOK);

        EXPECT_TRUE(run(link, [](TfrmItemProperty& d) {
            d.CableFrame()->rleCableType->ChooseRow(1);  // thin coaxial, its first mark
            d.CableFrame()->seCableLength->setValue(25.5);
            d.edLongName->setText(QStringLiteral("L1"));
        }));
        // One OK asks for admission once. Further calls would count ports or replace cables again
        // in a real analysis.
        ASSERT_EQ(admissions.size(), 1u);
        EXPECT_EQ(admissions[0].link, link);
        EXPECT_EQ(admissions[0].gateA, comp);
        EXPECT_EQ(admissions[0].gateB, hub);
        EXPECT_FALSE(admissions[0].fresh) << "a cable change, not a new link";
        // Name and length do not depend on admission: they are stored even when the new cable is
        // refused.
        EXPECT_EQ(link->LinkName, QStringLiteral("L1"));
        EXPECT_DOUBLE_EQ(link->Length, 25.5);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ui->messages.empty());
            // Choosing the type alone is enough: the mark moves to 7, the first one of the thin
            // coaxial type.
            EXPECT_EQ(link->CableKind(), TCableKind::ThinCoaxial);
            EXPECT_EQ(link->CableMark(), 7);
        } else {
            ASSERT_EQ(ui->messages.size(), 1u);
            EXPECT_EQ(ui->messages[0].text, c.message);
            EXPECT_EQ(ui->messages[0].caption, QStringLiteral("Уведомление"));
            EXPECT_EQ(ui->messages[0].icon, MsgIcon::Warning);
            // With code 8 the hook has already made the link thick coaxial and recoloured it, so
            // the dialog must restore what was there before the call and not merely skip its own
            // change.
            EXPECT_EQ(link->CableKind(), TCableKind::TwistedPair) << "twisted pair stays";
            EXPECT_EQ(link->CableMark(), 1);
            EXPECT_EQ(link->LColor(), CableKindColor(TCableKind::TwistedPair));
        }
        // The defaults for later links follow what the link ended up with. A refused cable is
        // therefore not remembered, but the new length is.
        EXPECT_DOUBLE_EQ(ctl->LinkDefaults().Length(), 25.5);
        EXPECT_EQ(ctl->LinkDefaults().CableKind(), link->CableKind());
        EXPECT_EQ(ctl->LinkDefaults().CableMark(), link->CableMark());
        // True for refused cables too, since the name and the length have changed.
        EXPECT_TRUE(desktop->Modified());
    }

    // A new length alone is a change of the drawing as well.
    desktop->Clear();
    THub* hub = place<THub>(300, 100, 0);
    TFlowline* link = join(place<TComputer>(100, 100), hub, 0, 1);
    link->Length = 30;
    desktop->SetModified(false);
    // The cable stays as it was and the length goes from 30 to 42, so the modified flag can come
    // from the length alone.
    EXPECT_TRUE(run(link, [](TfrmItemProperty& d) { d.CableFrame()->seCableLength->setValue(42); }));
    EXPECT_DOUBLE_EQ(link->Length, 42);
    EXPECT_TRUE(desktop->Modified());
}

TEST_F(ItemPropertyTest, shouldRepaintALinkAtOnceWhenOKChangesWhatItShows)
{
    struct Case {
        const char* name;
        std::function<void(TfrmItemProperty&)> act;
    };
    const std::vector<Case> cases = {
        {"a length typed", [](TfrmItemProperty& d) { d.CableFrame()->seCableLength->setValue(45); }},
        {"a long length typed", [](TfrmItemProperty& d) { d.CableFrame()->seCableLength->setValue(1500); }},
        {"another cable and length",
         [](TfrmItemProperty& d) {
             d.CableFrame()->rleCableType->ChooseRow(1);
             d.CableFrame()->seCableLength->setValue(12);
         }},
    };
    // The cable change must go through, or the third case would repaint for its length only.
    admitWith(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop->Clear();
        TComputer* comp = place<TComputer>(100, 100);
        THub* hub = place<THub>(300, 100, 0);
        TFlowline* link = join(comp, hub, 0, 1);
        link->Length = 30;
        // Laid out before the first picture is taken, so that differences later come from the
        // dialog and not from a late routing.
        link->Route();
        // The screen: painted once whole, then only where the sheet is invalidated.
        QImage screen = sheet.Render();
        QRegion dirty;
        // Set only now, after the first picture: the region gathers the areas reported while the
        // dialog is applied and nothing from the setup.
        sheet.OnInvalidate = [&](const QRect& r) { dirty += r; };
        EXPECT_TRUE(run(link, c.act));
        // Taken off at once, because the function refers to `dirty`, which ends with this round of
        // the loop while the sheet lives on.
        sheet.OnInvalidate = nullptr;
        {
            // The inner block ends the painter before the image is compared.
            QPainter painter(&screen);
            sheet.Paint(painter, dirty);
        }
        // A full new picture is the measure. A pixel that changed without its area being reported
        // still has its old colour in `screen` and makes the two differ.
        EXPECT_EQ(screen, sheet.Render()) << "the screen still shows what the link was";
    }
}

TEST_F(ItemPropertyTest, shouldStayUsableWhenTheCatalogueLacksTheItemsModelOrCable)
{
    THub* hub = place<THub>(300, 100, 99);
    TComputer* comp = place<TComputer>(100, 100);
    // The catalogue has neither hub model 99 nor this pair of cable type and mark.
    TFlowline* link = join(comp, hub, 5, 200);
    // Set to refuse, so an unwanted admission would show twice: in the recorded calls and as a
    // message.
    admitWith(6);

    EXPECT_TRUE(run(hub, [](TfrmItemProperty& d) {
        ASSERT_NE(d.HubFrame(), nullptr);
        EXPECT_TRUE(d.btnOK->isEnabled());
        // With no matching record to stand on, the frame answers with the id the hub came with, so
        // OK finds no change of model and keeps the link.
        EXPECT_EQ(d.HubFrame()->ChosenDeviceID(), 99);
        d.edLongName->setText(QStringLiteral("Core"));
    }));
    EXPECT_EQ(hub->Caption(), QStringLiteral("Core"));
    EXPECT_EQ(hub->DeviceID(), 99) << "no model chosen, none swapped in";
    EXPECT_EQ(desktop->Links().size(), 1u);

    // A link whose cable the catalogue lacks: renamed, its cable untouched and not re-admitted.
    EXPECT_TRUE(run(link, [](TfrmItemProperty& d) {
        // The type is still shown as its bare number, and since it compares equal on OK, the cable
        // is not put up for admission.
        EXPECT_EQ(d.CableFrame()->CableTypeValue(), QStringLiteral("5"));
        d.edLongName->setText(QStringLiteral("Uplink"));
    }));
    EXPECT_EQ(link->LinkName, QStringLiteral("Uplink"));
    EXPECT_EQ(link->CableKind(), TCableKind::MultiModeFibre);
    EXPECT_EQ(link->CableMark(), 200);
    EXPECT_TRUE(admissions.empty());
    EXPECT_TRUE(ui->messages.empty());

    // Without a catalogue at all the device dialog still shows and applies the caption.
    dialog.SetDataModule(nullptr);
    EXPECT_TRUE(run(hub, [](TfrmItemProperty& d) {
        // A hub normally gets a frame; without the catalogue it is treated like an item that has
        // none, and its device id stays untouched.
        EXPECT_EQ(d.PropertyFrame(), nullptr);
        d.edLongName->setText(QStringLiteral("Edge"));
    }));
    EXPECT_EQ(hub->Caption(), QStringLiteral("Edge"));
    EXPECT_EQ(hub->DeviceID(), 99);
}

TEST_F(ItemPropertyTest, shouldOpenForTheContextItemOnly)
{
    // No context item is set yet, so the call returns false and no modal run is asked for.
    EXPECT_FALSE(ShowItemProperties(dialog, *ctl));
    EXPECT_EQ(ui->modalCount, 0);

    TComputer* comp = place<TComputer>(100, 100);
    ctl->SetContextItem(comp);
    // Scripted here and not through run(), which calls Execute with a given item; this path has to
    // find the item in the controller by itself.
    ui->answerModal([this](QWidget* w) {
        EXPECT_EQ(w, &dialog);
        dialog.edLongName->setText(QStringLiteral("Server"));
        dialog.btnOK->click();
        return dialog.result();
    });
    EXPECT_TRUE(ShowItemProperties(dialog, *ctl));
    EXPECT_EQ(comp->Caption(), QStringLiteral("Server"));
}

}  // namespace
}  // namespace qvx
