/*
 * Maps a tone to the two PROM bytes of a channel side and back, through one 32-row table.
 * EncodeSide settles transmit csq itself and leaves the rest to LookUpToneCode, while CodeToTone
 * searches the same rows by code. The selector numbers these rows from 2 on, so their order is
 * also the order of its labels.
 */
#include "toneburn/tone_codec.h"

namespace tone135 {

namespace {

// Counts in integers, so a table tone has no binary rounding that could defeat the exact
// comparison in LookUpToneCode.
Decimal4 Hz(int tenths) { return Decimal4::FromCount(static_cast<int64_t>(tenths) * (Decimal4::Scale / 10)); }

std::array<ToneCodeEntry, ToneCount> MakeTable() {
    struct Row {
        int tenths;
        const char* label;
        int b1, b2;
    };
    static constexpr Row rows[ToneCount] = {
        {670, " 67.0 XZ", 0x23, 0x2A},  {719, " 71.9 XA", 0x37, 0x35},  {744, " 74.4 WA", 0x3F, 0x30},
        {771, " 77.1 XB", 0x36, 0x30},  {825, " 82.5 YZ", 0x3A, 0x38},  {854, " 85.4 YA", 0x32, 0x31},
        {885, " 88.5 YB", 0x36, 0x2D},  {915, " 91.5 ZZ", 0x3F, 0x20},  {948, " 94.8 ZA", 0x3B, 0x2C},
        {974, " 97.4 ZB", 0x32, 0x2C},  {1000, "100.0 1Z", 0x3B, 0x20}, {1035, "103.5 1A", 0x2E, 0x3D},
        {1072, "107.2 1B", 0x2F, 0x39}, {1109, "110.9 2Z", 0x26, 0x31}, {1148, "114.8 2A", 0x23, 0x35},
        {1188, "118.8 2B", 0x22, 0x38}, {1230, "123.0 3Z", 0x26, 0x2C}, {1273, "127.3 3A", 0x26, 0x28},
        {1318, "131.8 3B", 0x23, 0x25}, {1365, "136.5 4Z", 0x22, 0x21}, {1413, "141.3 4A", 0x3D, 0x3B},
        {1462, "146.2 4B", 0x38, 0x3F}, {1514, "151.4 5Z", 0x38, 0x33}, {1567, "156.7 5A", 0x34, 0x2F},
        {1622, "162.2 5B", 0x34, 0x23}, {1679, "167.9 6Z", 0x39, 0x23}, {1738, "173.8 6A", 0x24, 0x3F},
        {1799, "179.9 6B", 0x29, 0x3E}, {1862, "186.2 7Z", 0x21, 0x3B}, {1928, "192.8 7A", 0x2D, 0x2A},
        {2035, "203.5 M1", 0x21, 0x2A}, {2065, "206.5 8Z", 0x3D, 0x35},
    };
    std::array<ToneCodeEntry, ToneCount> table{};
    for (int i = 0; i < ToneCount; ++i) table[i] = {Hz(rows[i].tenths), rows[i].label, {rows[i].b1, rows[i].b2}};
    return table;
}

const Decimal4 Csq = Decimal4::FromCount(0);
const Decimal4 None = Decimal4::FromCount(-Decimal4::Scale);

}  // namespace

const std::array<ToneCodeEntry, ToneCount>& ToneCodeTable() {
    static const std::array<ToneCodeEntry, ToneCount> table = MakeTable();
    return table;
}

int WrapPick(int position) {
    if (position > PickLast) return 0;
    // Not a modulo: any overshoot, however large, lands on the end position itself.
    if (position < 0) return PickLast;
    return position;
}

std::string PickLabel(int position) {
    position = WrapPick(position);
    if (position == 0) return "...";
    if (position == 1) return " csq ";
    return ToneCodeTable()[position - 2].label;
}

int CodeAddress(int channel, int direction) {
    // Channels 16 and 32 come first in their blocks, because channel % 16 is 0: transmit channel
    // 16 is at 0, channel 1 at 1, channel 32 at 32 and channel 17 at 33. The gap of 16 after each
    // block holds the second bytes.
    const int transmit = 32 * ((channel - 1) / 16) + channel % 16;
    return direction == 0 ? transmit + 64 : transmit;
}

ToneCode LookUpToneCode(Decimal4 tone) {
    for (const ToneCodeEntry& e : ToneCodeTable())
        if (e.tone == tone) return e.code;
    if (tone == Csq) return CsqReceive;
    return NoTone;
}

ToneCode EncodeSide(Decimal4 tone, int direction) {
    if (tone == Csq && direction != 0) return CsqTransmit;
    return LookUpToneCode(tone);
}

Decimal4 CodeToTone(ToneCode code, int direction) {
    // Has to precede the receive test below: 00h 00h has bit 7 clear in both bytes and would pass
    // for csq. The table search comes before that test for the same reason.
    if (code == NoTone || code == ToneCode{0xFF, 0xFF}) return None;
    if (code == CsqTransmit) return Csq;
    for (const ToneCodeEntry& e : ToneCodeTable())
        if (e.code == code) return e.tone;
    // The receive csq code 02h 18h and its kin: bit 7 clear in both bytes.
    if (direction == 0) return ((code.byte1 | code.byte2) & 0x80) == 0 ? Csq : None;
    // A transmit code this program never writes.
    return None;
}

}  // namespace tone135
