/*
 * Fixes the tests' default date at 2 January 2027, 09:05:07.
 */
#include "tests/harness/fixed_clock.h"

std::tm FixedClock::DefaultNow() {
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    return t;
}
