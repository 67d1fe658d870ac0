#define NCURSES_WIDECHAR 1
#include "platform/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"
#include "platform/keys_decode.h"

namespace {

// While a program works, frames go out at most this often.
constexpr auto FrameInterval = std::chrono::milliseconds(30);
constexpr int EscTailMs = 25;  // the rest of an escape sequence comes right behind its ESC

// The PC's colour order (blue before red) in the terminal's order.
int CursesColour(int pc, bool bright) {
    static constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return order[pc & 7] + (bright ? (pc & 8) : 0);
}

chtype AcsOf(LineArt art, char ascii) {
    switch (art) {
    case LineArt::None:
        return static_cast<unsigned char>(ascii);
    case LineArt::VLine:
        return ACS_VLINE;
    case LineArt::HLine:
        return ACS_HLINE;
    case LineArt::ULCorner:
        return ACS_ULCORNER;
    case LineArt::URCorner:
        return ACS_URCORNER;
    case LineArt::LLCorner:
        return ACS_LLCORNER;
    case LineArt::LRCorner:
        return ACS_LRCORNER;
    case LineArt::LTee:
        return ACS_LTEE;
    case LineArt::RTee:
        return ACS_RTEE;
    case LineArt::TTee:
        return ACS_TTEE;
    case LineArt::BTee:
        return ACS_BTEE;
    case LineArt::Plus:
        return ACS_PLUS;
    case LineArt::Block:
        return ACS_BLOCK;
    case LineArt::Board:
        return ACS_CKBOARD;
    case LineArt::UArrow:
        return ACS_UARROW;
    case LineArt::DArrow:
        return ACS_DARROW;
    case LineArt::LArrow:
        return ACS_LARROW;
    case LineArt::RArrow:
        return ACS_RARROW;
    case LineArt::Bullet:
        return ACS_BULLET;
    case LineArt::Diamond:
        return ACS_DIAMOND;
    case LineArt::Degree:
        return ACS_DEGREE;
    case LineArt::PlMinus:
        return ACS_PLMINUS;
    case LineArt::LEqual:
        return ACS_LEQUAL;
    case LineArt::GEqual:
        return ACS_GEQUAL;
    case LineArt::Pi:
        return ACS_PI;
    case LineArt::Sterling:
        return ACS_STERLING;
    }
    return static_cast<unsigned char>(ascii);
}

SCREEN* AsScreen(void* p) { return static_cast<SCREEN*>(p); }

// What the signal path writes and sets, prepared while the terminal is taken.
struct SignalTerminal {
    char leave[256] = {};
    size_t leaveLength = 0;
    char back[256] = {};
    size_t backLength = 0;
    termios shellModes{};
    termios programModes{};
};
SignalTerminal signalTerminal;
volatile sig_atomic_t terminalTaken = 0;
volatile sig_atomic_t redrawAll = 0;

// Appends a terminfo string capability the terminal has.
void AppendCapability(char* buffer, size_t& length, size_t size, const char* name) {
    const char* cap = tigetstr(name);
    if (!cap || cap == reinterpret_cast<const char*>(-1)) return;
    const size_t n = std::strlen(cap);
    if (length + n > size) return;
    std::memcpy(buffer + length, cap, n);
    length += n;
}

bool InForeground() noexcept { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

void WriteAll(const char* data, size_t length) noexcept {
    while (length > 0) {
        const ssize_t n = write(STDOUT_FILENO, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        length -= static_cast<size_t>(n);
    }
}

}  // namespace

Terminal* Terminal::active = nullptr;

Terminal::Terminal(Screen& screen) : screen_(screen) {
    std::setlocale(LC_ALL, "");
    unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) throw TerminalError("this program needs a terminal");
    tcgetattr(STDIN_FILENO, &signalTerminal.shellModes);
    SCREEN* s = newterm(nullptr, stdout, stdin);
    if (!s) {
        const char* term = std::getenv("TERM");
        throw TerminalError(std::string("cannot use the terminal (TERM=") + (term ? term : "") + ")");
    }
    term_ = s;
    set_term(s);
    PrepareSignalSequences();
    // Until its first endwin the library flushes at every cursor move; after
    // it, each update leaves in one write, and the first one takes over again.
    endwin();
    active_ = true;
    active = this;
    try {
        typeahead(-1);  // an update is never cut short: the keys wait for the next poll
        raw();
        nonl();  // Enter arrives as 13
        noecho();
        keypad(stdscr, TRUE);
        intrflush(stdscr, FALSE);
        KeepSignalKeys();
        set_escdelay(25);  // a lone Esc answers at once
        wtimeout(stdscr, 0);
        curs_set(0);
        cursorShown_ = 0;
        SetUpColours();
        BindKeySequences();
        // The library stops at the mouse sequence's start; the report's rest follows it.
        const char* mouse = tigetstr("kmous");
        if (mouse && mouse != reinterpret_cast<char*>(-1) && mouse[0] == '\x1b') mouseBegun_ = mouse + 1;
        for (int c = 0; c < 256; ++c) {
            glyphFits_[c] = unicode_ && wcwidth(static_cast<wchar_t>(Cp437ToUnicode(static_cast<uint8_t>(c)))) == 1;
        }
        screen_.SetView(this);
        CheckSize();
        while (!sizeOk_) {
            ShowTooSmall();
            BlockForInput(-1);
            Fill();
            if (std::find(keys_.begin(), keys_.end(), "\x03") != keys_.end()) {
                throw TerminalError("the terminal is smaller than 80 x 25");
            }
            keys_.clear();  // typed blind
        }
    } catch (...) {
        Restore();
        delscreen(s);
        term_ = nullptr;
        throw;
    }
}

Terminal::~Terminal() {
    Restore();
    if (term_) delscreen(AsScreen(term_));
}

// What a signal writes to give the terminal back, and to take it again;
// from here on a signal gives the shell's modes back.
void Terminal::PrepareSignalSequences() {
    SignalTerminal& t = signalTerminal;
    t.leaveLength = 0;
    t.backLength = 0;
    AppendCapability(t.leave, t.leaveLength, sizeof t.leave, "sgr0");
    AppendCapability(t.leave, t.leaveLength, sizeof t.leave, "cnorm");
    AppendCapability(t.leave, t.leaveLength, sizeof t.leave, "rmkx");
    AppendCapability(t.leave, t.leaveLength, sizeof t.leave, "rmcup");
    AppendCapability(t.back, t.backLength, sizeof t.back, "smcup");
    AppendCapability(t.back, t.backLength, sizeof t.back, "smkx");
    terminalTaken = 1;
}

// Raw keys, except that Ctrl+C, Ctrl+\ and Ctrl+Z stay signals, so that they
// end or stop the program wherever it is, in a burn as at a prompt.
void Terminal::KeepSignalKeys() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
    modes.c_lflag |= ISIG;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
    signalTerminal.programModes = modes;
}

void Terminal::GiveBackFromSignal() noexcept {
    if (!terminalTaken) return;
    terminalTaken = 0;
    WriteAll(signalTerminal.leave, signalTerminal.leaveLength);
    tcsetattr(STDIN_FILENO, TCSANOW, &signalTerminal.shellModes);
}

void Terminal::TakeBackFromSignal() noexcept {
    if (terminalTaken || !active || !InForeground()) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &signalTerminal.programModes);
    WriteAll(signalTerminal.back, signalTerminal.backLength);
    terminalTaken = 1;
    redrawAll = 1;
}

void Terminal::Restore() {
    if (!active_) return;
    active_ = false;
    screen_.SetView(nullptr);
    terminalTaken = 0;
    endwin();
    if (active == this) active = nullptr;
}

void Terminal::RestoreActive() {
    if (active) active->Restore();
}

void Terminal::SetUpColours() {
    colours_ = Colours::None;
    if (!has_colors() || start_color() == ERR) return;
    // Pair 0 is the PC's plain white on black.
    assume_default_colors(CursesColour(7, true), CursesColour(0, true));
    if (COLORS >= 16 && COLOR_PAIRS >= 256)
        colours_ = Colours::Sixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
        colours_ = Colours::Eight;
    else
        return;
    const int n = colours_ == Colours::Sixteen ? 16 : 8;
    const bool bright = colours_ == Colours::Sixteen;
    for (int back = 0; back < n; ++back) {
        for (int fore = 0; fore < n; ++fore) {
            int extra = 0;
            const int pair = PairOf(fore, back, extra);
            if (pair != 0) init_extended_pair(pair, CursesColour(fore, bright), CursesColour(back, bright));
        }
    }
}

// One pair per PC colour combination; (7, 0) is pair 0, so (0, 0) takes its place.
int Terminal::PairOf(int fore, int back, int& extraAttr) const {
    extraAttr = 0;
    int pair = 0;
    switch (colours_) {
    case Colours::Sixteen:
        pair = (fore & 15) + 16 * (back & 15);
        break;
    case Colours::Eight:
        pair = (fore & 7) + 8 * (back & 7);
        if (fore & 8) extraAttr = A_BOLD;
        break;
    case Colours::None:
        if (back & 7) extraAttr |= A_REVERSE;
        if (fore & 8) extraAttr |= A_BOLD;
        return 0;
    }
    if (pair == 7) return 0;
    if (pair == 0) return 7;
    return pair;
}

// Only the sequences that the terminfo entry lacks are bound, each to a code
// past the library's own that no sequence has; those it has keep their codes.
// All are decoded by the sequence, which says what the key is whatever the
// entry calls it.
void Terminal::BindKeySequences() {
    int next = KEY_MAX + 1;
    const auto freeCode = [&next] {
        for (;; ++next) {
            char* bound = keybound(next, 0);
            if (!bound) return next++;
            std::free(bound);
        }
    };
    for (const std::string& seq : KnownKeySequences()) {
        const int code = key_defined(seq.c_str());
        if (code < 0) continue;  // clashes with a longer or shorter sequence the entry has
        const std::string k = DecodeTermInput(TermInput::Escape(seq.substr(1)));
        if (k.empty()) continue;
        if (code > 0) {
            codeKeys_.emplace(code, k);
            continue;
        }
        const int mine = freeCode();
        if (define_key(seq.c_str(), mine) == OK) codeKeys_.emplace(mine, k);
    }
}

std::string Terminal::DecodeCode(int code) const {
    const auto it = codeKeys_.find(code);
    if (it != codeKeys_.end()) return it->second;
    const char* name = keyname(code);
    return name ? DecodeTermInput(TermInput::Key(name)) : std::string();
}

void Terminal::Push(const std::string& key) {
    if (!key.empty()) keys_.push_back(key);
}

void Terminal::CheckSize() {
    int rows = 0, cols = 0;
    getmaxyx(stdscr, rows, cols);
    sizeOk_ = rows >= NeedRows && cols >= NeedCols;
}

void Terminal::Fill() {
    if (!active_) return;
    exitgate::Scope gate;
    for (;;) {
        wint_t ch = 0;
        const int r = wget_wch(stdscr, &ch);
        if (r == ERR) break;
        if (r == KEY_CODE_YES) {
            if (ch == KEY_RESIZE) {
                CheckSize();
                fullRedraw_ = true;
                tooSmallShown_ = false;
                continue;
            }
            if (ch == KEY_MOUSE && !mouseBegun_.empty()) {
                ReadEscape(mouseBegun_);
                continue;
            }
            Push(DecodeCode(static_cast<int>(ch)));
            continue;
        }
        if (ch == 27) {
            ReadEscape();
            continue;
        }
        Push(DecodeTermInput(TermInput::Char(static_cast<char32_t>(ch))));
    }
}

// An ESC that curses did not make into a key: a lone Esc, Alt with a key, or
// a sequence its entry lacks, decoded here rather than typed as characters.
// Every sequence is read to its end, however long; one that is no key types nothing.
void Terminal::ReadEscape(const std::string& begun) {
    EscapeReader sequence;
    for (const char c : begun) sequence.Take(static_cast<unsigned char>(c));
    for (;;) {
        wint_t c = 0;
        const int r = wget_wch(stdscr, &c);
        if (r == ERR) break;  // nothing more came in time: the sequence ends here
        if (r == KEY_CODE_YES) {
            ungetch(static_cast<int>(c));
            break;
        }
        const EscapeReader::Step step = sequence.Take(static_cast<char32_t>(c));
        if (step == EscapeReader::Step::Outside || step == EscapeReader::Step::OutsideOfEsc) {
            // Read again in turn: the last one pushed back comes first.
            unget_wch(static_cast<wchar_t>(c));
            if (step == EscapeReader::Step::OutsideOfEsc) unget_wch(L'\x1b');
            break;
        }
        if (step == EscapeReader::Step::Last) break;
        wtimeout(stdscr, EscTailMs);
    }
    wtimeout(stdscr, 0);
    Push(sequence.Key());
}

void Terminal::ShowTooSmall() {
    exitgate::Scope gate;
    int rows = 0, cols = 0;
    getmaxyx(stdscr, rows, cols);
    werase(stdscr);
    const std::string text = "This program needs a terminal of at least 80 x 25; this one is " + std::to_string(cols) +
        " x " + std::to_string(rows) + ". Please make it larger (Ctrl+C leaves at the start).";
    const int width = std::max(cols, 1);
    for (int i = 0, row = 0; i < static_cast<int>(text.size()) && row < rows; i += width, ++row) {
        mvwaddnstr(stdscr, row, 0, text.c_str() + i, width);
    }
    curs_set(0);
    cursorShown_ = 0;
    wnoutrefresh(stdscr);
    doupdate();
    tooSmallShown_ = true;
    fullRedraw_ = true;
}

void Terminal::DrawRow(int row) {
    if (unicode_) {
        cchar_t cells[Screen::Cols];
        for (int c = 0; c < Screen::Cols; ++c) {
            const Cell cell = screen_.At(row, c + 1);
            int extra = 0;
            int pair = PairOf(cell.fore, cell.back, extra);
            const attr_t attr = static_cast<attr_t>(extra) | (cell.blink ? A_BLINK : 0);
            wchar_t text[2] = {glyphFits_[cell.ch] ? static_cast<wchar_t>(Cp437ToUnicode(cell.ch))
                                                   : static_cast<wchar_t>(Cp437Plain(cell.ch).ascii),
                               0};
            setcchar(&cells[c], text, attr, 0, &pair);
        }
        mvwadd_wchnstr(stdscr, row - 1, 0, cells, Screen::Cols);
        return;
    }
    chtype cells[Screen::Cols];
    for (int c = 0; c < Screen::Cols; ++c) {
        const Cell cell = screen_.At(row, c + 1);
        int extra = 0;
        const int pair = PairOf(cell.fore, cell.back, extra);
        const PlainGlyph g = Cp437Plain(cell.ch);
        cells[c] = AcsOf(g.art, g.ascii) | static_cast<chtype>(extra) | (cell.blink ? A_BLINK : 0) |
            static_cast<chtype>(COLOR_PAIR(pair));
    }
    mvwaddchnstr(stdscr, row - 1, 0, cells, Screen::Cols);
}

// Into the library's output, so that it leaves with the frame (curs_set
// sends it on its own). An update that takes the terminal over again sets
// the cursor the library last knew, so then the library is told.
void Terminal::ShowCursor(int visible) {
    if (isendwin()) {
        curs_set(visible);
    } else {
        const char* seq = tigetstr(visible ? "cnorm" : "civis");
        if (seq && seq != reinterpret_cast<char*>(-1)) putp(seq);
    }
    cursorShown_ = visible;
}

void Terminal::Render() {
    if (!active_) return;
    exitgate::Scope gate;
    if (redrawAll) {  // back from a stop: the screen shows whatever the shell left
        redrawAll = 0;
        fullRedraw_ = true;
        cursorShown_ = -1;
    }
    if (!sizeOk_) {
        if (!tooSmallShown_) {
            ShowTooSmall();
            lastFrame_ = Clock::now();
        }
        return;
    }
    bool changed = false;
    if (isendwin()) cursorShown_ = -1;
    if (fullRedraw_) {
        werase(stdscr);
        clearok(curscr, TRUE);
        cursorShown_ = -1;  // the terminal may have shown or hidden it meanwhile
    }
    for (int row = 1; row <= Screen::Rows; ++row) {
        if (fullRedraw_ || screen_.RowChangedSince(row, drawnVersion_)) {
            DrawRow(row);
            changed = true;
        }
    }
    fullRedraw_ = false;
    drawnVersion_ = screen_.Version();
    const int want = screen_.CursorVisible() ? 1 : 0;
    const int r = std::clamp(screen_.CursorRow(), 1, Screen::Rows) - 1;
    const int c = std::clamp(screen_.CursorCol(), 1, Screen::Cols) - 1;
    if (want != cursorShown_) {
        ShowCursor(want);
        changed = true;
    }
    if (want && (r != cursorRow_ || c != cursorCol_)) changed = true;
    if (!changed) return;
    if (want) {
        wmove(stdscr, r, c);
        cursorRow_ = r;
        cursorCol_ = c;
    }
    wnoutrefresh(stdscr);
    doupdate();
    lastFrame_ = Clock::now();
}

void Terminal::SendFrameIfDue() {
    if (!fullRedraw_ && !redrawAll && screen_.Version() == drawnVersion_) return;
    if (Clock::now() - lastFrame_ < FrameInterval) return;
    Render();
}

void Terminal::SafePoint() {
    if (active_) SendFrameIfDue();
}

// Waits in poll() for the terminal; false on timeout. A terminal that has gone
// away is a hangup.
bool Terminal::BlockForInput(int timeoutMs) {
    pollfd p{};
    p.fd = STDIN_FILENO;
    p.events = POLLIN;
    const int r = poll(&p, 1, timeoutMs);
    if (r <= 0) return false;
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        std::raise(SIGHUP);
        throw TerminalError("the terminal has gone away");
    }
    return true;
}

std::string Terminal::Poll() {
    Fill();
    SendFrameIfDue();
    if (!sizeOk_ || keys_.empty()) return "";
    std::string k = keys_.front();
    keys_.pop_front();
    return k;
}

bool Terminal::WaitKey(int timeoutMs) {
    Fill();
    const auto start = Clock::now();
    for (;;) {
        if (sizeOk_ && !keys_.empty()) return true;
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            if (elapsed >= timeoutMs) {
                SendFrameIfDue();
                return false;
            }
            wait = static_cast<int>(timeoutMs - elapsed);
        }
        Render();
        BlockForInput(wait);
        Fill();
    }
}
