// The 82S135 tone codes of Syntor radios: the 32 tones the PROM can code,
// where a channel's code lies, and the conversion between a tone and its
// two code bytes. Pure functions, no program state.
#pragma once
#include <array>
#include <string>

#include "common/decimal4.h"

namespace tone135 {

// One channel side's code: byte 1 at its code address A, byte 2 at A + 16.
struct ToneCode {
    int byte1 = 0;
    int byte2 = 0;
    bool operator==(const ToneCode&) const = default;
};

struct ToneCodeEntry {
    Decimal4 tone;      // Hz
    const char* label;  // as the tone selector shows it
    ToneCode code;
};

constexpr int ToneCount = 32;
const std::array<ToneCodeEntry, ToneCount>& ToneCodeTable();

constexpr ToneCode CsqReceive{0x02, 0x18};
constexpr ToneCode CsqTransmit{0x78, 0x7F};
constexpr ToneCode NoTone{0x00, 0x00};

// Selector positions 0-33: 0 "...", 1 " csq ", 2-33 the table's labels.
constexpr int PickLast = 33;
// A position outside 0-33 wraps to the other end.
int WrapPick(int position);
// The label at a position of 0-33.
std::string PickLabel(int position);

// Code address of byte 1 for channel 1-32 and side 0 receive, 1 transmit.
int CodeAddress(int channel, int direction);

// The table's two bytes for a tone (exact match), 02h 18h for 0, else 00h 00h.
ToneCode LookUpToneCode(Decimal4 tone);
// What a side is burned with: as LookUpToneCode, but csq on the transmit
// side is 78h 7Fh.
ToneCode EncodeSide(Decimal4 tone, int direction);
// The tone a side's two bytes stand for: a table tone, 0 (csq) or -1.
Decimal4 CodeToTone(ToneCode code, int direction);

}  // namespace tone135
