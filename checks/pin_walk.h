// PINWALK: drives the programmer's address and enable lines high one at a
// time on both ports, so each socket pin can be checked with a meter.
#pragma once
#include <cstdint>

#include "platform/control_latch.h"
#include "platform/platform.h"

class PinWalk {
public:
    static constexpr int AddressLatch = controllatch::StrobeAddress;
    static constexpr int ControlLatch = controllatch::StrobeControl;
    // Both enable lines low, both programming voltages off.
    static constexpr uint8_t ControlIdle = controllatch::VoltagesOff | controllatch::AlwaysSet;

    explicit PinWalk(Platform& platform) : platform_(platform) {}
    // Walks the pins for ever; ends through StepAndWait by throwing ProgramEnd.
    int MainProgram();

    // Sends LatchData to the latch LatchSelect names, at 278h and then at 378h.
    void LatchBothPorts();
    // Latches, then takes a key: Space goes on, anything else ends the program.
    void StepAndWait();

    uint8_t LatchData = 0;
    int LatchSelect = AddressLatch;

private:
    void Latch(int select, uint8_t value);
    void ShowHeading();

    Platform& platform_;
};
