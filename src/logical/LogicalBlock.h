#pragma once
// The stored form of the logical model: the variant number, then one record
// per node, the root first and the tree in pre-order. Written alone into NNC
// and NNM files and at the end of a project file; a reader reads until the
// end of its stream.

#include "logical/LogicalModel.h"
#include "platform/BinaryStream.h"

#include <QString>
#include <functional>

namespace qvx {

namespace logical {
constexpr int kTextCapacity = 20;
constexpr int kHeaderSize = 22;
constexpr int kComputerRecordSize = 36;
constexpr int kDomainRecordSize = 108;
constexpr char kKindRoot = 'R';
constexpr char kKindDomain = 'G';
constexpr char kKindComputer = 'C';
// Biggest model file the program opens; a real model stays far below.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
// The platform's texts of a failed read and write.
inline const QString kMsgReadError = QStringLiteral("Stream read error");
inline const QString kMsgWriteError = QStringLiteral("Stream write error");
}  // namespace logical

// The variant number written: the grid's variant cell as a decimal integer, 1 when it is none.
std::int32_t StoredVariant(const TLogicalModel& model);

void SaveModelToStream(const TLogicalModel& model, TBinaryWriter& stream);
void WriteNode(TBinaryWriter& stream, const TNetNode& node);

// Replaces the tree by the block from the reader's position to its end. The
// root takes projectFileName until a root record names it. A block that ends
// inside a record keeps the complete records read before it, leaves the tree
// enabled and rethrows the TStreamError.
void LoadModelFromStream(TLogicalModel& model, TBinaryReader& stream, const QString& projectFileName);
void ReadNodes(TLogicalModel& model, TBinaryReader& stream, TNetNode* parent);

struct TModelFileResult {
    bool ok = true;
    QString message;     // the message box text on failure
    qint64 offset = -1;  // where a read failed, when known
};
// Through QSaveFile: the previous file survives a failed save.
TModelFileResult SaveModelToFile(const TLogicalModel& model, const QString& fileName);
TModelFileResult LoadModelFromFile(TLogicalModel& model, const QString& fileName,
                                   const QString& projectFileName);
// The bytes of a model file, refusing what is not a regular file or is too big.
TModelFileResult ReadModelFile(const QString& fileName, QByteArray& bytes);

// The tree as stored, in the order of the records: each node with its kind
// ('R', 'G', 'C'), its depth (0 root) and its payload (null for the root).
struct TStoredNode {
    char kind;
    int depth;
    const TNetNode* node;
};
void VisitStoredNodes(const TLogicalModel& model, const std::function<void(const TStoredNode&)>& visit);

}  // namespace qvx
