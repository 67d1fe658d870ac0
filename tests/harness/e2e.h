// What the end-to-end tests share: where the built programs are, the
// simulated programmer's environment, the rows of a capture, and freqburn's
// way in and out, and promsim. Header only: PROMBURN_BIN_DIR is set for each test
// program, not for the harness library.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/temp_dir.h"
#include "tests/harness/tmux.h"

inline std::string BuiltProgram(const std::string& name) { return std::string(PROMBURN_BIN_DIR) + "/" + name; }

// promsim run with args, its output dropped: its exit status.
inline int Promsim(const std::string& args) {
    return std::system((BuiltProgram("promsim") + " " + args + " >/dev/null 2>&1").c_str());
}

// What promsim prints for args (its errors too).
inline std::string PromsimOut(const std::string& args) {
    std::string out;
    FILE* p = popen((BuiltProgram("promsim") + " " + args + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
    return out;
}

// A shell command that runs the built program and then tells whether the
// terminal's modes came back: RESTORED-status or BROKEN-status.
inline std::string WithTerminalCheck(const std::string& program) {
    return "s=$(stty -g); '" + BuiltProgram(program) +
        "'; st=$?; if [ \"$(stty -g)\" = \"$s\" ]; then echo RESTORED-$st; "
        "else echo BROKEN-$st; fi";
}

// A program built for the tests to start (tests/e2e/programs), beside the
// running test program.
inline std::string TestProgram(const std::string& name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// Why the test cannot run here (no tmux, or one of the programs not built);
// "" when it can.
inline std::string MissingForE2e(std::initializer_list<const char*> programs = {}) {
    if (!TmuxSession::Available()) return "tmux is not installed";
    for (const char* program : programs) {
        if (!std::filesystem::exists(BuiltProgram(program))) return std::string(program) + " is not built";
    }
    return "";
}

// The environment that puts a program on the simulated programmer whose
// state is in stateFile, and whatever else the test adds.
inline TmuxSession::Env SimEnv(const std::string& stateFile, TmuxSession::Env more = {}) {
    more.insert(more.begin(), {"PROMBURN_PORT", "sim:" + stateFile});
    return more;
}

// The built program in tmux in dir, on the simulator kept in dir's file
// stateName.
inline TmuxSession StartOnSim(const std::string& program, const TempDir& dir, const std::string& stateName = "state") {
    return TmuxSession(BuiltProgram(program), dir.Path(), SimEnv(dir.At(stateName)));
}

// The built program as StartOnSim starts it, inside WithTerminalCheck.
inline TmuxSession StartWithTerminalCheck(const std::string& program, const TempDir& dir,
                                          const std::string& stateName = "state") {
    return TmuxSession(WithTerminalCheck(program), dir.Path(), SimEnv(dir.At(stateName)));
}

// Waits for text at the end of a burn. Without real-time priority a loaded
// machine can hold a pulse up, and the burn then says so in an alert before
// its closing window: that alert is answered on the way, as the operator would.
inline bool WaitForAfterBurn(TmuxSession& s, const std::string& text,
                             TmuxSession::Millis timeout = TmuxSession::Millis(5000)) {
    constexpr const char* LongPulses = "pulses ran longer than";
    const auto shown = [&text, LongPulses](const std::string& screen) {
        return screen.find(text) != std::string::npos || screen.find(LongPulses) != std::string::npos;
    };
    if (!s.WaitUntil(shown, timeout)) return false;
    if (s.Capture().find(LongPulses) == std::string::npos) return true;
    s.SendKeys({"Enter"});
    return s.WaitFor(text, timeout);
}

// F10, Enter at the quit question, and the program has ended with status 0
// and the terminal's modes back.
inline ::testing::AssertionResult QuitRestoringTerminal(TmuxSession& s) {
    s.SendKeys({"F10"});
    if (!s.WaitFor("Quit Program?")) return ::testing::AssertionFailure() << "no quit question\n" << s.Capture();
    s.SendKeys({"Enter"});
    if (!s.WaitFor("RESTORED-0", TmuxSession::Millis(10000))) {
        return ::testing::AssertionFailure() << "no RESTORED-0 after the quit\n" << s.Capture();
    }
    return ::testing::AssertionSuccess();
}

// A capture's rows. Box characters arrive as UTF-8, so rows are split at
// their line ends rather than cut at fixed offsets.
inline std::vector<std::string> CaptureRows(const std::string& capture) {
    std::vector<std::string> rows;
    std::istringstream in(capture);
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
}

// Row number row (from 1) holds text; false past the last row.
inline bool RowHas(const std::vector<std::string>& rows, size_t row, const std::string& text) {
    return row >= 1 && row <= rows.size() && rows[row - 1].find(text) != std::string::npos;
}

// Row r (1-based) of a capture with every character one column wide: a
// multi-byte UTF-8 character (frames, bars) becomes '#'.
inline std::string CaptureColumns(const std::string& screen, int r) {
    const std::vector<std::string> rows = CaptureRows(screen);
    std::string out;
    if (r >= 1 && r <= static_cast<int>(rows.size())) {
        for (const unsigned char c : rows[r - 1]) {
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if ((c & 0xC0) != 0x80) {
                out += '#';
            }
        }
    }
    out.resize(80, ' ');
    return out;
}

// Every cell of the verify grid (rows 9-24) shows one digit and a blank:
// memory and PROM agree.
inline bool VerifyGridClean(const std::string& screen) {
    for (int row = 9; row <= 24; ++row) {
        const std::string line = CaptureColumns(screen, row);
        for (int k = 0; k < 16; ++k) {
            const size_t col = 8 + 4 * k;
            if (line[col] == ' ' || line[col + 1] != ' ') return false;
        }
    }
    return true;
}

// freqburn started, its band question answered with V, and then text on
// the screen.
inline ::testing::AssertionResult PassBandQuestion(TmuxSession& s, const std::string& then) {
    if (!s.Started()) return ::testing::AssertionFailure() << s.Error();
    if (!s.WaitFor("Select Band")) return ::testing::AssertionFailure() << "no band question\n" << s.Capture();
    s.SendText("v");
    if (!s.WaitFor(then)) return ::testing::AssertionFailure() << "after V no \"" << then << "\"\n" << s.Capture();
    return ::testing::AssertionSuccess();
}

// F10, Enter at the quit question, and freqburn has ended.
inline ::testing::AssertionResult QuitFreqburn(TmuxSession& s) {
    s.SendKeys({"F10"});
    if (!s.WaitFor("Quit Program?")) return ::testing::AssertionFailure() << "no quit question\n" << s.Capture();
    s.SendKeys({"Enter"});
    if (!s.WaitForExit()) return ::testing::AssertionFailure() << "still running after the quit\n" << s.Capture();
    return ::testing::AssertionSuccess();
}
