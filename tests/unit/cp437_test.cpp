#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"

namespace {

TEST(Cp437, BoxBlocksShadesAndArrows) {
    EXPECT_EQ(Cp437ToUnicode(0xC9), U'\u2554');  // double top left
    EXPECT_EQ(Cp437ToUnicode(0xCD), U'\u2550');
    EXPECT_EQ(Cp437ToUnicode(0xBA), U'\u2551');
    EXPECT_EQ(Cp437ToUnicode(0xDA), U'\u250C');  // single top left
    EXPECT_EQ(Cp437ToUnicode(0xC4), U'\u2500');
    EXPECT_EQ(Cp437ToUnicode(0xDB), U'\u2588');  // full block
    EXPECT_EQ(Cp437ToUnicode(0xDC), U'\u2584');
    EXPECT_EQ(Cp437ToUnicode(0xB0), U'\u2591');  // light shade
    EXPECT_EQ(Cp437ToUnicode(0xB2), U'\u2593');
    EXPECT_EQ(Cp437ToUnicode(0x18), U'\u2191');  // arrows
    EXPECT_EQ(Cp437ToUnicode(0x1A), U'\u2192');
    EXPECT_EQ(Cp437ToUnicode(0x10), U'\u25BA');
    EXPECT_EQ(Cp437ToUnicode(0xF8), U'\u00B0');
    EXPECT_EQ(Cp437ToUnicode(0xE1), U'\u00DF');
    EXPECT_EQ(Cp437ToUnicode('A'), U'A');
    // Code 0 shows as a blank, just as code 32 does, so it cannot come back as itself and the loop
    // below starts at 1.
    EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
}

// A typed character must come back as the code that shows it.
TEST(Cp437, EveryCodeHasItsOwnCharacter) {
    std::set<char32_t> seen;
    for (int c = 1; c < 256; ++c) {
        const char32_t u = Cp437ToUnicode(static_cast<uint8_t>(c));
        // The insertion fails if an earlier code already gave this character.
        EXPECT_TRUE(seen.insert(u).second) << "code " << c;
        EXPECT_EQ(UnicodeToCp437(u), c) << "code " << c;
    }
    // A character outside the code page gives -1, which no code can equal.
    EXPECT_EQ(UnicodeToCp437(U'\u4E00'), -1);
}

TEST(Cp437, PlainStandIns) {
    EXPECT_EQ(Cp437Plain(0xBA).art, LineArt::VLine);  // double lines as single
    EXPECT_EQ(Cp437Plain(0xC9).art, LineArt::ULCorner);
    EXPECT_EQ(Cp437Plain(0xBC).art, LineArt::LRCorner);
    EXPECT_EQ(Cp437Plain(0xCC).art, LineArt::LTee);
    EXPECT_EQ(Cp437Plain(0xCD).art, LineArt::HLine);
    EXPECT_EQ(Cp437Plain(0xB1).art, LineArt::Board);
    EXPECT_EQ(Cp437Plain(0xDB).art, LineArt::Block);
    EXPECT_EQ(Cp437Plain('x').art, LineArt::None);
    EXPECT_EQ(Cp437Plain('x').ascii, 'x');
    EXPECT_EQ(Cp437Plain(0x82).ascii, 'e');
    EXPECT_EQ(Cp437Plain(0xCD).ascii, '-');
    for (int c = 0; c < 256; ++c) {
        const char a = Cp437Plain(static_cast<uint8_t>(c)).ascii;
        EXPECT_TRUE(a >= 0x20 && a < 0x7F) << "code " << c;
    }
}

}  // namespace
