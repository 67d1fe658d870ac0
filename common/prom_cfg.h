// The programmer's register layout, which every program speaks, and
// PROM.CFG, the editors' configuration file: the port base and the
// busy-loop count of the programming pulse. FREQBURN writes the file; all
// three editors read it.
#pragma once
#include <string>

#include "platform/files.h"

namespace promreg {
// Registers, as offsets from the port base.
constexpr int DataOffset = 0;
constexpr int ControlOffset = 2;
constexpr int InputOffset = 5;
// Values written to the control register: load a latch, then 0 between strobes.
constexpr int StrobeAddress = 1;
constexpr int StrobeControl = 2;
// The two ports the editors offer, and the one that stands until PROM.CFG is read.
constexpr int Lpt1Base = 0x378;
constexpr int Lpt2Base = 0x278;
constexpr int DefaultBase = Lpt2Base;
// No parallel port can sit outside this range (the registers reach base + 7).
constexpr int MinBase = 0x100;
constexpr int MaxBase = 0xFFF8;
// Control-latch bytes: all lines idle (5 V on the supply pin, 17 V off, PROM disabled).
constexpr int ControlIdle = 0xEF;
constexpr int ControlAllOff = 0xFF;

// Switches one programming voltage in a control byte: code 0 17 V off, 5 5 V
// on the supply pin, 8 8.5 V there, 17 17 V on the outputs. False, and the
// byte unchanged, for any other code.
constexpr bool ApplyVoltage(int code, int& control) {
    switch (code) {
    case 0:
        control |= 0x4F;
        return true;
    case 5:
        control |= 0x80;
        return true;
    case 8:
        control &= 0x7F;
        return true;
    case 17:
        control &= 0xBF;
        return true;
    }
    return false;
}

// Whether socket pin 9-12 is high in a byte read from the input register:
// bit 7 follows pin 12 as it is, bits 6, 5 and 4 pins 11, 9 and 10 inverted.
constexpr bool PinHigh(int input, int pin) {
    switch (pin) {
    case 12:
        return (input & 0x80) != 0;
    case 11:
        return (input & 0x40) == 0;
    case 9:
        return (input & 0x20) == 0;
    case 10:
        return (input & 0x10) == 0;
    }
    return false;
}
}  // namespace promreg

namespace promcfg {
inline constexpr const char* FileName = "PROM.CFG";
inline constexpr const char* Line1 = "This file holds the delay parameters for the prom programmer";
inline constexpr const char* Line2 = "so that a 2 millisecond programming pulse results";
// The count is a 16-bit signed number.
constexpr int MaxDelayCount = 32767;
constexpr int MinDelayCount = -32768;
}  // namespace promcfg

// Item 4 of PROM.CFG read as hexadecimal: its characters from the last to the
// first, every hexadecimal digit (either case) weighing 16 times the one
// after it, everything else skipped. digits counts the digits taken; a
// value too large for any port is kept as MaxBase + 1.
struct HexBase {
    long value = 0;
    int digits = 0;
};
HexBase ParseHexBase(const std::string& item);

// True when a parallel port can sit at base.
bool IsPossibleBase(long base);

// What a PROM.CFG gave. A value the file does not give properly stays at its
// default and has* is false; problem then says what was wrong, in words for
// the user ("" when the file was fine).
struct PromCfg {
    bool missing = false;  // no PROM.CFG in the directory
    int openError = 0;     // run-time error of the open (53 when missing)
    bool hasDelay = false;
    bool hasBase = false;
    int delayCount = 0;
    int base = promreg::DefaultBase;
    std::string problem;
};

// Reads PROM.CFG item by item (ReadItem's rules: an item ends at a comma or a
// line end), never failing: every fault ends up in the result.
PromCfg ReadPromCfg(const Files& files);

// The four lines, each ended by CR LF on disk: the two comment lines, the
// count as NumberText and the base as hexadecimal digits ("378", "278").
int WritePromCfg(const Files& files, int delayCount, int base);
