// Converters between numbers, hexadecimal digits and bit texts.
#pragma once
#include <string>
#include <string_view>

// One upper-case hex digit becomes its four-bit text; anything else stays.
void HexDigitToBits(std::string& workText);
// The value 0-15 of the last four characters as bits; 0 when they are not.
int BitsToNibble(std::string_view text);
// Upper-cases workText and reads it as hex; a bad digit gives 0 and okFlag 0,
// a value above 255 sets okFlag 2; otherwise okFlag is left as it was.
int HexToNumber(std::string& workText, int& okFlag);
// Ten-bit binary text of n, most significant first; n is used up (left at
// the remainder, 0 for 0-1023). Below 0: "0000000000", n unchanged.
std::string NumberToBinary10(int& n);
// Two upper-case hex digits of n (0-255); also left in workText.
std::string NumberToHex2(int n, std::string& workText);
