#pragma once
// The logical model's tree as the tests read it: texts as lines, nodes by text.

#include "logical/LogicalModel.h"

#include <QString>
#include <QStringList>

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

}  // namespace qvx::test
