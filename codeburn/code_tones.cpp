/*
 * Converts between tones, their three-digit codes and the PROM cells that hold them. Encoding
 * looks a tone up in the table, finds the side's first address and stores the code as three
 * nibbles; decoding gathers the same nibbles and searches the table by code. The pick list takes
 * its labels from the same tone list, so list positions 1 to 41 equal entry numbers.
 */
#include "codeburn/code_tones.h"

#include <string>

namespace tone129 {

namespace {

// A tone given in tenths of a hertz.
constexpr Decimal4 Tenths(int tenths) { return Decimal4::FromCount(int64_t{tenths} * 1000); }

// The tones of entries 2 to 41, in tenths; entry n has the code 600h + n - 2.
constexpr std::array<int, EntryCount - 1> TableTenths = {670,  690,  719,  744,  771,  797,  825,  854,  885,  915,
                                                         948,  974,  1000, 1035, 1072, 1109, 1148, 1188, 1230, 1273,
                                                         1318, 1365, 1413, 1462, 1514, 1567, 1622, 1679, 1738, 1799,
                                                         1862, 1928, 2035, 2065, 2107, 2181, 2250, 2336, 2418, 2503};

constexpr int NoEntry = -1;
// No table entry has this code, so it decodes to -1 and cannot be mistaken for csq, whose tone is
// 0.
constexpr int NoCode = 0x000;
constexpr int AddressCount = 256;
constexpr int BlockSize = 8;

std::array<ToneCodeEntry, EntryCount> BuildTable() {
    std::array<ToneCodeEntry, EntryCount> table{};
    table[0] = {Decimal4(), CsqCode};
    // Entry 12, for example, takes the eleventh tone, 948 tenths, and gets 94.8 Hz with code 60Ah.
    for (int n = 2; n <= EntryCount; ++n) table[n - 1] = {Tenths(TableTenths[n - 2]), 0x600 + n - 2};
    return table;
}

std::string Bits4(int value) {
    std::string bits;
    for (int b = 3; b >= 0; --b) bits += ((value >> b) & 1) ? '1' : '0';
    return bits;
}

}  // namespace

const std::array<ToneCodeEntry, EntryCount>& ToneCodeTable() {
    static const std::array<ToneCodeEntry, EntryCount> table = BuildTable();
    return table;
}

int EntryOf(Decimal4 tone) {
    const auto& table = ToneCodeTable();
    for (int n = 1; n <= EntryCount; ++n) {
        if (table[n - 1].tone == tone) return n;
    }
    return NoEntry;
}

int CodeOf(Decimal4 tone) {
    const int n = EntryOf(tone);
    return n == NoEntry ? NoCode : ToneCodeTable()[n - 1].code;
}

Decimal4 ToneOf(int code) {
    for (const ToneCodeEntry& e : ToneCodeTable()) {
        if (e.code == code) return e.tone;
    }
    return Decimal4::FromCount(-Decimal4::Scale);
}

// A tone without an entry gives "000 0000 0000 0000  -1"; a one-digit entry number gets a trailing
// blank, so the line keeps its length.
std::string ToneCodeLine(Decimal4 tone) {
    static const char* const digits = "0123456789ABCDEF";
    const int n = EntryOf(tone);
    const int code = CodeOf(tone);
    std::string line;
    for (int shift = 8; shift >= 0; shift -= 4) line += digits[(code >> shift) & 0xF];
    for (int shift = 8; shift >= 0; shift -= 4) {
        line += ' ';
        line += Bits4((code >> shift) & 0xF);
    }
    line += "  ";
    if (n == NoEntry) {
        line += "-1";
    } else if (n < 10) {
        line += std::to_string(n) + " ";
    } else {
        line += std::to_string(n);
    }
    return line;
}

// With 32 channels, channel 32 wraps to address 0 instead of 256, which is past the end; channel 1
// starts at 8.
int BlockBase(int channel, int channelCount) { return channel == channelCount ? 0 : BlockSize * channel; }

int SideAddress(int channel, int direction, int channelCount) {
    // Each side takes three words, receive at offsets 0 to 2 and transmit at 3 to 5, so the last
    // two words of a block stay unused here. Channel 5 transmit starts at 40 + 3 = 43.
    const int a = BlockBase(channel, channelCount) + 3 * direction;
    return a < 0 || a + 2 > AddressCount - 1 ? -1 : a;
}

// Cell row 0 is not used, hence the + 1; an address outside 0 to 255 reads as 0.
int Nibble(const PromCells& cells, int address) {
    if (address < 0 || address >= AddressCount) return 0;
    const auto& c = cells[address + 1];
    return c[0] + 2 * c[1] + 4 * c[2] + 8 * c[3];
}

// An address outside the PROM is ignored, and bits above the low four of value are dropped.
void SetNibble(PromCells& cells, int address, int value) {
    if (address < 0 || address >= AddressCount) return;
    for (int b = 0; b < 4; ++b) cells[address + 1][b] = (value >> b) & 1;
}

bool EncodeSide(PromCells& cells, int channel, int direction, int channelCount, Decimal4 tone) {
    const int a = SideAddress(channel, direction, channelCount);
    if (a < 0) return false;
    const int code = CodeOf(tone);
    // The most significant digit goes to the lowest address: 60Ah is stored as 6, 0, Ah.
    // DecodeSide relies on this order.
    for (int k = 0; k < 3; ++k) SetNibble(cells, a + k, (code >> (8 - 4 * k)) & 0xF);
    return true;
}

Decimal4 DecodeSide(const PromCells& cells, int channel, int direction, int channelCount) {
    const int a = SideAddress(channel, direction, channelCount);
    if (a < 0) return ToneOf(NoCode);
    int code = 0;
    // Rebuilds the code digit by digit: 6, 0, Ah gives 6, then 96, then 1546, which is 60Ah.
    for (int k = 0; k < 3; ++k) code = 16 * code + Nibble(cells, a + k);
    return ToneOf(code);
}

// Any overshoot lands on the opposite end, however large: 44 gives 1, not 2.
int WrapPick(int position) {
    if (position < 1) return PickCount;
    if (position > PickCount) return 1;
    return position;
}

std::string PickLabel(int position) {
    if (position == 1) return " csq ";
    if (position < 1 || position >= PickCount) return "...";
    const int tenths = TableTenths[position - 2];
    // Position 38 is 225.0 Hz, labelled without its decimal; LabelTone still reads the same number
    // from it.
    if (position == 38) return "225";
    std::string text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
    return text;
}

Decimal4 LabelTone(const std::string& label) {
    // This -1 matches no table entry, so encoding it writes code 000h.
    if (label.find("...") != std::string::npos) return Decimal4::FromCount(-Decimal4::Scale);
    return Decimal4::FromText(label);
}

}  // namespace tone129
