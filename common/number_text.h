// The texts numbers are written in and read back from: screen rows, file
// lines, what the user types.
#pragma once
#include <ctime>
#include <string>
#include <string_view>

#include "common/decimal4.h"

class TextInput;

// Sign character (blank or "-") and the digits.
std::string NumberText(int n);
std::string NumberText(long n);
std::string NumberText(long long n);
// Sign character, whole digits (none below 1), "." and the fraction digits
// without trailing zeros; never an exponent.
std::string NumberText(Decimal4 d);
// A 32-bit real to 7 significant digits; E+NN form when it needs more room.
std::string NumberText(float f);

// Hexadecimal digits without leading zeros; a negative number as its 16-bit
// (or, below -32768, 32-bit) two's complement.
std::string HexText(long long n);

// The number the text begins with (a sign, digits, a point, an exponent, or
// an &H/&O number), blanks between its characters skipped; 0 when none.
double TextValue(std::string_view text);
// TextValue rounded to the nearest whole number, halves to even; overflow
// outside a 16-bit whole number.
int WholeValue(std::string_view text);

// Reads one item from in: 0, or run-time error 62 at the end of the file
// (item then unchanged).
int ReadItem(TextInput& in, std::string& item);

// "MM-DD-YYYY" and "HH:MM:SS".
std::string DateText(const std::tm& t);
std::string TimeText(const std::tm& t);
