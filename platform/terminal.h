// The real terminal: shows the screen buffer and reads the keyboard. The only
// code that talks to the terminal library.
#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/exit_gate.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

// The terminal could not be started, or the user left a too-small one.
struct TerminalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Terminal : public Keyboard, public ScreenView {
public:
    static constexpr int NeedRows = Screen::Rows;
    static constexpr int NeedCols = Screen::Cols;

    // Takes over the terminal; waits (saying so) while it is smaller than 80 x 25.
    explicit Terminal(Screen& screen);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // A frame goes out when the screen has changed and a frame's time has
    // passed: at a poll and at a safe point; at once before a wait.
    std::string Poll() override;
    bool WaitKey(int timeoutMs) override;
    void SafePoint() override;

    // Draws the rows that changed and places the cursor, in one write.
    void Render();
    // Gives the terminal back as it was (once; later calls do nothing).
    void Restore();
    // Restores whichever terminal is active (for exit()).
    static void RestoreActive();
    // From a signal handler: the terminal's modes and screen as before the
    // program (a prepared sequence, no curses), and after SIGCONT the
    // program's again, with the whole screen drawn at the next Render. Each
    // acts only on a terminal taken from the foreground.
    static void GiveBackFromSignal() noexcept;
    static void TakeBackFromSignal() noexcept;

private:
    using Clock = std::chrono::steady_clock;

    void PrepareSignalSequences();
    void KeepSignalKeys();
    void SetUpColours();
    void ShowCursor(int visible);
    void SendFrameIfDue();
    void BindKeySequences();
    void Fill();  // reads everything waiting, without waiting
    // Reads the rest of a sequence whose ESC (and begun, the characters after
    // it) has been read.
    void ReadEscape(const std::string& begun = "");
    void Push(const std::string& key);
    std::string DecodeCode(int code) const;
    void CheckSize();
    void ShowTooSmall();
    void DrawRow(int row);
    int PairOf(int fore, int back, int& extraAttr) const;
    bool BlockForInput(int timeoutMs);

    enum class Colours { None, Eight, Sixteen };

    Screen& screen_;
    void* term_ = nullptr;  // the library's SCREEN
    bool active_ = false;
    bool unicode_ = false;
    Colours colours_ = Colours::None;
    bool sizeOk_ = true;
    bool fullRedraw_ = true;
    bool tooSmallShown_ = false;
    uint64_t drawnVersion_ = 0;
    int cursorShown_ = -1;  // -1 unknown, 0 hidden, 1 shown
    int cursorRow_ = 0, cursorCol_ = 0;
    Clock::time_point lastFrame_{};
    std::deque<std::string> keys_;
    std::unordered_map<int, std::string> codeKeys_;  // key codes of the sequences we know
    std::string mouseBegun_;                         // the entry's mouse sequence after its ESC
    bool glyphFits_[256] = {};                       // Unicode glyph one column wide

    static Terminal* active;
};
