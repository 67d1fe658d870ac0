// The built freqburn in a real terminal (tmux) on the simulated programmer:
// the band question, the menu bar and the frequency screen, a setting key,
// and the quit dialog, after which the terminal is as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/e2e.h"
#include "tests/harness/prom_cfg_text.h"

namespace {

TEST(FreqburnE2e, BandQuestionMenuFrequencyScreenAndQuit) {
    if (const std::string missing = MissingForE2e({"freqburn"}); !missing.empty()) GTEST_SKIP() << missing;
    TempDir dir("freqburn-e2e");
    // With a PROM.CFG there is no port question and no calibration.
    dir.Write("PROM.CFG", PromCfgText(" 0", "278"));

    // The shell around it tells whether the terminal's modes came back.
    TmuxSession tmux = StartWithTerminalCheck("freqburn", dir);
    ASSERT_TRUE(tmux.Started()) << tmux.Error();

    ASSERT_TRUE(tmux.WaitFor("Select Band")) << tmux.Capture();
    EXPECT_TRUE(tmux.WaitFor("Syntor Radios     Ver 4.0")) << tmux.Capture();
    tmux.SendText("x");  // ignored
    tmux.SendText("v");

    ASSERT_TRUE(tmux.WaitFor("Chnl   Rx       Tx    Offset")) << tmux.Capture();
    std::vector<std::string> rows = CaptureRows(tmux.Capture());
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

    ASSERT_TRUE(QuitRestoringTerminal(tmux));
    EXPECT_TRUE(tmux.WaitForExit());
}

}  // namespace
