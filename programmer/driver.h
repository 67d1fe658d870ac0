// The programmer driver of the three editors: the address and control
// latches loaded from the port's data lines, the enable lines, the
// programming voltages, the pulse and the read of one word. What differs
// from one PROM type to the next is one row of data.
#pragma once
#include <array>
#include <string>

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
    std::array<int, 2> enableAnd;
    std::array<int, 2> disableOr;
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

class ProgrammerDriver {
public:
    ProgrammerDriver(const PromDriveRow& row, Port& port, Clock& clock);
    virtual ~ProgrammerDriver() = default;
    ProgrammerDriver(const ProgrammerDriver&) = delete;
    ProgrammerDriver& operator=(const ProgrammerDriver&) = delete;

    // strobe 1 loads the address latch from LatchData, 2 the control latch.
    void WriteLatch(int strobe);
    // The control latch with both voltages off and the PROM disabled (A8 low
    // for the lower half of a 512-word image), then CurrentAddress.
    void LatchAddress();
    // 0: the PROM enabled; any other level: disabled.
    void SetEnableLines(int level);
    // 0: 17 V off, 5: 5 V on pin 16, 8: 8.5 V on pin 16, 17: 17 V on pins
    // 9-12; other codes do nothing. Idle is SetVoltage(0), SetVoltage(5).
    void SetVoltage(int code);
    // The start-up's idle (enable lines off, then voltages 0 and 5) on the
    // port at base as well; the port registers stay as they were.
    void IdleAt(int base);
    // Pulses the address latched before; afterwards the lines are idle.
    void ProgramPulse();
    // The word at CurrentAddress (in half HighHalf): the four bits that reach
    // the data inputs, highest first, as "0"/"1"; ReadValue takes their value.
    std::string ReadWord(bool ribbonTowards = true);

    // Port registers (PortConfig) and the pulse's busy-loop count.
    int PortData = 0x278, PortControl = 0x27A, PortInput = 0x27D;
    int DelayCount = 0;
    // The byte the next WriteLatch puts on the data lines.
    int LatchData = 0;
    // A copy of the control latch, which cannot be read back.
    int ControlShadow = 0;
    // The address within a half (0-255) and the half (0 or 1).
    int CurrentAddress = 0;
    int HighHalf = 0;
    // The word read last.
    int ReadValue = 0;

protected:
    // True while the image spans both halves of a 512-word PROM.
    virtual bool UsesUpperHalf() const { return false; }

private:
    const PromDriveRow& row_;
    Port& port_;
    Clock& clock_;
};
