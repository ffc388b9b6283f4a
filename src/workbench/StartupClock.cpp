#include "workbench/StartupClock.h"

#include <QTimer>

namespace qvx {

void TTimerStartupClock::SingleShot(int ms, QObject* context, std::function<void()> action)
{
    QTimer::singleShot(ms, context, std::move(action));
}

}  // namespace qvx
