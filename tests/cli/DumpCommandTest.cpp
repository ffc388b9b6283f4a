/*
 * Checks the dump command from file to JSON: helpers build drawings and logical models with the
 * program's own classes and save them as bytes, and the tool runs on those files as a separate
 * process. A project file is a drawing, which may be followed by an "X", two names and a model
 * block; a model file is the block alone. Successful output is compared whole, so key order,
 * spacing and number format all count. Refused input must give exit code 2, an empty stdout and a
 * message on stderr.
 */
#include "CliRunner.h"
#include "TestDrawing.h"
#include "TestFiles.h"

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "logical/LogicalBlock.h"
#include "logical/LogicalModel.h"
#include "platform/BinaryStream.h"
#include "platform/CodePage.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>
#include <QFile>

namespace qvx::test {
namespace {

// A small drawing of every kind of item the dump shows, in stream form.
QByteArray SampleDrawing()
{
    // The order of the Add calls decides the stream indexes: computer 0, group 1, hub 2. The
    // cable's gateA 0 and gateB 2 in the expected text refer to these.
    TTestDrawing d(800, 600);
    auto* comp = d.Add<TComputer>(QStringLiteral("Сервер \"1\""), 10);
    comp->Traffic = 20000000;
    comp->MinTraffic = 1000000;
    // The group and the hub keep the captions the desktop gives them.
    auto* group = d.Add<TCompGroup>(200, 20);
    group->Count = 8;
    auto* hub = d.Add<THub>(100, 200);
    hub->SetDeviceID(4);

    // The dump prints the enum values as numbers: Bottom is 2, Top is 4 and SingleModeFibre is 4.
    // Reordering one of these enums would show up here.
    TFlowline* link =
        MakeCable(*d.desktop, comp, TSide::Bottom, hub, TSide::Top, TCableKind::SingleModeFibre, 2, 0.1);
    // The points lie on the figures' edges. The computer spans y 20 to 69 (20 + 50 - 1), so the
    // line leaves at its bottom row and ends at the hub's top, 200. The centre 134 is (69 + 200) /
    // 2 rounded down.
    link->SetLineAX(30);
    link->SetLineAY(69);
    link->SetLineBX(120);
    link->SetLineBY(200);
    link->SetLineCenter(134);
    // Printed in decimal: 255 * 65536 + 128 * 256 = 16744448.
    link->SetLColor(0xFF8000);
    link->SetLWidth(2);
    link->SetArrowA(true);
    // Holds a single backslash, which JSON must double, just as it must escape the quotes in the
    // computer's caption.
    link->LinkName = QStringLiteral("магистраль\\1");
    link->ComputeRelative();

    return d.StreamBytes();
}

// Variant 3: the root, one domain with a worksheet, two computers; values
// with exact binary fractions and one (0.1) without.
QByteArray ModelBlock()
{
    TLogicalModel m;
    // This cell holds the variant number, which the dump prints as "variant": 3.
    m.sgTask.SetCell(0, 1, QStringLiteral("3"));
    m.BuildInitialTree(QStringLiteral("Иванов"));
    TNetNode* d = m.AddDomain(m.Root(), 0);
    TtvSegment* s = d->Segment();
    s->SegmentLength = 185.5L;
    s->SegmentSpeed = 100000000;
    // 0.1 has no exact binary form, yet the dump must print it as 0.1 and not with a tail of
    // rounding digits.
    s->F1A = 0.1L;
    s->F2A = 7;
    s->F2B = -2;
    s->F2C = 0.125L;
    // A floating value, so it prints as 1e+06, while the integer speed of 100000000 prints in
    // full.
    s->F3A = 1e6L;
    s->F4A = 3;
    // Expected as 0.33333333333333333334. A pass through double would give 0.33333333333333331483
    // to the same 20 places, so this value shows whether the full precision survives saving,
    // loading and printing.
    s->F4B = 1.0L / 3;  // more digits than a double holds
    s->F5A = 40;
    s->F6A = 20;
    TtvComputer* c = m.AddComputer(d)->Computer();
    c->FragmentLength = 2.5L;
    c->Traffic = 500000;
    // The largest signed 32-bit value. This computer's FragmentLength is not set, so the 2.5
    // expected for it is the default.
    m.AddComputer(d)->Computer()->Traffic = 2147483647;
    TBinaryWriter w;
    SaveModelToStream(m, w);
    return w.TakeData();
}

QByteArray StudentTail()
{
    TBinaryWriter w;
    // The "X" ends the drawing and starts the tail. The order after it is fixed: family name,
    // group, then the model block.
    w.WriteU8('X');
    // As typed, blanks and quotes included.
    w.WriteShortText(QStringLiteral("  Иванов \"мл.\""), 30);
    w.WriteShortText(QStringLiteral("ИВТ-21"), 30);
    return w.TakeData() + ModelBlock();
}

// The tree as the dump prints it: every node with the same keys in the same order.
#define NO_DOMAIN_FIELDS                                                                             \
    "\"segmentLength\": null, \"segmentSpeed\": null, \"f1a\": null, \"f2a\": null, \"f2b\": null, " \
    "\"f2c\": null, \"f3a\": null, \"f4a\": null, \"f4b\": null, \"f5a\": null, \"f6a\": null, "
// The four nodes of ModelBlock in tree order: root at depth 0, domain at depth 1, two computers at
// depth 2. Keys that do not apply to a node's kind are null and not left out, so the root and the
// computers carry the eleven domain keys as nulls.
#define LOGICAL_NODES                                                                                      \
    "      {\"text\": \"Иванов\", \"kind\": \"R\", \"depth\": 0, " NO_DOMAIN_FIELDS                        \
    "\"fragmentLength\": null, \"traffic\": null},\n"                                                      \
    "      {\"text\": \"Group 0\", \"kind\": \"G\", \"depth\": 1, \"segmentLength\": 185.5, "              \
    "\"segmentSpeed\": 100000000, \"f1a\": 0.1, \"f2a\": 7, \"f2b\": -2, \"f2c\": 0.125, \"f3a\": 1e+06, " \
    "\"f4a\": 3, \"f4b\": 0.33333333333333333334, \"f5a\": 40, \"f6a\": 20, \"fragmentLength\": null, "    \
    "\"traffic\": null},\n"                                                                                \
    "      {\"text\": \"Comp 0\", \"kind\": \"C\", \"depth\": 2, " NO_DOMAIN_FIELDS                        \
    "\"fragmentLength\": 2.5, \"traffic\": 500000},\n"                                                     \
    "      {\"text\": \"Comp 1\", \"kind\": \"C\", \"depth\": 2, " NO_DOMAIN_FIELDS                        \
    "\"fragmentLength\": 2.5, \"traffic\": 2147483647}\n"
// The model as the last member of the JSON object, hence no comma after its closing brace.
// Adjacent string literals join at compile time, which lets the project and the model file share
// this one text.
#define LOGICAL_JSON                  \
    "  \"logical\": {\n"              \
    "    \"variant\": 3,\n"           \
    "    \"tree\": [\n" LOGICAL_NODES \
    "    ]\n"                         \
    "  }\n"

TEST(DumpCommandTest, shouldPrintFiguresAndLinksOfTheDrawingSection)
{
    QTemporaryDir dir;
    // A project with a student tail: the drawing ends at the "X".
    const QString path = WriteFile(dir, QStringLiteral("work.npr"), SampleDrawing() + StudentTail());
    const CliRun run = RunCli({QStringLiteral("dump"), path});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err.toStdString(), "");
    // Nulls mark what a kind of figure lacks: the hub has no traffic and only the group has a
    // count. A 0 is a real value, as in the group's traffic, which the drawing never sets. The
    // student's blanks and quotes come back as typed.
    const char* expected =
        "{\n"
        "  \"figures\": [\n"
        "    {\"kind\": \"TComputer\", \"caption\": \"Сервер \\\"1\\\"\", \"left\": 10, \"top\": 20, "
        "\"width\": 52, "
        "\"height\": 50, \"traffic\": 20000000, \"minTraffic\": 1000000, \"deviceId\": 0, \"count\": null, "
        "\"streamIndex\": 0},\n"
        "    {\"kind\": \"TCompGroup\", \"caption\": \"Group\", \"left\": 200, \"top\": 20, \"width\": 52, "
        "\"height\": 50, \"traffic\": 0, \"minTraffic\": 0, \"deviceId\": 0, \"count\": 8, \"streamIndex\": "
        "1},\n"
        "    {\"kind\": \"THub\", \"caption\": \"Hub0\", \"left\": 100, \"top\": 200, \"width\": 52, "
        "\"height\": 50, "
        "\"traffic\": null, \"minTraffic\": null, \"deviceId\": 4, \"count\": null, \"streamIndex\": 2}\n"
        "  ],\n"
        "  \"links\": [\n"
        "    {\"gateA\": 0, \"gateB\": 2, \"sideA\": 2, \"sideB\": 4, \"lineAX\": 30, \"lineAY\": 69, "
        "\"lineBX\": 120, "
        "\"lineBY\": 200, \"lineCenter\": 134, \"orientation\": \"foHorizontal\", \"length\": 0.1, "
        "\"cableKind\": 4, "
        "\"cableMark\": 2, \"color\": 16744448, \"width\": 2, \"arrowA\": true, \"arrowB\": false, "
        "\"linkName\": \"магистраль\\\\1\"}\n"
        "  ],\n"
        "  \"student\": {\"family\": \"  Иванов \\\"мл.\\\"\", \"group\": \"ИВТ-21\"},\n" LOGICAL_JSON "}\n";
    EXPECT_EQ(run.out.toStdString(), expected);

    // The same logical model alone in a model file.
    const QString model = WriteFile(dir, QStringLiteral("work.NNC"), ModelBlock());
    const CliRun alone = RunCli({QStringLiteral("dump"), model});
    EXPECT_EQ(alone.exitCode, 0) << alone.err.toStdString();
    EXPECT_EQ(alone.out.toStdString(), "{\n" LOGICAL_JSON "}\n");
}

// A logical block: the root, one domain with worksheet values, one computer.
QByteArray SampleBlock()
{
    TLogicalModel m;
    m.BuildInitialTree(QStringLiteral("Петров"));
    TNetNode* domain = m.AddDomain(m.Root(), 0);
    // Two worksheet values are set and the rest stay at their defaults, so the expected text also
    // fixes those: segment length 500, speed 10000000 and zeros.
    domain->Segment()->F1A = 0.25L;
    domain->Segment()->F2A = 3;
    m.AddComputer(domain)->Computer()->Traffic = 20000000;
    // Here the variant is set after the tree is built, in ModelBlock before it; the dump shows the
    // right number either way.
    m.sgTask.SetCell(0, 1, QStringLiteral("4"));
    TBinaryWriter w;
    SaveModelToStream(m, w);
    return w.TakeData();
}

// One name in the form StudentTail uses, so a tail can be put together from parts.
QByteArray Name(const QString& text)
{
    TBinaryWriter w;
    w.WriteShortText(text, 30);
    return w.TakeData();
}

// Matches SampleBlock. The computer's fragmentLength of 2.5 is a default too, since the block sets
// just its traffic.
const char* const kSampleLogical =
    "  \"logical\": {\n"
    "    \"variant\": 4,\n"
    "    \"tree\": [\n"
    "      {\"text\": \"Петров\", \"kind\": \"R\", \"depth\": 0, \"segmentLength\": null, \"segmentSpeed\": "
    "null, "
    "\"f1a\": null, \"f2a\": null, \"f2b\": null, \"f2c\": null, \"f3a\": null, \"f4a\": null, \"f4b\": "
    "null, "
    "\"f5a\": null, \"f6a\": null, \"fragmentLength\": null, \"traffic\": null},\n"
    "      {\"text\": \"Group 0\", \"kind\": \"G\", \"depth\": 1, \"segmentLength\": 500, \"segmentSpeed\": "
    "10000000, "
    "\"f1a\": 0.25, \"f2a\": 3, \"f2b\": 0, \"f2c\": 0, \"f3a\": 0, \"f4a\": 0, \"f4b\": 0, \"f5a\": 0, "
    "\"f6a\": 0, \"fragmentLength\": null, \"traffic\": null},\n"
    "      {\"text\": \"Comp 0\", \"kind\": \"C\", \"depth\": 2, \"segmentLength\": null, \"segmentSpeed\": "
    "null, "
    "\"f1a\": null, \"f2a\": null, \"f2b\": null, \"f2c\": null, \"f3a\": null, \"f4a\": null, \"f4b\": "
    "null, "
    "\"f5a\": null, \"f6a\": null, \"fragmentLength\": 2.5, \"traffic\": 20000000}\n"
    "    ]\n"
    "  }\n";

TEST(DumpCommandTest, shouldPrintTheStudentAndTheLogicalModelOfAProjectWithATail)
{
    QTemporaryDir dir;
    // Stands for a drawing without figures: the "X" is then the first byte of the file, and the
    // dump must still print both lists, empty.
    const QByteArray empty;
    const QString path = WriteFile(
        dir, QStringLiteral("tail.npr"),
        empty + "X" + Name(QStringLiteral(" Петров ")) + Name(QStringLiteral("ИВТ-1")) + SampleBlock());
    const CliRun run = RunCli({QStringLiteral("dump"), path});
    EXPECT_EQ(run.err.toStdString(), "");
    EXPECT_EQ(run.exitCode, 0);
    const std::string expected = std::string("{\n  \"figures\": [],\n  \"links\": [],\n") +
                                 "  \"student\": {\"family\": \" Петров \", \"group\": \"ИВТ-1\"},\n" +
                                 kSampleLogical + "}\n";
    EXPECT_EQ(run.out.toStdString(), expected);

    // A logical model file holds the logical part alone; a damaged one says where.
    for (const char* name : {"model.nnc", "model.NNM"}) {
        // The two names differ in extension and in case, so both kinds of model file must be
        // recognised whatever their case.
        SCOPED_TRACE(name);
        const QString file = WriteFile(dir, QString::fromLatin1(name), SampleBlock());
        const CliRun model = RunCli({QStringLiteral("dump"), file});
        EXPECT_EQ(model.exitCode, 0);
        EXPECT_EQ(model.out.toStdString(), std::string("{\n") + kSampleLogical + "}\n");
    }
    // Both names are whole and the model block is cut to 30 bytes, so reading fails after the
    // drawing and the student were read. Stdout must be empty all the same: nothing may be printed
    // until the whole file has been read.
    const QString cut = WriteFile(
        dir, QStringLiteral("cut.npr"),
        empty + "X" + Name(QStringLiteral("A")) + Name(QStringLiteral("B")) + SampleBlock().left(30));
    const CliRun bad = RunCli({QStringLiteral("dump"), cut});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.out.toStdString(), "");
    EXPECT_TRUE(bad.err.startsWith(QStringLiteral("quorvex-cli: ") + cut +
                                   QStringLiteral(": Stream read error at byte ")))
        << bad.err.toStdString();
}

TEST(DumpCommandTest, shouldPrintEmptyListsForAnEmptyDrawing)
{
    QTemporaryDir dir;
    // A file of no bytes is a valid empty drawing. Without the "X" there is no tail, so the
    // "student" and "logical" keys are absent, not null.
    const CliRun run = RunCli({QStringLiteral("dump"), WriteFile(dir, QStringLiteral("empty.npr"), {})});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.toStdString(), "{\n  \"figures\": [],\n  \"links\": []\n}\n");
}

TEST(DumpCommandTest, shouldRefuseUnreadableInputSayingWhere)
{
    QTemporaryDir dir;
    const QByteArray drawing = SampleDrawing();
    struct Case {
        const char* name;
        QByteArray bytes;
        QString error;
    };
    // The link record is the last thing in the drawing, so cutting 10 bytes leaves 62 of its 72.
    // The position reported is where the record starts, size - 72, not where the data runs out. In
    // "CTPF9" the signature is looked for after the leading "C", hence byte 1.
    const Case cases[] = {
        {"cut.npr", drawing.left(drawing.size() - 10),
         QStringLiteral(": link record of 72 bytes cut short at byte %1").arg(drawing.size() - 72)},
        {"nosig.npr", QByteArray("CTPF9"),
         QStringLiteral(": component block without \"TPF0\" signature at byte 1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(dir, QString::fromLatin1(c.name), c.bytes);
        const CliRun run = RunCli({QStringLiteral("dump"), path});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out.toStdString(), "");
        EXPECT_EQ(run.err.toStdString(), ("quorvex-cli: " + path + c.error + "\n").toStdString());
    }
    const CliRun missing = RunCli({QStringLiteral("dump"), dir.filePath(QStringLiteral("none.npr"))});
    EXPECT_EQ(missing.exitCode, 2);
    // Checks the prefix alone, leaving the wording for a missing file open.
    EXPECT_TRUE(missing.err.startsWith(QStringLiteral("quorvex-cli: "))) << missing.err.toStdString();
    EXPECT_EQ(RunCli({QStringLiteral("dump")}).exitCode, 2);
}

}  // namespace
}  // namespace qvx::test
