/*
 * Turns the ProgramEnd exception into the exit code, and converts image bytes to and from the
 * PromBits cells, whose rows start at 1.
 */
#include "toneburn/toneburn.h"

ToneBurn::ToneBurn(Platform& p) : ToneShared(p, S82S135Drive) {}

int ToneBurn::Run() {
    try {
        MainProgram();
    } catch (const ProgramEnd& end) {
        return end.code;
    }
    return 0;
}

int ToneBurn::ImageByte(int address) const {
    if (address < 0 || address > 255) return 0;
    const auto& b = PromBits[address + 1];
    int byte = 0;
    // Bit 7 goes in first and is doubled seven times, ending as 80h.
    for (int n = 7; n >= 0; --n) byte = byte * 2 + (b[n] != 0 ? 1 : 0);
    return byte;
}

void ToneBurn::SetImageByte(int address, int byte) {
    if (address < 0 || address > 255) return;
    for (int n = 0; n < 8; ++n) PromBits[address + 1][n] = (byte >> n) & 1;
}
