#include "freqburn/freqburn.h"

FreqBurn::FreqBurn(Platform& p) : EditorCore(p), driver(FreqPromDrive, p.port, p.clock) {}

int FreqBurn::Run() {
    try {
        MainProgram();
    } catch (const ProgramEnd& end) {
        return end.code;
    }
    return 0;
}

int FreqBurn::WordValue(int address) const {
    if (address < 0 || address > 511) return 0;
    const auto& b = PromBits[address + 1];
    return b[0] + 2 * b[1] + 4 * b[2] + 8 * b[3];
}
