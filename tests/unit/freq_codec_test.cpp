// The frequency codec of freqburn: channel layout, decoder, encoder and the
// frequency text, against the worked examples and as round trips.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "freqburn/freqburn.h"
#include "tests/harness/harness.h"

// Failure messages show the number as the programs write it.
void PrintTo(const Decimal4& d, std::ostream* os) { *os << NumberText(d); }

namespace {

// Four decimals are kept, so "146.52" is held as a count of 1 465 200; text is used because a
// binary double could not hold such values exactly.
Decimal4 Mhz(const char* text) { return Decimal4::FromText(text); }

// GoogleTest builds a new fixture for each test, so PROM bits, codes and the current step do not
// carry over between tests, though they do between the rows of one table. The members must keep
// this order: the platform comes from the harness, and the codec is built on the platform.
struct Codec : ::testing::Test {
    Harness h;
    Platform p = h.platform();
    FreqBurn f{p};

    void Band(const std::string& band, int range) {
        f.BandText = band;
        f.VcoRange = range;
        // Comes last because the band and VCO range have to be in place before the defaults are
        // worked out. It also puts the step back to the band's own.
        f.BandDefaults();
    }
    void HighInjection() {
        f.InjectionText = "High";
        // In kHz, like the frequency handed to EncodeChannel: 10 700 kHz is 10.7 MHz.
        f.Injection = Decimal4::FromWhole(10700);
    }
    // Address of word 0 of a channel side.
    int Base(int channel, int direction) {
        f.Channel = channel;
        f.Direction = direction;
        f.ChannelBase();
        // BaseIndex counts from 1 while addresses count from 0. Channel and Direction stay set to
        // the arguments afterwards.
        return f.BaseIndex - 1;
    }
    void SetWords(int channel, int direction, const std::array<int, 8>& words) {
        const int base = Base(channel, direction);
        for (int k = 0; k < 8; ++k) {
            // PromBits is indexed from 1, hence the + 1 on top of the address. Bit 0 goes first,
            // so the word 8 is stored as 0, 0, 0, 1.
            for (int b = 0; b < 4; ++b) f.PromBits[base + k + 1][b] = (words[k] >> b) & 1;
        }
    }
    std::array<int, 8> Words(int channel, int direction) {
        const int base = Base(channel, direction);
        std::array<int, 8> w{};
        // WordValue takes the address counted from 0, without the + 1 that PromBits needs.
        for (int k = 0; k < 8; ++k) w[k] = f.WordValue(base + k);
        return w;
    }
    void Encode(int channel, int direction, Decimal4 mhz) {
        f.Channel = channel;
        f.Direction = direction;
        // EncodeChannel works from kHz, so 146.52 MHz goes in as 146 520. DecodeChannel gives its
        // result in MHz, which is why Decode below does not scale.
        f.WorkFreq = mhz * Decimal4::FromWhole(1000);
        f.EncodeChannel();
    }
    // The decoded frequency, or -1 MHz when the words hold none.
    Decimal4 Decode(int channel, int direction) {
        f.Channel = channel;
        f.Direction = direction;
        f.DecodeChannel();
        // OkFlag has to be looked at before WorkFreq. No channel decodes to a negative frequency
        // in these tests, so -1 cannot be mistaken for a result.
        return f.OkFlag == -1 ? Decimal4::FromWhole(-1) : f.WorkFreq;
    }
    std::string Format(Decimal4 mhz) {
        // Set anew on each call because FormatFreq overwrites WorkFreq with a scaled value.
        f.WorkFreq = mhz;
        f.FormatFreq();
        return f.WorkText;
    }
};

// A word has four bits and lies in 0 to 15, so -1 cannot clash with an expected value.
constexpr int Unused = -1;

// Words compared where the table gives them (Unused: not compared).
void ExpectWords(const std::array<int, 8>& actual, const std::array<int, 8>& expected) {
    for (int k = 0; k < 8; ++k) {
        if (expected[k] != Unused) {
            EXPECT_EQ(actual[k], expected[k]) << "word " << k;
        }
    }
}

TEST_F(Codec, ChannelAddressesFollowTheSlotTable) {
    // Receive address of word 0 for channels 1-16; 17-32 add 100h, Transmit adds 80h.
    const int rx[17] = {0,     0x040, 0x020, 0x060, 0x010, 0x050, 0x030, 0x070, 0x008,
                        0x048, 0x028, 0x068, 0x018, 0x058, 0x038, 0x078, 0x000};
    for (int ch = 1; ch <= 32; ++ch) {
        // Channel 17 uses entry 1 again and gets 140h to receive and 1C0h to transmit. Entry 0 is
        // only a filler that keeps the index equal to the channel.
        const int low = rx[(ch - 1) % 16 + 1] + (ch > 16 ? 0x100 : 0);
        EXPECT_EQ(Base(ch, 0), low) << "channel " << ch;
        EXPECT_EQ(f.HighHalf, ch > 16 ? 1 : 0);
        EXPECT_EQ(Base(ch, 1), low + 0x80) << "channel " << ch;
    }
}

TEST_F(Codec, BlankAndAllOnesHoldNoFrequency) {
    Band("VHF", 3);
    for (int ch = 1; ch <= 32; ++ch) {
        for (int d = 0; d <= 1; ++d) EXPECT_EQ(Decode(ch, d), Decimal4::FromWhole(-1));
    }
    for (auto& word : f.PromBits) word = {1, 1, 1, 1};
    for (int ch = 1; ch <= 32; ++ch) {
        for (int d = 0; d <= 1; ++d) EXPECT_EQ(Decode(ch, d), Decimal4::FromWhole(-1));
    }
    // Decode returns -1 without showing WorkFreq, so this checks separately that a refused channel
    // leaves it at zero.
    EXPECT_EQ(f.WorkFreq, Decimal4());
}

TEST_F(Codec, DecodesTheWorkedExamples) {
    struct Case {
        const char* band;
        int channel, direction;
        std::array<int, 8> words;
        const char* mhz;
    };
    // The divide ratio is D = 64 A + 63 M. The first row has A 9 and M 456, so D = 29 304, and at
    // 5 kHz that is 146 520 kHz. On receive the 10.7 MHz injection is added, giving 157.22. UHF
    // triples the result: 36 801 x 12.5/3 kHz x 3 = 460 012.5 kHz. In these rows words 4 and 3
    // together hold M / 4 (456 / 4 = 72h), and the low two bits of word 7 choose the step.
    const Case cases[] = {
        {"VHF", 1, 1, {8, 4, 0, 2, 7, 0, 0xF, 7}, "146.52"},
        {"VHF", 1, 0, {8, 4, 0, 2, 7, 0, 0xF, 7}, "157.22"},      // low-side injection
        {"VHF", 5, 1, {8, 4, 0xF, 2, 7, 0xA, 0xF, 7}, "146.52"},  // words 2 and 5 are not read
        {"VHF", 1, 1, {0xA, 4, 0, 9, 6, 0, 0xF, 0xF}, "135.82"},
        {"VHF", 1, 1, {7, 0xC, 0, 0xB, 5, 0, 0xF, 4}, "146.5125"},   // 6.25 kHz, D 23 442
        {"UHF", 20, 1, {8, 8, 0, 0xF, 8, 0, 0xF, 0xE}, "460.0125"},  // 12.5/3 kHz, D 36 801
    };
    for (const Case& c : cases) {
        // Repeated for each row so that the step chosen by the previous row's reference code
        // cannot leak into the next.
        Band(c.band, 3);
        SetWords(c.channel, c.direction, c.words);
        EXPECT_EQ(Decode(c.channel, c.direction), Mhz(c.mhz)) << c.band << " channel " << c.channel;
        EXPECT_EQ(f.OkFlag, 0);
    }
}

TEST_F(Codec, OddMultipleOf6250HzRoundsTo100Hz) {
    Band("VHF", 3);
    // D = 23 441 = 64 x 5 + 63 x 367, code 00.
    SetWords(2, 1, {4, 8, 0, 0xB, 5, 0, 0xF, 0xC});
    // 23 441 x 6.25 kHz is 146.50625 MHz, one decimal more than Decimal4 keeps, and the half is
    // rounded up.
    EXPECT_EQ(Decode(2, 1), Mhz("146.5063"));
}

TEST_F(Codec, UnknownReferenceCodeKeepsTheLastStep) {
    Band("VHF", 3);
    // The low bits of word 7 (Dh = 1101) are the code, and this pair selects no step. The order of
    // the three decodes matters: the same words are read before and after another channel has
    // changed the step.
    SetWords(1, 1, {8, 4, 0, 2, 7, 0, 0xF, 0xD});    // code (0, 1)
    EXPECT_EQ(Decode(1, 1), Mhz("146.52"));          // 5 kHz after the band defaults
    SetWords(2, 1, {7, 0xC, 0, 0xB, 5, 0, 0xF, 4});  // a 6.25 kHz channel
    EXPECT_EQ(Decode(2, 1), Mhz("146.5125"));
    EXPECT_EQ(Decode(1, 1), Mhz("183.15"));  // D 29 304 now at 6.25 kHz
}

TEST_F(Codec, EncodesTheWorkedExamples) {
    struct Case {
        const char* band;
        int range;
        bool high;
        int channel, direction;
        const char* mhz;
        std::array<int, 8> words;
        // The two counter values behind D; for 146.5125 they are 6 and 366, so 64 x 6 + 63 x 366 =
        // 23 442 steps of 6.25 kHz.
        long a, m;
        int refCode;
        // Words 6 and 7 written with the top bit first: "1111 1100" is Fh, Ch.
        const char* pattern;
    };
    // Word 7 of the two VCO-range-3 VHF cases follows the range table: 150.8 > 146.52 >= 145.5
    // is the "1111 1111" row.
    const Case cases[] = {
        {"VHF", 3, false, 1, 1, "146.52", {8, 4, Unused, 2, 7, Unused, 0xF, 0xF}, 9, 456, 5, "1111 1111"},
        {"VHF", 1, false, 1, 0, "146.52", {0xA, 4, Unused, 9, 6, Unused, 0xF, 0xF}, 11, 420, 5, "1111 1111"},
        {"VHF", 3, false, 1, 1, "146.5125", {7, 0xC, Unused, 0xB, 5, Unused, 0xF, 0xC}, 6, 366, 6, "1111 1100"},
        {"UHF", 2, false, 1, 1, "460.0125", {8, 8, Unused, 0xF, 8, Unused, 0xF, 0xE}, 9, 575, 4, "1111 1110"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.band) + " " + c.mhz);
        Band(c.band, c.range);
        if (c.high) HighInjection();
        Encode(c.channel, c.direction, Mhz(c.mhz));
        // Encoding puts Direction back to 0. It must be checked here, because Words sets Direction
        // again on the next line.
        EXPECT_EQ(f.Direction, 0);
        ExpectWords(Words(c.channel, c.direction), c.words);
        EXPECT_EQ(f.CounterA, c.a);
        EXPECT_EQ(f.CounterM, c.m);
        EXPECT_EQ(f.DivideRatio, Decimal4::FromWhole(64 * c.a + 63 * c.m));
        // Per-channel results are kept in one run, receive at 1-32 and transmit at 33-64, so
        // channel 1 transmit is entry 33.
        const int j = c.channel + 32 * c.direction;
        EXPECT_EQ(f.RefCode[j], c.refCode);
        EXPECT_EQ(f.RangePattern[j], c.pattern);
        EXPECT_EQ(f.OutOfRange[j], 0);
        EXPECT_EQ(Decode(c.channel, c.direction), Mhz(c.mhz));
    }
}

TEST_F(Codec, ZeroWritesABlankChannelAndLeavesWords2And5) {
    Band("VHF", 3);
    // Starting from ones shows which words are written: a cleared word reads 0, while words 2 and
    // 5 keep Fh.
    for (auto& word : f.PromBits) word = {1, 1, 1, 1};
    f.RangePattern[33] = "1111 0111";
    f.RefCode[33] = 5;
    Encode(1, 1, Decimal4());
    ExpectWords(Words(1, 1), {0, 0, 0xF, 0, 0, 0xF, 0, 0});
    EXPECT_EQ(f.RangePattern[33], "1111 0111");  // a blank keeps the entry's last encoding
    EXPECT_EQ(f.RefCode[33], 5);
    EXPECT_EQ(Decode(1, 1), Decimal4::FromWhole(-1));
}

TEST_F(Codec, FrequenciesOffEveryStepComeBackLower) {
    struct Case {
        const char* band;
        int range;
        int direction;
        const char* typed;
        const char* shown;
    };
    // A frequency that fits no step is cut down to the band's default step, not to the nearest
    // one: 146.5133 / 5 kHz = 29 302.66, and 29 302 steps make 146.51, although 146.5125 would be
    // closer. In UHF the step after tripling is 12.5 kHz, so 460.015 falls to 36 801 steps, or
    // 460.0125.
    const Case cases[] = {
        {"VHF", 3, 1, "146.5133", "146.51"},
        {"UHF", 2, 1, "460.015", "460.0125"},
        {"VHF", 3, 1, "146.5063", "146.505"},  // an odd 6.25 kHz multiple cannot be typed
        {"VHF", 3, 0, "146.5063", "146.505"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Band(c.band, c.range);
        Encode(3, c.direction, Mhz(c.typed));
        EXPECT_EQ(Decode(3, c.direction), Mhz(c.shown));
    }
}

TEST_F(Codec, EveryFrequencyOnAStepComesBackExactly) {
    struct Sweep {
        const char* band;
        int range;
        int fromKhz, toKhz, stepTenthKhz;
        // Receive subtracts or adds 10 700 kHz, which is a whole number of 5 and 12.5 kHz steps
        // but not of 15 kHz steps (713.33), so that sweep is transmit only.
        bool receiveToo;
    };
    // The sweeps run well past the limits of the chosen VCO range on purpose: the range affects
    // the pattern and the flag, but the words are still written and decode exactly. The last one
    // starts at 405 000 because 403 000 is not a multiple of 15.
    const Sweep sweeps[] = {
        {"VHF", 3, 136000, 174000, 50, true},    // 5 kHz
        {"VHF", 3, 136000, 174000, 125, true},   // 12.5 kHz on the 6.25 kHz step
        {"UHF", 2, 403000, 512000, 125, true},   // 12.5 kHz
        {"UHF", 2, 405000, 512000, 150, false},  // 15 kHz: only the VCO frequency need be on it
    };
    for (const Sweep& s : sweeps) {
        Band(s.band, s.range);
        // The low-side pass goes first, since nothing inside this loop switches the injection
        // back.
        for (int high = 0; high <= 1; ++high) {
            if (high) HighInjection();
            for (long tenth = s.fromKhz * 10L; tenth <= s.toKhz * 10L; tenth += s.stepTenthKhz) {
                const Decimal4 mhz = Decimal4::FromCount(tenth);  // tenths of a kHz are MHz counts
                for (int d = s.receiveToo ? 0 : 1; d <= 1; ++d) {
                    Encode(7, d, mhz);
                    // ASSERT stops at the first mismatch; a broken step would otherwise print
                    // thousands of failures.
                    ASSERT_EQ(Decode(7, d), mhz) << s.band << " " << NumberText(mhz) << " direction " << d;
                }
            }
        }
    }
}

TEST_F(Codec, RangeEdgesChoosePatternAndFlag) {
    struct Case {
        const char* band;
        int range;
        const char* mhz;
        const char* pattern;
        int out;
        const char* label;
    };
    // Both ends of a range belong to it: 145 and 125 are not flagged, 145.0001 and 124.9999 are.
    // Outside the range the pattern of the nearer edge is still used. Inside, a pattern starts at
    // its lower limit: 410 has the new one, 409.9999 the old.
    const Case cases[] = {
        {"VHF", 1, "145", "1111 1011", 0, "125-145 MHz"},      {"VHF", 1, "145.0001", "1111 1011", 1, "125-145 MHz"},
        {"VHF", 1, "124.9999", "1111 0111", 1, "125-145 MHz"}, {"VHF", 1, "125", "1111 0111", 0, "125-145 MHz"},
        {"VHF", 1, "130.4", "1111 1111", 0, "125-145 MHz"},    {"VHF", 1, "136", "1111 0011", 0, "125-145 MHz"},
        {"VHF", 1, "140.7", "1111 1011", 0, "125-145 MHz"},    {"VHF", 4, "173.99", "1111 1011", 0, "151-174 MHz"},
        {"UHF", 1, "435", "1111 1110", 1, "392-430 MHz"},      {"UHF", 1, "392", "1111 0010", 0, "392-430 MHz"},
        {"UHF", 1, "409.9999", "1111 0010", 0, "392-430 MHz"}, {"UHF", 1, "410", "1111 1110", 0, "392-430 MHz"},
        {"UHF", 2, "453.5", "1111 1110", 0, "438-470 MHz"},    {"UHF", 4, "391", "1111 0010", 1, "476-512 MHz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.band) + " " + c.mhz);
        Band(c.band, c.range);
        // Transmit has no injection, so the typed frequency is the one compared with the limits.
        Encode(4, 1, Mhz(c.mhz));
        // Seven characters cover word 6, the space and the upper two bits of word 7. The last two
        // are the reference code, which follows the step and not the range.
        EXPECT_EQ(f.RangePattern[36].substr(0, 7), std::string(c.pattern).substr(0, 7));
        EXPECT_EQ(f.OutOfRange[36], c.out);
        EXPECT_EQ(f.RangeText, c.label);
    }
}

TEST_F(Codec, ReceiveAtOrBelowTheInjectionIsNotFlagged) {
    Band("VHF", 3);
    Encode(6, 0, Mhz("10.7"));  // VCO frequency 0
    EXPECT_EQ(f.OutOfRange[6], 0);
    Encode(6, 0, Mhz("5"));  // VCO frequency below 0
    EXPECT_EQ(f.OutOfRange[6], 0);
    // 30 - 10.7 = 19.3 MHz, a positive value outside the range, so the check applies again.
    Encode(6, 0, Mhz("30"));  // VCO frequency above 0, far below the range
    EXPECT_EQ(f.OutOfRange[6], 1);
}

TEST_F(Codec, HugeFrequencyIsAnOverflowNotACrash) {
    Band("VHF", 3);
    Encode(8, 1, Mhz("146.52"));
    // Cleared after a good encode, so the text checked below can only come from the failing one.
    f.ErrorText = "";
    f.Channel = 8;
    f.Direction = 1;
    // Set directly because the x 1000 in Encode would already be too much for this value. The
    // count itself still fits in 64 signed bits.
    f.WorkFreq = Decimal4::FromCount(9000000000000000000LL);  // kHz: no room for x3 or a 32-bit count
    f.EncodeChannel();
    EXPECT_EQ(f.ErrorText, "Unexpected Dumb Error");
    EXPECT_EQ(f.Direction, 0);
}

TEST_F(Codec, FormatFreqTable) {
    struct Case {
        const char* mhz;
        const char* text;
    };
    // The fourth decimal is shown as blank, 3 or 5: 1 is dropped, 3 stays (the rounded 6.25 kHz
    // case), 4 and 6 become 5. Only three digits stand before the point, so 1146.52 loses its
    // thousands, and zero gives five blanks.
    const Case cases[] = {
        {"146.52", "146.520 "},   {"46.5", " 46.500 "},     {"5.5", "  5.500 "},      {"0", "     "},
        {"0.0001", "     "},      {"146.5063", "146.5063"}, {"146.5064", "146.5065"}, {"146.5066", "146.5065"},
        {"146.5061", "146.506 "}, {"1146.52", "146.520 "},  {"100.05", "100.050 "},   {"10.7", " 10.700 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(Mhz(c.mhz)), c.text) << c.mhz;
    }
    Format(Mhz("146.52"));
    // FormatFreq leaves the frequency as a whole number of 0.0001 MHz, so WorkFreq is no longer in
    // MHz after the call.
    EXPECT_EQ(f.WorkFreq, Decimal4::FromWhole(1465200));
}

}  // namespace
