/*
 * Exercises the logical model without a window: building the tree from variant settings, naming,
 * marking, moving and deleting nodes, the overload check and the change notices. Tests act through
 * the model's methods and compare the tree as text lines, since node pointers die with their
 * nodes. Loads are compared with a limit of 0.35, and several cases sit exactly on it to pin down
 * that equality passes. The grid and the variant settings come from a copied catalogue table, and
 * a table driven test counts OnChanged calls for single operations.
 */
#include "LogicalFixture.h"
#include "TestCatalogues.h"
#include "logical/LogicalBlock.h"
#include "logical/LogicalModel.h"
#include "logical/Worksheet.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>
#include <QLocale>

namespace qvx::test {
namespace {

// The check's messages are compared whole, so a change of wording in the model has to be repeated
// here.
const QString kOk = QStringLiteral("• Логическое проектирование выполнено правильно.");
const QString kInter = QStringLiteral(
    "• Междоменный траффик превышает допустимое значение. Увеличьте пропускную способность сети.");
QString Overloaded(const char* name)
{
    return QStringLiteral("• Домен \"%1\" перегружен. Требуется реструктуризация сети.")
        .arg(QString::fromUtf8(name));
}

// A new fixture object is made for each test, so each starts with a default model. The C locale
// fixes the decimal point in texts such as "200.00".
class LogicalModelTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    TLogicalModel model;
};

TEST_F(LogicalModelTest, shouldBuildStartTreeFromVariant)
{
    EXPECT_EQ(model.NetworkSpeed, 10000000);
    EXPECT_EQ(model.DefComputerTraffic, 10);
    EXPECT_EQ(model.LoadLimit, 0.35L);
    // The counts are still at their defaults here, and the build then yields the root alone.
    model.BuildInitialTree(QStringLiteral("Иванов"));
    EXPECT_EQ(TreeLines(model), QStringList{QStringLiteral("Иванов")});

    model.GroupCount = 3;
    model.CompCount = 4;
    model.DefComputerTraffic = 350000;
    model.DefSegmentLength = 200;
    model.DefComputerLength = 12.5L;
    // The start tree has one domain that holds all computers: 3 groups of 4 give 12 under Group 0.
    // Splitting them up is left to the user. The second build replaces the first tree.
    model.BuildInitialTree(QStringLiteral("Иванов"));
    QStringList expected{QStringLiteral("Иванов"), QStringLiteral("  Group 0")};
    for (int i = 0; i < 12; ++i)
        expected << QStringLiteral("    Comp %1").arg(i);
    EXPECT_EQ(TreeLines(model), expected);
    TNetNode* domain = model.Root()->Item(0);
    EXPECT_EQ(domain->ImageIndex, 1);
    EXPECT_EQ(domain->Segment()->SegmentLength, 200.0L);
    EXPECT_EQ(domain->Segment()->SegmentSpeed, 10000000);
    EXPECT_EQ(domain->Item(11)->ImageIndex, 2);
    EXPECT_EQ(domain->Item(11)->Computer()->Traffic, 350000);
    EXPECT_EQ(domain->Item(11)->Computer()->FragmentLength, 12.5L);
    // The build ends with the root selected, which other tests rely on.
    EXPECT_EQ(model.tvNet.Selected(), model.Root());
    EXPECT_TRUE(model.tvNet.Enabled());
    EXPECT_TRUE(model.Root()->Expanded() && domain->Expanded());
}

TEST_F(LogicalModelTest, shouldNameNewNodesWithFirstFreeNumber)
{
    model.BuildInitialTree(QStringLiteral("root"));
    TNetNode* root = model.Root();
    TNetNode* g0 = model.AddDomain(root, 0);
    model.AddDomain(root, 0);
    TNetNode* g2 = model.AddDomain(root, 0);
    EXPECT_EQ(g2->Text, QStringLiteral("Group 2"));
    // Item(1) is Group 1, so numbers 0 and 2 stay in use and 1 is the lowest gap.
    model.DeleteDomain(root->Item(1));
    EXPECT_EQ(model.AddDomain(root, 0)->Text, QStringLiteral("Group 1"));  // reused
    model.DeleteDomain(g0);
    EXPECT_EQ(model.AddDomain(root, 0)->Text, QStringLiteral("Group 0"));

    // A computer renamed to a domain name blocks it; case and root text do not count.
    TLogicalModel m;
    // The root bears a name that a domain could get, to show that the search skips the root.
    m.BuildInitialTree(QStringLiteral("Group 1"));
    TNetNode* d = m.AddDomain(m.Root(), 0);
    EXPECT_EQ(d->Text, QStringLiteral("Group 0"));
    TNetNode* c = m.AddComputer(d);
    m.tvNet.SetText(c, QStringLiteral("Group 1"));
    // Group 0 is taken by the domain and Group 1 by the renamed computer, so 2 is the first free
    // number.
    EXPECT_EQ(m.AddDomain(m.Root(), 0)->Text, QStringLiteral("Group 2"));
    // Names are compared with case: "comp 0" does not block the automatic "Comp 0", while the
    // exact spelling counts as taken.
    m.tvNet.SetText(c, QStringLiteral("comp 0"));
    EXPECT_EQ(m.AddComputer(d)->Text, QStringLiteral("Comp 0"));
    EXPECT_FALSE(m.IsNameFree(QStringLiteral("comp 0")));
    EXPECT_TRUE(m.IsNameFree(QStringLiteral("Group 1")));  // only the root has it now

    // Operations on nodes of the wrong kind do nothing.
    EXPECT_EQ(m.AddDomain(d, 1), nullptr);
    EXPECT_EQ(m.AddComputer(m.Root()), nullptr);
    // The lines are taken first, because a refused call has no result to test other than an
    // unchanged tree.
    const QStringList before = TreeLines(m);
    m.DeleteComputer(d);
    m.DeleteDomain(c);
    EXPECT_EQ(TreeLines(m), before);
}

// The current domain is the selected domain or the parent of the selected computer. With the root
// or nothing selected there is none, and callers must expect null.
TEST_F(LogicalModelTest, shouldGiveCurrentDomainTrafficAndSpeed)
{
    model.DefComputerTraffic = 300;
    model.BuildInitialTree(QStringLiteral("r"));
    TNetNode* d = model.AddDomain(model.Root(), 3);
    EXPECT_EQ(model.CurrentDomainNode(), nullptr);  // root selected
    model.tvNet.SetSelected(d->Item(1));
    EXPECT_EQ(model.CurrentDomainNode(), d);
    model.tvNet.SetSelected(d);
    EXPECT_EQ(model.CurrentDomainNode(), d);
    model.tvNet.SetSelected(nullptr);
    EXPECT_EQ(model.CurrentDomainNode(), nullptr);
    EXPECT_EQ(model.DomainTraffic(d), 900);
    // The root gives 0 even though the computers below it carry traffic; the sum covers the direct
    // computers of a domain.
    EXPECT_EQ(model.DomainTraffic(model.Root()), 0);
    d->Segment()->SegmentSpeed = 0;
    // A speed of 0 reads as 1, which keeps a division by it defined.
    EXPECT_EQ(model.DomainSpeed(d), 1);
    d->Segment()->SegmentSpeed = 100000000;
    EXPECT_EQ(model.DomainSpeed(d), 100000000);
    // A sum beyond the int32 range stays at its ceiling rather than wrapping negative.
    for (int i = 0; i < 3; ++i)
        d->Item(i)->Computer()->Traffic = 2000000000;
    // The three computers add up to 6000000000, well past 2147483647.
    EXPECT_EQ(model.DomainTraffic(d), 2147483647);
}

TEST_F(LogicalModelTest, shouldMarkAndMoveComputersInTreeOrder)
{
    model.BuildInitialTree(QStringLiteral("r"));
    TNetNode* g0 = model.AddDomain(model.Root(), 3);  // Comp 0..2
    TNetNode* g1 = model.AddDomain(model.Root(), 3);  // Comp 3..5
    TNetNode* g2 = model.AddDomain(model.Root(), 0);
    // Leaves no trace, as the domain has no computer payload to carry the mark.
    model.ToggleMark(g0);  // a domain has no mark
    model.ToggleMark(FindNode(model, QStringLiteral("Comp 2")));
    model.ToggleMark(FindNode(model, QStringLiteral("Comp 4")));
    model.ToggleMark(FindNode(model, QStringLiteral("Comp 0")));
    model.ToggleMark(FindNode(model, QStringLiteral("Comp 1")));
    model.ToggleMark(FindNode(model, QStringLiteral("Comp 1")));  // twice: unmarked again
    EXPECT_EQ(FindNode(model, QStringLiteral("Comp 1"))->ImageIndex, 2);
    // A computer's image follows its mark: 2 when unmarked, 3 when marked.
    EXPECT_EQ(FindNode(model, QStringLiteral("Comp 4"))->ImageIndex, 3);
    model.tvNet.SetSelected(FindNode(model, QStringLiteral("Comp 5")));
    // The selected computer goes first, then the marked ones in tree order. The marks were set as
    // 2, 4, 0, yet the result is Comp 5, 0, 2, 4. The move also clears the marks.
    model.MoveComputers(g2);
    EXPECT_EQ(TreeLines(model),
              (QStringList{"r", "  Group 0", "    Comp 1", "  Group 1", "    Comp 3", "  Group 2",
                           "    Comp 5", "    Comp 0", "    Comp 2", "    Comp 4"}));
    for (TNetNode* n : model.tvNet.AllNodes())
        if (n->Computer()) {
            EXPECT_FALSE(n->Computer()->Marked);
            EXPECT_EQ(n->ImageIndex, 2);
        }
    // "Новый домен" with nothing selected and nothing marked still adds an empty domain.
    model.tvNet.SetSelected(g1);
    // A null target means a new domain at the end of the root, named by the usual search for a
    // free number.
    model.MoveComputers(nullptr);
    EXPECT_EQ(model.Root()->Count(), 4);
    EXPECT_EQ(model.Root()->Item(3)->Text, QStringLiteral("Group 3"));
    EXPECT_EQ(model.Root()->Item(3)->Count(), 0);
}

TEST_F(LogicalModelTest, shouldFreeEveryPayloadOfDeletedDomain)
{
    model.BuildInitialTree(QStringLiteral("r"));
    TNetNode* d = model.AddDomain(model.Root(), 4);
    model.AddDomain(model.Root(), 1);
    int segments = 0, computers = 0;
    // Called for each node that goes, children included. The counters are captured by reference
    // and the fixture's model outlives them, so the tree has to be empty before this body ends, as
    // Clear leaves it.
    model.tvNet.OnDeletion = [&](TNetNode& n) {
        segments += n.Segment() != nullptr;
        computers += n.Computer() != nullptr;
    };
    // The selection sits inside the doomed domain and has to move out with it. Item(0) is by then
    // the former second domain.
    model.tvNet.SetSelected(d->Item(2));
    model.DeleteDomain(d);
    EXPECT_EQ(segments, 1);
    EXPECT_EQ(computers, 4);
    EXPECT_EQ(model.tvNet.Selected(), model.Root()->Item(0));  // the next sibling
    model.tvNet.Clear();
    // The counts run on from the first deletion: 1 + 1 segments and 4 + 1 computers. The root adds
    // to neither.
    EXPECT_EQ(segments, 2);
    EXPECT_EQ(computers, 5);
    EXPECT_EQ(model.tvNet.Selected(), nullptr);
}

// One input of the overload check and its expected messages. speeds[i] belongs to domains[i], so
// speeds must be at least as long as domains.
struct CheckCase {
    const char* name;
    std::vector<std::vector<std::int32_t>> domains;  // traffic of each computer
    std::vector<std::int32_t> speeds;
    std::int32_t networkSpeed;
    QStringList lines;
};

TEST_F(LogicalModelTest, shouldListOverloadsInTreeOrder)
{
    // On a segment of 10000000, seven computers give 3500000 / 10000000 = 0.35, which passes, and
    // eight give 0.4, which does not.
    const std::vector<std::int32_t> seven(7, 500000);
    const std::vector<std::int32_t> eight(8, 500000);
    // For the network, a total of 7000000 on 10000000 passes and 8000000 fails. This fits half of
    // the sum held against the limit: 0.35 and 0.4. In the inter-domain case the domains stay at
    // 0.3, 0.3 and 0.2, so just the network is reported.
    const CheckCase cases[] = {
        {"seven at 0.05 pass at exactly 0.35", {seven}, {10000000}, 100000000, {kOk}},
        {"an eighth computer overloads", {eight}, {10000000}, 100000000, {Overloaded("Group 0")}},
        {"inter-domain only",
         {{1000000, 1000000, 1000000}, {2000000, 1000000}, {2000000}},
         {10000000, 10000000, 10000000},
         10000000,
         {kInter}},
        {"two overloaded domains",
         {{4000000}, {100}, {3600000}},
         {10000000, 10000000, 10000000},
         1000000000,
         {Overloaded("Group 0"), Overloaded("Group 2")}},
        {"network at exactly 0.35", {seven, seven}, {10000000, 10000000}, 10000000, {kOk}},
        {"empty domain, zero speed", {{}}, {0}, 10000000, {kOk}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        TLogicalModel m;
        m.NetworkSpeed = c.networkSpeed;
        // Without a group count this gives the root alone, and the domains of the case are added
        // by hand.
        m.BuildInitialTree(QStringLiteral("r"));
        for (std::size_t i = 0; i < c.domains.size(); ++i) {
            TNetNode* d = m.AddDomain(m.Root(), 0);
            d->Segment()->SegmentSpeed = c.speeds[i];
            for (std::int32_t t : c.domains[i])
                m.AddComputer(d)->Computer()->Traffic = t;
        }
        EXPECT_EQ(m.LogicalCheck(), c.lines);
    }
}

TEST_F(LogicalModelTest, shouldLoadVariantsOfShippedTable)
{
    TShippedCatalogue cat;
    TFoxDSet& task = cat.dm->tblTask;
    ASSERT_TRUE(task.Active());
    model.TaskTable = &task;
    model.LoadTaskVariant(14);
    EXPECT_EQ(model.GroupCount, 4);
    EXPECT_EQ(model.CompCount, 10);
    EXPECT_EQ(model.DefComputerTraffic, 350000);
    EXPECT_EQ(model.DefSegmentLength, 200.0L);
    EXPECT_EQ(model.DefComputerLength, 2.5L);
    QStringList row;
    for (int c = 0; c < 6; ++c)
        row << model.sgTask.Cell(c, 1);
    // The last column is the traffic as a share of 10000000: 350000 gives 0.035.
    EXPECT_EQ(row, (QStringList{"14", "4", "10", "200.00", "2.50", "0.035"}));
    EXPECT_EQ(model.sgTask.Cell(0, 0), QStringLiteral("Вариант"));

    // Variants 14 and 15 sit exactly on the limit and pass.
    model.BuildInitialTree(QStringLiteral("r"));
    // All computers of the variant start in Group 0, so it is cut down to the 10 of one group: 10
    // * 350000 / 10000000 = 0.35. Deleting from the end keeps the remaining indexes valid.
    TNetNode* g = model.Root()->Item(0);
    while (g->Count() > 10)
        model.DeleteComputer(g->Item(g->Count() - 1));
    EXPECT_EQ(model.LogicalCheck(), QStringList{kOk});
    model.LoadTaskVariant(15);
    model.BuildInitialTree(QStringLiteral("r"));
    // The rebuild destroyed the old nodes, so g has to be fetched again.
    g = model.Root()->Item(0);
    // Item 7 is both selected and marked, yet it moves once: the new domain gets 7 computers, not
    // 8.
    model.tvNet.SetSelected(g->Item(7));
    for (int i = 7; i < 14; ++i)
        model.ToggleMark(g->Item(i));
    model.MoveComputers(nullptr);
    EXPECT_EQ(model.Root()->Item(1)->Count(), 7);
    EXPECT_EQ(model.LogicalCheck(), QStringList{kOk});

    // An unknown variant keeps the current record, and the grid shows its number.
    model.LoadTaskVariant(999);
    EXPECT_EQ(task.FieldByName(QStringLiteral("TaskID")).AsInteger(), 15);
    EXPECT_EQ(model.sgTask.Cell(0, 1), QStringLiteral("15"));
    EXPECT_EQ(model.GroupCount, 2);
    model.LoadTaskVariant(-1);
    EXPECT_EQ(model.sgTask.Cell(0, 1), QStringLiteral("15"));
}

// An operation that touches many nodes still sends one notice, and one that alters nothing stored
// in the block sends none. Views and the undo history can thus treat a notice as one step.
TEST_F(LogicalModelTest, shouldCountEveryStoredChangeOnceAndNothingElse)
{
    struct Case {
        const char* name;
        std::function<void(TLogicalModel&)> act;
        int changes;  // notices of the one operation
    };
    // The nodes are looked up when a case runs, as each case gets its own model.
    auto first = [](TLogicalModel& m) { return m.Root()->Item(0); };
    auto comp = [first](TLogicalModel& m) { return first(m)->Item(0); };
    const std::vector<Case> cases = {
        {"a domain of computers", [](TLogicalModel& m) { m.AddDomain(m.Root(), 3); }, 1},
        {"a computer", [first](TLogicalModel& m) { m.AddComputer(first(m)); }, 1},
        {"a domain deleted", [first](TLogicalModel& m) { m.DeleteDomain(first(m)); }, 1},
        {"a computer deleted", [comp](TLogicalModel& m) { m.DeleteComputer(comp(m)); }, 1},
        {"a computer given to delete a domain", [comp](TLogicalModel& m) { m.DeleteDomain(comp(m)); }, 0},
        {"marked computers moved to a new domain",
         [comp](TLogicalModel& m) {
             m.ToggleMark(comp(m));
             m.MoveComputers(nullptr);
         },
         1},
        {"a mark alone", [comp](TLogicalModel& m) { m.ToggleMark(comp(m)); }, 0},
        {"a selection alone", [comp](TLogicalModel& m) { m.tvNet.SetSelected(comp(m)); }, 0},
        {"a domain renamed in a view",
         [first](TLogicalModel& m) {
             // The same call that a view makes when its editor is committed.
             m.tvNet.setData(m.tvNet.IndexOf(first(m)), QStringLiteral("Бухгалтерия"), Qt::EditRole);
         },
         1},
        {"the same name typed again",
         [first](TLogicalModel& m) {
             m.tvNet.setData(m.tvNet.IndexOf(first(m)), first(m)->Text, Qt::EditRole);
         },
         0},
        {"a worksheet value of the domain",
         [first](TLogicalModel& m) {
             m.tvNet.SetSelected(first(m));
             // The last argument tells whether the edits are just being filled from the model.
             // With false the row counts as user input and is stored.
             worksheet::Store(m, worksheet::TRowF2{3, 4, 0.5L}, false);
         },
         1},
        {"the worksheet stored unchanged",
         [first](TLogicalModel& m) {
             // These zeros equal what a new domain holds, and storing an equal value is no change.
             m.tvNet.SetSelected(first(m));
             worksheet::Store(m, worksheet::TRowF4{0, 0}, false);
             worksheet::StoreF5(m, 0);
             worksheet::StoreF6(m, 0);
         },
         0},
        {"filling the edits stores nothing",
         [first](TLogicalModel& m) {
             m.tvNet.SetSelected(first(m));
             // The value differs from the stored one, so it is the flag alone that prevents the
             // store.
             worksheet::Store(m, worksheet::TRowF1{0.7L}, true);
         },
         0},
        {"a network-wide value", [](TLogicalModel& m) { worksheet::StoreF5(m, 3.8L); }, 1},
        {"a model read",
         [](TLogicalModel& m) {
             // The bytes come from another model, so the read replaces the tree of m. That is one
             // notice for the whole read, and it leaves m modified.
             TLogicalModel other;
             other.BuildInitialTree(QStringLiteral("B"));
             TBinaryWriter w;
             SaveModelToStream(other, w);
             TBinaryReader r(w.Data());
             LoadModelFromStream(m, r, QStringLiteral("P"));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLogicalModel m;
        m.GroupCount = 1;
        m.CompCount = 2;
        m.BuildInitialTree(QStringLiteral("A"));
        // Cleared after the build and before OnChanged is set, so that the setup itself counts for
        // nothing.
        m.SetModified(false);
        int changes = 0;
        m.OnChanged = [&] { ++changes; };
        c.act(m);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(m.Modified(), c.changes > 0);
    }
}

// The network speed belongs to the model and not to the tree, so a rebuild keeps it, while
// computer numbers start again at 0.
TEST_F(LogicalModelTest, shouldKeepNetworkSpeedAcrossLaboratoryWorks)
{
    model.NetworkSpeed = 100000000;
    model.GroupCount = 1;
    model.CompCount = 2;
    model.BuildInitialTree(QStringLiteral("first"));
    model.BuildInitialTree(QStringLiteral("second"));
    EXPECT_EQ(model.NetworkSpeed, 100000000);
    EXPECT_EQ(TreeLines(model), (QStringList{"second", "  Group 0", "    Comp 0", "    Comp 1"}));
}

}  // namespace
}  // namespace qvx::test
