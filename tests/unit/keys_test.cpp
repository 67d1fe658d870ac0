/*
 * Checks how terminal input becomes the key strings the programs read, by three routes: escape
 * sequences, curses key names and single characters. DecodeTermInput turns a finished input into a
 * key, and an empty string means that nothing is typed. EscapeReader does the step before that: it
 * is fed the characters after an ESC one at a time, reports when the sequence is over, and is then
 * asked for the key. The tests for it therefore check where a sequence stops as well as what it
 * means, since a wrong end would lose or invent key presses.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "platform/keys_decode.h"

namespace {

// Shared by the escape and curses tables: input is a whole sequence with its ESC in one and a key
// name in the other. An empty expected string means the input must type nothing.
struct Case {
    const char* what;
    std::string input;
    std::string expected;
};

std::string Show(const std::string& key) {
    std::string out;
    // Keys hold unprintable bytes, so they are compared as decimal numbers: ESC shows as "27 ".
    // The loop variable is unsigned so that 82h shows as 130 and not as a negative number.
    for (unsigned char c : key) out += std::to_string(c) + " ";
    return out;
}

// Byte strings as xterm, tmux, rxvt and the Linux console send them (ESC first).
TEST(KeyDecoding, EscapeSequences) {
    // The number after the semicolon is the modifier: 2 Shift, 3 Alt, 5 Ctrl. The Alt+a and Alt+1
    // literals are split because a hex escape takes in following hex digits, so "\x1ba" would be
    // one character. The long numbers guard against wrapping: 4294967301 is 2^32 + 5 and would
    // pass for Ctrl in 32 bits. Length counts too: 006 is read as 6, while 0005 is dropped.
    const Case cases[] = {
        {"lone Esc", "\x1b", key::Esc},
        {"F1 (SS3)", "\x1bOP", key::F(1)},
        {"Shift+F1", "\x1b[1;2P", key::ShiftF(1)},
        {"Ctrl+F1", "\x1b[1;5P", key::CtrlF(1)},
        {"Alt+F1", "\x1b[1;3P", key::AltF(1)},
        {"F4", "\x1bOS", key::F(4)},
        {"F5", "\x1b[15~", key::F(5)},
        {"F10", "\x1b[21~", key::F(10)},
        {"Shift+F10", "\x1b[21;2~", key::ShiftF(10)},
        {"Ctrl+F10", "\x1b[21;5~", key::CtrlF(10)},
        {"Alt+F10", "\x1b[21;3~", key::AltF(10)},
        {"Shift+F6", "\x1b[17;2~", key::ShiftF(6)},
        {"F1 rxvt", "\x1b[11~", key::F(1)},
        {"F1 Linux console", "\x1b[[A", key::F(1)},
        {"F5 Linux console", "\x1b[[E", key::F(5)},
        {"F11", "\x1b[23~", key::Ext(133)},
        {"Home vt220", "\x1b[1~", key::Home},
        {"End vt220", "\x1b[4~", key::End},
        {"Home xterm", "\x1b[H", key::Home},
        {"End SS3", "\x1bOF", key::End},
        {"Home rxvt", "\x1b[7~", key::Home},
        {"End rxvt", "\x1b[8~", key::End},
        {"Ctrl+End", "\x1b[1;5F", key::CtrlEnd},
        {"Ctrl+PgDn", "\x1b[6;5~", key::CtrlPgDn},
        {"Ctrl+End rxvt", "\x1b[8^", key::CtrlEnd},
        {"Ctrl+PgDn rxvt", "\x1b[6^", key::CtrlPgDn},
        {"Shift+Tab", "\x1b[Z", key::ShiftTab},
        {"Up", "\x1b[A", key::Up},
        {"Down SS3", "\x1bOB", key::Down},
        {"Right", "\x1b[C", key::Right},
        {"Left", "\x1b[D", key::Left},
        {"Shift+Up is Up", "\x1b[1;2A", key::Up},
        {"Ctrl+Left", "\x1b[1;5D", key::Ext(115)},
        {"PgUp", "\x1b[5~", key::PgUp},
        {"PgDn", "\x1b[6~", key::PgDn},
        {"Ins", "\x1b[2~", key::Ins},
        {"Del", "\x1b[3~", key::Del},
        {"keypad Enter", "\x1bOM", key::Enter},
        {"Alt+a",
         "\x1b"
         "a",
         key::Ext(30)},
        {"Alt+X", "\x1bX", key::Ext(45)},
        {"Alt+1",
         "\x1b"
         "1",
         key::Ext(120)},
        {"Ctrl+Shift+Up: no PC key", "\x1b[1;6A", ""},
        {"bracketed paste mark", "\x1b[200~", ""},
        {"terminal's answer", "\x1b[?1;2c", ""},
        {"bare CSI", "\x1b[", ""},
        {"ten-digit number: no overflow, dropped", "\x1b[2147483648~", ""},
        {"ten-digit modifier", "\x1b[1;4294967301A", ""},
        {"four digits are more than any key has", "\x1b[0005~", ""},
        {"overlong zeros", "\x1b[0000000000000000001~", ""},
        {"SS3 with a ten-digit modifier", "\x1bO9999999999P", ""},
        {"SS3 with a letter for a modifier", "\x1bOxP", ""},
        {"three digits still decode", "\x1b[006~", key::PgDn},
    };
    for (const Case& c : cases) {
        // TermInput::Escape is given what follows the ESC, so the first character is cut off and a
        // lone Esc becomes an empty string.
        EXPECT_EQ(Show(DecodeTermInput(TermInput::Escape(c.input.substr(1)))), Show(c.expected)) << c.what;
    }
}

// Keys that curses recognised, by the names keyname() gives them.
TEST(KeyDecoding, CursesKeyNames) {
    // Function keys come in blocks of twelve per modifier: 13 is 12 + 1, Shift+F1; 34 is 24 + 10,
    // Ctrl+F10; 49 is 48 + 1, Alt+F1. The block from 37 is Ctrl+Shift and has no key here.
    // 4294967297 is 2^32 + 1 and would turn into F1 if it wrapped. In names such as kEND5 and
    // kLFT3 the last digit is the same modifier number as in the escape sequences.
    const Case cases[] = {
        {"F1", "KEY_F(1)", key::F(1)},
        {"F10", "KEY_F(10)", key::F(10)},
        {"Shift+F1 (xterm F13)", "KEY_F(13)", key::ShiftF(1)},
        {"Shift+F10 (F22)", "KEY_F(22)", key::ShiftF(10)},
        {"Ctrl+F1 (F25)", "KEY_F(25)", key::CtrlF(1)},
        {"Ctrl+F10 (F34)", "KEY_F(34)", key::CtrlF(10)},
        {"Alt+F1 (F49)", "KEY_F(49)", key::AltF(1)},
        {"Alt+F10 (F58)", "KEY_F(58)", key::AltF(10)},
        {"F12", "KEY_F(12)", key::Ext(134)},
        {"Ctrl+Shift+F1 (F37): no PC key", "KEY_F(37)", ""},
        {"F63", "KEY_F(63)", ""},
        {"malformed", "KEY_F()", ""},
        {"ten digits: no overflow", "KEY_F(4294967297)", ""},
        {"a sign is no digit", "KEY_F(-1)", ""},
        {"Up", "KEY_UP", key::Up},
        {"Down", "KEY_DOWN", key::Down},
        {"Left", "KEY_LEFT", key::Left},
        {"Right", "KEY_RIGHT", key::Right},
        {"PgUp", "KEY_PPAGE", key::PgUp},
        {"PgDn", "KEY_NPAGE", key::PgDn},
        {"Home", "KEY_HOME", key::Home},
        {"End", "KEY_END", key::End},
        {"Ins", "KEY_IC", key::Ins},
        {"Del", "KEY_DC", key::Del},
        {"Shift+Tab", "KEY_BTAB", key::ShiftTab},
        {"Backspace", "KEY_BACKSPACE", key::Backspace},
        {"keypad Enter", "KEY_ENTER", key::Enter},
        {"Find is Home", "KEY_FIND", key::Home},
        {"Select is End", "KEY_SELECT", key::End},
        {"Shift+End", "KEY_SEND", key::End},
        {"Ctrl+End", "kEND5", key::CtrlEnd},
        {"Ctrl+PgDn", "kNXT5", key::CtrlPgDn},
        {"Ctrl+Up", "kUP5", key::Ext(141)},
        {"Alt+Left", "kLFT3", key::Ext(155)},
        {"Shift+Up (xterm kUP)", "kUP", key::Up},
        {"Linux console back tab", "kcbt2", key::ShiftTab},
        {"mouse", "KEY_MOUSE", ""},
        {"resize", "KEY_RESIZE", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(DecodeTermInput(TermInput::Key(c.input))), Show(c.expected)) << c.what;
    }
}

TEST(KeyDecoding, TypedCharacters) {
    // Characters past ASCII come out as their code page 437 byte: U+00E9 is 82h and U+2500 is C4h.
    // One without a place there, such as U+4E00, types nothing. Carriage return is Enter, but line
    // feed stays a character of its own, and both 8 and 127 are Backspace.
    const struct {
        char32_t ch;
        std::string expected;
    } cases[] = {
        {13, key::Enter},    {9, key::Tab},    {8, key::Backspace}, {127, key::Backspace},
        {'a', "a"},          {'Y', "Y"},       {' ', " "},          {3, "\x03"},
        {10, "\n"},          {0, key::Ext(3)}, {U'\u00E9', "\x82"}, {U'\u2500', "\xC4"},
        {U'\u00A3', "\x9C"}, {U'\u4E00', ""},
    };
    for (const auto& c : cases) {
        // The cast is needed because a char32_t cannot be written to a narrow stream in C++20.
        EXPECT_EQ(Show(DecodeTermInput(TermInput::Char(c.ch))), Show(c.expected)) << static_cast<unsigned>(c.ch);
    }
}

// Every sequence the terminal binds must be whole and mean a key, or binding
// it would swallow key presses.
TEST(KeyDecoding, EveryBoundSequenceIsWholeAndMeansAKey) {
    for (const std::string& seq : KnownKeySequences()) {
        // An ASSERT, because the next line reads the first character and a bare ESC would leave
        // the loop nothing to check.
        ASSERT_GE(seq.size(), 2u);
        EXPECT_EQ(seq[0], '\x1b');
        EscapeReader reader;
        for (size_t i = 1; i < seq.size(); ++i) {
            // Only the final character may end the sequence. For ESC [ A the reader must answer
            // More to the bracket and Last to the A; an earlier end would leave the rest to be
            // read as typed text.
            const auto expected = i + 1 == seq.size() ? EscapeReader::Step::Last : EscapeReader::Step::More;
            EXPECT_EQ(reader.Take(static_cast<unsigned char>(seq[i])), expected) << Show(seq) << " at " << i;
        }
        EXPECT_FALSE(reader.Key().empty()) << Show(seq);
    }
}

// What the terminal's reader makes of the characters after an ESC: how many
// belong to the sequence, whether they end it (or the input stopped first),
// and the key it is.
struct ReadOut {
    // Characters that belong to the sequence, not counting the ESC itself.
    size_t taken = 0;
    // Stays false when the input runs out while the reader still wants more.
    bool ended = false;
    std::string key;
    bool operator==(const ReadOut&) const = default;
};

ReadOut ReadSequence(const std::u32string& afterEsc) {
    EscapeReader reader;
    ReadOut out;
    for (; out.taken < afterEsc.size(); ++out.taken) {
        const EscapeReader::Step step = reader.Take(afterEsc[out.taken]);
        // Going on counts the character as taken, through the loop's increment.
        if (step == EscapeReader::Step::More) continue;
        // The ending character belongs to the sequence, but break skips the increment, so it is
        // counted here. For the other ending steps the character is left for the next read: in
        // "[1;5\r" four are taken and the carriage return remains.
        if (step == EscapeReader::Step::Last) ++out.taken;
        // Inside a control string an ESC may be the start of its terminator, so it has been
        // counted by the time the next character shows otherwise. In "]0;title\x1b[A" the bracket
        // arrives with nine taken, and one is given back to make eight.
        if (step == EscapeReader::Step::OutsideOfEsc) --out.taken;  // its ESC is read again too
        out.ended = true;
        break;
    }
    // Asked even when the input stopped early, since what has arrived may already be a key: "[2$"
    // with nothing after it is Ins, and no characters at all is Esc.
    out.key = reader.Key();
    return out;
}

// Widens byte by byte, which is right for ASCII only; a byte above 127 could be negative as a char
// and become a wrong code point.
std::u32string U32(const std::string& ascii) { return std::u32string(ascii.begin(), ascii.end()); }

// Sequences are read to their end however long they are; only a key's
// sequence types anything.
TEST(KeyDecoding, EscapeSequencesAreReadToTheirEnd) {
    // Far longer than a key's sequence, to show that the reader keeps consuming after it has given
    // up on a key: the bracket and 300 digits make 301, and the final makes 302.
    const std::u32string digits300 = U32(std::string(300, '1'));
    // Most inputs carry an extra x or another sequence behind the end, so reading too far shows up
    // in the count. A mouse report takes three more characters after [M, whatever they are, which
    // makes five. A lone P could open a control string; it counts as Alt+Shift+P only because the
    // input stops there.
    const struct {
        const char* what;
        std::u32string afterEsc;
        ReadOut expected;
    } cases[] = {
        {"lone Esc: nothing follows", U"", {0, false, key::Esc}},
        {"two Escs: the second starts anew", U"\x1b[A", {0, true, key::Esc}},
        {"Up, then a typed character", U"[Ax", {2, true, key::Up}},
        {"Ctrl+F1", U"[1;5P", {5, true, key::CtrlF(1)}},
        {"F1 Linux console", U"[[A", {3, true, key::F(1)}},
        {"F1 SS3", U"OP", {2, true, key::F(1)}},
        {"Ctrl+F1 SS3 with its modifier", U"O5P", {3, true, key::CtrlF(1)}},
        {"keypad Enter", U"OM", {2, true, key::Enter}},
        {"Alt+a", U"ax", {1, true, key::Ext(30)}},
        {"300 digits, then the input stops", U"[" + digits300, {301, false, ""}},
        {"300 digits and a final", U"[" + digits300 + U"~x", {302, true, ""}},
        {"300 digits and a final after an intermediate", U"[" + digits300 + U" qx", {303, true, ""}},
        {"seventeen characters are no key", U"[1;5" + U32(std::string(12, '0')) + U"Px", {17, true, ""}},
        {"mouse report: ESC [ M and three characters", U"[M !!x", {5, true, ""}},
        {"mouse report far right: characters past ASCII", U"[M \u00e0\u00ffx", {5, true, ""}},
        {"mouse report cut short", U"[M ", {3, false, ""}},
        {"mode report: $ is an intermediate", U"[?2004;1$yx", {10, true, ""}},
        {"rxvt Shift+Ins, nothing after it", U"[2$", {3, false, key::Ins}},
        {"rxvt Shift+Del, then another key", U"[3$\x1b[A", {3, true, key::Del}},
        {"a parameter after an intermediate ends it: rxvt Shift+Home", U"[1$5", {3, true, key::Home}},
        {"a control character cuts a sequence", U"[1;5\r", {4, true, ""}},
        {"character set selection (ESC with an intermediate)", U"(Bx", {2, true, ""}},
        {"screen alignment (ESC # 8)", U"#8x", {2, true, ""}},
        {"colour answer ended by BEL", U"]11;rgb:0000/0000/0000\ax", {23, true, ""}},
        {"device control string ended by ST", U"P1$r0m\x1b\\x", {8, true, ""}},
        {"control string cut by a new sequence", U"]0;title\x1b[A", {8, true, ""}},
        {"Alt+Shift+P alone", U"P", {1, false, key::Ext(25)}},
    };
    for (const auto& c : cases) {
        const ReadOut got = ReadSequence(c.afterEsc);
        // The parts are compared one by one so that a failure tells whether the length, the end or
        // the key is wrong.
        EXPECT_EQ(got.taken, c.expected.taken) << c.what;
        EXPECT_EQ(got.ended, c.expected.ended) << c.what;
        EXPECT_EQ(Show(got.key), Show(c.expected.key)) << c.what;
    }
}

}  // namespace
