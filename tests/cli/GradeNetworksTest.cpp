// grade and the networks themselves: copies moved, renamed and redrawn in
// another order, near copies, one student with two networks, and drawings
// whose parts the catalogue does not know.

#include "CliRunner.h"
#include "ProjectFixtures.h"

#include "analysis/NetFingerprint.h"

#include <gtest/gtest.h>
#include <QDir>
#include <algorithm>
#include <cstdint>
#include <numeric>

namespace qvx::test {
namespace {

const QString kBase = QStringLiteral(QVX_BIN_DIR "/BASE");

// A class-sized network: two to four hubs in a chain, 8 to 16 computers dealt
// to them at random, twisted pair of random lengths (half metres).
struct TNetworkPlan {
    struct TFigure {
        bool Hub = false;
    };
    struct TCable {
        int A = 0;
        int B = 0;
        double Length = 0;
    };
    std::vector<TFigure> Figures;
    std::vector<TCable> Cables;
};

class TRandom {
public:
    explicit TRandom(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    int Below(int n)
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return int((state_ >> 33) % std::uint64_t(n));
    }

private:
    std::uint64_t state_;
};

TNetworkPlan RandomNetwork(std::uint32_t seed)
{
    TRandom rng(seed);
    TNetworkPlan plan;
    const int hubs = 2 + rng.Below(3);
    const int computers = 8 + rng.Below(9);
    for (int h = 0; h < hubs; ++h) {
        plan.Figures.push_back({true});
        if (h > 0)
            plan.Cables.push_back({h - 1, h, 5 + rng.Below(180) * 0.5});
    }
    for (int c = 0; c < computers; ++c) {
        plan.Figures.push_back({false});
        plan.Cables.push_back({rng.Below(hubs), hubs + c, 5 + rng.Below(180) * 0.5});
    }
    return plan;
}

// The plan drawn: figures created in `order`, placed on a grid from `shift`,
// captioned with `prefix`, cables created in reverse when `reverse`, ends swapped when `swap`.
QByteArray ProjectOf(const TNetworkPlan& plan, const QString& family, std::uint32_t redraw = 0)
{
    TRandom rng(redraw + 17);
    std::vector<int> order(plan.Figures.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> cables(plan.Cables.size());
    std::iota(cables.begin(), cables.end(), 0);
    if (redraw) {
        for (std::size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[std::size_t(rng.Below(int(i)))]);
        for (std::size_t i = cables.size(); i > 1; --i)
            std::swap(cables[i - 1], cables[std::size_t(rng.Below(int(i)))]);
    }
    TDrawingFixture d(1400, 900);
    std::vector<TFlowchart*> made(plan.Figures.size(), nullptr);
    int placed = 0;
    for (int f : order) {
        const QString caption = (redraw ? QStringLiteral("Узел%1") : QStringLiteral("F%1")).arg(placed);
        const int x = 20 + (placed % 12) * 100 + int(redraw % 7) * 3;
        TFlowchart* figure = plan.Figures[std::size_t(f)].Hub
                                 ? static_cast<TFlowchart*>(d.Add<THub>(caption, x))
                                 : static_cast<TFlowchart*>(d.Add<TComputer>(caption, x));
        figure->SetBounds(x, 20 + (placed / 12) * 90 + int(redraw % 5) * 7, 52, 50);
        made[std::size_t(f)] = figure;
        ++placed;
    }
    for (int c : cables) {
        const TNetworkPlan::TCable& cable = plan.Cables[std::size_t(c)];
        TFlowchart* a = made[std::size_t(cable.A)];
        TFlowchart* b = made[std::size_t(cable.B)];
        if (redraw && rng.Below(2))
            std::swap(a, b);
        d.Link(a, b, cable.Length);
    }
    TLabSession session;
    TLogicalModel model;
    session.StartLabWork();
    session.SetStudentNames(family, QStringLiteral("ИВТ-21"));
    TProjectPlan names;
    names.family = family;
    FillLogicalModel(model, names);
    return ProjectFileBytes(d.desktop, session, model);
}

QStringList NetworkLines(const QString& out)
{
    QStringList lines;
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("same ")) || line.startsWith(QStringLiteral("similar ")))
            lines << line;
    return lines;
}

TEST(GradeNetworks, shouldFindTheCopiesAndTheNearCopiesAmongFortyProjectsAndNothingElse)
{
    QTemporaryDir dir;
    auto write = [&dir](int number, const QByteArray& bytes) {
        WriteFixture(dir, QStringLiteral("w%1.npr").arg(number, 2, 10, QLatin1Char('0')), bytes);
    };
    std::vector<TNetworkPlan> plans;
    for (int i = 0; i < 35; ++i) {
        plans.push_back(RandomNetwork(900 + std::uint32_t(i)));
        write(i, ProjectOf(plans.back(), QStringLiteral("Студент %1").arg(i)));
    }
    // Three copies, moved, renamed and redrawn in another order, under other names.
    write(35, ProjectOf(plans[3], QStringLiteral("Копия 1"), 1));
    write(36, ProjectOf(plans[11], QStringLiteral("Копия 2"), 2));
    write(37, ProjectOf(plans[20], QStringLiteral("Копия 3"), 3));
    // Two near copies: one more cable between two hubs; one length changed.
    TNetworkPlan added = plans[7];
    added.Cables.push_back({0, 1, 12.5});
    write(38, ProjectOf(added, QStringLiteral("Почти 1"), 4));
    TNetworkPlan lengthened = plans[30];
    lengthened.Cables[5].Length += 10;
    write(39, ProjectOf(lengthened, QStringLiteral("Почти 2"), 5));

    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("grades.csv"));
    const QString html = out.filePath(QStringLiteral("grades.html"));
    const CliRun run = RunCli({QStringLiteral("grade"), dir.path(), QStringLiteral("--base"), kBase,
                               QStringLiteral("--csv"), csv, QStringLiteral("--html"), html});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = NetworkLines(run.out);
    ASSERT_EQ(lines.size(), 5) << run.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("same network: w03.npr, w35.npr"));
    EXPECT_EQ(lines[1], QStringLiteral("same network: w11.npr, w36.npr"));
    EXPECT_EQ(lines[2], QStringLiteral("same network: w20.npr, w37.npr"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("similar network ("))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("): w07.npr ~ w38.npr"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("): w30.npr ~ w39.npr"))) << lines[4].toStdString();
    // The summary stays the last line.
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("\nfiles 40, fully correct 40, damaged 0\n")));

    const QString table = QString::fromUtf8(ReadFixture(csv));
    EXPECT_TRUE(table.contains(QStringLiteral(
        "largest round trips,error,missing catalogue records,same network as,similar to\r\n")));
    EXPECT_TRUE(table.contains(QStringLiteral(",,,w35.npr,\r\n")));
    EXPECT_TRUE(table.contains(QStringLiteral(",,,,w07.npr (")));
    const QString page = QString::fromUtf8(ReadFixture(html));
    EXPECT_TRUE(page.contains(
        QStringLiteral("<li><span class=\"bad\">Одна и та же сеть:</span> w11.npr, w36.npr</li>")));
    EXPECT_EQ(page.count(QStringLiteral("Почти одна и та же сеть (")), 2);
}

TEST(GradeNetworks, shouldTellOneStudentWithTwoNetworksAndTwoStudentsWithOne)
{
    QTemporaryDir dir;
    const TNetworkPlan first = RandomNetwork(1);
    const TNetworkPlan second = RandomNetwork(2);
    WriteFixture(dir, QStringLiteral("a.npr"), ProjectOf(first, QStringLiteral("Иванов")));
    WriteFixture(dir, QStringLiteral("b.npr"), ProjectOf(second, QStringLiteral(" иванов ")));
    WriteFixture(dir, QStringLiteral("c.npr"), ProjectOf(second, QStringLiteral("Петров"), 9));
    const CliRun run = RunCli({QStringLiteral("grade"), dir.path(), QStringLiteral("--base"), kBase});
    EXPECT_EQ(
        NetworkLines(run.out),
        (QStringList{QStringLiteral("same network: b.npr, c.npr"),
                     QStringLiteral("same student, different networks: a.npr, b.npr (Иванов, ИВТ-21)")}))
        << run.out.toStdString();
}

TEST(GradeNetworks, shouldGiveAFileWithPartsTheCatalogueLacksItsVerdictAndList)
{
    TDrawingFixture d;
    auto* a = d.Add<TComputer>(QStringLiteral("A"), 10);
    auto* h = d.Add<THub>(QStringLiteral("H"), 100);
    auto* b = d.Add<TComputer>(QStringLiteral("B"), 200);
    h->SetDeviceID(9999);
    d.Link(a, h, 50)->SetCableMark(99);
    d.Link(h, b, 40);
    TLabSession session;
    TLogicalModel model;
    QTemporaryDir dir;
    WriteFixture(dir, QStringLiteral("m.npr"), ProjectFileBytes(d.desktop, session, model));
    QTemporaryDir out;
    const QString html = out.filePath(QStringLiteral("m.html"));
    const CliRun run = RunCli({QStringLiteral("grade"), dir.path(), QStringLiteral("--base"), kBase,
                               QStringLiteral("--html"), html});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.out.startsWith(QStringLiteral("m.npr: no student; 2 computers, 1 hubs, 0 switches, 2 links, 1 "
                                          "domains; physical catalogue incomplete (0); "
                                          "logical no logical model; Domain 0: A - B 10 bt; not in the "
                                          "catalogue: link A - H: cable kind 0 mark 99 "
                                          "not in the catalogue, hub H: model 9999 not in the catalogue\n")))
        << run.out.toStdString();
    const QString page = QString::fromUtf8(ReadFixture(html));
    EXPECT_TRUE(page.contains(QStringLiteral("нет данных в базе компонентов")));
    EXPECT_TRUE(page.contains(QStringLiteral("<li>hub H: model 9999 not in the catalogue</li>")));
}

}  // namespace
}  // namespace qvx::test
