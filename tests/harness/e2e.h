// What the end-to-end tests share: where the built programs are, the
// simulated programmer's environment, the rows of a capture, and freqburn's
// way in and out. Header only: PROMBURN_BIN_DIR is set for each test
// program, not for the harness library.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/temp_dir.h"
#include "tests/harness/tmux.h"

inline std::string BuiltProgram(const std::string& name) { return std::string(PROMBURN_BIN_DIR) + "/" + name; }

// The running test program, for tests that start it again as the program
// under test.
inline std::string ThisTestProgram() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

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
inline TmuxSession StartOnSim(const std::string& program, const TempDir& dir,
                              const std::string& stateName = "state") {
    return TmuxSession(BuiltProgram(program), dir.Path(), SimEnv(dir.At(stateName)));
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
