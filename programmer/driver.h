// The programmer driver of the three editors: the address and control
// latches loaded from the port's data lines, the enable lines, the
// programming voltages, the pulse and the read of one word. What differs
// from one PROM type to the next is one row of data. An editor holds one
// and tells it each word's place; the driver keeps only the port's state.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/prom_cfg.h"
#include "platform/control_latch.h"

class Clock;
class Port;

struct PromDriveRow {
    const char* prom;
    // Pin 14 is address line A8 (the 512-word frequency PROM), not a second enable.
    bool pin14IsA8;
    // Busy passes after the data write and after the strobe of a latch write.
    long settlePasses;
    // Control byte masks of the enable lines, for the lower and the upper half:
    // AND to enable the PROM, OR to disable it.
    std::array<uint8_t, 2> enableAnd;
    std::array<uint8_t, 2> disableOr;
    // The read waits DelayCount / readWaitDivisor + readWaitExtra passes.
    int readWaitDivisor;
    int readWaitExtra;
    // The socket pin (9-12) that carries each bit of the nibble read, highest
    // bit first: with the ribbon switch towards, and away (the 82S135's adaptor).
    std::array<int, 4> pinsTowards;
    std::array<int, 4> pinsAway;
};

extern const PromDriveRow FreqPromDrive;
extern const PromDriveRow S82S135Drive;
extern const PromDriveRow S82S129Drive;

// The enable lines: the PROM enabled (pins 13 and 14 low) or disabled.
enum class PromEnable { Enabled, Disabled };

// Where a word sits: the address within a half (0-255), the half (0 lower,
// 1 upper) and whether the image spans both halves of a 512-word PROM.
struct WordPlace {
    int address = 0;
    int half = 0;
    bool bothHalves = false;
};

// A word read: its four bits, highest first, as "0"/"1", and their value.
struct WordRead {
    std::string bits;
    int value = 0;
};

// The programming pulses since the watch began, as the monotonic clock
// measured each from the enable edge to the disable. The calibrated width is
// what the calibration set on pin 13: the two loops of DelayCount passes and
// the latch settles between the edges. A pulse ran long past 1.5 times that
// width, and never within 1 ms of it.
struct PulseWatch {
    int pulses = 0;
    int longPulses = 0;
    int64_t widthNs = 0;
    int64_t limitNs = 0;
    int64_t longestNs = 0;
    // The longest pulse's address in the PROM (256 x half + address).
    int longestAddress = 0;
};

// The longest a pulse of the calibrated width may last before it counts as long.
int64_t LongPulseLimitNanos(int64_t widthNs);

// The alert after a burn in which a pulse ran long: how many, the longest and
// where, the likely cause and where the README says what to do; "" when every
// pulse held its width.
std::string LongPulseAlert(const PulseWatch& watch);

class ProgrammerDriver {
public:
    ProgrammerDriver(const PromDriveRow& row, Port& port, Clock& clock);
    ProgrammerDriver(const ProgrammerDriver&) = delete;
    ProgrammerDriver& operator=(const ProgrammerDriver&) = delete;

    // The port registers (PortConfig): data at base, control at base + 2, input at base + 5.
    void SetBase(int base) { base_ = base; }
    int PortData() const { return base_; }
    int PortControl() const { return base_ + promreg::ControlOffset; }
    int PortInput() const { return base_ + promreg::InputOffset; }
    // The busy-loop count of each half of the pulse (PROM.CFG).
    int DelayCount() const { return delayCount_; }
    void SetDelayCount(int count) { delayCount_ = count; }
    // The copy of the control latch, which cannot be read back.
    uint8_t ControlShadow() const { return shadow_; }

    // Puts data on the data lines and strobes it into latch.
    void WriteLatch(Latch latch, uint8_t data);
    // The control latch with both voltages off and the PROM disabled (A8 low
    // in the lower half of a two-half image), then the address latch; the
    // place's half stands for the enable lines that follow.
    void LatchAddress(const WordPlace& at);
    void SetEnableLines(PromEnable level);
    // A value that is none of the four codes writes nothing.
    void SetVoltage(Voltage code);
    // The voltages to idle: 17 V off, then 5 V on the supply pin.
    void VoltagesIdle();
    // The lines idle: the PROM disabled, then the voltages idle.
    void Idle();
    // The same idle on the port at base; the driver's registers stay as they are.
    void IdleAt(int base);
    // The start-up's idle: on the driver's port (the default one before
    // PROM.CFG is read), and at configuredBase too when that is another.
    void IdleAtStart(int configuredBase);
    // Pulses the address latched before; afterwards the lines are idle. The
    // pulse's width is measured for the watch.
    void ProgramPulse();
    // A burn's pulses are watched from here on.
    void StartPulseWatch() { watch_ = PulseWatch{}; }
    const PulseWatch& WatchedPulses() const { return watch_; }
    // The word at a place, as the data inputs see it (the ribbon switch towards or away).
    WordRead ReadWord(const WordPlace& at, bool ribbonTowards = true);

private:
    void WriteLatchAt(int base, Latch latch, uint8_t data);
    void ControlAt(int base, uint8_t byte);
    void EnableAt(int base, PromEnable level);
    void VoltageAt(int base, Voltage code);
    void Watch(int64_t widthNs);

    const PromDriveRow& row_;
    Port& port_;
    Clock& clock_;
    int base_ = promreg::DefaultBase;
    int delayCount_ = 0;
    uint8_t shadow_ = 0;
    // The half of the place latched last, which the enable lines' masks follow.
    size_t half_ = 0;
    // The place latched last, as an address in the whole PROM.
    int latched_ = 0;
    PulseWatch watch_;
    // When the last latch write's strobe went out: a pulse runs from one edge to the other.
    int64_t strobedNs_ = 0;
};
