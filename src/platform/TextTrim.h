#pragma once
// The classic Trim: every character up to the blank (U+0020, so tabs, line
// ends and the other control characters too) counts as blank at either end;
// a no-break space or any other character above it does not.

#include <QString>

namespace qvx {

QString TrimControls(const QString& text);

}  // namespace qvx
