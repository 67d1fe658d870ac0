// TEST (volttest): switches the programmer's two programming voltages at
// 378h so they can be measured on the socket; Space moves between them.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/control_latch.h"
#include "platform/platform.h"

class VoltTest {
public:
    static constexpr int Base = 0x378;
    // 8.5 V on pin 16, 17 V off; PROM disabled.
    static constexpr uint8_t SupplyHigh = controllatch::AllOff & ~controllatch::Supply5V;
    // 17 V on pins 9 to 12, 5 V on pin 16; PROM disabled.
    static constexpr uint8_t OutputsHigh = controllatch::AllOff & ~controllatch::Off17V;
    // Both voltages off, PROM disabled: left behind however the program ends.
    static constexpr uint8_t VoltagesOff = controllatch::AllOff;

    explicit VoltTest(Platform& platform) : platform_(platform) {}
    // Steps on with Space; any other key ends it by throwing ProgramEnd.
    int MainProgram();

private:
    void WriteState(uint8_t state);
    void WaitForSpace();
    void PrintWrapped(int row, int col, std::string_view text);

    Platform& platform_;
};
