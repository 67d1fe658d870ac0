// Where a channel's eight words lie in the image, and how they read back as
// a channel frequency.
#include <cstdint>
#include <limits>

#include "freqburn/freqburn.h"

void FreqBurn::ChannelBase() {
    HighHalf = Channel > 16 ? 1 : 0;
    // Slot: the channel's four low bits in reverse order (16 and 32 give 0).
    const int low = ((Channel % 16) + 16) % 16;
    const int slot = ((low & 1) << 3) | ((low & 2) << 1) | ((low & 4) >> 1) | ((low & 8) >> 3);
    BaseIndex = 8 * slot + 128 * (Direction == 1 ? 1 : 0) + 1 + 256 * HighHalf;
}

void FreqBurn::DecodeChannel() {
    ChannelBase();
    auto bit = [this](int word, int b) { return PromBits[BaseIndex + word][b] != 0 ? 1 : 0; };

    const long a = (1 - bit(0, 0)) + 2 * bit(0, 1) + 4 * bit(0, 2) + 8 * bit(0, 3) + 16 * bit(1, 0) + 32 * bit(1, 1);
    const long m = (1 - bit(1, 2)) + 2 * bit(1, 3) + 4 * bit(3, 0) + 8 * bit(3, 1) + 16 * bit(3, 2) + 32 * bit(3, 3) +
        64 * bit(4, 0) + 128 * bit(4, 1) + 256 * bit(4, 2) + 512 * bit(4, 3);
    const long d = 64 * a + 63 * m;
    // All counter bits 0 (a blank PROM) or all 1: no frequency.
    if (d == 127 || d == 68354) {
        WorkFreq = Decimal4();
        OkFlag = OkNoFrequency;
        return;
    }
    OkFlag = OkHasFrequency;

    const int r1 = bit(7, 1), r0 = bit(7, 0);
    if (r1 == 1 && r0 == 1) {
        StepHz = Decimal4::FromWhole(5000);
    } else if (r1 == 0 && r0 == 0) {
        StepHz = Decimal4::FromWhole(6250);
    } else if (r1 == 1 && r0 == 0) {
        StepHz = Decimal4::FromCount(41666665);  // 12.5/3 kHz to four decimals
    }
    // (0, 1) is no code the encoder writes: the last step stands.

    // f in units of 100 Hz: the VCO frequency, times the band's multiplier,
    // moved back by the injection for Receive.
    Decimal4 f;
    Try([&] {
        const Decimal4 product = StepHz * Decimal4::FromWhole(d);
        f = Decimal4::FromCount(RoundHalfEven(static_cast<long double>(product.Count()) / 100.0L,
                                              std::numeric_limits<int64_t>::min(),
                                              std::numeric_limits<int64_t>::max()));
    });
    Try([&] { f = Decimal4::FromWhole(BandMultiplier) * f; });
    if (Direction == 0) Try([&] { f = f - Decimal4::FromWhole(10) * Injection; });
    // To the nearest 100 Hz, in MHz.
    Try([&] { WorkFreq = Decimal4::FromCount((f + Decimal4::FromCount(5000)).WholePart()); });
}
