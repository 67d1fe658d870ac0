// The built freqburn in a real terminal: type channel 1's frequencies in the
// editor, accept them, and find them on the frequency screen and in the
// memory grid; then page through the help from the frequency screen.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/harness/e2e.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

// The row of the screen that holds text, "" when none does.
std::string RowWith(const std::string& screen, const std::string& text) {
    for (const std::string& row : CaptureRows(screen)) {
        if (row.find(text) != std::string::npos) return row;
    }
    return "";
}

// A grid row's label and hex digits, without the bars between the groups.
std::vector<std::string> GridTokens(const std::string& row) {
    std::vector<std::string> tokens;
    const std::regex token("[0-9A-F_]+");
    for (auto it = std::sregex_iterator(row.begin(), row.end(), token); it != std::sregex_iterator(); ++it) {
        tokens.push_back(it->str());
    }
    return tokens;
}

TEST(FreqburnEditorE2e, TypedFrequenciesReachTheScreenAndTheGrid) {
    if (const std::string missing = MissingForE2e({"freqburn"}); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("freqburn-editor-e2e");
    dir.Write("PROM.CFG", PromCfgText(" 100", "278"));

    TmuxSession s = StartOnSim("freqburn", dir);
    ASSERT_TRUE(PassBandQuestion(s, "Chnl   Rx"));

    // Channel 1: Receive 157.22 MHz, Transmit 146.52 MHz.
    s.SendKeys({"F4"});
    ASSERT_TRUE(s.WaitFor("Edit Freqs")) << s.Capture();
    s.SendText("r15722");
    ASSERT_TRUE(s.WaitFor("157.2200")) << s.Capture();
    s.SendKeys({"Tab"});
    s.SendText("14652");
    ASSERT_TRUE(s.WaitFor("146.5200")) << s.Capture();
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitFor("Accept Frequency Edit?")) << s.Capture();
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitFor("Manual Entry - Not Saved to disk")) << s.Capture();
    ASSERT_TRUE(s.WaitFor("157.220")) << s.Capture();
    const std::string row = RowWith(s.Capture(), "157.220");
    EXPECT_TRUE(std::regex_search(row, std::regex(R"( 1 +157\.220  146\.520  10\.700 )"))) << row;

    // Both sides in the grid: Receive at 040h, Transmit at 0C0h, the same
    // words (the VCO runs at 146.52 MHz for both).
    s.SendKeys({"F6"});
    ASSERT_TRUE(s.WaitFor("0C_")) << s.Capture();
    const std::string grid = s.Capture();
    const std::vector<std::string> words = {"8", "4", "0", "2", "7", "0", "F", "F"};
    for (const char* label : {"04_", "0C_"}) {
        const std::vector<std::string> tokens = GridTokens(RowWith(grid, label));
        ASSERT_GE(tokens.size(), 9u) << grid;
        EXPECT_EQ(tokens[0], label);
        EXPECT_EQ(std::vector<std::string>(tokens.begin() + 1, tokens.begin() + 9), words) << label << "\n" << grid;
    }
    s.SendKeys({"Escape"});
    ASSERT_TRUE(s.WaitFor("Chnl   Rx")) << s.Capture();

    // The help, a page at a time, then the frequency screen again.
    s.SendText("h");
    ASSERT_TRUE(s.WaitFor("Range Information")) << s.Capture();
    EXPECT_TRUE(s.WaitFor("Press spacebar for more")) << s.Capture();
    s.SendKeys({"Space"});
    ASSERT_TRUE(s.WaitFor("File Information")) << s.Capture();
    EXPECT_TRUE(s.WaitFor("Press spacebar to return to program")) << s.Capture();
    s.SendKeys({"Space"});
    ASSERT_TRUE(s.WaitFor("Chnl   Rx")) << s.Capture();
    EXPECT_TRUE(s.WaitFor("157.220")) << s.Capture();

    EXPECT_TRUE(QuitFreqburn(s));
}

}  // namespace
