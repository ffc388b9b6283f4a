#include "icons/Icons.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitIconResource()
{
    Q_INIT_RESOURCE(icons);
}

namespace qvx {

void EnsureIconResources()
{
    static const bool done = (InitIconResource(), true);
    (void)done;
}

QString IconPath(const QString& name)
{
    EnsureIconResources();
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

}  // namespace qvx
