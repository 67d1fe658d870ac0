// The tone programs' programmer driver: the address and control latches
// loaded from the data lines, one control byte for every address of the
// 256-word PROMs.
#include "common/prom_cfg.h"
#include "tone/tone_shared.h"

void ToneShared::WriteLatch(int select) {
    // No settling waits: the strobe lasts one port write.
    port.Out(static_cast<uint16_t>(PortData), static_cast<uint8_t>(LatchData & 0xFF));
    port.Out(static_cast<uint16_t>(PortControl), static_cast<uint8_t>(select));
    port.Out(static_cast<uint16_t>(PortControl), 0);
}

void ToneShared::LatchAddress() {
    LatchData = promreg::ControlAllOff;
    ControlShadow = LatchData;
    WriteLatch(promreg::StrobeControl);
    LatchData = CurrentAddress;
    WriteLatch(promreg::StrobeAddress);
}

void ToneShared::SetEnableLines(int level) {
    LatchData = level == 0 ? (ControlShadow & 0xCF) : (ControlShadow | 0x3F);
    ControlShadow = LatchData;
    WriteLatch(promreg::StrobeControl);
}

void ToneShared::SetVoltage(int code) {
    if (!promreg::ApplyVoltage(code, ControlShadow)) return;  // not a voltage: nothing is written
    LatchData = ControlShadow;
    WriteLatch(promreg::StrobeControl);
}

void ToneShared::ProgramPulse() {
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
