// The programmer's register layout, which every program speaks, and
// PROM.CFG, the editors' configuration file: the port base and the
// busy-loop count of the programming pulse. FREQBURN writes the file; all
// three editors read it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/control_latch.h"
#include "platform/files.h"

// The codes of the voltage switch: 17 V off, 5 V on the supply pin, 8.5 V
// there, 17 V on the outputs. Idle is Off followed by Supply5.
enum class Voltage { Off = 0, Supply5 = 5, Supply8 = 8, On17 = 17 };

namespace promreg {
// Registers, as offsets from the port base.
constexpr int DataOffset = 0;
constexpr int ControlOffset = 2;
constexpr int InputOffset = 5;
// The two ports the editors offer, and the one that stands until PROM.CFG is read.
constexpr int Lpt1Base = 0x378;
constexpr int Lpt2Base = 0x278;
constexpr int DefaultBase = Lpt2Base;
// No parallel port can sit outside this range (the registers reach base + 7).
constexpr int MinBase = 0x100;
constexpr int MaxBase = 0xFFF8;

// Switches one programming voltage in a control byte. False, and the byte
// unchanged, for a value that is none of the four codes.
constexpr bool ApplyVoltage(Voltage code, uint8_t& control) {
    using namespace controllatch;
    switch (code) {
    case Voltage::Off:
        control |= Off17V | AlwaysSet;
        return true;
    case Voltage::Supply5:
        control |= Supply5V;
        return true;
    case Voltage::Supply8:
        control &= static_cast<uint8_t>(~Supply5V);
        return true;
    case Voltage::On17:
        control &= static_cast<uint8_t>(~Off17V);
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

// The port base PROM.CFG names, or the default one when it names none.
int ConfiguredBase(const Files& files);

// Reads PROM.CFG item by item (ReadItem's rules: an item ends at a comma or a
// line end), never failing: every fault ends up in the result.
PromCfg ReadPromCfg(const Files& files);

// The four lines, each ended by CR LF on disk: the two comment lines, the
// count as NumberText and the base as hexadecimal digits ("378", "278").
int WritePromCfg(const Files& files, int delayCount, int base);
