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
    // The monotonic clock in nanoseconds, which measures what ran; a clock
    // that keeps no time reads 0 throughout.
    virtual int64_t MonotonicNanos() { return 0; }
};

// The machine's clocks.
class SystemClock : public Clock {
public:
    void BusyPasses(long passes) override;
    void WaitSeconds(int seconds, Keyboard& keys) override;
    std::tm Now() override;
    int64_t MonotonicNanos() override;
};
