#include "programmer/driver.h"

#include <cstdint>

#include "common/prom_cfg.h"
#include "platform/clock.h"
#include "platform/exit_gate.h"
#include "platform/port.h"

// The frequency PROM: settle passes around each strobe, pin 14 as A8 (left
// high when the PROM is disabled in the lower half), a tenth of the count to read.
const PromDriveRow FreqPromDrive{"512 x 4 frequency PROM", true,           10, {0xCF, 0xDF}, {0x2F, 0x3F}, 10, 0,
                                 {9, 10, 11, 12},          {9, 10, 11, 12}};
// The 82S135 on its adaptor: the ribbon switch brings bits 3-0 or 7-4 to the
// pins; the read waits one pass more than the count.
const PromDriveRow S82S135Drive{"82S135", false, 0, {0xCF, 0xCF}, {0x3F, 0x3F}, 1, 1, {12, 11, 9, 10}, {10, 9, 11, 12}};
const PromDriveRow S82S129Drive{"82S129",        false,          0, {0xCF, 0xCF}, {0x3F, 0x3F}, 10, 0,
                                {9, 10, 11, 12}, {9, 10, 11, 12}};

ProgrammerDriver::ProgrammerDriver(const PromDriveRow& row, Port& port, Clock& clock)
    : row_(row), port_(port), clock_(clock) {}

void ProgrammerDriver::WriteLatch(int strobe) {
    port_.Out(static_cast<uint16_t>(PortData), static_cast<uint8_t>(LatchData & 0xFF));
    if (row_.settlePasses > 0) clock_.BusyPasses(row_.settlePasses);
    port_.Out(static_cast<uint16_t>(PortControl), static_cast<uint8_t>(strobe));
    if (row_.settlePasses > 0) clock_.BusyPasses(row_.settlePasses);
    port_.Out(static_cast<uint16_t>(PortControl), 0);
}

void ProgrammerDriver::LatchAddress() {
    const bool lowerOfTwo = row_.pin14IsA8 && UsesUpperHalf() && HighHalf != 1;
    LatchData = lowerOfTwo ? promreg::ControlIdle : promreg::ControlAllOff;
    ControlShadow = LatchData;
    WriteLatch(promreg::StrobeControl);
    LatchData = CurrentAddress;
    WriteLatch(promreg::StrobeAddress);
}

void ProgrammerDriver::SetEnableLines(int level) {
    const size_t half = HighHalf == 1 ? 1 : 0;
    LatchData = level == 0 ? (ControlShadow & row_.enableAnd[half]) : (ControlShadow | row_.disableOr[half]);
    ControlShadow = LatchData;
    WriteLatch(promreg::StrobeControl);
}

void ProgrammerDriver::SetVoltage(int code) {
    if (!promreg::ApplyVoltage(code, ControlShadow)) return;  // not a voltage: nothing is written
    LatchData = ControlShadow;
    WriteLatch(promreg::StrobeControl);
}

void ProgrammerDriver::IdleAt(int base) {
    const int data = PortData, control = PortControl, input = PortInput;
    PortData = base;
    PortControl = base + promreg::ControlOffset;
    PortInput = base + promreg::InputOffset;
    SetEnableLines(1);
    SetVoltage(0);
    SetVoltage(5);
    PortData = data;
    PortControl = control;
    PortInput = input;
}

void ProgrammerDriver::ProgramPulse() {
    const exitgate::PulseScope wholePulse;  // a stop waits until the lines are idle again
    SetVoltage(0);
    SetVoltage(5);
    SetVoltage(8);
    SetVoltage(17);
    SetEnableLines(0);
    // The pulse is these two loops and nothing else.
    clock_.BusyPasses(DelayCount);
    clock_.BusyPasses(DelayCount);
    SetEnableLines(1);
    SetVoltage(0);
    SetVoltage(5);
}

std::string ProgrammerDriver::ReadWord(bool ribbonTowards) {
    LatchAddress();
    SetEnableLines(0);
    clock_.BusyPasses(static_cast<long>(DelayCount) / row_.readWaitDivisor + row_.readWaitExtra);
    const int v = port_.In(static_cast<uint16_t>(PortInput));
    SetEnableLines(1);
    std::string bits;
    ReadValue = 0;
    for (int pin : ribbonTowards ? row_.pinsTowards : row_.pinsAway) {
        const bool high = promreg::PinHigh(v, pin);
        bits += high ? '1' : '0';
        ReadValue = 2 * ReadValue + (high ? 1 : 0);
    }
    return bits;
}
