#include "labwork/LabSession.h"

namespace qvx {

void TLabSession::SetStudentNames(const QString& typedFamily, const QString& typedGroup)
{
    FTypedFamily = typedFamily;
    FTypedGroup = typedGroup;
    FStudentFamily = TrimName(typedFamily);
    FStudentGroup = TrimName(typedGroup);
}

QString TLabSession::TrimName(const QString& text)
{
    // Every character up to the blank counts as blank, as the classic Trim has it.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 0x20)
        ++first;
    while (last > first && text[last - 1].unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

}  // namespace qvx
