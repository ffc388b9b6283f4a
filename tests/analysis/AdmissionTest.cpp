// Link admission, device hints and the desktop-event entry points, against a
// real desktop and a catalogue built in a temporary folder.

#include "ReferenceAnalysis.h"
#include "ScriptedUiServices.h"
#include "TestCatalogues.h"
#include "TestDrawing.h"
#include "analysis/AnalysisServices.h"
#include "catalogue/DmComponents.h"
#include "drawing/LinkMessages.h"

#include <gtest/gtest.h>
#include <tuple>

namespace qvx::test {
namespace {

// HID 0: 2 UTP ports; HID 1: 2 UTP and 1 BNC; HID 2: 8 UTP. SWID 0: 2 UTP.
// Marks: 0, 1 twisted pair; 3 shielded; 5 thin coaxial; 7 thick; 9, 11 fibre.
class Admission : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(folder.Build(&error)) << error.toStdString();
        dm = std::make_unique<TdmComponents>(folder.Path());
        services = std::make_unique<TAnalysisServices>(*d.desktop, *dm);
        d.desktop->OnAfterCreateFigure = [this](TDrawingItem s) { services->OnAfterCreateFigure(s); };
        d.desktop->OnAfterDeleteFigure = [this](TDrawingItem s) { services->OnAfterDeleteFigure(s); };
        d.desktop->OnChangeFigureProp = [this](TDrawingItem s) { services->OnChangeFigureProp(s); };
        d.desktop->OnBeforeDeleteLink = [this](TFlowline& l, TFlowchart* a, TFlowchart* b) {
            services->OnBeforeDeleteLink(l, a, b);
        };
    }
    void TearDown() override { d.desktop->Clear(); }

    // What the desktop does when a pulled link is dropped on its B end.
    struct TPull {
        TFlowline* link;  // null when refused
        int errorNo;
        QString message;
    };
    TPull Pull(TFlowchart* a, TFlowchart* b, int kind = 0, int mark = 0, double length = 10)
    {
        TFlowline* link = d.Link(a, b, kind, length, mark);
        TLinkError answer = TLinkError::None;
        services->OnAfterCreateLink(*link, a, b, answer);
        const QString message = link->ErrorMessage(answer);
        const int errorNo = int(answer);
        if (errorNo == 0 || errorNo == 8 || errorNo == 9)
            return {link, errorNo, message};
        d.desktop->FreeLink(link);
        return {nullptr, errorNo, message};
    }

    TCatalogueFolder folder;
    TTestDrawing d{2000, 2000};
    std::unique_ptr<TdmComponents> dm;
    std::unique_ptr<TAnalysisServices> services;
};

TEST_F(Admission, shouldSwitchAFullHubsLinkToThinCoaxialOrRefuseItByPortClass)
{
    THub* h = d.Hub("H", 1);
    TComputer* c1 = d.Computer("C1");
    TComputer* c2 = d.Computer("C2");
    TComputer* c3 = d.Computer("C3");
    ASSERT_EQ(Pull(h, c1).errorNo, 0);
    ASSERT_EQ(Pull(c2, h).errorNo, 0);
    const TPull third = Pull(c3, h);
    EXPECT_EQ(third.errorNo, 9);
    ASSERT_TRUE(third.link);
    EXPECT_EQ(third.link->CableKind(), TCableKind::ThinCoaxial);
    EXPECT_EQ(third.link->CableMark(), 5);  // the first mark of thin coaxial
    EXPECT_EQ(third.link->LColor(), 43176u);
    EXPECT_TRUE(third.message.endsWith(" Кабель заменён на коаксиальный.")) << third.message.toStdString();
    const MessageRequest box =
        TAnalysisServices::DesignErrorMessage(TLinkError::CableReplacedB, third.message);
    EXPECT_EQ(box.caption, "Уведомление");
    EXPECT_EQ(box.icon, MsgIcon::Warning);
    EXPECT_EQ(dm->tblCableT.FieldByName("CID").AsInteger(), 2);
    EXPECT_EQ(dm->tblCableM.FieldByName("MID").AsInteger(), 5);
    // The same from the hub's side is 8.
    TComputer* c4 = d.Computer("C4");
    d.desktop->FreeLink(third.link);
    EXPECT_EQ(Pull(h, c4).errorNo, 8);

    // A coaxial link from a hub without BNC ports but with a free UTP port is
    // kept as twisted pair (notice 8), not refused.
    THub* utpOnly = d.Hub("U", 0);
    TComputer* c8 = d.Computer("C8");
    const TPull coax = Pull(utpOnly, c8, 2, 5);
    EXPECT_EQ(coax.errorNo, 8);
    ASSERT_TRUE(coax.link);
    EXPECT_EQ(coax.link->CableKind(), TCableKind::TwistedPair);
    EXPECT_TRUE(coax.message.contains(" Кабель заменён на ")) << coax.message.toStdString();

    // Without a free BNC port the link is refused by its own port class.
    THub* full = d.Hub("F", 0);
    TComputer* c5 = d.Computer("C5");
    TComputer* c6 = d.Computer("C6");
    TComputer* c7 = d.Computer("C7");
    ASSERT_EQ(Pull(full, c5).errorNo, 0);
    ASSERT_EQ(Pull(full, c6).errorNo, 0);
    const int before = d.desktop->ComponentCount();
    const TPull refused = Pull(c7, full);
    EXPECT_EQ(refused.errorNo, 7);
    EXPECT_EQ(refused.message, "Нет свободных UTP портов для узла F.");
    EXPECT_EQ(d.desktop->ComponentCount(), before);
    const MessageRequest error =
        TAnalysisServices::DesignErrorMessage(TLinkError::NoFreePortB, refused.message);
    EXPECT_EQ(error.caption, "Ошибка");
    EXPECT_EQ(error.icon, MsgIcon::Error);
}

TEST_F(Admission, shouldApplyTheWiringRulesOfComputers)
{
    THub* h = d.Hub("H", 2);
    TComputer* bus1 = d.Computer("B1");
    TComputer* bus2 = d.Computer("B2");
    TComputer* bus3 = d.Computer("B3");
    TComputer* tp = d.Computer("T");
    TComputer* other = d.Computer("O");
    ASSERT_EQ(Pull(bus1, bus2, 2, 5, 40).errorNo, 0);
    // A new link from a computer on a bus takes the bus's kind and mark.
    const TPull taken = Pull(bus2, bus3, 0, 0);
    ASSERT_EQ(taken.errorNo, 0);
    EXPECT_EQ(taken.link->CableKind(), TCableKind::ThinCoaxial);
    EXPECT_EQ(taken.link->CableMark(), 5);
    // Between computers on two different buses the link takes end A's cable,
    // whichever way it is drawn.
    TComputer* thick1 = d.Computer("K1");
    TComputer* thick2 = d.Computer("K2");
    TComputer* thin1 = d.Computer("N1");
    TComputer* thin2 = d.Computer("N2");
    ASSERT_EQ(Pull(thick1, thick2, 3, 7).errorNo, 0);
    ASSERT_EQ(Pull(thin1, thin2, 2, 5).errorNo, 0);
    for (auto [a, b, kind, mark] : {std::tuple{thick2, thin2, 3, 7}, std::tuple{thin1, thick1, 2, 5}}) {
        const TPull between = Pull(a, b, 0, 0);
        ASSERT_EQ(between.errorNo, 0) << a->Caption().toStdString();
        EXPECT_EQ(between.link->CableKind(), TCableKind(kind)) << a->Caption().toStdString();
        EXPECT_EQ(between.link->CableMark(), mark) << a->Caption().toStdString();
        d.desktop->FreeLink(between.link);
    }
    ASSERT_EQ(Pull(h, tp).errorNo, 0);

    struct Case {
        const char* name;
        TFlowchart *a, *b;
        int expected;
    } cases[] = {
        {"third link on a bus, bus end A", bus2, other, 2},
        {"third link on a bus, bus end B", other, bus2, 3},
        {"second twisted pair at a computer, end A", tp, other, 4},
        {"second twisted pair at a computer from a hub", h, tp, 1},  // the same two figures: a twin
        {"a hub's twisted pair to a computer on a bus", h, bus1, 6},
        {"a computer on a bus to a hub", bus1, h, 7},
        {"a twin drawn the other way", tp, h, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPull p = Pull(c.a, c.b);
        EXPECT_EQ(p.errorNo, c.expected);
        EXPECT_FALSE(p.link);
    }
    THub* h2 = d.Hub("H2", 2);
    EXPECT_EQ(Pull(h2, tp).errorNo, 5);
    const TPull twin = Pull(h, tp);
    EXPECT_EQ(twin.message, "Невозможно добавить еще одну связь к узлу ");
}

TEST_F(Admission, shouldWriteHintsWithFreePortsAndRenewThemOnDeletion)
{
    THub* h = d.Hub("H", 2);
    TComputer* c1 = d.Computer("C1");
    TComputer* c2 = d.Computer("C2");
    ASSERT_EQ(Pull(h, c1).errorNo, 0);
    TPull second = Pull(c2, h);
    ASSERT_EQ(second.errorNo, 0);
    EXPECT_EQ(h->Hint(), "Модель: HUB-8TP\n\rСвободно UTP:6\n\rСвободно BNC:0\n\rСвободно TX:0");
    EXPECT_EQ(c1->Hint(), "");  // computers keep their own hint
    d.desktop->FreeLink(second.link);
    EXPECT_EQ(h->Hint(), "Модель: HUB-8TP\n\rСвободно UTP:7\n\rСвободно BNC:0\n\rСвободно TX:0");

    // A coaxial link kept by a loaded drawing at a hub without BNC ports.
    // Reading keeps the hint the file holds; the next event renews it.
    THub* loaded = d.Hub("L", 0);
    d.Link(loaded, c1, 2, 10, 5);
    loaded->SetHint(QStringLiteral("stored"));
    services->ProjectLoaded();
    EXPECT_EQ(loaded->Hint(), "stored");
    services->UpdateDeviceHint(*loaded);
    EXPECT_EQ(loaded->Hint(), "Модель: HUB-2TP\n\rСвободно UTP:2\n\rСвободно BNC:-1\n\rСвободно TX:0");

    // A model missing from the catalogue keeps the record the table stood on.
    THub* unknown = d.Hub("U", 42);
    services->UpdateDeviceHint(*h);
    services->UpdateDeviceHint(*unknown);
    EXPECT_EQ(unknown->Hint(), "Модель: HUB-8TP\n\rСвободно UTP:8\n\rСвободно BNC:0\n\rСвободно TX:0");
    EXPECT_EQ(dm->tblHub.FieldByName("HID").AsInteger(), 2);
    TSwitch* s = d.Switch("S", 0);
    services->UpdateDeviceHint(*s);
    EXPECT_EQ(s->Hint(), "Модель: SW-2TP\n\rСвободно UTP:2\n\rСвободно BNC:0\n\rСвободно TX:0");
}

TEST_F(Admission, shouldKeepTheCableListInStepWithTheLinks)
{
    THub* h = d.Hub("H", 1);
    TComputer* c1 = d.Computer("C1");
    TComputer* c2 = d.Computer("C2");
    TComputer* c3 = d.Computer("C3");
    TComputer* c4 = d.Computer("C4");
    ASSERT_EQ(Pull(c1, c2, 2, 5).errorNo, 0);
    ASSERT_EQ(Pull(c2, c3, 2, 5).errorNo, 0);
    ASSERT_EQ(Pull(h, c1, 2, 5).errorNo, 0);
    THub* h2 = d.Hub("H2", 2);
    TPull tp = Pull(h2, c4, 0, 1);
    ASSERT_EQ(tp.errorNo, 0);
    EXPECT_EQ(services->CableList().Lines(), QStringList({"A|RG-58|0", "B|UTP-5|0"}));
    EXPECT_EQ(services->CableList().Rows()[1].Kind, TCableKind::TwistedPair);
    EXPECT_EQ(services->CableList().Rows()[1].Mark, 1);
    d.desktop->FreeLink(tp.link);
    EXPECT_EQ(services->CableList().Lines(), QStringList({"A|RG-58|0"}));

    // A link pulled as twisted pair from a computer on the bus takes the bus's
    // cable: the list keeps no row for the cable it was pulled with.
    TComputer* c5 = d.Computer("C5");
    const TPull onBus = Pull(c3, c5, 0, 1);
    ASSERT_EQ(onBus.errorNo, 0);
    EXPECT_EQ(onBus.link->CableKind(), TCableKind::ThinCoaxial);
    EXPECT_EQ(services->CableList().Lines(), QStringList({"A|RG-58|0"}));
}

TEST_F(Admission, shouldReadTheCatalogueOnceUntilItsTablesChange)
{
    THub* h = d.Hub("H", 2);
    TComputer* c1 = d.Computer("C1");
    TComputer* c2 = d.Computer("C2");
    ASSERT_EQ(Pull(h, c1, 0, 1).errorNo, 0);
    ASSERT_EQ(Pull(h, c2, 0, 1).errorNo, 0);
    // Admissions move the tables; every setter refreshes the list: one read.
    EXPECT_EQ(services->CatalogueReads(), 1);
    services->FullCheck();
    dm->tblCableT.First();
    dm->tblHub.Last();
    services->RefreshCableList(false);
    EXPECT_EQ(services->CatalogueReads(), 1);

    // An edited mark is read anew.
    ASSERT_TRUE(dm->tblCableT.Locate("CID", 0));
    ASSERT_TRUE(dm->tblCableM.Locate("MID", 1));
    dm->tblCableM.Edit();
    dm->tblCableM.FieldByName("DELAYM").SetAsFloat(7.5);
    dm->tblCableM.Post();
    services->RefreshCableList(false);
    EXPECT_EQ(services->CatalogueReads(), 2);
    EXPECT_EQ(services->CableList().Lines(), QStringList({"A|UTP-5|8"}));

    // So is a deleted one: its row then names nothing.
    ASSERT_TRUE(dm->tblCableT.Locate("CID", 0));
    ASSERT_TRUE(dm->tblCableM.Locate("MID", 1));
    dm->tblCableM.Delete();
    services->RefreshCableList(false);
    EXPECT_EQ(services->CatalogueReads(), 3);
    EXPECT_EQ(services->CableList().Lines(), QStringList({"A||"}));
}

TEST_F(Admission, shouldRebuildTheDomainsOncePerUserActionWithTheSameResult)
{
    std::vector<TFlowchart*> figures;
    THub* h = d.Hub("H", 2);
    for (int i = 0; i < 6; ++i) {
        figures.push_back(d.Computer(QStringLiteral("C%1").arg(i)));
        ASSERT_EQ(Pull(h, figures.back()).errorNo, 0);
    }
    // Outside an action every event rebuilds at once.
    const int before = services->DomainRebuildCount();
    d.Computer("X");
    EXPECT_EQ(services->DomainRebuildCount(), before + 1);
    for (int i = 0; i < 3; ++i)
        figures[std::size_t(i)]->SetSelected(true);
    h->SetSelected(true);
    {
        auto action = services->BeginUserAction();
        d.desktop->DeleteSelected();  // four figures and their six links
        EXPECT_TRUE(services->DomainListStale());
        EXPECT_EQ(services->DomainRebuildCount(), before + 1);
    }
    EXPECT_EQ(services->DomainRebuildCount(), before + 2);
    TDomainTree literal;
    ref::RebuildDomainList(*d.desktop, literal);
    EXPECT_EQ(services->Domains().Lines(), literal.Lines());
    EXPECT_EQ(services->Domains().Lines(),
              QStringList({"Domain 0", "  C3", "Domain 1", "  C4", "Domain 2", "  C5", "Domain 3", "  X"}));
}

// Placing figures and pulling links one by one, as the student does, with
// now and then a deletion: after every event the domain list is what a
// rebuild from the drawing gives, also where it followed without one.
TEST_F(Admission, shouldKeepTheDomainsAsARebuildGivesThemWhileFiguresAndLinksArePlaced)
{
    std::uint32_t seed = 20261221;
    auto below = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % std::uint32_t(n));
    };
    std::vector<TFlowchart*> figures;
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const int what = below(11);
        if (figures.size() < 2 || what < 4) {
            // Placed with the name the desktop gives, as the tools place them.
            const int kind = below(6);
            TFlowchart* f = kind < 3   ? static_cast<TFlowchart*>(d.desktop->CreateFigure<TComputer>())
                            : kind < 5 ? static_cast<TFlowchart*>(d.desktop->CreateFigure<THub>())
                                       : static_cast<TFlowchart*>(d.desktop->CreateFigure<TSwitch>());
            f->SetDeviceID(kind < 5 ? 2 : 1);
            figures.push_back(f);
        } else if (what == 10) {
            // Renamed in its properties dialog: the list shows it from the next event on.
            figures[std::size_t(below(int(figures.size())))]->SetCaption(QStringLiteral("R%1").arg(step));
            continue;
        } else if (what < 9) {
            // Mostly from the newest figure, as a student cables what was just placed.
            TFlowchart* a = what < 7 ? figures.back() : figures[std::size_t(below(int(figures.size())))];
            TFlowchart* b = figures[std::size_t(below(int(figures.size())))];
            if (below(2))
                std::swap(a, b);
            const TPull pull = Pull(a, b, below(3) == 0 ? 2 : 0, below(3) == 0 ? 5 : 0);
            if (pull.link)
                services->OnAfterCreateFigure(TDrawingItem(pull.link));
        } else if (below(2) && !d.desktop->Links().empty()) {
            d.desktop->FreeLink(d.desktop->Links()[std::size_t(below(int(d.desktop->Links().size())))]);
        } else {
            const std::size_t i = std::size_t(below(int(figures.size())));
            d.desktop->FreeFigure(figures[i]);
            figures.erase(figures.begin() + std::ptrdiff_t(i));
        }
        ASSERT_FALSE(services->DomainListStale());
        TDomainTree literal;
        ref::RebuildDomainList(*d.desktop, literal);
        ASSERT_EQ(services->DomainTreeModel().Lines(), literal.Lines());
    }
}

TEST(DesignErrorMessage, shouldUseTheNoticeBoxForReplacedCablesOnly)
{
    for (int code = 1; code <= 9; ++code) {
        const MessageRequest r = TAnalysisServices::DesignErrorMessage(TLinkError(code), "text");
        const bool notice = code == 8 || code == 9;
        EXPECT_EQ(r.caption, notice ? "Уведомление" : "Ошибка") << code;
        EXPECT_EQ(r.icon, notice ? MsgIcon::Warning : MsgIcon::Error) << code;
        EXPECT_EQ(r.buttons, MsgButtons(mbOK));
        EXPECT_EQ(r.text, "text");
    }
}

}  // namespace
}  // namespace qvx::test
