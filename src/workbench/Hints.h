#pragma once
// Hint texts of the tool buttons as the program keeps them: "\r" breaks a
// line, and a "|" ends the short hint (the part shown in the tooltip).

#include <QString>

namespace qvx {

// The short hint of a hint text, with its line breaks made real.
QString ShortHint(const QString& hint);

}  // namespace qvx
