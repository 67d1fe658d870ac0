/*
 * Checks how numbers become text and text becomes numbers, and how comma- or line-separated items
 * are read from a file. The conversion tests are mostly tables of an input and its expected
 * result, with the failing input put in the message. The item tests go through a fixture that
 * writes the bytes as T.TXT, opens it and calls ReadItem until it returns something other than 0.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/harness/harness.h"
#include "tests/harness/local_time.h"

namespace {
TEST(NumberText, WholeNumbersHaveASignCharacter) {
    EXPECT_EQ(NumberText(32), " 32");
    EXPECT_EQ(NumberText(-1), "-1");
    EXPECT_EQ(NumberText(0), " 0");
    EXPECT_EQ(NumberText(-32768), "-32768");
    // The lowest value has no positive counterpart in its type, so negating it before printing
    // would overflow.
    EXPECT_EQ(NumberText(LLONG_MIN), "-9223372036854775808");
}

TEST(NumberText, Decimal4HasNoLeadingZeroNoTrailingZerosNoExponent) {
    struct Case {
        // In ten-thousandths: 1465200 stands for 146.52 and 10 for .001.
        int64_t count;
        const char* text;
    } cases[] = {
        {5000, " .5"},
        {1000000, " 100"},
        {-107000000, "-10700"},
        {0, " 0"},
        {1465200, " 146.52"},
        {41666665, " 4166.6665"},
        {-1, "-.0001"},
        {10, " .001"},
        {INT64_MIN, "-922337203685477.5808"},
        {INT64_MAX, " 922337203685477.5807"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberText(Decimal4::FromCount(c.count)), c.text) << c.count;
}

// 1234567 fits in seven digits, while 12345678 needs eight and so is rounded and gets an exponent.
// Floats near ten million are 1 apart, so the literal 9999999.5f is already 10000000 when it
// reaches the function. At the small end .0000001 is still written out, but 1.5E-08 is not.
TEST(NumberText, RealsHaveSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {12345678.0f, " 1.234568E+07"},
        {1234567.0f, " 1234567"},
        {0.5f, " .5"},
        {-2.25f, "-2.25"},
        {1.0f / 3.0f, " .3333333"},
        {0.0f, " 0"},
        {100.0f, " 100"},
        {1e-7f, " .0000001"},
        {1.5e-8f, " 1.5E-08"},
        {1e10f, " 1E+10"},
        {-146.52f, "-146.52"},
        {9999999.5f, " 1E+07"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

TEST(NumberText, HexText) {
    EXPECT_EQ(HexText(255), "FF");
    EXPECT_EQ(HexText(10), "A");
    EXPECT_EQ(HexText(0), "0");
    EXPECT_EQ(HexText(0x378), "378");
    // A negative number shows its 16-bit two's complement pattern, hence four digits.
    EXPECT_EQ(HexText(-1), "FFFF");
}

// Blanks, tabs and line ends inside a number are skipped, so "1 2" is 12, but "&H 1F" gives 0.
// Reading stops at the first character that cannot continue the number: "&17" is octal, 8 + 7 =
// 15, while "&18" stops at the 8 and gives 1. An exponent letter without digits is dropped.
TEST(TextValue, ReadsTheNumberTheTextBeginsWith) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"  146.5200", 146.52},
        {"1 2", 12},
        {"12abc", 12},
        {"1.2.3", 1.2},
        {"1E3", 1000},
        {".5", 0.5},
        {"-3", -3},
        {"&H1F", 31},
        {"", 0},
        {"abc", 0},
        {".", 0},
        {"&h1f", 31},
        {"&O17", 15},
        {"&17", 15},
        {"&18", 1},
        {"&H 1F", 0},
        {"1e-2", 0.01},
        {"2D2", 200},
        {"1E", 1},
        {"1Ex", 1},
        {"\t1\r\n5", 15},
        {"+7", 7},
        {"- 4", -4},
        {"1 E 2", 100},
        {"0.0001", 0.0001},
        {"007", 7},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(TextValue(c.text), c.value) << c.text;
    // EXPECT_DOUBLE_EQ above accepts a result up to 4 ULPs away, so exact rounding needs this
    // separate check.
    EXPECT_EQ(TextValue("146.52"), 146.52);  // the nearest real, exactly
}

TEST(TextValue, ReadsOnlyTheFirst128CharactersAfterLeadingBlanks) {
    const std::string digits(128, '1');
    EXPECT_DOUBLE_EQ(TextValue("    " + digits + "999"), std::stod(digits));
    // The 7 is character 128 and the 5 is character 129, so the result is 7 and not 75.
    EXPECT_DOUBLE_EQ(TextValue(std::string(127, '0') + "75"), 7);
}

TEST(TextValue, WholeValueRoundsHalvesToEven) {
    EXPECT_EQ(WholeValue("2.5"), 2);
    EXPECT_EQ(WholeValue("3.5"), 4);
    EXPECT_EQ(WholeValue("-2.5"), -2);
    EXPECT_EQ(WholeValue(" 378 "), 378);
    // A value that does not fit throws instead of wrapping round.
    EXPECT_THROW(WholeValue("40000"), DecimalOverflow);
}

TEST(DateTime, TextsFromTheClock) {
    std::tm t = LocalTime(2027, 1, 2, 9, 5, 7);
    EXPECT_EQ(DateText(t), "01-02-2027");
    EXPECT_EQ(TimeText(t), "09:05:07");
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 60;  // a leap second
    // Second 60 is shown as 59, so the text stays an ordinary time of day.
    EXPECT_EQ(TimeText(t), "23:59:59");
}

class ReadItemTest : public ::testing::Test {
protected:
    // All the items of a file, then the result of one more read.
    std::vector<std::string> Items(const std::string& bytes, int* last = nullptr) {
        h.WriteFile("T.TXT", bytes);
        TextInput in;
        // An ASSERT_ macro would not compile here, because it returns without a value from a
        // function that must return a vector.
        EXPECT_EQ(in.Open(h.files, "T.TXT"), 0);
        std::vector<std::string> items;
        std::string item = "kept";
        int error = 0;
        while ((error = ReadItem(in, item)) == 0) {
            items.push_back(item);
            // Ends the loop if the reader never reports the end; the surplus items then fail the
            // caller's comparison.
            if (items.size() > 100) break;
        }
        EXPECT_EQ(item, items.empty() ? "kept" : items.back());  // the failed read changed nothing
        if (last) *last = error;
        return items;
    }
    Harness h;
};

using V = std::vector<std::string>;

TEST_F(ReadItemTest, LinesCommasAndTheEnd) {
    int last = 0;
    EXPECT_EQ(Items("   378  \r\n", &last), V{"378"});
    EXPECT_EQ(last, 62);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces.
    EXPECT_EQ(Items("x, y\r\nz\r\n"), (V{"x", "y", "z"}));
    EXPECT_EQ(Items("x, y\r\nz"), (V{"x", "y", "z"}));
    EXPECT_EQ(Items("a\r\n\r\nb\r\n"), (V{"a", "", "b"}));
    EXPECT_EQ(Items(""), V{});
    EXPECT_EQ(Items("   "), V{});
    EXPECT_EQ(Items("a,,b"), (V{"a", "", "b"}));
    EXPECT_EQ(Items("say \"hi\" now\r\n"), V{"say \"hi\" now"});
    // The length is given because a string built from a plain literal would stop at the NUL; the
    // reader drops that character.
    EXPECT_EQ(Items(std::string("a\0b\r\n", 5)), V{"ab"});
    EXPECT_EQ(Items(std::string(300, 'q') + "\r\n"), V{std::string(300, 'q')});
}

// The closing quote ends the item, so "ab"cd gives two items, and blanks and one comma after it
// are passed over. Inside the quotes a line break is kept as it is. A quote that is never closed
// runs to the end of the file.
TEST_F(ReadItemTest, QuotedItemsKeepCommasAndBlanks) {
    EXPECT_EQ(Items("\"a, b \"\r\nc\r\n"), (V{"a, b ", "c"}));
    EXPECT_EQ(Items("\"one\"  ,\"two\"\r\n"), (V{"one", "two"}));
    EXPECT_EQ(Items("\"x\r\ny\"\r\n"), V{"x\r\ny"});
    EXPECT_EQ(Items("\"ab\"cd\r\n"), (V{"ab", "cd"}));
    EXPECT_EQ(Items("\"open"), V{"open"});
}

TEST_F(ReadItemTest, LinuxLineEndsReadLikeTheProgramsOwn) {
    EXPECT_EQ(Items("x, y\nz\n"), (V{"x", "y", "z"}));
    EXPECT_EQ(Items("a\n\nb\n"), Items("a\r\n\r\nb\r\n"));
    EXPECT_EQ(Items("\"q\"\nr\n"), (V{"q", "r"}));
}

TEST_F(ReadItemTest, AFileThatIsNotOpenIsAnError) {
    TextInput in;
    std::string item = "kept";
    EXPECT_NE(ReadItem(in, item), 0);
    EXPECT_EQ(item, "kept");
}
}  // namespace
