// A channel frequency into the synthesizer words: VCO range bits, reference
// step, and the swallow and main counts of the 63/64 prescaler.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "common/convert.h"
#include "freqburn/freqburn.h"

namespace {

constexpr int64_t Int64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t Int64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();

// value / divisor done in reals and rounded to a Decimal4 (halves to even).
Decimal4 RealQuotient(Decimal4 value, long double divisor) {
    return Decimal4::FromCount(RoundHalfEven(static_cast<long double>(value.Count()) / divisor, Int64Min, Int64Max));
}

// A limit in tenths of a MHz as a Decimal4.
constexpr Decimal4 Tenths(int tenths) { return Decimal4::FromCount(int64_t{tenths} * 1000); }

struct UhfRange {
    const char* label;
    int lower, middle, upper;  // tenths of a MHz
};
struct VhfRange {
    const char* label;
    int limit[5];  // L0-L4, tenths of a MHz
};

constexpr UhfRange UhfRanges[4] = {
    {"392-430 MHz", 3920, 4100, 4300},
    {"438-470 MHz", 4380, 4535, 4700},
    {"458-494 MHz", 4580, 4740, 4940},
    {"476-512 MHz", 4760, 4930, 5120},
};
constexpr VhfRange VhfRanges[4] = {
    {"125-145 MHz", {1250, 1304, 1360, 1407, 1450}},
    {"135-156 MHz", {1350, 1407, 1460, 1524, 1560}},
    {"140-162 MHz", {1400, 1455, 1508, 1572, 1620}},
    {"151-174 MHz", {1510, 1566, 1620, 1678, 1740}},
};

// Overwrites characters from position (1-based) on, never past the end of the text.
void ReplaceWithin(std::string& text, size_t position, const std::string& with) {
    for (size_t i = 0; i < with.size() && position - 1 + i < text.size(); ++i) text[position - 1 + i] = with[i];
}

// The character at a position of a text as a bit: '1' gives 1, anything else 0.
int BitAt(const std::string& text, size_t position) {
    return position >= 1 && position <= text.size() && text[position - 1] == '1' ? 1 : 0;
}

// NumberToBinary10 of a 32-bit count: above 1023 ten ones, negative ten zeros.
std::string Binary10(long n) {
    int v = n > 1023 ? 1023 : (n < 0 ? -1 : static_cast<int>(n));
    return NumberToBinary10(v);
}

}  // namespace

void FreqBurn::EncodeChannel() {
    ChannelBase();
    const int j = Channel + 32 * Direction;
    const bool entry = j >= 0 && j <= 64;

    long a = 1, m = 1;
    std::string pattern = "0000 0000";
    int r1 = 0, r0 = 0;
    if (WorkFreq > Decimal4()) {
        if (Direction == 0) Try([&] { WorkFreq = WorkFreq + Injection; });
        VcoRangeCheck();
        if (entry) RangePattern[j] = WorkText;
        ComputeCounters();
        a = CounterA;
        m = CounterM;
        if (entry) {
            pattern = RangePattern[j];
            switch (RefCode[j]) {
            case 5:
                r1 = 1;
                r0 = 1;
                break;
            case 4:
                r1 = 1;
                r0 = 0;
                break;
            default:
                r1 = 0;
                r0 = 0;
                break;
            }
        }
    }

    const std::string at = Binary10(a), mt = Binary10(m);
    // A's six bits are the last six of its binary text; A0 and M0 go in inverted.
    const int a0 = 1 - BitAt(at, 10), a1 = BitAt(at, 9), a2 = BitAt(at, 8), a3 = BitAt(at, 7), a4 = BitAt(at, 6),
              a5 = BitAt(at, 5);
    auto mb = [&](int n) { return BitAt(mt, 10 - n); };
    auto put = [this](int word, int b3, int b2, int b1, int b0) {
        auto& w = PromBits[BaseIndex + word];
        w[3] = b3, w[2] = b2, w[1] = b1, w[0] = b0;
    };
    put(0, a3, a2, a1, a0);
    put(1, mb(1), 1 - mb(0), a5, a4);
    put(3, mb(5), mb(4), mb(3), mb(2));
    put(4, mb(9), mb(8), mb(7), mb(6));
    put(6, BitAt(pattern, 1), BitAt(pattern, 2), BitAt(pattern, 3), BitAt(pattern, 4));
    put(7, BitAt(pattern, 6), BitAt(pattern, 7), r1, r0);
    Direction = 0;
}

void FreqBurn::VcoRangeCheck() {
    const int j = Channel + 32 * Direction;
    const bool entry = j >= 0 && j <= 64;
    Decimal4 v;
    Try([&] { v = RealQuotient(WorkFreq, 1000.0L); });
    if (entry) OutOfRange[j] = 0;

    const char* pattern = nullptr;
    bool outside = false;
    if (VcoRange >= 1 && VcoRange <= 4 && BandText == "UHF") {
        const UhfRange& r = UhfRanges[VcoRange - 1];
        RangeText = r.label;
        if (v < Tenths(r.lower)) {
            pattern = "1111 0010", outside = true;
        } else if (v < Tenths(r.middle)) {
            pattern = "1111 0010";
        } else if (v <= Tenths(r.upper)) {
            pattern = "1111 1110";
        } else {
            pattern = "1111 1110", outside = true;
        }
    } else if (VcoRange >= 1 && VcoRange <= 4 && BandText == "VHF") {
        const VhfRange& r = VhfRanges[VcoRange - 1];
        RangeText = r.label;
        if (v < Tenths(r.limit[0])) {
            pattern = "1111 0111", outside = true;
        } else if (v < Tenths(r.limit[1])) {
            pattern = "1111 0111";
        } else if (v < Tenths(r.limit[2])) {
            pattern = "1111 1111";
        } else if (v < Tenths(r.limit[3])) {
            pattern = "1111 0011";
        } else if (v <= Tenths(r.limit[4])) {
            pattern = "1111 1011";
        } else {
            pattern = "1111 1011", outside = true;
        }
    }
    if (outside && WorkFreq > Decimal4() && entry) OutOfRange[j] = 1;
    WorkText = pattern ? pattern : "";
}

void FreqBurn::ChooseReferenceStep() {
    const int j = Channel + 32 * Direction;
    const bool entry = j >= 0 && j <= 64;
    const long double r = BandMultiplier;

    // One trial: records its step and gives its quotient; false on overflow.
    auto trial = [&](int code, Decimal4& q) {
        bool done = false;
        Try([&] {
            switch (code) {
            case 5:
                q = RealQuotient(WorkFreq, 5.0L * r);
                break;
            case 6:
                q = RealQuotient(WorkFreq, r * 6.25L);
                break;
            default:
                q = RealQuotient(WorkFreq * Decimal4::FromWhole(3), r * 12.5L);
                break;
            }
            done = true;
        });
        if (entry) {
            RefCode[j] = code;
            ReplaceWithin(RangePattern[j], 8, code == 5 ? "11" : code == 6 ? "00" : "10");
        }
        return done;
    };

    const int vhf[3] = {5, 6, 4}, uhf[3] = {4, 6, 5};
    const int* order = BandText == "VHF" ? vhf : uhf;
    for (int i = 0; i < 3; ++i) {
        Decimal4 q;
        if (trial(order[i], q) && q.Count() % Decimal4::Scale == 0) {
            DivideRatio = q;
            return;
        }
    }
    // No step divides it: the band's first step, rounded down.
    Decimal4 q;
    if (trial(order[0], q)) Try([&] { DivideRatio = Decimal4::FromWhole(q.WholePart()); });
}

void FreqBurn::ComputeCounters() {
    ChooseReferenceStep();
    const Decimal4 d = DivideRatio;
    Try([&] {
        const long double k = std::trunc((d - Decimal4::FromWhole(1)).ToLongReal() / 63.0L);
        const Decimal4 product = Decimal4::FromReal(63.0L * k);
        CounterA = static_cast<long>(RoundHalfEven((d - product).ToLongReal(), Int32Min, Int32Max));
    });
    Try([&] {
        const Decimal4 rest = d - Decimal4::FromWhole(64) * Decimal4::FromWhole(CounterA);
        CounterM = static_cast<long>(RoundHalfEven(rest.ToLongReal() / 63.0L, Int32Min, Int32Max));
    });
}
