#include "workbench/StartupClock.h"

#include <QTimer>

namespace qvx {

void TTimerStartupClock::SingleShot(int ms, QObject* context, std::function<void()> action)
{
    // A coarse timer may fire up to 5 % early; the opening screen's wait must not.
    auto* timer = new QTimer(context);
    timer->setObjectName(QStringLiteral("StartupClockTimer"));
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, context, [timer, action = std::move(action)] {
        timer->deleteLater();
        action();
    });
    timer->start(ms);
}

}  // namespace qvx
