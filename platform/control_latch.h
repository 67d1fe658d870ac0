// The programmer's two latches as the port sees them: the control-register
// values that strobe them, and the meaning of each bit of the control latch.
// Every layer that writes the control latch names its bits from here.
#pragma once
#include <cstdint>

namespace controllatch {
// Control-register values: while one is high, its latch takes the data lines; 0 between strobes.
constexpr uint8_t StrobeAddress = 0x01;
constexpr uint8_t StrobeControl = 0x02;

// Control-latch bits.
constexpr uint8_t AlwaysSet = 0x0F;     // bits 0-3, written as 1
constexpr uint8_t Pin14High = 0x10;     // second enable off, or A8 high on the 512-word PROM
constexpr uint8_t PromDisabled = 0x20;  // pin 13 (chip enable, low active) high
constexpr uint8_t Off17V = 0x40;        // 17 V off pins 9-12
constexpr uint8_t Supply5V = 0x80;      // 5 V on pin 16; clear: 8.5 V
constexpr uint8_t VoltagesOff = Off17V | Supply5V;

// Both voltages off and the PROM disabled, pin 14 high; and the same with pin 14 low (A8 of the lower half).
constexpr uint8_t AllOff = VoltagesOff | PromDisabled | Pin14High | AlwaysSet;
constexpr uint8_t IdleLowerHalf = AllOff & ~Pin14High;
}  // namespace controllatch

// The latch that a latch write loads: its strobe value.
enum class Latch : uint8_t { Address = controllatch::StrobeAddress, Control = controllatch::StrobeControl };
