/*
 * Turns the logical tree into a flat block of records and back, and moves that block to and from
 * disk. Saving builds the whole block in memory before the file is opened; loading reads the whole
 * file before the tree is cleared, so a file that cannot be opened or read leaves the model as it
 * was. Parent links are not stored: they follow from the kind and order of the records, so
 * WriteNode and ReadNodes must be changed together.
 */
#include "logical/LogicalBlock.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qvx {

namespace {

using namespace logical;

// File names in messages: control characters shown escaped.
QString Printable(const QString& text)
{
    QString out;
    for (const QChar ch : text) {
        // The loop goes by UTF-16 unit: a line feed becomes \x0a, and the two halves of a
        // surrogate pair are escaped one by one.
        if (ch.isPrint())
            out += ch;
        else
            out += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0'));
    }
    return out;
}

QString OpenError(const QString& fileName, const QString& reason)
{
    // The two-argument arg() fills both places in one pass, so a file name that itself holds %2 is
    // not taken for a place to fill.
    return QStringLiteral("Cannot open file \"%1\". %2").arg(Printable(fileName), reason);
}

QString CreateError(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(Printable(fileName), reason);
}

// The order is the file layout, not the numbering of the fields, and ReadSegment must match it
// because nothing in the bytes marks a field. Seven 10-byte extended values and four 4-byte
// integers make 86 bytes, with the 22-byte header the 108 of kDomainRecordSize.
void WriteSegment(TBinaryWriter& w, const TtvSegment& s)
{
    w.WriteExtended(s.SegmentLength);
    w.WriteI32(s.SegmentSpeed);
    w.WriteExtended(s.F1A);
    w.WriteExtended(s.F2C);
    w.WriteExtended(s.F3A);
    w.WriteExtended(s.F4B);
    w.WriteExtended(s.F5A);
    w.WriteExtended(s.F6A);
    w.WriteI32(s.F2A);
    w.WriteI32(s.F2B);
    w.WriteI32(s.F4A);
}

void ReadSegment(TBinaryReader& r, TtvSegment& s)
{
    s.SegmentLength = r.ReadExtended();
    s.SegmentSpeed = r.ReadI32();
    s.F1A = r.ReadExtended();
    s.F2C = r.ReadExtended();
    s.F3A = r.ReadExtended();
    s.F4B = r.ReadExtended();
    s.F5A = r.ReadExtended();
    s.F6A = r.ReadExtended();
    s.F2A = r.ReadI32();
    s.F2B = r.ReadI32();
    s.F4A = r.ReadI32();
}

char KindOf(const TNetNode& node)
{
    // The kind comes from the payload alone, so it is the missing payload, not the place in the
    // tree, that makes a root record.
    if (!node.HasPayload())
        return kKindRoot;
    return node.Computer() ? kKindComputer : kKindDomain;
}

}  // namespace

std::int32_t StoredVariant(const TLogicalModel& model)
{
    bool ok = false;
    // Until LoadTaskVariant has filled row 1 the cell is empty and toInt() fails. A negative
    // number does parse and is written as it stands.
    const int v = model.sgTask.Cell(0, 1).toInt(&ok, 10);
    return ok ? v : 1;
}

void SaveModelToStream(const TLogicalModel& model, TBinaryWriter& stream)
{
    stream.WriteI32(StoredVariant(model));
    if (const TNetNode* root = model.Root())
        WriteNode(stream, *root);
}

void WriteNode(TBinaryWriter& stream, const TNetNode& node)
{
    const char kind = KindOf(node);
    stream.WriteU8(std::uint8_t(kind));
    // A text of more than 20 characters is cut here, so it comes back shortened after loading and
    // also after an undo, which uses the same writer.
    stream.WriteShortText(QStringView(node.Text).left(kTextCapacity), kTextCapacity);
    if (const TtvComputer* c = node.Computer()) {
        stream.WriteExtended(c->FragmentLength);
        stream.WriteI32(c->Traffic);
    } else if (const TtvSegment* s = node.Segment()) {
        WriteSegment(stream, *s);
    }
    for (int i = 0; i < node.Count(); ++i)
        WriteNode(stream, *node.Item(i));
}

void LoadModelFromStream(TLogicalModel& model, TBinaryReader& stream, const QString& projectFileName)
{
    model.StartTreeReplace();
    // Whatever the read does, the tree is painted and usable again afterwards.
    struct Finish {
        TLogicalModel& m;
        ~Finish()
        {
            // Runs during the unwinding of an exception too. EndTreeReplace() reports the change,
            // so a block that breaks off still counts as one change of the model.
            m.EndTreeReplace();
            m.tvNet.Expand(m.Root(), true);
        }
    } finish{model};
    // Added before the first read, so a block cut inside the variant number still leaves a tree
    // with a root.
    TNetNode* root = model.tvNet.AddChild(nullptr, projectFileName, 0);
    model.LoadTaskVariant(stream.ReadI32());
    ReadNodes(model, stream, root);
}

void ReadNodes(TLogicalModel& model, TBinaryReader& stream, TNetNode* parent)
{
    TNetNode* const root = parent;
    // The node that takes the next computer. Records R, G, C, C, G, C give two domains, with two
    // computers and one; a computer before the first domain goes under the root.
    TNetNode* current = parent;
    while (!stream.AtEnd()) {
        const std::uint8_t kind = stream.ReadU8();
        const QString text = stream.ReadShortText(kTextCapacity);
        switch (kind) {
            case kKindRoot:
                model.tvNet.SetText(root, text);
                current = root;
                break;
            case kKindDomain: {
                // The body is read before the node is added: a cut record adds nothing.
                auto segment = std::make_unique<TtvSegment>();
                segment->SegmentLength = model.DefSegmentLength;
                ReadSegment(stream, *segment);
                // A domain goes under the root whatever came before it, and becomes the parent of
                // the computers that follow.
                current = model.tvNet.AddSegment(root, text, std::move(segment));
                break;
            }
            case kKindComputer: {
                auto computer = std::make_unique<TtvComputer>();
                computer->FragmentLength = stream.ReadExtended();
                computer->Traffic = stream.ReadI32();
                computer->Marked = false;
                model.tvNet.AddComputer(current, text, std::move(computer));
                break;
            }
            default:
                break;  // an unknown record is its header alone
        }
    }
}

TModelFileResult SaveModelToFile(const TLogicalModel& model, const QString& fileName)
{
    TBinaryWriter writer;
    SaveModelToStream(model, writer);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return {false, CreateError(fileName, file.errorString())};
    const QByteArray& data = writer.Data();
    // A failed buffered write is not seen by commit(), so every write is checked.
    if (file.write(data) != data.size() || !file.flush()) {
        // Without commit() the data written so far is dropped and the target file keeps its old
        // content.
        file.cancelWriting();
        return {false, kMsgWriteError};
    }
    if (!file.commit())
        return {false, CreateError(fileName, file.errorString())};
    return {};
}

TModelFileResult ReadModelFile(const QString& fileName, QByteArray& bytes)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return {false, OpenError(fileName, QStringLiteral("No such file or directory."))};
    if (!info.isFile())
        return {false, OpenError(fileName, QStringLiteral("It is not a regular file."))};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {false, OpenError(fileName, file.errorString())};
    bytes.clear();
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            return {false, kMsgReadError};
        if (n == 0)
            break;
        // Counts the bytes really read, not the size the file system reports, so a file that grows
        // meanwhile is still held to the limit. Exactly 4194304 bytes pass.
        if (bytes.size() + n > kMaxFileSize)
            return {false, OpenError(fileName,
                                     QStringLiteral("The file is larger than %1 bytes.").arg(kMaxFileSize))};
        bytes.append(chunk, n);
    }
    return {};
}

TModelFileResult LoadModelFromFile(TLogicalModel& model, const QString& fileName,
                                   const QString& projectFileName)
{
    QByteArray bytes;
    if (TModelFileResult r = ReadModelFile(fileName, bytes); !r.ok)
        return r;
    TBinaryReader reader(std::move(bytes));
    try {
        LoadModelFromStream(model, reader, projectFileName);
    } catch (const TStreamError& e) {
        // By now the old tree is gone and the records read before the break are in the model; the
        // caller gets the offset as well as the message.
        return {false, kMsgReadError, e.Offset()};
    }
    return {};
}

void VisitStoredNodes(const TLogicalModel& model, const std::function<void(const TStoredNode&)>& visit)
{
    // The same pre-order as WriteNode, so the first call of visit describes the first record, and
    // so on.
    std::function<void(const TNetNode&, int)> walk = [&](const TNetNode& node, int depth) {
        visit(TStoredNode{KindOf(node), depth, &node});
        for (int i = 0; i < node.Count(); ++i)
            walk(*node.Item(i), depth + 1);
    };
    if (const TNetNode* root = model.Root())
        walk(*root, 0);
}

}  // namespace qvx
