// The built freqburn in a real terminal (tmux) on the simulated programmer:
// the band question, the menu bar and the frequency screen, a setting key,
// and the quit dialog, after which the terminal is as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/tmux.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "freqburn-e2e-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// The captured screen's rows (box characters arrive as UTF-8, so rows are
// split at their line ends rather than cut at fixed offsets).
std::vector<std::string> Rows(const std::string& capture) {
    std::vector<std::string> rows;
    std::istringstream in(capture);
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
}

bool RowHas(const std::vector<std::string>& rows, size_t row, const std::string& text) {
    return row >= 1 && row <= rows.size() && rows[row - 1].find(text) != std::string::npos;
}

TEST(FreqburnE2e, BandQuestionMenuFrequencyScreenAndQuit) {
    const std::string binary = std::string(PROMBURN_BIN_DIR) + "/freqburn";
    if (!fs::exists(binary)) GTEST_SKIP() << "freqburn is not built";
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // With a PROM.CFG there is no port question and no calibration.
    std::ofstream(fs::path(dir.path) / "PROM.CFG", std::ios::binary)
        << "This file holds the delay parameters for the prom programmer\r\n"
           "so that a 2 millisecond programming pulse results\r\n"
           " 0\r\n"
           "278\r\n";

    // The shell around it tells whether the terminal's modes came back.
    const std::string command = "s=$(stty -g); '" + binary +
                                "'; st=$?; if [ \"$(stty -g)\" = \"$s\" ]; then echo RESTORED-$st; "
                                "else echo BROKEN-$st; fi";
    TmuxSession tmux(command, dir.path, {{"PROMBURN_PORT", "sim:" + dir.path + "/state"}});
    ASSERT_TRUE(tmux.Started()) << tmux.Error();

    ASSERT_TRUE(tmux.WaitFor("Select Band")) << tmux.Capture();
    EXPECT_TRUE(tmux.WaitFor("Syntor Radios     Ver 4.0")) << tmux.Capture();
    tmux.SendText("x");  // ignored
    tmux.SendText("v");

    ASSERT_TRUE(tmux.WaitFor("Chnl   Rx       Tx    Offset")) << tmux.Capture();
    std::vector<std::string> rows = Rows(tmux.Capture());
    EXPECT_TRUE(RowHas(rows, 1, "Input from       View                             Change")) << tmux.Capture();
    EXPECT_TRUE(RowHas(rows, 2, "F1  Prom         F5 Freqs      SF3 Save to Files  R VCO Range = 3 140-162 MHz"));
    EXPECT_TRUE(RowHas(rows, 3, "F2  Binary File  F6 Bits(Hex)  SF2 ReviewComment  I Injection = Low (normal)"));
    EXPECT_TRUE(RowHas(rows, 4, "F3  Freq   File  F7 Verify     SF7 Program Prom   C # Channels= 32"));
    EXPECT_TRUE(RowHas(rows, 5, "F4  Keyboard     F9 Clear All  F10 (Q)uitProgram  H Help"));
    EXPECT_TRUE(RowHas(rows, 6, " EMPTY "));
    EXPECT_TRUE(RowHas(rows, 7, "Chnl   Rx       Tx    Offset          Chnl   Rx       Tx    Offset"));
    EXPECT_TRUE(RowHas(rows, 8, " 1       -        -"));
    EXPECT_TRUE(RowHas(rows, 23, " 16      -        -"));
    EXPECT_TRUE(RowHas(rows, 23, " 32      -        -"));

    // R in the frequency screen steps the VCO range; the menu bar follows.
    tmux.SendText("r");
    EXPECT_TRUE(tmux.WaitFor("R VCO Range = 4 151-174 MHz")) << tmux.Capture();

    tmux.SendKeys({"F10"});
    ASSERT_TRUE(tmux.WaitFor("Quit Program?")) << tmux.Capture();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("RESTORED-0", 10000ms)) << tmux.Capture();
    EXPECT_TRUE(tmux.WaitForExit());
}

}  // namespace
