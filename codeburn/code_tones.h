// The tone codes of the MCX-100's Signetics 82S129 (256 words of 4 bits):
// where each channel's codes lie, the three-digit code of every tone, and the
// tone editor's pick list. Pure functions, no program state.
#pragma once
#include <array>
#include <string>

#include "common/decimal4.h"

namespace tone129 {

// The image as the program keeps it: cells[address + 1][bit], bits 0-3.
using PromCells = std::array<std::array<int, 4>, 257>;

struct ToneCodeEntry {
    Decimal4 tone;  // Hz; 0 for csq
    int code;       // the three hexadecimal digits as one value
};

// Entries 1 (csq) to 41, at index entry - 1.
constexpr int EntryCount = 41;
const std::array<ToneCodeEntry, EntryCount>& ToneCodeTable();

constexpr int CsqCode = 0x400;

// The entry number 1-41 of a tone (exact match), -1 when it has none.
int EntryOf(Decimal4 tone);
// The code of a tone: its entry's, 000h when it has none.
int CodeOf(Decimal4 tone);
// The tone a code stands for: an entry's tone, 0 for csq, -1 for any other code.
Decimal4 ToneOf(int code);
// "60A 0110 0000 1010  12": code, its bits digit by digit, entry number.
std::string ToneCodeLine(Decimal4 tone);

// First address of the block of a channel 1-32: the channel that equals
// channelCount lies in block 0, every other in its own block.
int BlockBase(int channel, int channelCount);
// First of the three addresses of a side (0 receive, 1 transmit); -1 when
// they lie beyond the PROM (channel 32 while channelCount is 16).
int SideAddress(int channel, int direction, int channelCount);

// The value 0-15 of an address's four cells, bit 3 the most significant.
int Nibble(const PromCells& cells, int address);
void SetNibble(PromCells& cells, int address, int value);

// A side's code written into its three addresses (a tone without an entry
// clears them); false, and nothing written, when the side has no room.
bool EncodeSide(PromCells& cells, int channel, int direction, int channelCount, Decimal4 tone);
// The tone that a side's three addresses hold.
Decimal4 DecodeSide(const PromCells& cells, int channel, int direction, int channelCount);

// Pick list positions 1-42: 1 " csq ", 2-41 the table's tones, 42 "...".
constexpr int PickCount = 42;
// Below 1 wraps to 42, above 42 to 1.
int WrapPick(int position);
// The label at a position of 1-42.
std::string PickLabel(int position);
// The tone a label stands for: "..." -1, otherwise the number it begins with
// (the csq label has none and gives 0).
Decimal4 LabelTone(const std::string& label);

}  // namespace tone129
