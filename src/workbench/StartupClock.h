#pragma once
// The clock behind the timed wait of the opening screen. The program uses a
// Qt timer; tests put in one they fire by hand.

#include <functional>

class QObject;

namespace qvx {

class IStartupClock {
public:
    virtual ~IStartupClock() = default;
    // Runs action once, about ms milliseconds from now, unless context is
    // destroyed first.
    virtual void SingleShot(int ms, QObject* context, std::function<void()> action) = 0;
};

class TTimerStartupClock final : public IStartupClock {
public:
    void SingleShot(int ms, QObject* context, std::function<void()> action) override;
};

}  // namespace qvx
