// The 82S129 tone codes: the code table, the code lines, where the channels
// lie in the PROM, encoding and decoding, and the pick list.
#include <gtest/gtest.h>

#include <string>

#include "codeburn/code_tones.h"

namespace {

using namespace tone129;

// Builds a tone from its decimal text, so the tables below compare exact four-place values: "69"
// and "69.0" give the same tone.
Decimal4 D(const char* text) { return Decimal4::FromText(text); }
// Minus one stands for no tone. It is not the same as Decimal4(), which is zero and belongs to
// entry 1, csq.
const Decimal4 NoTone = Decimal4::FromWhole(-1);

PromCells Blank() { return PromCells{}; }

// Joins three consecutive words, the highest digit first. Words 6, 0 and C at 19 to 21 give 6 *
// 256 + 0 * 16 + 12 = 0x60C. The address must leave room for two more words.
int CodeAt(const PromCells& cells, int address) {
    return 256 * Nibble(cells, address) + 16 * Nibble(cells, address + 1) + Nibble(cells, address + 2);
}

TEST(CodeTones, TableEntriesAndCodes) {
    struct Case {
        const char* tone;
        int entry, code;
    };
    // Entry 1 has a code of its own, 0x400. From entry 2 on, the code is 0x600 plus the entry less
    // 2: entry 13 gives 0x600 + 11 = 0x60B, and entry 41 gives 0x627.
    for (const Case c : {Case{"0", 1, 0x400},
                         {"67.0", 2, 0x600},
                         {"69", 3, 0x601},
                         {"97.4", 13, 0x60B},
                         {"100", 14, 0x60C},
                         {"103.5", 15, 0x60D},
                         {"192.8", 33, 0x61F},
                         {"203.5", 34, 0x620},
                         {"225.0", 38, 0x624},
                         {"250.3", 41, 0x627}}) {
        EXPECT_EQ(EntryOf(D(c.tone)), c.entry) << c.tone;
        EXPECT_EQ(CodeOf(D(c.tone)), c.code) << c.tone;
        EXPECT_EQ(ToneOf(c.code), D(c.tone)) << c.tone;
    }
    // All four decimals count; no tone and anything off the table have no entry.
    for (const char* tone : {"67.05", "100.5", "-1", "69.3", "251"}) {
        EXPECT_EQ(EntryOf(D(tone)), -1) << tone;
        EXPECT_EQ(CodeOf(D(tone)), 0) << tone;
    }
    // This count is 67.0001, one unit above a table tone. The lookup takes exact matches and never
    // the nearest tone.
    EXPECT_EQ(EntryOf(Decimal4::FromCount(670001)), -1);
    // Codes off the table, the blank code among them, stand for no tone.
    for (int code : {0x000, 0x628, 0x6FF, 0x401, 0x4F0, 0xFFF, 0x5FF}) EXPECT_EQ(ToneOf(code), NoTone) << code;
}

// A code line holds three hex digits, the same twelve bits in groups of four, and the entry number
// left-aligned in two places. No tone shows code 000 and entry -1.
TEST(CodeTones, CodeLines) {
    EXPECT_EQ(ToneCodeLine(Decimal4()), "400 0100 0000 0000  1 ");
    EXPECT_EQ(ToneCodeLine(D("94.8")), "60A 0110 0000 1010  12");
    EXPECT_EQ(ToneCodeLine(NoTone), "000 0000 0000 0000  -1");
    EXPECT_EQ(ToneCodeLine(D("69")), "601 0110 0000 0001  3 ");
    EXPECT_EQ(ToneCodeLine(D("250.3")), "627 0110 0010 0111  41");
    // One-digit entries are padded with a blank, so each line is 3 + 1 + 14 + 2 + 2 = 22
    // characters wide.
    for (int n = 1; n <= EntryCount; ++n) EXPECT_EQ(ToneCodeLine(ToneCodeTable()[n - 1].tone).size(), 22u);
}

TEST(CodeTones, ChannelBlocks) {
    struct Case {
        int channel, direction, count, address;
    };
    // A side starts at 8 * channel + 3 * direction, so channel 31 side 1 lies at 248 + 3 = 251.
    // The channel equal to the count uses block 0 instead, which is why 16 of 16 side 1 lies at 3.
    // Channel 17 of 16 still gets its address, 136, but 32 of 16 would start at 256, past the last
    // word, and gives -1.
    for (const Case c : {Case{1, 0, 32, 8},
                         {1, 1, 32, 11},
                         {31, 1, 32, 251},
                         {32, 0, 32, 0},
                         {32, 1, 32, 3},
                         {16, 0, 32, 128},
                         {16, 1, 16, 3},
                         {15, 0, 16, 120},
                         {17, 0, 16, 136},
                         {31, 1, 16, 251},
                         {32, 0, 16, -1},
                         {32, 1, 16, -1}}) {
        EXPECT_EQ(SideAddress(c.channel, c.direction, c.count), c.address)
            << c.channel << "/" << c.direction << " of " << c.count;
    }
}

TEST(CodeTones, EveryToneComesBackOnEverySideOfEveryChannel) {
    for (int count : {16, 32}) {
        for (int channel = 1; channel <= count; ++channel) {
            for (int direction = 0; direction <= 1; ++direction) {
                // Number 0 stands for no tone, so that clearing a side is tried along with the
                // table entries.
                for (int n = 0; n <= EntryCount; ++n) {
                    const Decimal4 tone = n == 0 ? NoTone : ToneCodeTable()[n - 1].tone;
                    // Fresh cells for each pass, so a tone left by an earlier pass cannot make the
                    // decoding succeed.
                    PromCells cells = Blank();
                    ASSERT_TRUE(EncodeSide(cells, channel, direction, count, tone));
                    ASSERT_EQ(DecodeSide(cells, channel, direction, count), tone)
                        << "channel " << channel << " side " << direction << " of " << count << " entry " << n;
                }
            }
        }
    }
}

TEST(CodeTones, EncodingWritesOnlyItsThreeWords) {
    PromCells cells = Blank();
    // Filling the image with F makes a stray write show, whether it clears a word or stores a
    // digit.
    for (int a = 0; a < 256; ++a) SetNibble(cells, a, 0xF);
    ASSERT_TRUE(EncodeSide(cells, 2, 1, 32, D("100")));
    EXPECT_EQ(CodeAt(cells, 19), 0x60C);
    // Words 16 and 18 belong to the other side of channel 2. Words 22 and 23 close its block of
    // eight and belong to neither side.
    for (int a : {18, 22, 23, 16}) EXPECT_EQ(Nibble(cells, a), 0xF) << a;
    // A tone off the table clears all twelve cells of its side.
    ASSERT_TRUE(EncodeSide(cells, 2, 0, 32, D("100.5")));
    EXPECT_EQ(CodeAt(cells, 16), 0);
    EXPECT_EQ(DecodeSide(cells, 2, 0, 32), NoTone);
    // Word 19 still holds the leading 6 of the 0x60C on side 1, so clearing side 0 stopped at word
    // 18.
    EXPECT_EQ(Nibble(cells, 19), 6);

    // Channel 32 has no block with 16 channels: nothing is written.
    PromCells before = cells;
    EXPECT_FALSE(EncodeSide(cells, 32, 0, 16, D("67")));
    EXPECT_EQ(cells, before);
}

// With 16 channels, channel 16 lies in block 0, where an image of 32 keeps channel 32. The same
// words therefore read as channel 32 when the count is 32, while channel 16 then lies at 128. Both
// can hold different tones in one image.
TEST(CodeTones, AnImageBurnedForSixteenReadWithThirtyTwo) {
    PromCells cells = Blank();
    ASSERT_TRUE(EncodeSide(cells, 16, 0, 16, D("88.5")));
    ASSERT_TRUE(EncodeSide(cells, 16, 1, 16, Decimal4()));
    ASSERT_TRUE(EncodeSide(cells, 16, 0, 32, D("71.9")));  // addresses 128-130
    EXPECT_EQ(DecodeSide(cells, 32, 0, 32), D("88.5"));
    EXPECT_EQ(DecodeSide(cells, 32, 1, 32), Decimal4());  // csq on the transmit side too
    EXPECT_EQ(DecodeSide(cells, 16, 0, 32), D("71.9"));
    EXPECT_EQ(DecodeSide(cells, 16, 0, 16), D("88.5"));
}

TEST(CodeTones, PickList) {
    EXPECT_EQ(PickLabel(1), " csq ");
    EXPECT_EQ(PickLabel(2), " 67.0");
    EXPECT_EQ(PickLabel(7), " 79.7");
    EXPECT_EQ(PickLabel(8), " 82.5");
    EXPECT_EQ(PickLabel(14), "100.0");
    EXPECT_EQ(PickLabel(38), "225");
    EXPECT_EQ(PickLabel(41), "250.3");
    EXPECT_EQ(PickLabel(42), "...");
    // The list wraps at both ends: below 1 goes to 42, the "..." line, and above 42 goes to 1.
    for (auto [in, out] : {std::pair{0, 42}, {-1, 42}, {43, 1}, {1, 1}, {42, 42}, {20, 20}}) {
        EXPECT_EQ(WrapPick(in), out) << in;
    }
    // Each table tone has the same number in both lists.
    for (int n = 1; n <= EntryCount; ++n) {
        // Labels are text for display, with blanks around some and "225" without its decimal. They
        // must still read back as the exact table tone, or the lookup by entry fails.
        EXPECT_EQ(LabelTone(PickLabel(n)), ToneCodeTable()[n - 1].tone) << n;
        EXPECT_EQ(EntryOf(LabelTone(PickLabel(n))), n);
    }
    EXPECT_EQ(LabelTone(PickLabel(42)), NoTone);
}

}  // namespace
