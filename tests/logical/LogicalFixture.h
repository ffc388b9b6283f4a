#pragma once
// Helpers of the logical tests: tree texts as lines, and a model over a task
// table copied from the shipped catalogue.

#include "catalogue/DmComponents.h"
#include "logical/LogicalModel.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace qvx::test {

// "Root", "  Group 0", "    Comp 0" ... in display order.
inline QStringList TreeLines(const TLogicalModel& model)
{
    QStringList lines;
    for (TNetNode* n : model.tvNet.AllNodes()) {
        int depth = 0;
        for (TNetNode* p = n->Parent(); p; p = p->Parent())
            ++depth;
        lines << QString(depth * 2, QLatin1Char(' ')) + n->Text;
    }
    return lines;
}

inline TNetNode* FindNode(const TLogicalModel& model, const QString& text)
{
    for (TNetNode* n : model.tvNet.AllNodes())
        if (n->Text == text)
            return n;
    return nullptr;
}

// The shipped catalogue, copied so a test never writes into the build's BASE.
class TShippedCatalogue {
public:
    TShippedCatalogue()
    {
        const QString from = QStringLiteral(QVX_BIN_DIR "/BASE");
        QDir().mkpath(dir_.path() + QStringLiteral("/BASE"));
        for (const QString& name : QDir(from).entryList(QDir::Files))
            QFile::copy(from + u'/' + name, dir_.path() + QStringLiteral("/BASE/") + name);
        dm = std::make_unique<TdmComponents>(dir_.path());
    }
    QTemporaryDir dir_;
    std::unique_ptr<TdmComponents> dm;
};

}  // namespace qvx::test
