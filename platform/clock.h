// Time as the programs use it: the busy-loop pass that pulses are counted
// in, waits of whole seconds cut short by a key, and the date and time.
#pragma once
#include <cstdint>
#include <ctime>

class Keyboard;

class Clock {
public:
    // One busy-loop pass lasts this long, on every machine.
    static constexpr int64_t PassNanos = 250;

    virtual ~Clock() = default;
    // Spins until start + passes x PassNanos; nothing for passes < 1.
    virtual void BusyPasses(long passes) = 0;
    // Waits whole seconds or until a key is pressed; the key stays.
    virtual void WaitSeconds(int seconds, Keyboard& keys) = 0;
    // Local date and time of day.
    virtual std::tm Now() = 0;
};

// The machine's clocks.
class SystemClock : public Clock {
public:
    void BusyPasses(long passes) override;
    void WaitSeconds(int seconds, Keyboard& keys) override;
    std::tm Now() override;
};

// A clock for tests: no pass spins, waits return at once, the date is fixed.
class FixedClock : public Clock {
public:
    explicit FixedClock(std::tm now = DefaultNow()) : now_(now) {}
    void BusyPasses(long passes) override { if (passes > 0) passesSpun += passes; }
    void WaitSeconds(int seconds, Keyboard&) override { secondsWaited += seconds; }
    std::tm Now() override { return now_; }
    void Set(std::tm now) { now_ = now; }
    static std::tm DefaultNow();

    long long passesSpun = 0;
    long long secondsWaited = 0;

private:
    std::tm now_;
};
