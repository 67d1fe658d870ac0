// The 82S135 tone codes and the six-character tone text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tone/tone_shared.h"
#include "toneburn/tone_codec.h"

namespace {

using tone135::ToneCode;

Decimal4 Hz(const char* text) { return Decimal4::FromText(text); }
// Two values outside the range of real tones carry a meaning of their own: -1 is no tone and 0 is
// csq.
const Decimal4 NoTone = Decimal4::FromWhole(-1);
const Decimal4 Csq = Decimal4::FromWhole(0);

TEST(ToneCodeAddress, ChannelsAndSides) {
    struct Case {
        int channel, direction, address;
    };
    // The address is the channel modulo 16, plus 0x20 for channels 17 to 32, plus 0x40 for
    // direction 0. Channel 17 with direction 0 gives 1 + 0x20 + 0x40 = 0x61.
    const Case cases[] = {
        {16, 1, 0x00}, {1, 1, 0x01}, {15, 1, 0x0F}, {32, 1, 0x20}, {17, 1, 0x21}, {31, 1, 0x2F},
        {16, 0, 0x40}, {1, 0, 0x41}, {15, 0, 0x4F}, {32, 0, 0x60}, {17, 0, 0x61}, {31, 0, 0x6F},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tone135::CodeAddress(c.channel, c.direction), c.address) << c.channel << "/" << c.direction;
    }
}

TEST(ToneCodeAddress, SixtyFourSidesFillAddresses00To7FOnce) {
    std::set<int> used;
    for (int ch = 1; ch <= 32; ++ch) {
        for (int d = 0; d <= 1; ++d) {
            const int a = tone135::CodeAddress(ch, d);
            // A side takes two bytes, the second 16 above the first. insert() reports false for an
            // address already taken, so an overlap of two sides shows up here.
            EXPECT_TRUE(used.insert(a).second) << a;
            EXPECT_TRUE(used.insert(a + 16).second) << a + 16;
        }
    }
    // 128 different addresses with 0x00 as the lowest and 0x7F as the highest leave no gap.
    EXPECT_EQ(used.size(), 128u);
    EXPECT_EQ(*used.begin(), 0x00);
    EXPECT_EQ(*used.rbegin(), 0x7F);
}

TEST(ToneCodeTable, RowsAsTheSelectorAndThePromKnowThem) {
    const auto& t = tone135::ToneCodeTable();
    EXPECT_EQ(t[0].tone, Hz("67"));
    EXPECT_STREQ(t[0].label, " 67.0 XZ");
    EXPECT_EQ(t[0].code, (ToneCode{0x23, 0x2A}));
    EXPECT_EQ(t[10].tone, Hz("100"));
    EXPECT_EQ(t[10].code, (ToneCode{0x3B, 0x20}));
    EXPECT_EQ(t[31].tone, Hz("206.5"));
    EXPECT_EQ(t[31].code, (ToneCode{0x3D, 0x35}));
    std::set<std::pair<int, int>> codes;
    for (const auto& e : t) {
        // Every code byte: bits 7 and 6 clear, bit 5 set.
        EXPECT_EQ(e.code.byte1 & 0xE0, 0x20) << e.label;
        EXPECT_EQ(e.code.byte2 & 0xE0, 0x20) << e.label;
        // Two tones with the same pair of bytes could not be told apart when a PROM is read back.
        EXPECT_TRUE(codes.insert({e.code.byte1, e.code.byte2}).second) << e.label;
        // The label's first five characters are the tone (the code name after
        // the blank would read as further digits).
        EXPECT_EQ(Decimal4::FromText(std::string(e.label).substr(0, 5)), e.tone) << e.label;
    }
}

TEST(ToneCodec, EncodeSide) {
    struct Case {
        const char* tone;
        int direction;
        ToneCode code;
    };
    // Csq has a code for each direction. A value not in the list gives 00 00, the same as no tone;
    // 67.05 is not rounded to 67.
    const Case cases[] = {
        {"67", 0, {0x23, 0x2A}},   {"67.0000", 1, {0x23, 0x2A}}, {"71.9", 1, {0x37, 0x35}},  {"203.5", 0, {0x21, 0x2A}},
        {"0", 0, {0x02, 0x18}},    {"0", 1, {0x78, 0x7F}},       {"-1", 0, {0x00, 0x00}},    {"-1", 1, {0x00, 0x00}},
        {"69.3", 0, {0x00, 0x00}}, {"67.05", 1, {0x00, 0x00}},   {"250.3", 1, {0x00, 0x00}}, {"-10", 0, {0x00, 0x00}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tone135::EncodeSide(Hz(c.tone), c.direction), c.code) << c.tone << "/" << c.direction;
    }
    // The lookup itself knows only the receive csq code.
    EXPECT_EQ(tone135::LookUpToneCode(Csq), (ToneCode{0x02, 0x18}));
}

TEST(ToneCodec, CodeToTone) {
    struct Case {
        ToneCode code;
        int direction;
        const char* tone;
    };
    // Blank and fully burned bytes both mean no tone. 78 7F is csq in either direction, but 02 18
    // and 25 2B are csq for direction 0 alone. Bit 7 is not masked off: 25 AB is no tone although
    // 25 2B is csq.
    const Case cases[] = {
        {{0x00, 0x00}, 0, "-1"},  {{0x00, 0x00}, 1, "-1"},  {{0xFF, 0xFF}, 0, "-1"},    {{0xFF, 0xFF}, 1, "-1"},
        {{0x78, 0x7F}, 1, "0"},   {{0x78, 0x7F}, 0, "0"},   {{0x02, 0x18}, 0, "0"},     {{0x25, 0x2B}, 0, "0"},
        {{0x80, 0x2B}, 0, "-1"},  {{0x25, 0xAB}, 0, "-1"},  {{0x02, 0x18}, 1, "-1"},    {{0x25, 0x2B}, 1, "-1"},
        {{0x3B, 0x20}, 0, "100"}, {{0x3B, 0x20}, 1, "100"}, {{0x21, 0x2A}, 1, "203.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tone135::CodeToTone(c.code, c.direction), Hz(c.tone))
            << std::hex << c.code.byte1 << " " << c.code.byte2 << "/" << c.direction;
    }
}

TEST(ToneCodec, EveryToneCsqAndNoToneComeBackOnBothSides) {
    for (int d = 0; d <= 1; ++d) {
        for (const auto& e : tone135::ToneCodeTable())
            EXPECT_EQ(tone135::CodeToTone(tone135::EncodeSide(e.tone, d), d), e.tone) << e.label << "/" << d;
        // Encoding uses different csq codes for the two directions, so each has to be recognised
        // in its own.
        EXPECT_EQ(tone135::CodeToTone(tone135::EncodeSide(Csq, d), d), Csq);
        EXPECT_EQ(tone135::CodeToTone(tone135::EncodeSide(NoTone, d), d), NoTone);
        // A tone outside the list is burned as nothing and so reads back as none.
        EXPECT_EQ(tone135::CodeToTone(tone135::EncodeSide(Hz("69.3"), d), d), NoTone);
    }
}

TEST(ToneSelector, PositionsAndWrap) {
    struct Case {
        int position;
        int wrapped;
        const char* label;
    };
    // There are 34 positions: 0 for "...", 1 for csq and 2 to 33 for the table. Going past either
    // end wraps round, 34 to 0 and -1 to 33, and PickLabel accepts such positions too.
    const Case cases[] = {
        {0, 0, "..."},      {1, 1, " csq "},      {2, 2, " 67.0 XZ"}, {4, 4, " 74.4 WA"},   {5, 5, " 77.1 XB"},
        {6, 6, " 82.5 YZ"}, {33, 33, "206.5 8Z"}, {34, 0, "..."},     {-1, 33, "206.5 8Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tone135::WrapPick(c.position), c.wrapped) << c.position;
        EXPECT_EQ(tone135::PickLabel(c.position), c.label) << c.position;
    }
    // Every table label can be reached, in the table's order.
    for (int i = 0; i < tone135::ToneCount; ++i)
        EXPECT_EQ(tone135::PickLabel(i + 2), tone135::ToneCodeTable()[i].label);
}

TEST(ToneText, SixCharacters) {
    struct Case {
        const char* tone;
        const char* text;
    };
    // The text is right-aligned with one decimal, and 1234.5 fills all six places. A value below 1
    // has no leading zero, csq is spelled out, and negative values, not just -1, give six blanks.
    const Case cases[] = {
        {"67", "  67.0"},   {"74.4", "  74.4"},   {"100", " 100.0"},   {"206.5", " 206.5"},
        {"0", "  csq "},    {"-1", "      "},     {"-10", "      "},   {"-1.5", "      "},
        {"69.3", "  69.3"}, {"1234.5", "1234.5"}, {"250.3", " 250.3"}, {"0.5", "    .5"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatToneText(Hz(c.tone)), c.text) << c.tone;
}

}  // namespace
