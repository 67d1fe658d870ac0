// The clock of the headless tests.
#pragma once
#include <ctime>

#include "platform/clock.h"

// A clock for tests: no pass spins, waits return at once, the date is fixed.
class FixedClock : public Clock {
public:
    explicit FixedClock(std::tm now = DefaultNow()) : now_(now) {}
    void BusyPasses(long passes) override {
        if (passes > 0) passesSpun += passes;
    }
    void WaitSeconds(int seconds, Keyboard&) override { secondsWaited += seconds; }
    std::tm Now() override { return now_; }
    void Set(std::tm now) { now_ = now; }
    static std::tm DefaultNow();

    long long passesSpun = 0;
    long long secondsWaited = 0;

private:
    std::tm now_;
};
