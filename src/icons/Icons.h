#pragma once
// The program's pictures (SVG) compiled into the qvx_icons resource.

#include <QString>

namespace qvx {

// Registers the resource; the library is static, so its initializer would
// otherwise be dropped by the linker. Safe to call more than once.
void EnsureIconResources();

// Resource path of a picture by its file name without ".svg".
QString IconPath(const QString& name);

}  // namespace qvx
