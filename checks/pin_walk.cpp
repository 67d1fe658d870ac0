/*
 * Walks a table of single-bit values through the programmer's address latch, then a table of
 * control values, sending every write to both ports and waiting for a key after each step. The
 * steps pass their value through LatchData and LatchSelect, which LatchBothPorts reads, so both
 * must be set before StepAndWait runs. Latch sets the pair and sends it without waiting, to bring
 * the latches to their idle values.
 */
#include "checks/pin_walk.h"

#include <array>

#include "checks/port_notice.h"
#include "common/prom_cfg.h"

namespace {

struct WalkStep {
    const char* text;
    uint8_t value;
};

// Address bits 6, 5, 4, 3, 0, 1, 2, 7 reach socket pins 1 to 7 and 15.
constexpr std::array<WalkStep, 8> AddressSteps{{
    {"Pin 1 high", 0x40},
    {"Pin 2 high", 0x20},
    {"Pin 3 high", 0x10},
    {"Pin 4 high", 0x08},
    {"Pin 5 high", 0x01},
    {"Pin 6 high", 0x02},
    {"Pin 7 high", 0x04},
    {"Pin 15 high", 0x80},
}};

// Control bit 4 reaches pin 14, bit 5 pin 13; the voltages stay off.
constexpr std::array<WalkStep, 2> EnableSteps{{
    {"Pin 14 high", PinWalk::ControlIdle | controllatch::Pin14High},
    {"Pin 13 high", PinWalk::ControlIdle | controllatch::PromDisabled},
}};

}  // namespace

void PinWalk::LatchBothPorts() {
    for (int base : {promreg::Lpt2Base, promreg::Lpt1Base}) {
        const auto control = static_cast<uint16_t>(base + promreg::ControlOffset);
        // The value must be on the data lines before the strobe rises and stay until it falls;
        // with the strobe back at 0, later data writes no longer reach this latch.
        platform_.port.Out(static_cast<uint16_t>(base), LatchData);
        platform_.port.Out(control, static_cast<uint8_t>(LatchSelect));
        platform_.port.Out(control, 0);
    }
}

void PinWalk::Latch(int select, uint8_t value) {
    LatchData = value;
    LatchSelect = select;
    LatchBothPorts();
}

void PinWalk::StepAndWait() {
    LatchBothPorts();
    if (platform_.keyboard.Read() == " ") return;
    platform_.screen.PrintAt(10, 40, "DONE");
    throw ProgramEnd{0};
}

void PinWalk::ShowHeading() {
    Screen& s = platform_.screen;
    s.Clear();
    s.PrintAt(1, 1, "ZELMIT Bipolar Prom Programmer Address Line Test Program");
    s.PrintAt(3, 1, "Program will output to both port 1 and port 2");
    s.PrintAt(5, 1, "Use a voltmeter on the prom socket and look for voltage or absence of voltage");
    s.PrintAt(7, 1, "Use the spacebar to advance and anything else to quit");
    s.PrintAt(9, 1, "------------------------------------------------------");
    ShowPortProblems(platform_, {promreg::Lpt2Base, promreg::Lpt1Base});
}

int PinWalk::MainProgram() {
    Latch(ControlLatch, ControlIdle);
    Latch(AddressLatch, 0);
    for (;;) {
        ShowHeading();
        int row = 11;
        for (const WalkStep& step : AddressSteps) {
            platform_.screen.PrintAt(row++, 1, step.text);
            LatchData = step.value;
            LatchSelect = AddressLatch;
            StepAndWait();
        }
        // Takes pin 15, the last address line raised, low again so that only an enable line is
        // high in the steps that follow. Rows run on from the address steps: 11 to 18 there, 19
        // and 20 here.
        Latch(AddressLatch, 0);
        Latch(ControlLatch, ControlIdle);
        for (const WalkStep& step : EnableSteps) {
            platform_.screen.PrintAt(row++, 1, step.text);
            LatchData = step.value;
            LatchSelect = ControlLatch;
            StepAndWait();
        }
        Latch(ControlLatch, ControlIdle);
    }
}
