// Terminal input to DOS key texts: the one pure mapping between what a
// terminal sends and the keys that the programs know (keyboard.h).
#pragma once
#include <string>
#include <string_view>
#include <vector>

// One thing read from the terminal.
struct TermInput {
    enum class Kind {
        Char,    // a typed character (Unicode); ch
        Key,     // a key that curses recognised, by its curses name ("KEY_F(13)", "kEND5"); text
        Escape,  // an escape sequence curses did not know; text is the bytes after ESC
    };
    Kind kind = Kind::Char;
    char32_t ch = 0;
    std::string text;

    static TermInput Char(char32_t c) { return {Kind::Char, c, {}}; }
    static TermInput Key(std::string name) { return {Kind::Key, 0, std::move(name)}; }
    static TermInput Escape(std::string afterEsc) { return {Kind::Escape, 0, std::move(afterEsc)}; }
};

// The DOS key text for one input; "" for input that no PC key gives.
std::string DecodeTermInput(const TermInput& in);

// True when the bytes after an ESC make up a whole sequence, so that reading
// may stop (an empty tail is a lone Esc still waiting).
bool EscapeSequenceComplete(std::string_view afterEsc);

// The xterm-style key sequences (ESC included) that DecodeTermInput knows;
// the terminal binds the ones its terminfo entry lacks.
std::vector<std::string> KnownKeySequences();
