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

// Follows one escape sequence, character by character after its ESC, to its
// end, however long it is: CSI (parameters, intermediates, final), a mouse
// report and its three bytes, SS3, ESC with intermediates, control strings
// up to their terminator, and ESC with one character (Alt with a key).
class EscapeReader {
public:
    enum class Step {
        More,          // part of the sequence, which goes on
        Last,          // part of the sequence, its end
        Outside,       // not part of it: the sequence ended before it
        OutsideOfEsc,  // not part of it, nor the ESC taken before it: both are read again
    };
    Step Take(char32_t c);
    // The key the characters taken so far make; "" for a sequence that is no
    // key, too long to be one, or cut short.
    std::string Key() const;

    // No key's sequence is longer.
    static constexpr size_t MaxKeyLength = 16;

private:
    enum class State { Start, CsiFirst, Csi, CsiIntermediate, Mouse, LinuxConsole, Intermediate, String, StringEsc };
    Step Keep(char32_t c, Step step);

    State state_ = State::Start;
    std::string tail_;
    size_t taken_ = 0;
    bool noKey_ = false;
    int mouseBytes_ = 0;
};

// The xterm-style key sequences (ESC included) that DecodeTermInput knows;
// the terminal binds the ones its terminfo entry lacks.
std::vector<std::string> KnownKeySequences();
