// quorvex-cli paths on random campus drawings: the pair it names is the
// domain's largest round trip among the pairs the complex check examines, and
// every term it prints is the term PathDelay adds for that pair's path.

#include "CliRunner.h"
#include "TestCatalogues.h"
#include "TestDrawings.h"
#include "TestFiles.h"

#include "analysis/DelayCatalogue.h"
#include "analysis/NetGraph.h"
#include "catalogue/DmComponents.h"
#include "drawing/NetSignal.h"
#include "platform/BinaryStream.h"
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <random>

namespace qvx::test {
namespace {

// Runs the paths command on six generated campus drawings and works out every expected line
// in-process with TNetGraph and TDelayCatalogue. UseShippedParts sets marks and models before the
// drawing is saved, so the file the command reads and the graph built in memory describe the same
// network. WorstPair finds the expected pair of a domain, and ExpectTerms checks the indented
// lines under its heading. A single cursor moves through the output from domain to domain, so a
// missing or surplus line fails the test. The second test covers input that is refused.
const QString kBase = QStringLiteral(QVX_BIN_DIR "/BASE");

// A mark of the shipped catalogue for every cable kind, and hub models with
// every port class, so that each kind of term is met.
void UseShippedParts(testdrawings::TCampus& campus, std::uint32_t seed)
{
    // Indexed by the number of the cable kind; the % 6 below keeps the index inside the table.
    static const std::uint8_t markOfKind[6] = {1, 3, 5, 7, 9, 11};
    // Model 6 stands twice, so it is drawn about twice as often as the others.
    static const std::int32_t hubModels[] = {1, 6, 6, 8, 9, 42};  // 42: not in the catalogue
    // The generator yields the same sequence for the same seed, so a failing seed can be run
    // again. Links and hubs draw from it in turn, so an extra draw for links changes the hub
    // models too.
    std::mt19937 random(seed);
    for (TFlowline* l : campus.Links)
        l->SetCableMark(random() % 8 == 0 ? 99 : markOfKind[int(l->CableKind()) % 6]);  // 99: unknown mark
    for (THub* h : campus.Hubs)
        h->SetDeviceID(hubModels[random() % std::size(hubModels)]);
}

// A null source means that the domain has no pair. The delay starts at -1 so that a path of 0 bt
// still counts as a pair.
struct TPair {
    const TFlowchart* source = nullptr;
    const TFlowchart* target = nullptr;
    int delay = -1;
};

// Every pair the complex check examines, by FindPath and PathDelay; the first largest.
TPair WorstPair(const TNetGraph& graph, int domain, const TDelayCatalogue& catalogue)
{
    TPair worst;
    for (int s : graph.Members(domain)) {
        if (graph.Kind(s) != TNodeKind::Computer)
            continue;
        // Only the source has to be a computer; the target may be any other member. Two computers
        // are therefore tried in both directions, which matters for which of them is printed
        // first.
        for (int t : graph.Members(domain)) {
            if (t == s)
                continue;
            TNetSignal path;
            // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function
            // that returns void.
            EXPECT_TRUE(graph.FindPath(graph.Figure(s), graph.Figure(t), path));
            const int d = TNetGraph::PathDelay(path, catalogue);
            // The strict comparison keeps the first of several equal pairs, so the order of
            // Members decides which pair is expected.
            if (d > worst.delay)
                worst = {graph.Figure(s), graph.Figure(t), d};
        }
    }
    return worst;
}

// Returns 0 for text that is not a number, after recording the failure. Callers compare the result
// exactly, so the printed digits must read back as the very same value.
double Parse(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return v;
}

// Checks the printed terms of one domain against the path, term by term.
void ExpectTerms(const QStringList& lines, const TNetSignal& path, const TDelayCatalogue& catalogue,
                 int delay)
{
    // Groups: 1 and 2 the captions at both ends, 3 the mark, 4 the length, 5 the delay per metre,
    // 6 the product, 7 the rounded term. In the pattern for an unknown mark the length is group 3.
    static const QRegularExpression cable(
        QStringLiteral("^  cable (.+) - (.+), (.+): (\\S+) m x (\\S+) bt/m = (\\S+) -> (-?\\d+)$"));
    static const QRegularExpression unknownCable(QStringLiteral(
        "^  cable (.+) - (.+): (\\S+) m, cable kind (\\d+) mark (\\d+) not in the catalogue -> 0$"));
    static const QRegularExpression port(
        QStringLiteral("^  hub (.+) (entry|exit), (UTP|BNC|optical) port: (\\S+) -> (\\d+)$"));
    static const QRegularExpression unknownHub(
        QStringLiteral("^  hub (.+) (entry|exit): model (\\d+) not in the catalogue -> 0$"));
    // In the order of the numeric port classes, since the class is used as the index here and into
    // hub->Port.
    static const char* const classNames[] = {"UTP", "BNC", "optical"};
    qsizetype at = 0;
    std::int64_t sum = 0;
    // Past the end it gives an empty string, so too few lines end in a failed match and not in a
    // read out of range.
    auto next = [&]() { return at < lines.size() ? lines[at++] : QString(); };
    for (std::size_t i = 0; i < path.size(); ++i) {
        // A cable lies between two figures of the path, so its neighbours at i - 1 and i + 1 are
        // read without a bounds check.
        if (const TFlowline* link = path[i].Link) {
            const QString line = next();
            SCOPED_TRACE(line.toStdString());
            const TCableMarkInfo* mark = catalogue.Mark(link->CableKind(), link->CableMark());
            QRegularExpressionMatch m = (mark ? cable : unknownCable).match(line);
            ASSERT_TRUE(m.hasMatch());
            EXPECT_EQ(m.captured(1), path[i - 1].Figure->Caption());
            EXPECT_EQ(m.captured(2), path[i + 1].Figure->Caption());
            EXPECT_EQ(Parse(m.captured(mark ? 4 : 3)), link->Length);
            if (mark) {
                EXPECT_EQ(m.captured(3), mark->Name);
                EXPECT_EQ(Parse(m.captured(5)), mark->DelayM);
                const double product = Parse(m.captured(6));
                EXPECT_EQ(product, link->Length * mark->DelayM);
                // Each term is rounded by itself before it is added. At 0.113 bt/m, 50 m gives
                // 5.65 -> 6 and 40 m gives 4.52 -> 5, together 11, while rounding the sum 10.17
                // would give 10.
                EXPECT_EQ(m.captured(7).toLongLong(), RoundHalfEven(product));
                sum += m.captured(7).toLongLong();
            }
            continue;
        }
        if (NodeKindOf(path[i].Figure) != TNodeKind::Hub)
            continue;
        for (const bool entry : {true, false}) {
            // A hub that is the path's target has no next item; the empty one has no Link, so only
            // the entry term is expected. Reading i - 1 is in range because the path starts at a
            // computer, never at a hub.
            const TDrawingItem& side =
                entry ? path[i - 1] : (i + 1 < path.size() ? path[i + 1] : TDrawingItem());
            if (!side.Link)
                continue;
            const QString line = next();
            SCOPED_TRACE(line.toStdString());
            const THubDelays* hub = catalogue.Hub(path[i].Figure->DeviceID());
            QRegularExpressionMatch m = (hub ? port : unknownHub).match(line);
            ASSERT_TRUE(m.hasMatch());
            EXPECT_EQ(m.captured(1), path[i].Figure->Caption());
            EXPECT_EQ(m.captured(2), entry ? "entry" : "exit");
            if (hub) {
                // The port class follows from the cable on this side, so entry and exit of one hub
                // can have different delays.
                const int cls = int(PortClassOf(side.Link->CableKind()).value());
                EXPECT_EQ(m.captured(3), classNames[cls]);
                EXPECT_EQ(Parse(m.captured(4)), hub->Port[cls]);
                EXPECT_EQ(m.captured(5).toLongLong(), RoundHalfEven(hub->Port[cls]));
                sum += m.captured(5).toLongLong();
            }
        }
    }
    // The sum of the printed terms is one way and the delay is the round trip: terms of 6 + 46 +
    // 46 + 5 = 103 belong to 206 bt. This ties the printed lines to the result of PathDelay.
    EXPECT_EQ(next(), QStringLiteral("  total 2 x %1 = %2 bt").arg(sum).arg(delay));
    EXPECT_EQ(at, lines.size()) << "lines left over";
}

TEST(PathsCommand, shouldAgreeTermByTermWithPathDelayOnRandomDrawings)
{
    const TShippedCatalogue shipped;
    // The shipped catalogue as the analysis reads it.
    const TDelayCatalogue delays(*shipped.dm);
    QTemporaryDir dir;
    int pairsSeen = 0;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Sizes run from 80 for seed 1 to 180 for seed 6.
        testdrawings::TCampusOptions options = testdrawings::TCampusOptions::OfSize(60 + 20 * int(seed));
        options.Seed = seed;
        options.ComputersOnSwitches = 2;
        options.WithImages = false;
        const auto campus = testdrawings::MakeCampus(options);
        UseShippedParts(*campus, seed);
        TBinaryWriter w;
        campus->Desktop->SaveToStream(w);
        const QString file = dir.filePath(QStringLiteral("campus%1.npr").arg(seed));
        ASSERT_TRUE(WriteFile(file, w.Data()));

        const CliRun run = RunCli({QStringLiteral("paths"), file, QStringLiteral("--base"), kBase});
        ASSERT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);

        const TNetGraph graph(*campus->Desktop);
        bool over = false;
        qsizetype at = 0;
        for (int d = 0; d < graph.DomainCount(); ++d) {
            SCOPED_TRACE("domain " + std::to_string(d));
            const TPair worst = WorstPair(graph, d, delays);
            ASSERT_LT(at, lines.size());
            const QString head = QStringLiteral("Domain %1: ").arg(d);
            // Happens when the domain has no computer, or when a computer is its only member.
            if (!worst.source) {
                EXPECT_EQ(lines[at++], head + QStringLiteral("no pair"));
                continue;
            }
            ++pairsSeen;
            // The limit itself is allowed: 1000 bt is not over, 1001 bt is. One domain over it is
            // enough for exit code 1.
            over = over || worst.delay > 1000;
            EXPECT_EQ(lines[at++],
                      head + worst.source->Caption() + QStringLiteral(" - ") + worst.target->Caption() +
                          QStringLiteral(", %1 bt").arg(worst.delay) +
                          (worst.delay > 1000 ? QStringLiteral(", over the limit of 1000 bt") : QString()));
            // The terms and the total are indented by two spaces and a heading is not, so the
            // block ends at the next heading or at the end of the output.
            qsizetype end = at;
            while (end < lines.size() && lines[end].startsWith(QStringLiteral("  ")))
                ++end;
            TNetSignal path;
            ASSERT_TRUE(graph.FindPath(worst.source, worst.target, path));
            ExpectTerms(lines.mid(at, end - at), path, delays, worst.delay);
            at = end;
        }
        EXPECT_EQ(at, lines.size());
        EXPECT_EQ(run.exitCode, over ? 1 : 0);
    }
    // Without this the test could pass on drawings where nearly every domain has no pair.
    EXPECT_GT(pairsSeen, 20);
}

TEST(PathsCommand, shouldRefuseWhatItCannotRead)
{
    QTemporaryDir dir;
    const TWrittenFile cut = WriteFile(dir, QStringLiteral("cut.npr"), "C\x06TPF0");
    ASSERT_TRUE(cut);
    // In turn: a project cut short, a folder in place of a project, a base folder without tables,
    // and no project at all.
    for (const QStringList& args :
         {QStringList{"paths", cut.path, "--base", kBase}, QStringList{"paths", dir.path(), "--base", kBase},
          QStringList{"paths", cut.path, "--base", dir.path()}, QStringList{"paths", "--base", kBase}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("quorvex-cli: ") && run.err.count('\n') == 1) << run.err.toStdString();
    }
}

}  // namespace
}  // namespace qvx::test
