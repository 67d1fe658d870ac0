// The PC character set, code page 437: each code as Unicode, the code of a
// typed character, and a plain stand-in for terminals without Unicode.
#pragma once
#include <cstdint>

char32_t Cp437ToUnicode(uint8_t code);
// The CP437 code of a character; -1 when the set lacks it.
int UnicodeToCp437(char32_t ch);

// Line-drawing and symbol shapes that a terminal's alternate character set
// may have (the single-line set stands in for the double lines).
enum class LineArt {
    None,
    VLine,
    HLine,
    ULCorner,
    URCorner,
    LLCorner,
    LRCorner,
    LTee,
    RTee,
    TTee,
    BTee,
    Plus,
    Block,
    Board,
    UArrow,
    DArrow,
    LArrow,
    RArrow,
    Bullet,
    Diamond,
    Degree,
    PlMinus,
    LEqual,
    GEqual,
    Pi,
    Sterling,
};
struct PlainGlyph {
    LineArt art = LineArt::None;  // the shape, when the terminal has it
    char ascii = ' ';             // printable ASCII otherwise
};
PlainGlyph Cp437Plain(uint8_t code);
