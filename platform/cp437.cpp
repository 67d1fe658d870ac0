/*
 * Translates code page 437 through two tables, one for 00h-1Fh and one for 80h-FFh; printable
 * ASCII stands for itself and 7Fh is handled apart. Cp437ToUnicode indexes the tables, and
 * UnicodeToCp437 searches them by calling it for one code after another, so both directions follow
 * the same data. Cp437Plain does not use them: it pairs a shape from ArtOf with a character from
 * two ASCII strings that are indexed in the same way.
 */
#include "platform/cp437.h"

#include <array>

namespace {

// 00h-1Fh are the PC's graphic characters (the screen shows no control
// codes); 00h shows blank.
constexpr std::array<char16_t, 32> Low = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};

// Indexed by code - 80h: E3h reads entry 99, U+03C0. An entry left out would still compile, move
// those after it down by one code and leave U+0000 at FFh.
constexpr std::array<char16_t, 128> High = {
    // 80h
    u'\u00C7',
    u'\u00FC',
    u'\u00E9',
    u'\u00E2',
    u'\u00E4',
    u'\u00E0',
    u'\u00E5',
    u'\u00E7',
    u'\u00EA',
    u'\u00EB',
    u'\u00E8',
    u'\u00EF',
    u'\u00EE',
    u'\u00EC',
    u'\u00C4',
    u'\u00C5',
    // 90h
    u'\u00C9',
    u'\u00E6',
    u'\u00C6',
    u'\u00F4',
    u'\u00F6',
    u'\u00F2',
    u'\u00FB',
    u'\u00F9',
    u'\u00FF',
    u'\u00D6',
    u'\u00DC',
    u'\u00A2',
    u'\u00A3',
    u'\u00A5',
    u'\u20A7',
    u'\u0192',
    // A0h
    u'\u00E1',
    u'\u00ED',
    u'\u00F3',
    u'\u00FA',
    u'\u00F1',
    u'\u00D1',
    u'\u00AA',
    u'\u00BA',
    u'\u00BF',
    u'\u2310',
    u'\u00AC',
    u'\u00BD',
    u'\u00BC',
    u'\u00A1',
    u'\u00AB',
    u'\u00BB',
    // B0h: shades and the box-drawing characters
    u'\u2591',
    u'\u2592',
    u'\u2593',
    u'\u2502',
    u'\u2524',
    u'\u2561',
    u'\u2562',
    u'\u2556',
    u'\u2555',
    u'\u2563',
    u'\u2551',
    u'\u2557',
    u'\u255D',
    u'\u255C',
    u'\u255B',
    u'\u2510',
    // C0h
    u'\u2514',
    u'\u2534',
    u'\u252C',
    u'\u251C',
    u'\u2500',
    u'\u253C',
    u'\u255E',
    u'\u255F',
    u'\u255A',
    u'\u2554',
    u'\u2569',
    u'\u2566',
    u'\u2560',
    u'\u2550',
    u'\u256C',
    u'\u2567',
    // D0h: more boxes, then the blocks
    u'\u2568',
    u'\u2564',
    u'\u2565',
    u'\u2559',
    u'\u2558',
    u'\u2552',
    u'\u2553',
    u'\u256B',
    u'\u256A',
    u'\u2518',
    u'\u250C',
    u'\u2588',
    u'\u2584',
    u'\u258C',
    u'\u2590',
    u'\u2580',
    // E0h: Greek and mathematics
    u'\u03B1',
    u'\u00DF',
    u'\u0393',
    u'\u03C0',
    u'\u03A3',
    u'\u03C3',
    u'\u00B5',
    u'\u03C4',
    u'\u03A6',
    u'\u0398',
    u'\u03A9',
    u'\u03B4',
    u'\u221E',
    u'\u03C6',
    u'\u03B5',
    u'\u2229',
    // F0h
    u'\u2261',
    u'\u00B1',
    u'\u2265',
    u'\u2264',
    u'\u2320',
    u'\u2321',
    u'\u00F7',
    u'\u2248',
    u'\u00B0',
    u'\u2219',
    u'\u00B7',
    u'\u221A',
    u'\u207F',
    u'\u00B2',
    u'\u25A0',
    u'\u00A0',
};

// ASCII stand-ins for 80h-FFh and 00h-1Fh where no line art fits.
constexpr char HighAscii[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "aBGpSsutFTOdfen8"
    "=+><()/~o..vn2# ";
// One character for each code from 00h, in the order of Low: 18h, the up arrow, reads '^'.
constexpr char LowAscii[] = " oo****.#o#*****><|!PS-|^v><L-^v";

// Single, double and mixed line codes share a shape when their lines run in the same directions,
// so DAh, C9h, D5h and D6h all give ULCorner.
LineArt ArtOf(uint8_t c) {
    switch (c) {
    case 0xB3:
    case 0xBA:
        return LineArt::VLine;
    case 0xC4:
    case 0xCD:
        return LineArt::HLine;
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6:
        return LineArt::ULCorner;
    case 0xBF:
    case 0xBB:
    case 0xB8:
    case 0xB7:
        return LineArt::URCorner;
    case 0xC0:
    case 0xC8:
    case 0xD4:
    case 0xD3:
        return LineArt::LLCorner;
    case 0xD9:
    case 0xBC:
    case 0xBE:
    case 0xBD:
        return LineArt::LRCorner;
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7:
        return LineArt::LTee;
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6:
        return LineArt::RTee;
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2:
        return LineArt::TTee;
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0:
        return LineArt::BTee;
    case 0xC5:
    case 0xCE:
    case 0xD8:
    case 0xD7:
        return LineArt::Plus;
    // The half blocks and the square at FEh give the same shape as the full block DBh.
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
    case 0xFE:
        return LineArt::Block;
    case 0xB0:
    case 0xB1:
    case 0xB2:
        return LineArt::Board;
    // Arrows and solid triangles that point the same way share a shape.
    case 0x18:
    case 0x1E:
        return LineArt::UArrow;
    case 0x19:
    case 0x1F:
        return LineArt::DArrow;
    case 0x1B:
    case 0x11:
        return LineArt::LArrow;
    case 0x1A:
    case 0x10:
        return LineArt::RArrow;
    case 0x07:
    case 0xF9:
    case 0xFA:
        return LineArt::Bullet;
    case 0x04:
        return LineArt::Diamond;
    case 0xF8:
        return LineArt::Degree;
    case 0xF1:
        return LineArt::PlMinus;
    case 0xF3:
        return LineArt::LEqual;
    case 0xF2:
        return LineArt::GEqual;
    case 0xE3:
        return LineArt::Pi;
    case 0x9C:
        return LineArt::Sterling;
    }
    // Letters and other codes without a shape leave the caller with the ASCII character alone.
    return LineArt::None;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) {
    if (code < 0x20) return Low[code];
    if (code < 0x7F) return code;
    // 7Fh lies between the tables; without its own case the index below would be -1, outside High.
    if (code == 0x7F) return U'\u2302';
    return High[code - 0x80];
}

// Matches exact characters only: U+00DF gives E1h, while the look-alike U+03B2 gives -1. Control
// characters also give -1, because the tables hold graphic characters at those codes.
int UnicodeToCp437(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
    if (ch == 0) return -1;
    // Starts at 1 because 00h shows as a space, and a space has already been answered as 20h.
    for (int c = 1; c < 256; ++c) {
        if (c >= 0x20 && c < 0x7F) continue;
        if (Cp437ToUnicode(static_cast<uint8_t>(c)) == ch) return c;
    }
    return -1;
}

// Fills both members, whatever the terminal can draw: B3h gives VLine and, from entry 51 of
// HighAscii, '|'.
PlainGlyph Cp437Plain(uint8_t code) {
    PlainGlyph g;
    g.art = ArtOf(code);
    if (code < 0x20)
        g.ascii = LowAscii[code];
    else if (code < 0x7F)
        g.ascii = static_cast<char>(code);
    else if (code == 0x7F)
        g.ascii = '^';
    else
        g.ascii = HighAscii[code - 0x80];
    return g;
}
