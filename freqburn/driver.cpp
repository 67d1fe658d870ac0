// The programmer driver: two latches loaded from the port's data lines, the
// PROM's outputs read back through the input register.
#include "common/convert.h"
#include "common/prom_cfg.h"
#include "freqburn/freqburn.h"

namespace {
constexpr long SettlePasses = 10;
}

void FreqBurn::WriteLatch(int strobe) {
    port.Out(static_cast<uint16_t>(PortData), static_cast<uint8_t>(LatchData & 0xFF));
    clock.BusyPasses(SettlePasses);
    port.Out(static_cast<uint16_t>(PortControl), static_cast<uint8_t>(strobe));
    clock.BusyPasses(SettlePasses);
    port.Out(static_cast<uint16_t>(PortControl), 0);
}

void FreqBurn::LatchAddress() {
    // A8 (pin 14) low for the lower half of the 512-word PROM.
    LatchData = (ChannelCount == 32 && HighHalf != 1) ? 0xEF : 0xFF;
    ControlShadow = LatchData;
    WriteLatch(promreg::StrobeControl);
    LatchData = CurrentAddress;
    WriteLatch(promreg::StrobeAddress);
}

void FreqBurn::SetEnableLines(int level) {
    if (level == 0) {
        LatchData = ControlShadow & (HighHalf == 1 ? 0xDF : 0xCF);
    } else {
        LatchData = ControlShadow | (HighHalf == 1 ? 0x3F : 0x2F);
    }
    ControlShadow = LatchData;
    WriteLatch(promreg::StrobeControl);
}

void FreqBurn::SetVoltage(int code) {
    if (!promreg::ApplyVoltage(code, ControlShadow)) return;  // not a voltage: nothing is written
    LatchData = ControlShadow;
    WriteLatch(promreg::StrobeControl);
}

void FreqBurn::ProgramPulse() {
    SetVoltage(0);
    SetVoltage(5);
    SetVoltage(8);
    SetVoltage(17);
    SetEnableLines(0);
    // The pulse is these two loops and nothing else.
    clock.BusyPasses(DelayCount);
    clock.BusyPasses(DelayCount);
    SetEnableLines(1);
    SetVoltage(0);
    SetVoltage(5);
}

void FreqBurn::ReadPromLocation() {
    LatchAddress();
    SetEnableLines(0);
    clock.BusyPasses(DelayCount / 10);
    const int v = port.In(static_cast<uint16_t>(PortInput));
    SetEnableLines(1);
    WorkText = "0000";
    if (v & 0x80) WorkText[3] = '1';
    if (!(v & 0x40)) WorkText[2] = '1';
    if (!(v & 0x10)) WorkText[1] = '1';
    if (!(v & 0x20)) WorkText[0] = '1';
    ReadValue = BitsToNibble(WorkText);
}
