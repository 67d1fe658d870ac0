/*
 * Spins and measures on the steady clock, which setting the date does not move, leaves key waits
 * to Keyboard, and reads the date in local time.
 */
#include "platform/clock.h"

#include <chrono>

#include "platform/keyboard.h"

void SystemClock::BusyPasses(long passes) {
    if (passes < 1) return;
    // One deadline for the whole loop: a clock read per pass would stretch it.
    using namespace std::chrono;
    // 4000 passes of 250 ns put the deadline 1 ms ahead.
    const auto deadline = steady_clock::now() + nanoseconds(passes * PassNanos);
    while (steady_clock::now() < deadline) {
    }
}

void SystemClock::WaitSeconds(int seconds, Keyboard& keys) {
    if (seconds > 0) keys.WaitKey(seconds * 1000);
}

int64_t SystemClock::MonotonicNanos() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

std::tm SystemClock::Now() {
    std::time_t t = std::time(nullptr);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}
