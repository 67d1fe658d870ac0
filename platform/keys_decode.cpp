/*
 * Turns typed characters, curses key names and escape sequences into the key texts that programs
 * compare, giving "" for input that matches no key. DecodeTermInput sends each input to one of
 * three decoders; the name and escape decoders reduce most keys to a Nav or a function key number
 * plus a Mod, from which NavKey and FunctionKey work out the scan code. EscapeReader finds where a
 * sequence ends: characters go to Take until it answers something other than More, and Key then
 * decodes what was kept through the same DecodeTermInput. Nothing resets an EscapeReader, so each
 * sequence needs a fresh one. KnownKeySequences runs the mapping backwards and has to stay in step
 * with the escape decoder.
 */
#include "platform/keys_decode.h"

#include <array>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace {

// xterm's modifier parameter: 2 Shift, 3 Alt, 5 Ctrl (1 or none: plain).
enum class Mod { Plain, Shift, Alt, Ctrl, Other };

// No key's number has more digits; a longer run is no key of ours.
constexpr size_t MaxDigits = 3;

// A run of 1 to MaxDigits digits as its value; false for anything else.
bool SmallNumber(std::string_view digits, int& value) {
    // The length limit also caps the value at 999, so the sum below cannot overflow. After a false
    // return value is not to be used: "1a" leaves 1 in it.
    if (digits.empty() || digits.size() > MaxDigits) return false;
    value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// A parameter left out of a sequence reads as 0, hence plain. Combinations such as 4 or 6 become
// Other, for which NavKey and FunctionKey give "".
Mod ModOf(int param) {
    switch (param) {
    case 0:
    case 1:
        return Mod::Plain;
    case 2:
        return Mod::Shift;
    case 3:
        return Mod::Alt;
    case 5:
        return Mod::Ctrl;
    }
    return Mod::Other;
}

// The common form of a cursor key, whether it came as a final letter, a tilde number or a curses
// name.
enum class Nav { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del };

// Scan codes of the enhanced keyboard: plain (Shift gives the same), Alt, Ctrl.
struct NavCodes {
    int plain, alt, ctrl;
};
NavCodes CodesOf(Nav n) {
    switch (n) {
    case Nav::Up:
        return {72, 152, 141};
    case Nav::Down:
        return {80, 160, 145};
    case Nav::Left:
        return {75, 155, 115};
    case Nav::Right:
        return {77, 157, 116};
    case Nav::Home:
        return {71, 151, 119};
    case Nav::End:
        return {79, 159, 117};
    case Nav::PgUp:
        return {73, 153, 132};
    case Nav::PgDn:
        return {81, 161, 118};
    case Nav::Ins:
        return {82, 162, 146};
    case Nav::Del:
        return {83, 163, 147};
    }
    return {0, 0, 0};
}

// Shift is dropped here, so Shift+Up gives 72 just as Up does. Codes above 127 still fit the one
// byte that Ext appends.
std::string NavKey(Nav n, Mod m) {
    const NavCodes c = CodesOf(n);
    switch (m) {
    case Mod::Plain:
    case Mod::Shift:
        return key::Ext(c.plain);
    case Mod::Alt:
        return key::Ext(c.alt);
    case Mod::Ctrl:
        return key::Ext(c.ctrl);
    case Mod::Other:
        break;
    }
    return "";
}

// F1-F12 with a modifier.
std::string FunctionKey(int n, Mod m) {
    if (n < 1 || n > 12) return "";
    // The ten-key ranges lie back to back, so F11 and F12 cannot simply continue them: ShiftF(11)
    // would give 94, which is Ctrl+F1.
    if (n <= 10) {
        switch (m) {
        case Mod::Plain:
            return key::F(n);
        case Mod::Shift:
            return key::ShiftF(n);
        case Mod::Ctrl:
            return key::CtrlF(n);
        case Mod::Alt:
            return key::AltF(n);
        case Mod::Other:
            return "";
        }
        return "";
    }
    // Ctrl+F12 has k = 1 and so gives 137 + 1 = 138.
    const int k = n - 11;  // F11 133, F12 134; Shift +2, Ctrl +4, Alt +6
    switch (m) {
    case Mod::Plain:
        return key::Ext(133 + k);
    case Mod::Shift:
        return key::Ext(135 + k);
    case Mod::Ctrl:
        return key::Ext(137 + k);
    case Mod::Alt:
        return key::Ext(139 + k);
    case Mod::Other:
        break;
    }
    return "";
}

// curses numbers function keys on: 1-12 plain, 13-24 Shift, 25-36 Ctrl,
// 37-48 Ctrl+Shift, 49-60 Alt (the xterm convention).
std::string CursesFunctionKey(int n) {
    if (n < 1 || n > 60) return "";
    // 29 gives group 28 / 12 = 2 and k = 28 % 12 + 1 = 5, that is Ctrl+F5. The table below follows
    // the curses groups, not the order of Mod; the limit of 60 keeps group within its five
    // entries.
    const int group = (n - 1) / 12, k = (n - 1) % 12 + 1;
    constexpr std::array<Mod, 5> mods = {Mod::Plain, Mod::Shift, Mod::Ctrl, Mod::Other, Mod::Alt};
    return FunctionKey(k, mods[static_cast<size_t>(group)]);
}

// The key behind an xterm "ESC [ n ~" number.
bool TildeKey(int n, Nav& nav, int& fkey) {
    // Zero tells the caller to use nav; for a function key nav is left unset and fkey holds its
    // number. The numbers skip 16 and 22, which is why the offset grows: 15 is F5, 17 is F6, 21 is
    // F10, 23 is F11.
    fkey = 0;
    switch (n) {
    case 1:
    case 7:
        nav = Nav::Home;
        return true;
    case 2:
        nav = Nav::Ins;
        return true;
    case 3:
        nav = Nav::Del;
        return true;
    case 4:
    case 8:
        nav = Nav::End;
        return true;
    case 5:
        nav = Nav::PgUp;
        return true;
    case 6:
        nav = Nav::PgDn;
        return true;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        fkey = n - 10;
        return true;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        fkey = n - 11;
        return true;
    case 23:
    case 24:
        fkey = n - 12;
        return true;
    }
    return false;
}

// Sets nav only when it returns true. Both the SS3 and the CSI branch of DecodeEscape use it, so
// their final letters mean the same keys.
bool FinalNav(char f, Nav& nav) {
    switch (f) {
    case 'A':
        nav = Nav::Up;
        return true;
    case 'B':
        nav = Nav::Down;
        return true;
    case 'C':
        nav = Nav::Right;
        return true;
    case 'D':
        nav = Nav::Left;
        return true;
    case 'H':
        nav = Nav::Home;
        return true;
    case 'F':
        nav = Nav::End;
        return true;
    }
    return false;
}

// Alt with a letter or digit: NUL and the key's scan code.
std::string AltChar(char c) {
    static constexpr std::string_view letters = "qwertyuiopasdfghjklzxcvbnm";
    // Runs parallel to letters: the code for a letter stands at the same index. The jumps are the
    // ends of keyboard rows: 'p' at index 9 gives 25, 'a' at index 10 gives 30. A change to one
    // table needs the same change in the other.
    static constexpr std::array<int, 26> scans = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                                  33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const size_t at = letters.find(c);
    if (at != std::string_view::npos) return key::Ext(scans[at]);
    if (c >= '1' && c <= '9') return key::Ext(120 + (c - '1'));
    if (c == '0') return key::Ext(129);
    if (c == '-') return key::Ext(130);
    if (c == '=') return key::Ext(131);
    return "";
}

std::string DecodeEscape(std::string_view t) {
    // Nothing after the ESC means that the Esc key itself was pressed.
    if (t.empty()) return key::Esc;
    // A lone '[' or 'O' is the start of a sequence cut short, not a key. Without this test AltChar
    // would fold 'O' to lower case and report Alt+O.
    if (t.size() == 1) return t[0] == '[' || t[0] == 'O' ? std::string() : AltChar(t[0]);
    if (t[0] == 'O') {
        // SS3: plain cursor and F1-F4 keys, sometimes with a modifier digit.
        const char f = t.back();
        int param = 1;
        // "OA" has nothing between its ends and keeps param 1; "O5A" has "5" there and gives
        // Ctrl+Up, 141.
        if (t.size() > 2 && !SmallNumber(t.substr(1, t.size() - 2), param)) return "";
        const Mod m = ModOf(param);
        Nav nav;
        if (FinalNav(f, nav)) return NavKey(nav, m);
        if (f >= 'P' && f <= 'S') return FunctionKey(f - 'P' + 1, m);
        if (f == 'M' && m == Mod::Plain) return key::Enter;  // keypad Enter
        return "";
    }
    if (t[0] != '[') return "";
    // Has to come before the CSI loop, which rejects a second '['.
    if (t.size() == 3 && t[1] == '[' && t[2] >= 'A' && t[2] <= 'E') return key::F(t[2] - 'A' + 1);  // Linux console
    if (t == "[Z") return key::ShiftTab;
    // CSI: numbers separated by ';', then one final character.
    const char f = t.back();
    int nums[2] = {0, 0};
    int count = 0;
    bool digits = false;
    size_t run = 0;
    // During the loop count is the number of semicolons seen, and so the index of the number being
    // read; further numbers are checked but not stored, as nums holds two. The final character is
    // left out of the loop.
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            if (++run > MaxDigits) return "";  // overlong: dropped
            if (count < 2) nums[count] = nums[count] * 10 + (c - '0');
            digits = true;
        } else if (c == ';') {
            ++count;
            digits = false;
            run = 0;
        } else {
            return "";  // private or intermediate bytes: no key of ours
        }
    }
    // Turns the count of semicolons into a count of numbers. "[A" stays at 0, "[5~" becomes 1 and
    // "[1;5C" becomes 2; a number left empty after a semicolon still counts, with value 0.
    if (digits || count > 0) ++count;
    if (count > 2) return "";
    const Mod m = ModOf(count == 2 ? nums[1] : 1);
    Nav nav;
    if (f == '~' || f == '^' || f == '$') {
        if (count == 0) return "";
        // The finals '^' and '$' name the modifier themselves and override any parameter: "[5^" is
        // Ctrl+PgUp, 132, while "[3;5~" takes Ctrl from its second number and is Ctrl+Del, 147.
        const Mod mm = f == '^' ? Mod::Ctrl : f == '$' ? Mod::Shift : m;  // rxvt's forms
        int fkey = 0;
        if (!TildeKey(nums[0], nav, fkey)) return "";
        return fkey ? FunctionKey(fkey, mm) : NavKey(nav, mm);
    }
    // Before a letter the first of two numbers is only a filler and must be 1; the second is the
    // modifier, so "[1;5C" is Ctrl+Right, 116.
    if (count == 2 && nums[0] != 1) return "";
    if (FinalNav(f, nav)) return NavKey(nav, m);
    if (f >= 'P' && f <= 'S') return FunctionKey(f - 'P' + 1, m);
    return "";
}

// curses key names; xterm's extended names carry the modifier as a digit
// ("kEND5": Ctrl+End; "kLFT3": Alt+Left).
std::string DecodeKeyName(std::string_view name) {
    // The length test guarantees at least one character between the brackets. "KEY_F(29)" is 9
    // long, so 2 characters from position 6 are taken: "29".
    if (name.size() > 7 && name.substr(0, 6) == "KEY_F(" && name.back() == ')') {
        int n = 0;
        if (!SmallNumber(name.substr(6, name.size() - 7), n)) return "";
        return CursesFunctionKey(n);
    }
    struct Named {
        std::string_view name;
        std::string_view key;
    };
    // Names here must match in full. The shifted names give the plain keys, as NavKey does for
    // Shift. Each view is made from a std::string and so carries its length; the NUL that begins
    // an extended key does not cut it short.
    static const Named plain[] = {
        {"KEY_UP", key::Up},       {"KEY_DOWN", key::Down},     {"KEY_LEFT", key::Left},
        {"KEY_RIGHT", key::Right}, {"KEY_PPAGE", key::PgUp},    {"KEY_NPAGE", key::PgDn},
        {"KEY_HOME", key::Home},   {"KEY_END", key::End},       {"KEY_IC", key::Ins},
        {"KEY_DC", key::Del},      {"KEY_BTAB", key::ShiftTab}, {"KEY_BACKSPACE", key::Backspace},
        {"KEY_ENTER", key::Enter}, {"KEY_FIND", key::Home},     {"KEY_SELECT", key::End},
        {"KEY_A1", key::Home},     {"KEY_A3", key::PgUp},       {"KEY_C1", key::End},
        {"KEY_C3", key::PgDn},     {"KEY_SLEFT", key::Left},    {"KEY_SRIGHT", key::Right},
        {"KEY_SHOME", key::Home},  {"KEY_SEND", key::End},      {"KEY_SDC", key::Del},
        {"KEY_SIC", key::Ins},     {"KEY_SNEXT", key::PgDn},    {"KEY_SPREVIOUS", key::PgUp},
        {"KEY_SR", key::Up},       {"KEY_SF", key::Down},
    };
    for (const Named& n : plain) {
        if (n.name == name) return std::string(n.key);
    }
    if (name.substr(0, 4) == "kcbt") return key::ShiftTab;
    static const std::pair<std::string_view, Nav> extended[] = {
        {"kUP", Nav::Up},   {"kDN", Nav::Down},  {"kLFT", Nav::Left}, {"kRIT", Nav::Right}, {"kHOM", Nav::Home},
        {"kEND", Nav::End}, {"kPRV", Nav::PgUp}, {"kNXT", Nav::PgDn}, {"kIC", Nav::Ins},    {"kDC", Nav::Del},
    };
    // No stem begins another, so at most one can match. What follows it must be empty or a single
    // digit: "kDN3" is Alt+Down, 160, while "kDN7" has a modifier that maps to Other and gives "".
    for (const auto& [stem, nav] : extended) {
        if (name.substr(0, stem.size()) != stem) continue;
        const std::string_view rest = name.substr(stem.size());
        if (rest.empty()) return NavKey(nav, Mod::Shift);  // xterm: kUP is Shift+Up
        if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '9') return NavKey(nav, ModOf(rest[0] - '0'));
    }
    return "";
}

std::string DecodeChar(char32_t ch) {
    if (ch == 0) return key::Ext(3);  // Ctrl+@ (Ctrl+Space)
    if (ch == 127) return key::Backspace;
    // Control characters pass unchanged, so 13, 9 and 27 already equal key::Enter, key::Tab and
    // key::Esc.
    if (ch < 127) return std::string(1, static_cast<char>(ch));
    const int code = UnicodeToCp437(ch);
    return code < 0 ? std::string() : std::string(1, static_cast<char>(code));
}

}  // namespace

std::string DecodeTermInput(const TermInput& in) {
    switch (in.kind) {
    case TermInput::Kind::Char:
        return DecodeChar(in.ch);
    case TermInput::Kind::Key:
        return DecodeKeyName(in.text);
    case TermInput::Kind::Escape:
        return DecodeEscape(in.text);
    }
    return "";
}

namespace {

// Wider than what DecodeEscape accepts, which is digits and ';'. A sequence with '?' or '<' is
// still followed to its end, so that its remainder is not read as typing, but gives no key.
bool Parameter(char32_t c) { return c >= 0x30 && c <= 0x3F; }
bool Intermediate(char32_t c) { return c >= 0x20 && c <= 0x2F; }
bool Final(char32_t c) { return c >= 0x40 && c <= 0x7E; }

// ESC and these start a control string (DCS, SOS, OSC, PM, APC), which runs
// to ST (ESC \), BEL, or CAN or SUB that cancel it.
bool StringStart(char32_t c) { return c == 'P' || c == 'X' || c == ']' || c == '^' || c == '_'; }

}  // namespace

// Counts every character but stores only the first MaxKeyLength, so a long control string does not
// grow tail_ and Key can still tell that it was too long. Characters outside printable ASCII set
// noKey_, since the cast to char could turn them into something else.
EscapeReader::Step EscapeReader::Keep(char32_t c, Step step) {
    ++taken_;
    if (c < 0x20 || c > 0x7E) noKey_ = true;
    if (tail_.size() < MaxKeyLength) tail_ += static_cast<char>(c);
    return step;
}

EscapeReader::Step EscapeReader::Take(char32_t c) {
    using S = State;
    switch (state_) {
    case S::Start:
        if (c == '[') {
            state_ = S::CsiFirst;
            return Keep(c, Step::More);
        }
        if (c == 'O') {
            state_ = S::Csi;  // SS3 takes the same shape: a modifier may come before its final
            return Keep(c, Step::More);
        }
        // Alt+P begins like a control string and gets More. If nothing follows, Key still decodes
        // the single 'P' as Alt+P; the same holds for '-' in the intermediate branch below.
        if (StringStart(c)) {
            state_ = S::String;
            return Keep(c, Step::More);
        }
        if (Intermediate(c)) {
            state_ = S::Intermediate;
            return Keep(c, Step::More);
        }
        if (c >= 0x30 && c <= 0x7E) return Keep(c, Step::Last);
        return Step::Outside;  // a second ESC, a control character or a non-ASCII one
    case S::CsiFirst:
        if (c == '[') {
            state_ = S::LinuxConsole;
            return Keep(c, Step::More);
        }
        // Only an 'M' straight after the '[' starts the three-byte report; after parameters it is
        // an ordinary final.
        if (c == 'M') {
            state_ = S::Mouse;
            return Keep(c, Step::More);
        }
        state_ = S::Csi;
        // The state has changed already, so this second call lands in Csi and goes no deeper.
        return Take(c);
    case S::Csi:
        if (Parameter(c)) return Keep(c, Step::More);
        [[fallthrough]];
    case S::CsiIntermediate:
    case S::Intermediate:
        // Once an intermediate has come, a CSI sequence takes no more parameters, so a digit then
        // is Outside.
        if (Intermediate(c)) {
            if (state_ == S::Csi) state_ = S::CsiIntermediate;
            return Keep(c, Step::More);
        }
        // Without a CSI the final may start at 30h: in ESC ( 0 the '0' ends the sequence.
        if (state_ == S::Intermediate ? (c >= 0x30 && c <= 0x7E) : Final(c)) return Keep(c, Step::Last);
        return Step::Outside;
    case S::Mouse:
        // Button, column and row, each a character of its own whatever its value.
        return Keep(c, ++mouseBytes_ == 3 ? Step::Last : Step::More);
    case S::LinuxConsole:
        if (c >= 0x20 && c <= 0x7E) return Keep(c, Step::Last);
        return Step::Outside;
    case S::String:
        // The ESC is not kept yet: it may belong to the terminator or begin a new sequence, which
        // only the next character tells.
        if (c == 0x1B) {
            state_ = S::StringEsc;
            return Step::More;
        }
        if (c == 0x07 || c == 0x18 || c == 0x1A) return Keep(c, Step::Last);
        return Keep(c, Step::More);
    case S::StringEsc:
        if (c == '\\') return Keep(c, Step::Last);
        return Step::OutsideOfEsc;
    }
    return Step::Outside;
}

// May be called before Take has answered Last, when input stops coming. With no character taken
// the result is key::Esc.
std::string EscapeReader::Key() const {
    if (noKey_ || taken_ > MaxKeyLength || state_ == State::Mouse) return "";
    return DecodeTermInput(TermInput::Escape(tail_));
}

std::vector<std::string> KnownKeySequences() {
    std::vector<std::string> seqs;
    const std::string esc = "\x1b";
    static const char navFinals[] = "ABCDHF";
    static const char fFinals[] = "PQRS";
    static const int tildes[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    // The modifiers that ModOf gives a meaning to. Plain cursor keys are listed in both the CSI
    // and the SS3 form; with a modifier only the CSI form is listed, as in ESC [1;5A for Ctrl+Up.
    for (int mod : {1, 2, 3, 5}) {
        const std::string m = std::to_string(mod);
        for (const char* f = navFinals; *f; ++f) {
            if (mod == 1) {
                seqs.push_back(esc + "[" + *f);
                seqs.push_back(esc + "O" + *f);
            } else {
                seqs.push_back(esc + "[1;" + m + *f);
            }
        }
        for (const char* f = fFinals; *f; ++f) {
            seqs.push_back(mod == 1 ? esc + "O" + *f : esc + "[1;" + m + *f);
        }
        for (int n : tildes) {
            seqs.push_back(esc + "[" + std::to_string(n) + (mod == 1 ? "" : ";" + m) + "~");
        }
    }
    // rxvt's Shift forms end in '$', which begins longer sequences too: they
    // are left to the reader, which decodes them when nothing follows.
    for (int n = 1; n <= 8; ++n) seqs.push_back(esc + "[" + std::to_string(n) + "^");
    for (char f = 'A'; f <= 'E'; ++f) seqs.push_back(esc + "[[" + f);
    seqs.push_back(esc + "[Z");
    seqs.push_back(esc + "OM");
    return seqs;
}
