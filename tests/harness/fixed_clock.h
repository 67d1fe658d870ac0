// The clock of the headless tests.
#pragma once
#include <ctime>

#include "platform/clock.h"

// A clock for tests: no pass spins, waits return at once, the date is fixed.
// Its monotonic time moves only by the passes asked for, each of exactly
// PassNanos, so every pulse measures as long as it was meant to be.
class FixedClock : public Clock {
public:
    explicit FixedClock(std::tm now = DefaultNow()) : now_(now) {}
    void BusyPasses(long passes) override {
        if (passes < 1) return;
        passesSpun += passes;
        monotonicNs += passes * PassNanos;
    }
    int64_t MonotonicNanos() override { return monotonicNs; }
    void WaitSeconds(int seconds, Keyboard&) override { secondsWaited += seconds; }
    std::tm Now() override { return now_; }
    void Set(std::tm now) { now_ = now; }
    static std::tm DefaultNow();

    long long passesSpun = 0;
    long long secondsWaited = 0;
    int64_t monotonicNs = 0;

private:
    std::tm now_;
};
