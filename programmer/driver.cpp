#include "programmer/driver.h"

#include <algorithm>
#include <cstdio>

#include "platform/clock.h"
#include "platform/exit_gate.h"
#include "platform/port.h"

namespace {
using namespace controllatch;
// The enable lines' masks: AND to drive pin 13 (and pin 14) low, OR to drive it (them) high.
constexpr uint8_t BothLow = static_cast<uint8_t>(~(PromDisabled | Pin14High));
constexpr uint8_t Pin13Low = static_cast<uint8_t>(~PromDisabled);
constexpr uint8_t Pin13High = PromDisabled | AlwaysSet;
constexpr uint8_t BothHigh = PromDisabled | Pin14High | AlwaysSet;
// A pulse may run this much past its calibrated width before it counts as long:
// half the width, but never less than 1 ms, which no short calibration turns into stress.
constexpr int64_t MinSlackNs = 1'000'000;

double Millis(int64_t ns) { return static_cast<double>(ns) / 1e6; }
}  // namespace

// The frequency PROM: settle passes around each strobe, pin 14 as A8 (left
// high when the PROM is disabled in the lower half), a tenth of the count to read.
const PromDriveRow FreqPromDrive{"512 x 4 frequency PROM", true, 10, {BothLow, Pin13Low},
                                 {Pin13High, BothHigh},    10,   0,  {9, 10, 11, 12},
                                 {9, 10, 11, 12}};
// The 82S135 on its adaptor: the ribbon switch brings bits 3-0 or 7-4 to the
// pins; the read waits one pass more than the count.
const PromDriveRow S82S135Drive{"82S135",        false,          0, {BothLow, BothLow}, {BothHigh, BothHigh}, 1, 1,
                                {12, 11, 9, 10}, {10, 9, 11, 12}};
const PromDriveRow S82S129Drive{"82S129",        false,          0, {BothLow, BothLow}, {BothHigh, BothHigh}, 10, 0,
                                {9, 10, 11, 12}, {9, 10, 11, 12}};

ProgrammerDriver::ProgrammerDriver(const PromDriveRow& row, Port& port, Clock& clock)
    : row_(row), port_(port), clock_(clock) {}

void ProgrammerDriver::WriteLatchAt(int base, Latch latch, uint8_t data) {
    const auto control = static_cast<uint16_t>(base + promreg::ControlOffset);
    port_.Out(static_cast<uint16_t>(base + promreg::DataOffset), data);
    if (row_.settlePasses > 0) clock_.BusyPasses(row_.settlePasses);
    port_.Out(control, static_cast<uint8_t>(latch));
    strobedNs_ = clock_.MonotonicNanos();
    if (row_.settlePasses > 0) clock_.BusyPasses(row_.settlePasses);
    port_.Out(control, 0);
}

void ProgrammerDriver::WriteLatch(Latch latch, uint8_t data) { WriteLatchAt(base_, latch, data); }

void ProgrammerDriver::ControlAt(int base, uint8_t byte) {
    shadow_ = byte;
    WriteLatchAt(base, Latch::Control, byte);
}

void ProgrammerDriver::LatchAddress(const WordPlace& at) {
    half_ = at.half == 1 ? 1 : 0;
    latched_ = 256 * static_cast<int>(half_) + (at.address & 0xFF);
    const bool lowerOfTwo = row_.pin14IsA8 && at.bothHalves && at.half != 1;
    ControlAt(base_, lowerOfTwo ? IdleLowerHalf : AllOff);
    WriteLatch(Latch::Address, static_cast<uint8_t>(at.address & 0xFF));
}

void ProgrammerDriver::EnableAt(int base, PromEnable level) {
    ControlAt(base,
              level == PromEnable::Enabled ? static_cast<uint8_t>(shadow_ & row_.enableAnd[half_])
                                           : static_cast<uint8_t>(shadow_ | row_.disableOr[half_]));
}

void ProgrammerDriver::SetEnableLines(PromEnable level) { EnableAt(base_, level); }

void ProgrammerDriver::VoltageAt(int base, Voltage code) {
    uint8_t byte = shadow_;
    if (promreg::ApplyVoltage(code, byte)) ControlAt(base, byte);
}

void ProgrammerDriver::SetVoltage(Voltage code) { VoltageAt(base_, code); }

void ProgrammerDriver::VoltagesIdle() {
    SetVoltage(Voltage::Off);
    SetVoltage(Voltage::Supply5);
}

void ProgrammerDriver::IdleAt(int base) {
    EnableAt(base, PromEnable::Disabled);
    VoltageAt(base, Voltage::Off);
    VoltageAt(base, Voltage::Supply5);
}

void ProgrammerDriver::Idle() { IdleAt(base_); }

void ProgrammerDriver::IdleAtStart(int configuredBase) {
    Idle();
    if (configuredBase != base_) IdleAt(configuredBase);
}

void ProgrammerDriver::ProgramPulse() {
    const exitgate::PulseScope wholePulse;  // a stop waits until the lines are idle again
    SetVoltage(Voltage::Off);
    SetVoltage(Voltage::Supply5);
    SetVoltage(Voltage::Supply8);
    SetVoltage(Voltage::On17);
    SetEnableLines(PromEnable::Enabled);
    const int64_t start = strobedNs_;
    // The pulse is these two loops and nothing else.
    clock_.BusyPasses(delayCount_);
    clock_.BusyPasses(delayCount_);
    SetEnableLines(PromEnable::Disabled);
    const int64_t end = strobedNs_;
    VoltagesIdle();
    Watch(end - start);
}

void ProgrammerDriver::Watch(int64_t widthNs) {
    const long passes = 2 * std::max(delayCount_, 0) + 2 * row_.settlePasses;
    watch_.widthNs = passes * Clock::PassNanos;
    watch_.limitNs = LongPulseLimitNanos(watch_.widthNs);
    ++watch_.pulses;
    if (widthNs <= watch_.limitNs) return;
    ++watch_.longPulses;
    if (widthNs > watch_.longestNs) {
        watch_.longestNs = widthNs;
        watch_.longestAddress = latched_;
    }
}

int64_t LongPulseLimitNanos(int64_t widthNs) { return widthNs + std::max(widthNs / 2, MinSlackNs); }

std::string LongPulseAlert(const PulseWatch& watch) {
    if (watch.longPulses == 0) return "";
    char text[400];
    std::snprintf(text, sizeof text,
                  "%d of %d pulses ran longer than %.2f ms (calibrated %.2f ms), the longest %.2f ms at address %d. "
                  "Likely cause: no real-time priority, or the machine or the program was held up. Verify the PROM, "
                  "and see \"Running on real hardware\" in the README.",
                  watch.longPulses, watch.pulses, Millis(watch.limitNs), Millis(watch.widthNs), Millis(watch.longestNs),
                  watch.longestAddress);
    return text;
}

WordRead ProgrammerDriver::ReadWord(const WordPlace& at, bool ribbonTowards) {
    LatchAddress(at);
    SetEnableLines(PromEnable::Enabled);
    clock_.BusyPasses(static_cast<long>(delayCount_) / row_.readWaitDivisor + row_.readWaitExtra);
    const int v = port_.In(static_cast<uint16_t>(PortInput()));
    SetEnableLines(PromEnable::Disabled);
    WordRead read;
    for (int pin : ribbonTowards ? row_.pinsTowards : row_.pinsAway) {
        const bool high = promreg::PinHigh(v, pin);
        read.bits += high ? '1' : '0';
        read.value = 2 * read.value + (high ? 1 : 0);
    }
    return read;
}
