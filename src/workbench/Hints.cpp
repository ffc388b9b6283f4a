/*
 * Cuts a hint at its first bar and turns carriage returns into line feeds.
 */
#include "workbench/Hints.h"

namespace qvx {

QString ShortHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    QString shortHint = bar < 0 ? hint : hint.left(bar);
    shortHint.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shortHint;
}

}  // namespace qvx
