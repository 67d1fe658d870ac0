/*
 * Checks the conversions between hex, bits and numbers, and the naming and upper-casing of keys.
 * Several of the functions change the variable passed to them, so the tests look at the argument
 * afterwards as well as at the result. Bad input raises no exception: it comes back unchanged, as
 * zero, or through a flag that the caller sets beforehand.
 */
#include "common/convert.h"
#include "common/keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The text is replaced in place. Lower case, two digits, an empty text and non-digits stay as they
// are, so the caller gets no other sign that nothing was converted.
TEST(Convert, HexDigitToBitsOnlyForOneUpperCaseDigit) {
    struct Case {
        std::string in, out;
    } cases[] = {{"7", "0111"}, {"0", "0000"}, {"A", "1010"}, {"F", "1111"},
                 {"a", "a"},    {"10", "10"},  {"", ""},      {"G", "G"}};
    for (const Case& c : cases) {
        std::string work = c.in;
        HexDigitToBits(work);
        EXPECT_EQ(work, c.out) << c.in;
    }
}

// Fewer than four characters, or anything but 0 and 1 among the last four, gives 0. That result
// cannot be told from a true "0000".
TEST(Convert, BitsToNibbleReadsTheLastFourCharacters) {
    EXPECT_EQ(BitsToNibble("0000 0101"), 5);
    EXPECT_EQ(BitsToNibble("1111"), 15);
    EXPECT_EQ(BitsToNibble("1000"), 8);
    EXPECT_EQ(BitsToNibble("101"), 0);
    EXPECT_EQ(BitsToNibble("10a1"), 0);
    EXPECT_EQ(BitsToNibble("111 "), 0);
}

// The flag turns 0 for a bad character and 2 for a value above 255, which is still returned: "100"
// gives 256 and 2. An empty text counts as a good zero.
TEST(Convert, HexToNumberUpperCasesAndFlagsBadOrLargeInput) {
    struct Case {
        std::string in, after;
        int value, flag;
    } cases[] = {
        {"ff", "FF", 255, -1}, {"0a", "0A", 10, -1}, {"100", "100", 256, 2}, {"FFF", "FFF", 4095, 2},
        {"1G", "1G", 0, 0},    {"g1", "G1", 0, 0},   {"", "", 0, -1},        {"1 ", "1 ", 0, 0},
    };
    for (const Case& c : cases) {
        std::string work = c.in;
        // Set again for each case, because a good text does not write the flag and would otherwise
        // show the previous result.
        int ok = -1;
        EXPECT_EQ(HexToNumber(work, ok), c.value) << c.in;
        EXPECT_EQ(work, c.after) << c.in;
        EXPECT_EQ(ok, c.flag) << c.in;
    }
    std::string work = "12";
    int ok = 0;  // a good text leaves the flag alone
    EXPECT_EQ(HexToNumber(work, ok), 18);
    EXPECT_EQ(ok, 0);
}

// The argument is counted down to 0 while the digits are formed, so a caller who still needs it
// must keep a copy. A negative number gives ten zeros and stays as it was. 1023 is the most that
// ten bits hold.
TEST(Convert, NumberToBinary10UsesUpTheVariable) {
    int n = 5;
    EXPECT_EQ(NumberToBinary10(n), "0000000101");
    EXPECT_EQ(n, 0);
    n = 1023;
    EXPECT_EQ(NumberToBinary10(n), "1111111111");
    EXPECT_EQ(n, 0);
    n = 512;
    EXPECT_EQ(NumberToBinary10(n), "1000000000");
    n = -3;
    EXPECT_EQ(NumberToBinary10(n), "0000000000");
    EXPECT_EQ(n, -3);
}

TEST(Convert, NumberToHex2GivesTwoDigitsIntoWorkText) {
    std::string work = "x";
    EXPECT_EQ(NumberToHex2(0, work), "00");
    EXPECT_EQ(work, "00");
    EXPECT_EQ(NumberToHex2(10, work), "0A");
    EXPECT_EQ(NumberToHex2(255, work), "FF");
    EXPECT_EQ(work, "FF");
    EXPECT_EQ(NumberToHex2(0x5C, work), "5C");
}

// An extended key is two characters, a zero and the scan code. The tenth key with shift (93) or
// control (103) gets the name of the first, SF1 or CF1, and 91 gives an empty name. Codes outside
// the function keys pass through.
TEST(Keys, NameFunctionKey) {
    auto ext = [](int c) { return std::string(1, '\0') + static_cast<char>(c); };
    struct Case {
        std::string in, out;
    } cases[] = {
        {ext(59), "F1"},   {ext(67), "F9"},    {ext(68), "F10"},     {ext(84), "SF1"}, {ext(85), "SF2"},
        {ext(92), "SF9"},  {ext(93), "SF1"},   {ext(91), ""},        {ext(94), "CF1"}, {ext(102), "CF9"},
        {ext(103), "CF1"}, {ext(72), ext(72)}, {ext(104), ext(104)}, {"F1", "F1"},     {"SF3", "SF3"},
        {"A", "A"},        {"", ""},           {"F10", "F10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameFunctionKey(c.in), c.out)
            << static_cast<int>(static_cast<unsigned char>(c.in.size() == 2 ? c.in[1] : 0));
        EXPECT_EQ(NameFunctionKey(NameFunctionKey(c.in)), c.out);  // naming twice does no harm
    }
}

TEST(Keys, UpperCaseTouchesEveryByteIncludingTheScanCode) {
    EXPECT_EQ(UpperCase("y"), "Y");
    EXPECT_EQ(UpperCase("abz{`"), "ABZ{`");
    // Ctrl+F4 (scan code 97, "a") becomes 65 ("A"), the scan code of F7.
    EXPECT_EQ(UpperCase(std::string(1, '\0') + 'a'), std::string(1, '\0') + 'A');
    // Only the letters a to z change; a byte above 127 stays.
    EXPECT_EQ(UpperCase("\xe4"), "\xe4");
}

// Number 62 has an empty text, unlike unlisted numbers, which get the general message.
TEST(Keys, ErrorTexts) {
    EXPECT_EQ(ErrorTextFor(52), "Bad File Name");
    EXPECT_EQ(ErrorTextFor(64), "Bad File Name");
    EXPECT_EQ(ErrorTextFor(53), "File Not Found");
    EXPECT_EQ(ErrorTextFor(68), "Drive not Ready");
    EXPECT_EQ(ErrorTextFor(71), "Drive not Ready");
    EXPECT_EQ(ErrorTextFor(62), "");
    EXPECT_EQ(ErrorTextFor(6), "Unexpected Dumb Error");
    EXPECT_EQ(ErrorTextFor(70), "Unexpected Dumb Error");
}
}  // namespace
