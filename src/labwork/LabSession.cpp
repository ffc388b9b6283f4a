/*
 * Sets the typed names and their trimmed copies together, so the two pairs always match.
 */
#include "labwork/LabSession.h"

namespace qvx {

void TLabSession::SetStudentNames(const QString& typedFamily, const QString& typedGroup)
{
    FTypedFamily = typedFamily;
    FTypedGroup = typedGroup;
    FStudentFamily = TrimName(typedFamily);
    FStudentGroup = TrimName(typedGroup);
}

}  // namespace qvx
