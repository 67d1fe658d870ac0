/*
 * Converts between numbers, hex digits and bit texts with two tables in which a digit's position
 * is its value. Several functions write back into their arguments, so a caller that still needs
 * the original text or number must keep a copy.
 */
#include "common/convert.h"

#include <climits>

#include "common/flags.h"

namespace {
constexpr std::string_view HexDigits = "0123456789ABCDEF";
constexpr std::string_view NibbleBits[16] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                             "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
}  // namespace

void HexDigitToBits(std::string& workText) {
    if (workText.size() != 1) return;
    const auto d = HexDigits.find(workText[0]);
    if (d != std::string_view::npos) workText = std::string(NibbleBits[d]);
}

// "110101" is read by its end, "0101", and gives 5. A result of 0 can mean "0000" or unusable
// text.
int BitsToNibble(std::string_view text) {
    if (text.size() < 4) return 0;
    const std::string_view last = text.substr(text.size() - 4);
    for (int v = 0; v < 16; ++v) {
        if (last == NibbleBits[v]) return v;
    }
    return 0;
}

// okFlag is written only on failure, so the caller must preset it. "1f" becomes "1F" and gives 1 *
// 16 + 15 = 31; empty text gives 0 without a failure.
int HexToNumber(std::string& workText, int& okFlag) {
    for (char& ch : workText) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    long long v = 0;
    for (char ch : workText) {
        const auto d = HexDigits.find(ch);
        if (d == std::string_view::npos) {
            okFlag = OkCancelled;
            return 0;
        }
        // Long texts only need to stay above 255, not to be exact.
        if (v < INT_MAX) v = v * 16 + static_cast<long long>(d);
    }
    if (v > 255) okFlag = OkTooLarge;
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

std::string NumberToBinary10(int& n) {
    std::string bits;
    for (int power = 512; power >= 1; power /= 2) {
        // 5 gives "0000000101". Above 1023 every bit is taken and the rest stays in n: 1030 leaves
        // 7.
        if (n >= power) {
            n -= power;
            bits += '1';
        } else {
            bits += '0';
        }
    }
    return bits;
}

std::string NumberToHex2(int n, std::string& workText) {
    // A digit that has no place in the table is left out, as a substring
    // past the end of the digit text would be.
    auto digit = [](int d) { return d >= 0 && d < 16 ? std::string(1, HexDigits[d]) : std::string(); };
    // From 256 on the first digit drops out: 300 gives 18, which has no digit, and 12, so the text
    // is just "C".
    workText = digit(n / 16) + digit(n % 16);
    return workText;
}
